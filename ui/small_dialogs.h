// The small dialogs of the main window: the item edit dialog, the About box
// and the completion box.
#pragma once

#include <string>

#include "ui/platform/dialog.h"

// Edits the output file name and page title of one list row. Ends with 1015
// for OK, 1016 for its cancel button and 2 for Escape or the close box.
class CmydlgEdit : public plat::CDialog {
public:
    explicit CmydlgEdit(plat::Window* parent = nullptr);

    std::string m_outputName;  // a file name of this platform, as text
    std::string m_pageTitle;
    std::string m_sourcePath;  // shown only, never read back into the row

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override {}  // Enter neither closes the dialog nor fetches its data

private:
    void OnButtonOk();
    void OnButtonCancel();
};

class CAboutDlg : public plat::CDialog {
public:
    explicit CAboutDlg(plat::Window* parent = nullptr);

protected:
    void OnOK() override { EndDialog(1); }
};

// "作成完了", shown when a Create run has finished, with the pages made.
class CmydlgDone : public plat::CDialog {
public:
    explicit CmydlgDone(plat::Window* parent = nullptr);

    std::string m_pageCount;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override { EndDialog(1); }
};

// Which files of a folder to add: the folder, the name patterns, and
// whether its subfolders count. Ends with 1 for OK.
class CmydlgFolder : public plat::CDialog {
public:
    explicit CmydlgFolder(plat::Window* parent = nullptr);

    std::string m_folder;  // as text
    std::string m_patterns;
    int m_subfolders = 0;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;

private:
    void OnBrowse();
};

// Shown while a Create run goes on: the files done, a bar that moves as the
// sources are read, and 中止 (Escape and the close box too), which asks the
// run to stop.
class CmydlgProgress : public plat::CDialog {
public:
    explicit CmydlgProgress(plat::Window* parent = nullptr);

    bool stopRequested() const { return m_stop; }
    void showRows(int done, int rows);
    void showFraction(double done);  // 0 to 1

protected:
    void OnCancel() override;

private:
    bool m_stop = false;
};
