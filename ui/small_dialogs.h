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

// "作成完了", shown when a Create run has finished.
class CmydlgDone : public plat::CDialog {
    Q_OBJECT
public:
    explicit CmydlgDone(QWidget* parent = nullptr);

protected:
    void OnOK() override { EndDialog(1); }
};
