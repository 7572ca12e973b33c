#include "ui/small_dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "res/ids.h"
#include "res/templates.h"
#include "ui/messages.h"
#include "ui/platform/controls.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/files.h"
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

void CmydlgDone::DoDataExchange(plat::DataExchange& dx) { dx.text(res::ids::done::kPageCount, m_pageCount); }

CmydlgFolder::CmydlgFolder(QWidget* parent) : CDialog(res::kFolderDialog, parent) {
    onCommand(res::ids::folder::kBrowse, [this] { OnBrowse(); });
}

void CmydlgFolder::DoDataExchange(plat::DataExchange& dx) {
    dx.text(res::ids::folder::kFolder, m_folder);
    dx.text(res::ids::folder::kPatterns, m_patterns);
    dx.check(res::ids::folder::kSubfolders, m_subfolders);
}

void CmydlgFolder::OnBrowse() {
    plat::FolderDialog chooser(itemText(res::ids::folder::kFolder), this);
    if (chooser.DoModal() == 1) setItemText(res::ids::folder::kFolder, chooser.pathName());
}

void CmydlgFolder::OnOK() {
    if (!UpdateData(true)) return;
    if (!plat::isFolder(plat::fileNameBytes(m_folder)) || m_folder.isEmpty()) {
        plat::messageBox(ui::msg::noFolder(m_folder));
        item(res::ids::folder::kFolder)->setFocus();
        return;
    }
    EndDialog(1);
}

CmydlgProgress::CmydlgProgress(QWidget* parent) : CDialog(res::kProgressDialog, parent) {
    item<plat::ProgressBar>(res::ids::progress::kBar)->setRangeTo(0, 1000);
}

void CmydlgProgress::showRows(int done, int rows) {
    if (!m_stop) setItemText(res::ids::progress::kRows, ui::msg::rowsDone(done, rows));
}

void CmydlgProgress::showFraction(double done) {
    auto* bar = item<plat::ProgressBar>(res::ids::progress::kBar);
    const int pos = static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000);
    if (pos > bar->pos()) bar->setPos(pos);
}

void CmydlgProgress::OnCancel() {
    if (m_stop) return;
    m_stop = true;
    setItemText(res::ids::progress::kRows, ui::msg::stopping());
    enableItem(res::ids::kCancel, false);
}
