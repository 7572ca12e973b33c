#include <QApplication>

#include "res/templates.h"
#include "ui/main_dialog.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(res::loadIcon(res::kAppIcon));
    CMainApp theApp;
    theApp.InitInstance();
    return 0;
}
