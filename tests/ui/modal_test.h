// Shared by the window's tests: every test function runs with the modal hook
// started, and fails when a prompt came that nobody expected or an expected
// one never came.
#pragma once

#include <QTest>

#include "ui/platform/modal_hook.h"

#define KORIMBE_START_PROMPTS() plat::ModalHook::start()

#define KORIMBE_FINISH_PROMPTS()                                                      \
    do {                                                                              \
        const QStringList problems_ = plat::ModalHook::finish();                      \
        QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(QLatin1Char('\n')))); \
    } while (false)
