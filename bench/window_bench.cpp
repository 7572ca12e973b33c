// korimbe-bench-window [-j N] [-r RUNS] SETTINGS_DIR NAME OUT_FOLDER FILE...:
// the window's 作成 over the files, offscreen, as a user would press it;
// prints the wall time of each Create in milliseconds, one a line. The
// window is built and filled once; only the Create is timed.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/main_dialog.h"
#include "ui/platform/controls.h"
#include "ui/platform/modal_hook.h"
#include "ui/small_dialogs.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    unsigned jobs = 0;
    int runs = 1;
    int first = 1;
    for (; first + 1 < argc; first += 2) {
        const std::string option = argv[first];
        if (option == "-j")
            jobs = static_cast<unsigned>(std::strtoul(argv[first + 1], nullptr, 10));
        else if (option == "-r")
            runs = std::atoi(argv[first + 1]);
        else
            break;
    }
    if (argc - first < 4 || runs < 1) {
        std::fprintf(stderr, "usage: %s [-j N] [-r RUNS] SETTINGS_DIR NAME OUT_FOLDER FILE...\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    std::string settings = argv[first];
    if (!settings.ends_with('/')) settings += '/';
    const QString name = QString::fromLocal8Bit(argv[first + 1]);
    QString out = QFile::decodeName(argv[first + 2]);
    if (!out.endsWith('/')) out += '/';
    std::vector<std::string> files;  // UTF-8, as the window's list takes them
    for (int i = first + 3; i < argc; ++i)
        files.push_back(QFileInfo(QFile::decodeName(argv[i])).absoluteFilePath().toStdString());

    plat::ModalHook::start();
    CMainDlg dlg(WindowFolders{settings, settings});
    dlg.Create();
    dlg.show();
    const plat::ComboBox combo = dlg.comboBox(1010);
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.entryText(i) == name.toStdString()) combo.setCurSel(i);
    }
    if (combo.curSel() < 0) {
        std::fprintf(stderr, "no setting %s in %skorim1.ini\n", argv[first + 1], settings.c_str());
        return 1;
    }
    dlg.AddFilesInOrder(files);
    dlg.setText(1008, out.toStdString());
    dlg.setRunJobs(jobs);
    // Every run after the first writes over the pages of the one before.
    dlg.overwriteQuestionAction()->setChecked(false);
    // The window is on the screen, painted, before the user can press 作成.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();

    for (int run = 0; run < runs; ++run) {
        bool done = false;
        plat::ModalHook::expect<CmydlgDone>([&](CmydlgDone& box) {
            done = true;
            box.clickButton(1);
        });
        const auto begin = std::chrono::steady_clock::now();
        dlg.clickButton(1006);
        const auto took = std::chrono::steady_clock::now() - begin;
        if (!done) {
            for (const std::string& shown : plat::ModalHook::shownMessages())
                std::fprintf(stderr, "%s\n", shown.c_str());
            return 1;
        }
        std::printf("%.1f\n", std::chrono::duration<double, std::milli>(took).count());
    }
    const std::vector<std::string> problems = plat::ModalHook::finish();
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
    if (!problems.empty()) return 1;
    return 0;
}
