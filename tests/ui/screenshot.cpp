// Saves a picture of the main window with a few rows, for the README, or of
// one of the small dialogs (edit, about, done) for a look at their layout:
//   xvfb-run -a build/bin/korimbe-screenshot docs/main-window.png [edit|about|done]
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTimer>

#include "res/templates.h"
#include "settings/program_folder.h"
#include "ui/main_dialog.h"
#include "ui/platform/controls.h"
#include "ui/small_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: korimbe-screenshot OUT.png [edit|about|done]\n");
        return 2;
    }
    QApplication::setWindowIcon(res::loadIcon(res::kAppIcon));
    CMainDlg dlg;
    dlg.Create();
    dlg.AddDroppedFiles({QStringLiteral("/home/hanako/文書/お知らせ.txt"),
                         QStringLiteral("/home/hanako/文書/議事録 第3回.txt"),
                         QStringLiteral("/home/hanako/文書/readme.txt")});
    dlg.item<plat::ListView>(1005)->setRowSelected(1, true);
    CmydlgEdit edit;
    edit.m_sourcePath = dlg.item<plat::ListView>(1005)->text(1, 0);
    edit.m_outputName = dlg.item<plat::ListView>(1005)->text(1, 1);
    edit.m_pageTitle = dlg.item<plat::ListView>(1005)->text(1, 2);
    CAboutDlg about;
    CmydlgDone done;
    const QByteArray which = argc == 3 ? QByteArray(argv[2]) : QByteArray();
    plat::CDialog* shown = &dlg;
    if (which == "edit") shown = &edit;
    if (which == "about") shown = &about;
    if (which == "done") shown = &done;
    shown->Create();
    shown->show();
    int status = 1;
    QTimer::singleShot(500, [&] {
        status = shown->grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}
