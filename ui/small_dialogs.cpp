/*
 * Binds three small dialogs to their templates; only the edit dialog has logic, and it ends with
 * its own button ids.
 */
#include "ui/small_dialogs.h"

#include <QLineEdit>
#include <QPushButton>

#include "res/templates.h"
#include "ui/messages.h"
#include "ui/platform/message_box.h"

CmydlgEdit::CmydlgEdit(QWidget* parent) : CDialog(res::kEditDialog, parent) {
    onCommand(1015, [this] { OnButtonOk(); });
    onCommand(1016, [this] { OnButtonCancel(); });
}

void CmydlgEdit::DoDataExchange(plat::DataExchange& dx) {
    dx.control(1015, m_okButton);
    dx.control(1016, m_cancelButton);
    dx.control(1014, m_titleEdit);
    dx.control(1013, m_nameEdit);
    dx.text(1013, m_outputName);
    dx.text(1014, m_pageTitle);
    dx.text(1017, m_sourcePath);
}

void CmydlgEdit::OnButtonOk() {
    // A failed fetch leaves the dialog open.
    if (!UpdateData(true)) return;
    if (m_outputName.isEmpty()) {
        plat::messageBox(ui::msg::enterOutputName());
        return;
    }
    EndDialog(1015);
}

// Fetches nothing, but an OK refused for an empty name has already stored the fields, so use the
// members only after 1015.
void CmydlgEdit::OnButtonCancel() { EndDialog(1016); }

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(res::kAboutDialog, parent) {}

CmydlgDone::CmydlgDone(QWidget* parent) : CDialog(res::kDoneDialog, parent) {}
