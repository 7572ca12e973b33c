// Not a test: pictures of the settings sheet's pages and the save-name dialog
// over the installed settings, for a look at their layout:
//   xvfb-run -a build/bin/korimbe-sheet-screenshot OUT.png [0|1|2|3|save]
// Run a window manager on the display to get the windows' frames too;
// KORIMBE_FACE=family uses that face for the dialogs.
#include <QApplication>
#include <QTimer>

#include "picture.h"
#include "res/templates.h"
#include "settings/setting.h"
#include "ui/dialog_save.h"
#include "ui/platform/dialog.h"
#include "ui/platform/qt/dialog.h"
#include "ui/platform/qt/property_sheet.h"
#include "ui/sheet.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: korimbe-sheet-screenshot OUT.png 0|1|2|3|save\n");
        return 2;
    }
    QApplication::setWindowIcon(res::loadIcon(res::kAppIcon));
    // A face of one's choice in place of the templates' (e.g. "Noto Sans CJK JP").
    if (const QByteArray face = qgetenv("KORIMBE_FACE"); !face.isEmpty())
        plat::setDialogFace(face.toStdString());
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QByteArray which(argv[2]);
    int status = 1;
    if (which == "save") {
        CmydlgSave save;
        save.m_settingName = "\x90\x56\x82\xB5\x82\xA2\x90\xDD\x92\xE8";  // 新しい設定
        QTimer::singleShot(500, [&] {
            status = pictureOf(plat::qt::window(save)).save(out) ? 0 : 1;
            save.EndDialog(2);
        });
        save.DoModal();
        return status;
    }
    Cmypsheet sheet(std::string("設定"));
    for (CSettingPage* page : sheet.settingPages()) page->m_settingName = korimbe::kDefaultSettingName;
    QTimer::singleShot(200, [&] { sheet.SetActivePage(which.toInt()); });
    QTimer::singleShot(700, [&] {
        status = pictureOf(plat::qt::window(sheet)).save(out) ? 0 : 1;
        sheet.EndDialog(2);
    });
    sheet.DoModal();
    return status;
}
