/*
 * Shows messages and yes/no questions in Qt boxes, or hands them to ModalHook when the hook is
 * active. The std::string and Failure overloads convert their argument to QString and pass it to
 * the QString forms, which do the work. fatal goes through messageBox too, so a fatal text is
 * recorded like any other before the process exits.
 */
#include "ui/platform/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

#include "base/result.h"
#include "cp932/qt/cp932_qt.h"
#include "ui/platform/modal_hook.h"

namespace plat {

MessagePrompt::MessagePrompt(QMessageBox& box) : m_box(box) {}

QString MessagePrompt::promptDescription() const {
    return QStringLiteral("message box \"%1\"").arg(m_box.text());
}

QString applicationTitle() {
    const QString path = QCoreApplication::applicationFilePath();
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "a.b.exe" gives "a.b". A dot at position 0 is kept, so the
    // name never becomes empty.
    if (dot > 0) name.truncate(dot);
    return name;
}

void messageBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // Texts such as "<BR>モード" are the program's words, never markup.
    box.setTextFormat(Qt::PlainText);
    // The text is recorded before the answer runs because expectMessage compares against the last
    // recorded message. show() returns at once where exec() would wait for a user.
    if (ModalHook::active()) {
        ModalHook::recordMessage(text);
        MessagePrompt prompt(box);
        box.show();
        ModalHook::answer(prompt);
        return;
    }
    box.exec();
}

// With the hook active no box is built at all; the answer sets the prompt's fields and they are
// returned.
QuestionAnswer askYesNo(const QString& text, const QString& checkText) {
    QuestionPrompt prompt(text, checkText);
    if (ModalHook::active()) {
        ModalHook::answer(prompt);
        return {prompt.yes(), prompt.checked()};
    }
    QMessageBox box(QMessageBox::Question, applicationTitle(), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("はい"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ"), QMessageBox::NoRole);
    // Both Enter and Escape mean no, so yes takes a deliberate choice.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    QCheckBox* check = nullptr;
    if (!checkText.isEmpty()) {
        check = new QCheckBox(checkText, &box);
        box.setCheckBox(check);
    }
    box.exec();
    // The check box is read here while the box, its parent, still exists; without one the pointer
    // is null and checked is false.
    return {box.clickedButton() == yes, check && check->isChecked()};
}

// The path holds the file system's bytes and the text around it cp932, so the three pieces are
// decoded separately and then joined.
QString failureText(const korimbe::Failure& failure) {
    const std::string_view path = failure.path();
    return korimbe::fromCp932(std::string(failure.textBeforePath())) +
           QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))) +
           korimbe::fromCp932(std::string(failure.textAfterPath()));
}

void messageBox(const korimbe::Failure& failure) { messageBox(failureText(failure)); }

void messageBox(const std::string& text) { messageBox(QString::fromStdString(text)); }

QuestionAnswer askYesNo(const std::string& text, const std::string& checkText) {
    return askYesNo(QString::fromStdString(text), QString::fromStdString(checkText));
}

QuestionAnswer askYesNo(const std::string& text) { return askYesNo(QString::fromStdString(text), QString()); }

void fatal(const std::string& text) { fatal(QString::fromStdString(text)); }

void fatal(const QString& text) {
    if (!text.isEmpty()) {
        // Written and flushed before the box opens, since the box may wait for a user
        // indefinitely.
        std::fprintf(stderr, "%s: %s\n", applicationTitle().toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
        std::fflush(stderr);
        messageBox(text);
    }
    std::exit(1);
}

void fatal(const korimbe::Failure& failure) { fatal(failureText(failure)); }

}  // namespace plat
