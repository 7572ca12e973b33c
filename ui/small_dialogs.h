// The small dialogs of the main window: the item edit dialog, the About box
// and the completion box.
#pragma once

#include <QString>

#include "ui/platform/dialog.h"

class QLineEdit;
class QPushButton;

// Edits the output file name and page title of one list row. Ends with 1015
// for OK, 1016 for its cancel button and 2 for Escape or the close box.
class CmydlgEdit : public plat::CDialog {
    Q_OBJECT
public:
    explicit CmydlgEdit(QWidget* parent = nullptr);

    QString m_outputName;  // a file name of this platform
    QString m_pageTitle;
    QString m_sourcePath;  // shown only, never read back into the row

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override {}  // Enter neither closes the dialog nor fetches its data

private:
    void OnButtonOk();
    void OnButtonCancel();

    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
};

class CAboutDlg : public plat::CDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void OnOK() override { EndDialog(1); }
};

// "作成完了", shown when a Create run has finished, with the pages made.
class CmydlgDone : public plat::CDialog {
    Q_OBJECT
public:
    explicit CmydlgDone(QWidget* parent = nullptr);

    QString m_pageCount;

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override { EndDialog(1); }
};

// Which files of a folder to add: the folder, the name patterns, and
// whether its subfolders count. Ends with 1 for OK.
class CmydlgFolder : public plat::CDialog {
    Q_OBJECT
public:
    explicit CmydlgFolder(QWidget* parent = nullptr);

    QString m_folder;
    QString m_patterns;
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
    Q_OBJECT
public:
    explicit CmydlgProgress(QWidget* parent = nullptr);

    bool stopRequested() const { return m_stop; }
    void showRows(int done, int rows);
    void showFraction(double done);  // 0 to 1

protected:
    void OnCancel() override;

private:
    bool m_stop = false;
};
