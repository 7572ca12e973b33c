/*
 * Small dialogs for editing a row, choosing a folder with its patterns, and showing progress, a
 * page count or the about box. DoDataExchange pairs controls with members; the OK handlers call
 * UpdateData(true) first to read the controls, and end the dialog only when the input passes.
 */
#include "ui/small_dialogs.h"

#include <algorithm>

#include "res/dialog_templates.h"
#include "res/ids.h"
#include "ui/messages.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/files.h"
#include "ui/platform/message_box.h"

namespace ids = res::ids::edit;

CmydlgEdit::CmydlgEdit(plat::Window* parent) : CDialog(res::kEditDialog, parent) {
    onCommand(ids::kOk, [this] { OnButtonOk(); });
    onCommand(ids::kCancel, [this] { OnButtonCancel(); });
}

void CmydlgEdit::DoDataExchange(plat::DataExchange& dx) {
    dx.textUtf8(ids::kOutputName, m_outputName);
    dx.textUtf8(ids::kPageTitle, m_pageTitle);
    dx.textUtf8(ids::kSourcePath, m_sourcePath);
}

void CmydlgEdit::OnButtonOk() {
    if (!UpdateData(true)) return;
    // Only an empty name is refused, and the dialog stays open; the title and the source path may
    // be empty.
    if (m_outputName.empty()) {
        plat::messageBox(ui::msg::enterOutputName());
        return;
    }
    EndDialog(ids::kOk);
}

void CmydlgEdit::OnButtonCancel() { EndDialog(ids::kCancel); }

CAboutDlg::CAboutDlg(plat::Window* parent) : CDialog(res::kAboutDialog, parent) {}

CmydlgDone::CmydlgDone(plat::Window* parent) : CDialog(res::kDoneDialog, parent) {}

void CmydlgDone::DoDataExchange(plat::DataExchange& dx) {
    dx.textUtf8(res::ids::done::kPageCount, m_pageCount);
}

CmydlgFolder::CmydlgFolder(plat::Window* parent) : CDialog(res::kFolderDialog, parent) {
    onCommand(res::ids::folder::kBrowse, [this] { OnBrowse(); });
}

void CmydlgFolder::DoDataExchange(plat::DataExchange& dx) {
    dx.textUtf8(res::ids::folder::kFolder, m_folder);
    dx.textUtf8(res::ids::folder::kPatterns, m_patterns);
    dx.check(res::ids::folder::kSubfolders, m_subfolders);
}

// Works on the control's text, not on m_folder: the chooser is given what is typed now, and
// m_folder takes the new path only when OnOK reads the control.
void CmydlgFolder::OnBrowse() {
    plat::FolderDialog chooser(text(res::ids::folder::kFolder), this);
    if (chooser.DoModal() == 1) setText(res::ids::folder::kFolder, chooser.pathName());
}

void CmydlgFolder::OnOK() {
    if (!UpdateData(true)) return;
    // An empty text is refused whatever isFolder says of it.
    if (!plat::isFolder(plat::fileNameBytes(m_folder)) || m_folder.empty()) {
        plat::messageBox(ui::msg::noFolder(m_folder));
        focusItem(res::ids::folder::kFolder);
        return;
    }
    EndDialog(1);
}

CmydlgProgress::CmydlgProgress(plat::Window* parent) : CDialog(res::kProgressDialog, parent) {
    progressBar(res::ids::progress::kBar).setRangeTo(0, 1000);
}

void CmydlgProgress::showRows(int done, int rows) {
    if (!m_stop) setText(res::ids::progress::kRows, ui::msg::rowsDone(done, rows));
}

void CmydlgProgress::showFraction(double done) {
    const plat::ProgressBar bar = progressBar(res::ids::progress::kBar);
    const int pos = static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000);
    if (pos > bar.pos()) bar.setPos(pos);
}

// Only the first press counts. The dialog stays open, and m_stop keeps showRows from overwriting
// the stopping message.
void CmydlgProgress::OnCancel() {
    if (m_stop) return;
    m_stop = true;
    setText(res::ids::progress::kRows, ui::msg::stopping());
    enableItem(res::ids::kCancel, false);
}
