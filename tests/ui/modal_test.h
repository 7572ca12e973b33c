// Shared by the window's tests: every test function runs with the modal hook
// started, and fails when a prompt came that nobody expected or an expected
// one never came.
#pragma once

#include <QTest>

#include "text_testing.h"
#include "ui/platform/dialog.h"
#include "ui/platform/modal_hook.h"

// The first dialog of class T among the children of parent (a window the
// dialog under test made, such as a progress window); null when none is.
template <class T>
T* findDialog(const QObject& parent) {
    for (plat::CDialog* d : parent.findChildren<plat::CDialog*>())
        if (auto* t = dynamic_cast<T*>(d)) return t;
    return nullptr;
}

#define KORIMBE_START_PROMPTS() plat::ModalHook::start()

#define KORIMBE_FINISH_PROMPTS()                                                      \
    do {                                                                              \
        const QStringList problems_ = plat::ModalHook::finish();                      \
        QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(QLatin1Char('\n')))); \
    } while (false)
