/*
 * Shows the program's modal messages: notices, yes/no questions with an optional check box, and
 * fatal errors that end the process with code 1. An active ModalHook is asked for the answer;
 * otherwise exec waits for the user. A korimbe::Failure is turned into text by failureText and
 * then takes the same path as a plain string.
 */
#include "ui/platform/qt/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "base/result.h"
#include "cp932/cp932.h"
#include "ui/platform/files.h"
#include "ui/platform/modal_hook.h"
#include "ui/platform/qt/text.h"

namespace plat {

std::string applicationTitle() {
    const QString path = QCoreApplication::applicationFilePath();
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "viewer.exe" becomes "viewer", but a name whose only dot comes first stays whole instead of
    // becoming empty.
    if (dot > 0) name.truncate(dot);
    return qt::utf8(name);
}

void messageBox(const std::string& text) {
    detail::MessageBackend box(QMessageBox::NoIcon, qt::text(applicationTitle()), qt::text(text),
                               QMessageBox::Ok, QApplication::activeWindow());
    // Texts such as "<BR>モード" are the program's words, never markup.
    box.setTextFormat(Qt::PlainText);
    if (ModalHook::active()) {
        ModalHook::recordMessage(text);
        MessagePrompt prompt(text, &box);
        // show returns at once, unlike exec, so the hook can work on the visible box through the
        // prompt.
        box.show();
        ModalHook::answer(prompt);
        return;
    }
    box.exec();
}

QuestionAnswer askYesNo(const std::string& text, const std::string& checkText) {
    QuestionPrompt prompt(text, checkText);
    if (ModalHook::active()) {
        ModalHook::answer(prompt);
        return {prompt.yes(), prompt.checked()};
    }
    QMessageBox box(QMessageBox::Question, qt::text(applicationTitle()), qt::text(text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    // No is both the default and the Escape button, so Enter or closing the box never counts as
    // consent.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    QCheckBox* check = nullptr;
    if (!checkText.empty()) {
        check = new QCheckBox(qt::text(checkText), &box);
        box.setCheckBox(check);
    }
    box.exec();
    // check is null when no check text was given, and the answer is then unchecked.
    return {box.clickedButton() == yes, check && check->isChecked()};
}

std::string failureText(const korimbe::Failure& failure) {
    // The words around the path are CP932 while the path is file name bytes, so the three pieces
    // are decoded separately.
    return korimbe::cp932::decode(failure.textBeforePath()).utf8 + decodeName(std::string(failure.path())) +
           korimbe::cp932::decode(failure.textAfterPath()).utf8;
}

void messageBox(const korimbe::Failure& failure) { messageBox(failureText(failure)); }

void fatal(const std::string& text) {
    // An empty text ends the program silently. Otherwise stderr is written and flushed first, so
    // the message is out before the box waits for the user.
    if (!text.empty()) {
        std::fprintf(stderr, "%s: %s\n", applicationTitle().c_str(), text.c_str());
        std::fflush(stderr);
        messageBox(text);
    }
    std::exit(1);
}

void fatal(const korimbe::Failure& failure) { fatal(failureText(failure)); }

}  // namespace plat
