#include "ui/platform/message_box.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "cp932/qt/cp932_qt.h"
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

}  // namespace plat
