#include <QApplication>
#include <csignal>
#include <cstdio>

#include "convert/interrupt.h"
#include "res/templates.h"
#include "ui/main_dialog.h"

int main(int argc, char** argv) {
    // Before any thread exists: a Create interrupted by SIGINT or SIGTERM
    // leaves no temporary page behind.
    korimbe::endOnInterrupt([](int signal) {
        std::fprintf(stderr, "korimbe: interrupted by %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    });
    QApplication app(argc, argv);
    QApplication::setWindowIcon(res::loadIcon(res::kAppIcon));
    CMainApp theApp;
    theApp.InitInstance();
    return 0;
}
