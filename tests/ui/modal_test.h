// Shared by the window's tests: every test function runs with the modal hook
// started, and fails when a prompt came that nobody expected or an expected
// one never came.
#pragma once

#include <QTest>

#include "text_testing.h"
#include "ui/platform/modal_hook.h"
#include "ui/platform/qt/choosers.h"
#include "ui/platform/qt/command.h"
#include "ui/platform/qt/dialog.h"
#include "ui/platform/qt/message_box.h"
#include "ui/platform/qt/property_sheet.h"
#include "ui/platform/qt/widgets.h"

// The first dialog of class T among the windows of parent (one the dialog
// under test made, such as a progress window); null when none is.
template <class T>
T* findDialog(const plat::Window& parent) {
    for (plat::qt::DialogWindow* w : plat::qt::window(parent)->findChildren<plat::qt::DialogWindow*>())
        if (auto* t = dynamic_cast<T*>(&w->dialog())) return t;
    return nullptr;
}

#define KORIMBE_START_PROMPTS() plat::ModalHook::start()

#define KORIMBE_FINISH_PROMPTS()                                                      \
    do {                                                                              \
        const QStringList problems_ = qStrings(plat::ModalHook::finish());            \
        QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(QLatin1Char('\n')))); \
    } while (false)

// The next prompt is a message box; when text is given it must be that text.
inline void expectMessage(const QString& text = {}) { plat::ModalHook::expectMessage(text.toStdString()); }
inline void expectMessage(const std::string& text) { plat::ModalHook::expectMessage(text); }
// Every message box text shown since the hook started.
inline QStringList shownMessages() { return qStrings(plat::ModalHook::shownMessages()); }
