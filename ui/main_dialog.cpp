#include "ui/main_dialog.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "convert/page/file_title.h"
#include "cp932/cp932.h"
#include "os/read_count.h"
#include "res/dialog_templates.h"
#include "res/ids.h"
#include "settings/name_list.h"
#include "settings/program_folder.h"
#include "settings/settings_file.h"
#include "settings/settings_folder.h"
#include "settings/store.h"
#include "ui/change_settings.h"
#include "ui/messages.h"
#include "ui/platform/application.h"
#include "ui/platform/controls.h"
#include "ui/platform/desktop.h"
#include "ui/platform/file_dialog.h"
#include "ui/platform/files.h"
#include "ui/platform/message_box.h"
#include "ui/preview.h"
#include "ui/small_dialogs.h"
#include "ui/window_state.h"

namespace ids = res::ids::main;

namespace {

// Source paths and output names are file names of this platform: bytes for
// the core come from the file system's own encoding, not from cp932.
std::string fileNameBytes(const std::string& name) { return plat::encodeName(name); }
std::string fileNameText(const std::string& bytes) { return plat::decodeName(bytes); }

// The controls a Create run disables and enables, in this order.
constexpr int kRunControls[] = {ids::kAddFiles,       ids::kRemoveFromList, ids::kCreate,
                                ids::kChangeSettings, ids::kEditItems,      ids::kDeleteSetting,
                                res::ids::kCancel,    ids::kFileList,       ids::kSettingList};

// Rows run on other threads; this thread commits them in list order, steps
// the window's bar and, between rows, repaints whatever needs it. The
// progress window's bar follows the bytes of the sources read, as the
// command line's does, so that one large file moves it too.
class RunProgress : public korimbe::ProgressReceiver {
public:
    // While it lives, the progress window alone takes input (its 中止): the
    // window repaints, and the user must not start another command meanwhile
    // (the About shortcut, the context menus and the output folder box are not
    // among the controls a run disables).
    RunProgress(plat::ProgressBar bar, CmydlgProgress& window,
                const std::vector<korimbe::ConversionItem>& rows)
        : m_bar(bar), m_window(window), m_block(window), m_rows(static_cast<int>(rows.size())) {
        for (const korimbe::ConversionItem& row : rows) {
            std::error_code error;
            const auto size = std::filesystem::file_size(row.sourcePath, error);
            m_sizes.push_back(error ? 0 : size);
            m_total += m_sizes.back();
        }
        if (const auto start = korimbe::os::bytesReadSoFar()) {
            m_countsReads = true;
            m_readBefore = start->bytes;
            m_ownReads = start->answer;
        }
        m_window.showRows(0, m_rows);
    }
    void stepSize(int step) override { m_bar.setStep(step); }
    void stepDone() override {
        m_bar.stepIt();
        ++m_pages;
        // Many small rows must not each pay for a count of the reads.
        const auto now = std::chrono::steady_clock::now();
        if (now - m_shown < std::chrono::milliseconds(50) && m_pages < m_rows) return;
        m_window.showRows(m_pages, m_rows);
        show();
    }
    void rowSettled(std::size_t row, const korimbe::Status& result) override {
        if (result && row < m_sizes.size()) m_bytesDone += m_sizes[row];
    }
    void completed() override { m_bar.setPos(100); }
    void waiting() override {
        m_window.showRows(m_pages, m_rows);
        show();
        plat::processEvents();
        if (m_window.stopRequested()) m_stop = true;
    }

    const std::atomic<bool>* stopFlag() const { return &m_stop; }
    bool stopped() const { return m_stop; }
    int pages() const { return m_pages; }

private:
    void show() {
        m_shown = std::chrono::steady_clock::now();
        if (m_total == 0) {
            m_window.showFraction(m_rows > 0 ? static_cast<double>(m_pages) / m_rows : 1.0);
            return;
        }
        std::uint64_t read = 0;
        if (m_countsReads) {
            if (const auto now = korimbe::os::bytesReadSoFar()) {
                m_ownReads += now->answer;
                const std::uint64_t others = m_readBefore + m_ownReads;
                read = now->bytes > others ? now->bytes - others : 0;
            }
        }
        const std::uint64_t shown = std::max(m_bytesDone, std::min(read, m_total));
        m_window.showFraction(static_cast<double>(shown) / static_cast<double>(m_total));
    }

    plat::ProgressBar m_bar;
    CmydlgProgress& m_window;
    plat::InputBlock m_block;
    std::vector<std::uint64_t> m_sizes;
    std::uint64_t m_total = 0;
    std::uint64_t m_bytesDone = 0;
    bool m_countsReads = false;
    std::uint64_t m_readBefore = 0;
    std::uint64_t m_ownReads = 0;
    int m_rows;
    int m_pages = 0;
    std::chrono::steady_clock::time_point m_shown{};
    std::atomic<bool> m_stop{false};
};

}  // namespace

ColumnWidths listColumnWidths(int w) { return {w * 7 / 18, w * 6 / 18, w * 5 / 18}; }

CMainDlg::CMainDlg(plat::Window* parent) : CMainDlg(korimbe::programFolder(), parent) {}

CMainDlg::CMainDlg(const std::string& folder, plat::Window* parent)
    : CMainDlg(WindowFolders{folder, folder + "YourBox" + korimbe::kPathSeparator}, parent) {}

CMainDlg::CMainDlg(const WindowFolders& folders, plat::Window* parent)
    : CDialog(res::kMainDialog, parent),
      m_progress(progressBar(ids::kProgress)),
      m_settingCombo(comboBox(ids::kSettingList)),
      m_fileList(listView(ids::kFileList)),
      m_folder(folders.settings),
      m_defaultOutputFolder(folders.defaultOutput) {
    setMinimizeBox(true);

    onCommand(ids::kAddFiles, [this] { AddFiles(); });
    onCommand(ids::kRemoveFromList, [this] { RemoveFromList(); });
    onCommand(ids::kCreate, [this] { OnCreate(); });
    onCommand(ids::kChangeSettings, [this] { OnChangeSettings(); });
    onCommand(ids::kEditItems, [this] { EditItems(); });
    onCommand(ids::kDeleteSetting, [this] { OnDeleteSetting(); });
    onCommand(ids::kBrowseOutputFolder, [this] { OnBrowseOutputFolder(); });

    m_fileList.onDoubleClicked([this] { EditItems(); });
    m_fileList.onFilesDropped([this](const std::vector<std::string>& paths) { addPaths(paths); });
    m_fileList.onDeletePressed([this] {
        if (isItemEnabled(ids::kRemoveFromList)) RemoveFromList();
    });
    m_fileList.onContextMenu([this](plat::Point at) { showListMenu(at); });
}

void CMainDlg::DoDataExchange(plat::DataExchange& dx) {
    dx.textUtf8(ids::kOutputFolder, m_outputFolder);
    dx.comboText(ids::kSettingList, m_currentSettingName);
}

bool CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // The window has no menu of its own here: the About item lives in the
    // window's context menu (right button on any free spot) and on F1.
    m_openFolderAction = &addCommand("openOutputFolder", "出力フォルダを開く");
    m_openFolderAction->setEnabled(false);
    m_openFolderAction->onTriggered([this] { OnOpenOutputFolder(); });
    m_addFolderAction = &addCommand("addFolder", ui::msg::addFolder());
    m_addFolderAction->setShortcut(plat::Shortcut::CtrlShiftO);
    m_addFolderAction->onTriggered([this] { OnAddFolder(); });
    m_overwriteAction = &addCommand("askBeforeOverwriting", ui::msg::askBeforeOverwriting());
    m_overwriteAction->setCheckable(true);
    m_overwriteAction->setChecked(true);
    // Only the list's menu offers it, for the row under the pointer.
    m_ownPreviewAction = std::make_unique<plat::Command>("preview", "プレビュー");
    m_previewAction = m_ownPreviewAction.get();
    m_previewAction->onTriggered([this] { OnPreview(m_previewRow); });

    const std::string about = plat::loadString(res::kAboutString);
    if (!about.empty()) {
        m_aboutAction = &addCommand(std::to_string(ids::kAbout), about);
        m_aboutAction->setShortcut(plat::Shortcut::F1);
        m_aboutAction->onTriggered([this] { OnSysCommand(ids::kAbout); });
    }

    setIcon(res::kAppIcon);

    const ColumnWidths widths = listColumnWidths(m_fileList.clientWidth());
    m_fileList.insertColumn(0, "変換対象ファイル", widths.source);
    m_fileList.insertColumn(1, "変換後のファイル名", widths.output);
    m_fileList.insertColumn(2, "ページのタイトル", widths.title);

    enableListButtons(false);

    const auto names = korimbe::NameList(m_folder).load();
    if (!names) plat::fatal(names.failure());
    for (const std::string& name : names.value())
        m_settingCombo.insertString(-1, korimbe::cp932::decode(name).utf8, name);

    m_currentSettingName = std::string(korimbe::kDefaultSettingName);
    UpdateData(false);

    m_outputFolder = fileNameText(m_defaultOutputFolder);
    UpdateData(false);
    restoreState();
    if (!m_startFiles.empty()) AddFilesInOrder(m_startFiles);
    return true;
}

void CMainDlg::restoreState() {
    const ui::WindowState state = ui::loadWindowState(m_folder);
    m_overwriteAction->setChecked(state.askBeforeOverwrite);
    m_folderPatterns = state.folderPatterns;
    m_folderSubfolders = state.folderSubfolders;
    if (state.settingName) {
        for (int i = 0; i < m_settingCombo.count(); ++i)
            if (m_settingCombo.entryBytes(i) == *state.settingName) m_settingCombo.setCurSel(i);
    }
    if (state.outputFolder) setText(ids::kOutputFolder, plat::fileNameText(*state.outputFolder));
    for (const ui::WindowState::Row& row : state.rows) {
        const int at =
            m_fileList.insertRow(m_fileList.rowCount(),
                                 {plat::fileNameText(row.source), plat::fileNameText(row.output), row.title});
        m_fileList.setBytes(at, 0, row.source);
        m_fileList.setBytes(at, 1, row.output);
    }
    if (m_fileList.rowCount() > 0) enableListButtons(true);
    if (state.place) setPlace({state.place->x, state.place->y, state.place->width, state.place->height});
}

void CMainDlg::saveState() {
    if (!isCreated()) return;  // never initialised
    ui::WindowState state;
    for (int i = 0; i < m_fileList.rowCount(); ++i) {
        const korimbe::ConversionItem item = conversionItem(i);
        state.rows.push_back({item.sourcePath, item.outputName, m_fileList.text(i, 2)});
    }
    state.outputFolder = fileNameBytes(text(ids::kOutputFolder));  // as the run joins it
    if (const int sel = m_settingCombo.curSel(); sel >= 0) {
        const std::string raw = m_settingCombo.entryBytes(sel);
        if (!raw.empty()) state.settingName = raw;
    }
    const plat::WindowPlace at = place();
    state.place = ui::WindowState::Place{at.x, at.y, at.width, at.height};
    state.askBeforeOverwrite = m_overwriteAction->isChecked();
    state.folderPatterns = m_folderPatterns;
    state.folderSubfolders = m_folderSubfolders;
    // Nothing to tell when it fails: the next start is only emptier.
    (void)ui::saveWindowState(m_folder, state);
}

void CMainDlg::OnDestroy() { saveState(); }

void CMainDlg::OnSysCommand(int id) {
    if ((id & 0xFFF0) == ids::kAbout) {
        CAboutDlg dlg;
        dlg.DoModal();
    }
}

int CMainDlg::rowCount() const { return m_fileList.rowCount(); }

korimbe::ConversionItem CMainDlg::conversionItem(int row) const {
    // A cell keeps the bytes of a name that did not come from typed text.
    auto name = [&](int column) {
        std::string bytes = m_fileList.bytes(row, column);
        return bytes.empty() ? fileNameBytes(m_fileList.text(row, column)) : bytes;
    };
    return {name(0), name(1), m_fileList.text(row, 2)};
}

void CMainDlg::enableListButtons(bool enable) {
    enableItem(ids::kRemoveFromList, enable);
    enableItem(ids::kCreate, enable);
    enableItem(ids::kEditItems, enable);
}

bool CMainDlg::lookUpExtension() {
    const auto found = korimbe::SettingsFile(m_folder).find(m_currentSettingName);
    if (!found) {
        // The list stays as it is; the file is simply not added.
        plat::messageBox(found.failure());
        return false;
    }
    found.value().copyIf(m_storedCopy, [](const korimbe::FieldInfo& field) {
        return field.member == &korimbe::Setting::extension ||
               field.member == &korimbe::Setting::upperCaseExtension;
    });
    return true;
}

void CMainDlg::addRow(const std::string& path) {
    const std::string title = korimbe::fileTitle(path);
    const std::string name =
        korimbe::OutputFileName(title, m_storedCopy.extension, m_storedCopy.upperCaseExtension);
    m_fileList.insertRow(0, {plat::fileNameText(path), plat::fileNameText(name), plat::fileNameText(title)});
    m_fileList.setBytes(0, 0, path);
    m_fileList.setBytes(0, 1, name);
}

void CMainDlg::AddFiles() {
    if (!UpdateData(true) || !lookUpExtension()) return;
    plat::FileOpenDialog dlg(std::string("テキスト(*.txt)|*.txt|すべて(*.*)|*.*||"));
    dlg.setMultiSelect(true);
    if (dlg.DoModal() == 1) {
        // The first chosen goes on top: the rows go in from the last.
        const std::vector<std::string>& paths = dlg.pathNames();
        for (auto it = paths.rbegin(); it != paths.rend(); ++it) addRow(plat::fileNameBytes(*it));
    }
    if (m_fileList.rowCount() > 0) enableListButtons(true);
}

void CMainDlg::AddDroppedFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> bytes;
    bytes.reserve(paths.size());
    for (const std::string& path : paths) bytes.push_back(plat::fileNameBytes(path));
    addPaths(bytes);
}

void CMainDlg::addPaths(const std::vector<std::string>& paths) {
    if (!isItemEnabled(ids::kAddFiles) || paths.empty()) return;  // not during a run
    if (!UpdateData(true) || !lookUpExtension()) return;
    std::vector<std::string> files;
    int folders = 0, fromFolders = 0, skipped = 0;
    for (const std::string& path : paths) {
        if (!plat::isFolder(path)) {
            files.push_back(path);
            continue;
        }
        const plat::FolderFiles found =
            plat::listFolderFiles(path, plat::splitPatterns(m_folderPatterns), m_folderSubfolders);
        files.insert(files.end(), found.files.begin(), found.files.end());
        fromFolders += static_cast<int>(found.files.size());
        skipped += found.skipped;
        ++folders;
    }
    for (auto it = files.rbegin(); it != files.rend(); ++it) addRow(*it);
    if (m_fileList.rowCount() > 0) enableListButtons(true);
    if (folders > 0) plat::messageBox(ui::msg::folderAdded(fromFolders, skipped, m_folderPatterns));
}

void CMainDlg::OnAddFolder() {
    if (!isItemEnabled(ids::kAddFiles)) return;
    CmydlgFolder dlg;
    dlg.m_folder = m_lastAddedFolder;
    dlg.m_patterns = m_folderPatterns;
    dlg.m_subfolders = m_folderSubfolders ? 1 : 0;
    if (dlg.DoModal() != 1) return;
    m_lastAddedFolder = dlg.m_folder;
    m_folderPatterns = dlg.m_patterns;
    m_folderSubfolders = dlg.m_subfolders != 0;
    addPaths({plat::fileNameBytes(dlg.m_folder)});
}

void CMainDlg::OnBrowseOutputFolder() {
    plat::FolderDialog chooser(text(ids::kOutputFolder), this);
    if (chooser.DoModal() == 1) setText(ids::kOutputFolder, chooser.pathName());
}

void CMainDlg::RemoveFromList() {
    const int n = m_fileList.rowCount();
    for (int i = 0; i < n;) {
        if (m_fileList.isRowSelected(i))
            m_fileList.deleteRow(i);
        else
            ++i;
    }
    if (m_fileList.rowCount() == 0) enableListButtons(false);
}

void CMainDlg::EditItems() {
    const int n = m_fileList.rowCount();
    for (int i = 0; i < n; ++i) {
        if (!m_fileList.isRowSelected(i)) continue;
        CmydlgEdit dlg;
        dlg.m_sourcePath = m_fileList.text(i, 0);
        dlg.m_outputName = m_fileList.text(i, 1);
        dlg.m_pageTitle = m_fileList.text(i, 2);
        if (dlg.DoModal() == res::ids::edit::kOk) {
            // An unchanged name keeps the bytes it stands for.
            if (dlg.m_outputName != m_fileList.text(i, 1)) m_fileList.setText(i, 1, dlg.m_outputName);
            m_fileList.setText(i, 2, dlg.m_pageTitle);
            m_fileList.updateRow(i);
        }
    }
}

bool CMainDlg::makeMissingDefaultFolder() {
    const korimbe::Status made =
        korimbe::ensureDefaultOutputFolder(fileNameBytes(m_outputFolder), m_defaultOutputFolder);
    if (!made) plat::messageBox(made.failure());
    return made.ok();
}

bool CMainDlg::prepareOutputFolder() {
    std::string folder = m_outputFolder;
    // A folder named without its separator is still the folder: joined as
    // typed, its pages would land beside it under a longer name.
    if (!folder.empty() && !plat::endsWithSeparator(folder) && plat::isFolder(fileNameBytes(folder))) {
        folder = plat::withTrailingSeparator(folder);
        m_outputFolder = folder;
        setText(ids::kOutputFolder, folder);
    }
    if (!makeMissingDefaultFolder()) return false;
    const bool namesFolder = plat::endsWithSeparator(folder);
    if (!namesFolder || plat::isFolder(fileNameBytes(folder))) return true;
    if (!plat::askYesNo(ui::msg::createOutputFolder(folder)).yes) return false;
    if (!plat::makeFolder(fileNameBytes(folder))) {
        plat::messageBox(ui::msg::cannotCreateOutputFolder(folder));
        return false;
    }
    return true;
}

bool CMainDlg::mayOverwrite(const std::vector<korimbe::ConversionItem>& rows) {
    if (!m_overwriteAction->isChecked()) return true;
    const std::string folder = fileNameBytes(m_outputFolder);
    int existing = 0;
    for (const korimbe::ConversionItem& row : rows) {
        if (row.sourcePath.empty()) break;  // the run ends there
        std::error_code error;
        if (std::filesystem::exists(korimbe::outputPathOf(folder, row), error)) ++existing;
    }
    if (existing == 0) return true;
    const plat::QuestionAnswer answer =
        plat::askYesNo(ui::msg::pagesExist(existing), ui::msg::dontAskAgain());
    if (answer.yes && answer.checked) m_overwriteAction->setChecked(false);
    return answer.yes;
}

void CMainDlg::OnCreate() {
    // Focus comes back to 作成: disabling the controls would park it in the
    // output folder box, its text selected.
    auto endRun = [this] {
        for (int id : kRunControls) enableItem(id, true);
        focusItem(ids::kCreate);
    };
    clearItemFocus();
    for (int id : kRunControls) enableItem(id, false);
    m_progress.setRangeTo(0, 100);
    if (!UpdateData(true) || !prepareOutputFolder()) {
        endRun();
        return;
    }
    std::vector<korimbe::ConversionItem> rows;
    const int n = m_fileList.rowCount();
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(conversionItem(i));
    if (!mayOverwrite(rows)) {
        endRun();
        return;
    }

    CmydlgProgress window(this);
    window.Create();
    window.show();
    korimbe::RunOptions options;
    options.jobs = m_runJobs > 0 ? m_runJobs : korimbe::processorCount();
    options.offCallingThread = true;
    korimbe::Status run = korimbe::success();
    bool stopped = false;
    int pages = 0;
    {
        // The close box and Escape do nothing while control 2 is disabled,
        // so the window cannot go away under the run.
        RunProgress progress(m_progress, window, rows);
        options.stop = progress.stopFlag();
        run = korimbe::ConversionRun(m_currentSettingName, fileNameBytes(m_outputFolder), rows, m_folder,
                                     m_storedCopy, progress, options);
        stopped = progress.stopped();
        pages = progress.pages();
    }
    window.hide();
    if (pages > 0) {
        m_lastOutputFolder = m_outputFolder;
        m_openFolderAction->setEnabled(true);
    }
    if (!run) {
        // The list and the window stay as they were: the user may mend the
        // row and create again. Pages committed before the failure stay.
        plat::messageBox(run.failure());
    } else if (stopped) {
        plat::messageBox(ui::msg::stoppedAfter(pages));
    } else {
        CmydlgDone done;
        done.m_pageCount = ui::msg::pagesMade(pages);
        done.DoModal();
    }
    m_progress.setPos(0);
    endRun();
}

// The list's own menu: the row under the pointer can be previewed; the
// window's commands follow.
void CMainDlg::showListMenu(plat::Point at) {
    plat::Menu menu;
    m_previewRow = m_fileList.rowAt(at);
    if (m_previewRow >= 0) {
        m_previewAction->setEnabled(isItemEnabled(ids::kFileList));
        menu.items.push_back(m_previewAction);
        menu.items.push_back(nullptr);
    }
    for (plat::Command* c : commands()) menu.items.push_back(c);
    popUpMenu(menu, ids::kFileList, at);
    m_previewRow = -1;
}

// row -1: the first selected row. The setting is the selected one as the
// settings file holds it now; the stored copy is left as it is.
void CMainDlg::OnPreview(int row) {
    if (row < 0)
        for (int i = 0; i < m_fileList.rowCount() && row < 0; ++i)
            if (m_fileList.isRowSelected(i)) row = i;
    if (row < 0 || row >= m_fileList.rowCount() || !UpdateData(true)) return;
    korimbe::Setting setting = m_storedCopy;
    if (const korimbe::Result<bool> loaded = korimbe::loadRunSetting(m_folder, m_currentSettingName, setting);
        !loaded) {
        plat::messageBox(loaded.failure());
        return;
    }
    setting.name = m_currentSettingName;  // names it in a message
    previewRow(setting, conversionItem(row));
}

void CMainDlg::OnOpenOutputFolder() {
    if (!plat::openLocalFile(m_lastOutputFolder, [] { plat::messageBox(ui::msg::cannotOpenOutputFolder()); }))
        plat::messageBox(ui::msg::cannotOpenOutputFolder());
}

void CMainDlg::OnChangeSettings() {
    // What the command takes from the window: its data, the names, the stored copy.
    class Host : public SettingsCommandHost {
    public:
        explicit Host(CMainDlg& dlg) : m_dlg(dlg) {}
        bool fetchData() override { return m_dlg.UpdateData(true); }
        const std::string& currentSettingName() const override { return m_dlg.m_currentSettingName; }
        void setCurrentSettingName(const std::string& name) override { m_dlg.m_currentSettingName = name; }
        plat::ComboBox settingCombo() override { return m_dlg.m_settingCombo; }
        korimbe::Setting& storedCopy() override { return m_dlg.m_storedCopy; }
        std::string settingsFolder() const override { return m_dlg.m_folder; }
        std::optional<korimbe::ConversionItem> selectedRow() const override {
            for (int i = 0; i < m_dlg.rowCount(); ++i)
                if (m_dlg.m_fileList.isRowSelected(i)) return m_dlg.conversionItem(i);
            return std::nullopt;
        }

    private:
        CMainDlg& m_dlg;
    };
    Host host(*this);
    ChangeSettings(host);
}

void CMainDlg::OnDeleteSetting() {
    if (!UpdateData(true)) return;
    const auto deleted = korimbe::deleteSetting(m_folder, m_currentSettingName);
    // A name no file holds is no error: there was nothing to delete. Any
    // other refusal or failure is shown, and the window stays as it was (the
    // store is unchanged: every rewrite is atomic).
    if (!deleted && deleted.failure().kind != korimbe::StoreError::NotFound) {
        plat::messageBox(deleted.failure());
        return;
    }
    const int i = m_settingCombo.curSel();
    if (i < 0) return;
    m_settingCombo.deleteString(i);
    m_settingCombo.setCurSel(i - 1);
}

CMainApp::CMainApp(WindowFolders folders, std::vector<std::string> files)
    : m_folders(std::move(folders)), m_files(std::move(files)) {}

bool CMainApp::InitInstance() {
    CMainDlg dlg(m_folders);
    dlg.setStartFiles(m_files);
    dlg.DoModal();
    return false;
}
