#include "ui/platform/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "cp932/qt/cp932_qt.h"
#include "settings/result.h"
#include "ui/platform/modal_hook.h"

namespace plat {

namespace {

class MessagePrompt : public Prompt {
public:
    explicit MessagePrompt(QString text) : m_text(std::move(text)) {}
    QString promptDescription() const override { return QStringLiteral("message box \"%1\"").arg(m_text); }
    void answerByDefault() override {}  // OK is the only answer

private:
    QString m_text;
};

}  // namespace

QString applicationTitle() {
    const QString path = QCoreApplication::applicationFilePath();
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) name.truncate(dot);
    return name;
}

void messageBox(const QString& text) {
    if (ModalHook::active()) {
        ModalHook::recordMessage(text);
        MessagePrompt prompt(text);
        ModalHook::answer(prompt);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void messageBoxCp932(const std::string& bytes) { messageBox(korimbe::fromCp932(bytes)); }

QString failureText(const korimbe::Failure& failure) {
    const std::string_view path = failure.path();
    return korimbe::fromCp932(std::string(failure.textBeforePath())) +
           QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))) +
           korimbe::fromCp932(std::string(failure.textAfterPath()));
}

void messageBox(const korimbe::Failure& failure) { messageBox(failureText(failure)); }

void fatal(const QString& text) {
    if (!text.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", applicationTitle().toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
        std::fflush(stderr);
        messageBox(text);
    }
    std::exit(1);
}

void fatalCp932(const std::string& bytes) { fatal(korimbe::fromCp932(bytes)); }

void fatal(const korimbe::Failure& failure) { fatal(failureText(failure)); }

}  // namespace plat
