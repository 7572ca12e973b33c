#include "ui/small_dialogs.h"

#include <QLineEdit>
#include <QPushButton>

#include "res/ids.h"
#include "res/templates.h"
#include "ui/messages.h"
#include "ui/platform/message_box.h"

namespace ids = res::ids::edit;

CmydlgEdit::CmydlgEdit(QWidget* parent) : CDialog(res::kEditDialog, parent) {
    onCommand(ids::kOk, [this] { OnButtonOk(); });
    onCommand(ids::kCancel, [this] { OnButtonCancel(); });
}

void CmydlgEdit::DoDataExchange(plat::DataExchange& dx) {
    dx.control(ids::kOk, m_okButton);
    dx.control(ids::kCancel, m_cancelButton);
    dx.control(ids::kPageTitle, m_titleEdit);
    dx.control(ids::kOutputName, m_nameEdit);
    dx.text(ids::kOutputName, m_outputName);
    dx.text(ids::kPageTitle, m_pageTitle);
    dx.text(ids::kSourcePath, m_sourcePath);
}

void CmydlgEdit::OnButtonOk() {
    if (!UpdateData(true)) return;
    if (m_outputName.isEmpty()) {
        plat::messageBox(ui::msg::enterOutputName());
        return;
    }
    EndDialog(ids::kOk);
}

void CmydlgEdit::OnButtonCancel() { EndDialog(ids::kCancel); }

CAboutDlg::CAboutDlg(QWidget* parent) : CDialog(res::kAboutDialog, parent) {}

CmydlgDone::CmydlgDone(QWidget* parent) : CDialog(res::kDoneDialog, parent) {}
