// Saves a picture of the main window with a few rows, for the README, of one
// of the small dialogs (edit, about, done, folder, progress), or of a message
// box naming a file with a Japanese name (message):
//   xvfb-run -a build/bin/korimbe-screenshot docs/main-window.png [edit|about|done|folder|progress|message]
// Run a window manager on the display to get the windows' frames too;
// KORIMBE_FACE=family uses that face for the dialogs.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include "cp932/qt/cp932_qt.h"
#include "list_testing.h"
#include "picture.h"
#include "res/templates.h"
#include "settings/messages.h"
#include "text_testing.h"
#include "ui/main_dialog.h"
#include "ui/platform/dialog.h"
#include "ui/platform/message_box.h"
#include "ui/platform/qt/dialog.h"
#include "ui/platform/qt/message_box.h"
#include "ui/platform/qt/property_sheet.h"
#include "ui/platform/qt/widgets.h"
#include "ui/small_dialogs.h"

namespace {

// A message as the window shows one about a source file: the path as the
// file system's text, the words from the program's own message.
int pictureOfMessage(const QString& out) {
    const QString path = QStringLiteral("/home/hanako/文書/議事録 第3回.txt");
    const QString text = path + korimbe::fromCp932(korimbe::msg::cannotOpen(""));
    int status = 1;
    plat::ModalHook::start();
    plat::ModalHook::expect<plat::MessagePrompt>([&](plat::MessagePrompt& m) {
        QTimer::singleShot(700, [&] {
            status = pictureOf(m.backend()).save(out) ? 0 : 1;
            QApplication::quit();
        });
        QApplication::exec();
    });
    plat::messageBox(u8(text));
    plat::ModalHook::finish();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: korimbe-screenshot OUT.png [edit|about|done|folder|progress|message]\n");
        return 2;
    }
    QApplication::setWindowIcon(res::loadIcon(res::kAppIcon));
    // A face of one's choice in place of the templates' (e.g. "Noto Sans CJK JP").
    if (const QByteArray face = qgetenv("KORIMBE_FACE"); !face.isEmpty())
        plat::setDialogFace(face.toStdString());
    const QByteArray which = argc == 3 ? QByteArray(argv[2]) : QByteArray();
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (which == "message") return pictureOfMessage(out);
    CMainDlg dlg;
    dlg.Create();
    dlg.AddDroppedFiles({"/home/hanako/文書/お知らせ.txt", "/home/hanako/文書/議事録 第3回.txt",
                         "/home/hanako/文書/readme.txt"});
    auto* list = dlg.item<plat::qt::ListView>(1005);
    setRowSelected(list, 1, true);
    CmydlgEdit edit;
    edit.m_sourcePath = u8(list->text(1, 0));
    edit.m_outputName = u8(list->text(1, 1));
    edit.m_pageTitle = u8(list->text(1, 2));
    CAboutDlg about;
    CmydlgDone done;
    done.m_pageCount = "3 ページ";
    CmydlgFolder folder;
    folder.m_folder = "/home/hanako/文書/";
    folder.m_patterns = "*.txt;*.TXT";
    folder.m_subfolders = 1;
    CmydlgProgress progress;
    plat::CDialog* shown = &dlg;
    if (which == "edit") shown = &edit;
    if (which == "about") shown = &about;
    if (which == "done") shown = &done;
    if (which == "folder") shown = &folder;
    if (which == "progress") {
        progress.Create();
        progress.showRows(2, 3);
        progress.showFraction(0.7);
        shown = &progress;
    }
    shown->Create();
    shown->show();
    int status = 1;
    QTimer::singleShot(700, [&] {
        status = pictureOf(plat::qt::window(*shown)).save(out) ? 0 : 1;
        // quit() would ask the windows to close, and the progress window only stops a run.
        QCoreApplication::exit(0);
    });
    app.exec();
    return status;
}
