#include "ui/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "convert/page/file_title.h"
#include "cp932/qt/cp932_qt.h"
#include "os/read_count.h"
#include "res/ids.h"
#include "res/templates.h"
#include "settings/name_list.h"
#include "settings/program_folder.h"
#include "settings/settings_file.h"
#include "settings/settings_folder.h"
#include "settings/store.h"
#include "ui/change_settings.h"
#include "ui/messages.h"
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
std::string fileNameBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }
QString fileNameText(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

// The controls a Create run disables and enables, in this order.
constexpr int kRunControls[] = {ids::kAddFiles,       ids::kRemoveFromList, ids::kCreate,
                                ids::kChangeSettings, ids::kEditItems,      ids::kDeleteSetting,
                                res::ids::kCancel,    ids::kFileList,       ids::kSettingList};

// While it lives, no input reaches any widget of the program: a run lets
// the window repaint, and the user must not start another command meanwhile
// (the About shortcut, the context menus and the output folder box are not
// among the controls a run disables). Input is dropped, not held back for
// the completion box.
class InputBlock : public QObject {
public:
    // The progress window alone still takes input (its 中止).
    explicit InputBlock(QWidget* allowed) : m_allowed(allowed) { qApp->installEventFilter(this); }
    ~InputBlock() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == m_allowed)
            return false;
        if (watched == m_allowed->windowHandle()) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::TabletMove:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            default:
                return false;
        }
    }

private:
    QWidget* m_allowed;
};

// Rows run on other threads; this thread commits them in list order, steps
// the window's bar and, between rows, repaints whatever needs it. The
// progress window's bar follows the bytes of the sources read, as the
// command line's does, so that one large file moves it too.
class RunProgress : public korimbe::ProgressReceiver {
public:
    RunProgress(plat::ProgressBar& bar, CmydlgProgress& window,
                const std::vector<korimbe::ConversionItem>& rows)
        : m_bar(bar), m_window(window), m_block(&window), m_rows(static_cast<int>(rows.size())) {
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
        QCoreApplication::processEvents();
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

    plat::ProgressBar& m_bar;
    CmydlgProgress& m_window;
    InputBlock m_block;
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

CMainDlg::CMainDlg(QWidget* parent) : CMainDlg(korimbe::programFolder(), parent) {}

CMainDlg::CMainDlg(const std::string& folder, QWidget* parent)
    : CMainDlg(WindowFolders{folder, folder + "YourBox" + korimbe::kPathSeparator}, parent) {}

CMainDlg::CMainDlg(const WindowFolders& folders, QWidget* parent)
    : CDialog(res::kMainDialog, parent),
      m_folder(folders.settings),
      m_defaultOutputFolder(folders.defaultOutput) {
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    m_hIcon = res::loadIcon(res::kAppIcon);

    onCommand(ids::kAddFiles, [this] { AddFiles(); });
    onCommand(ids::kRemoveFromList, [this] { RemoveFromList(); });
    onCommand(ids::kCreate, [this] { OnCreate(); });
    onCommand(ids::kChangeSettings, [this] { OnChangeSettings(); });
    onCommand(ids::kEditItems, [this] { EditItems(); });
    onCommand(ids::kDeleteSetting, [this] { OnDeleteSetting(); });
    onCommand(ids::kBrowseOutputFolder, [this] { OnBrowseOutputFolder(); });

    auto* list = item<plat::ListView>(ids::kFileList);
    connect(list, &plat::ListView::listDoubleClicked, this, [this] { EditItems(); });
    connect(list, &plat::ListView::filesDropped, this, &CMainDlg::addPaths);
    connect(list, &plat::ListView::deletePressed, this, [this] {
        if (isItemEnabled(ids::kRemoveFromList)) RemoveFromList();
    });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, &CMainDlg::showListMenu);
}

void CMainDlg::DoDataExchange(plat::DataExchange& dx) {
    dx.control(ids::kProgress, m_progress);
    dx.control(ids::kDeleteSetting, m_deleteButton);
    dx.control(res::ids::kCancel, m_cancelButton);
    dx.control(ids::kChangeSettings, m_changeButton);
    dx.control(ids::kAddFiles, m_addButton);
    dx.control(ids::kEditItems, m_editButton);
    dx.control(ids::kSettingList, m_settingCombo);
    dx.control(ids::kCreate, m_createButton);
    dx.control(ids::kRemoveFromList, m_removeButton);
    dx.control(ids::kFileList, m_fileList);
    dx.text(ids::kOutputFolder, m_outputFolder);
    dx.comboText(ids::kSettingList, m_currentSettingName);
}

bool CMainDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // The window has no menu of its own here: the About item lives in the
    // window's context menu (right button on any free spot) and on F1.
    m_openFolderAction = new QAction(QStringLiteral("出力フォルダを開く"), this);
    m_openFolderAction->setObjectName(QStringLiteral("openOutputFolder"));
    m_openFolderAction->setEnabled(false);
    connect(m_openFolderAction, &QAction::triggered, this, [this] { OnOpenOutputFolder(); });
    addAction(m_openFolderAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    m_addFolderAction = new QAction(ui::msg::addFolder(), this);
    m_addFolderAction->setObjectName(QStringLiteral("addFolder"));
    m_addFolderAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m_addFolderAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_addFolderAction, &QAction::triggered, this, [this] { OnAddFolder(); });
    addAction(m_addFolderAction);
    m_overwriteAction = new QAction(ui::msg::askBeforeOverwriting(), this);
    m_overwriteAction->setObjectName(QStringLiteral("askBeforeOverwriting"));
    m_overwriteAction->setCheckable(true);
    m_overwriteAction->setChecked(true);
    addAction(m_overwriteAction);
    m_previewAction = new QAction(QStringLiteral("プレビュー"), this);
    m_previewAction->setObjectName(QStringLiteral("preview"));
    connect(m_previewAction, &QAction::triggered, this, [this] { OnPreview(m_previewRow); });

    const QString about = res::loadString(res::kAboutString);
    if (!about.isEmpty()) {
        m_aboutAction = new QAction(about, this);
        m_aboutAction->setObjectName(QString::number(ids::kAbout));
        m_aboutAction->setShortcut(QKeySequence(Qt::Key_F1));
        m_aboutAction->setShortcutContext(Qt::WindowShortcut);
        connect(m_aboutAction, &QAction::triggered, this, [this] { OnSysCommand(ids::kAbout); });
        addAction(m_aboutAction);
    }

    setWindowIcon(m_hIcon);

    const ColumnWidths widths = listColumnWidths(m_fileList->clientWidth());
    m_fileList->insertColumn(0, QStringLiteral("変換対象ファイル"), widths.source);
    m_fileList->insertColumn(1, QStringLiteral("変換後のファイル名"), widths.output);
    m_fileList->insertColumn(2, QStringLiteral("ページのタイトル"), widths.title);

    m_removeButton->setEnabled(false);
    m_createButton->setEnabled(false);
    m_editButton->setEnabled(false);

    const auto names = korimbe::NameList(m_folder).load();
    if (!names) plat::fatal(names.failure());
    for (const std::string& name : names.value())
        m_settingCombo->insertString(-1, korimbe::fromCp932(name), QByteArray::fromStdString(name));

    m_currentSettingName = std::string(korimbe::kDefaultSettingName);
    UpdateData(false);

    m_outputFolder = fileNameText(m_defaultOutputFolder);
    UpdateData(false);
    restoreState();
    if (!m_startFiles.isEmpty()) AddFilesInOrder(m_startFiles);
    return true;
}

void CMainDlg::restoreState() {
    const ui::WindowState state = ui::loadWindowState(m_folder);
    m_overwriteAction->setChecked(state.askBeforeOverwrite);
    m_folderPatterns = QString::fromUtf8(state.folderPatterns);
    m_folderSubfolders = state.folderSubfolders;
    if (state.settingName) {
        const QByteArray name = QByteArray::fromStdString(*state.settingName);
        for (int i = 0; i < m_settingCombo->count(); ++i)
            if (m_settingCombo->entryBytes(i) == name) m_settingCombo->setCurSel(i);
    }
    if (state.outputFolder)
        setItemText(ids::kOutputFolder, plat::fileNameText(QByteArray::fromStdString(*state.outputFolder)));
    for (const ui::WindowState::Row& row : state.rows) {
        const QByteArray source = QByteArray::fromStdString(row.source);
        const QByteArray output = QByteArray::fromStdString(row.output);
        const int at = m_fileList->insertRow(
            m_fileList->rowCount(),
            {plat::fileNameText(source), plat::fileNameText(output), QString::fromStdString(row.title)});
        m_fileList->setBytes(at, 0, source);
        m_fileList->setBytes(at, 1, output);
    }
    if (m_fileList->rowCount() > 0) enableListButtons(true);
    if (state.place) setPlace({state.place->x, state.place->y, state.place->width, state.place->height});
}

void CMainDlg::saveState() {
    if (!m_fileList) return;  // never initialised
    ui::WindowState state;
    for (int i = 0; i < m_fileList->rowCount(); ++i) {
        const korimbe::ConversionItem item = conversionItem(i);
        state.rows.push_back({item.sourcePath, item.outputName, m_fileList->text(i, 2).toStdString()});
    }
    state.outputFolder = fileNameBytes(itemText(ids::kOutputFolder));  // as the run joins it
    if (const int sel = m_settingCombo->curSel(); sel >= 0) {
        const QByteArray raw = m_settingCombo->entryBytes(sel);
        if (!raw.isEmpty()) state.settingName = raw.toStdString();
    }
    const plat::WindowPlace at = place();
    state.place = ui::WindowState::Place{at.x, at.y, at.width, at.height};
    state.askBeforeOverwrite = m_overwriteAction->isChecked();
    state.folderPatterns = m_folderPatterns.toStdString();
    state.folderSubfolders = m_folderSubfolders;
    // Nothing to tell when it fails: the next start is only emptier.
    (void)ui::saveWindowState(m_folder, state);
}

void CMainDlg::done(int result) {
    saveState();
    CDialog::done(result);
}

void CMainDlg::OnSysCommand(int id) {
    if ((id & 0xFFF0) == ids::kAbout) {
        CAboutDlg dlg;
        dlg.DoModal();
    }
}

int CMainDlg::rowCount() const { return m_fileList ? m_fileList->rowCount() : 0; }

korimbe::ConversionItem CMainDlg::conversionItem(int row) const {
    // A cell keeps the bytes of a name that did not come from typed text.
    auto name = [&](int column) {
        const QByteArray bytes = m_fileList->bytes(row, column);
        return bytes.isEmpty() ? fileNameBytes(m_fileList->text(row, column)) : bytes.toStdString();
    };
    return {name(0), name(1), m_fileList->text(row, 2).toStdString()};
}

void CMainDlg::enableListButtons(bool enable) {
    m_removeButton->setEnabled(enable);
    m_createButton->setEnabled(enable);
    m_editButton->setEnabled(enable);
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

void CMainDlg::addRow(const QByteArray& path) {
    const std::string title = korimbe::fileTitle(path.toStdString());
    const QByteArray name = QByteArray::fromStdString(
        korimbe::OutputFileName(title, m_storedCopy.extension, m_storedCopy.upperCaseExtension));
    m_fileList->insertRow(0, {plat::fileNameText(path), plat::fileNameText(name),
                              plat::fileNameText(QByteArray::fromStdString(title))});
    m_fileList->setBytes(0, 0, path);
    m_fileList->setBytes(0, 1, name);
}

void CMainDlg::AddFiles() {
    if (!UpdateData(true) || !lookUpExtension()) return;
    plat::FileOpenDialog dlg(QStringLiteral("テキスト(*.txt)|*.txt|すべて(*.*)|*.*||"));
    dlg.setMultiSelect(true);
    if (dlg.DoModal() == 1) {
        // The first chosen goes on top: the rows go in from the last.
        const QStringList paths = dlg.pathNames();
        for (auto it = paths.rbegin(); it != paths.rend(); ++it) addRow(plat::fileNameBytes(*it));
    }
    if (m_fileList->rowCount() > 0) enableListButtons(true);
}

void CMainDlg::AddDroppedFiles(const QStringList& paths) {
    QList<QByteArray> bytes;
    for (const QString& path : paths) bytes << plat::fileNameBytes(path);
    addPaths(bytes);
}

void CMainDlg::addPaths(const QList<QByteArray>& paths) {
    if (!isItemEnabled(ids::kAddFiles) || paths.isEmpty()) return;  // not during a run
    if (!UpdateData(true) || !lookUpExtension()) return;
    QList<QByteArray> files;
    int folders = 0, fromFolders = 0, skipped = 0;
    for (const QByteArray& path : paths) {
        if (!plat::isFolder(path)) {
            files << path;
            continue;
        }
        const plat::FolderFiles found =
            plat::listFolderFiles(path, plat::splitPatterns(m_folderPatterns), m_folderSubfolders);
        files += found.files;
        fromFolders += static_cast<int>(found.files.size());
        skipped += found.skipped;
        ++folders;
    }
    for (auto it = files.rbegin(); it != files.rend(); ++it) addRow(*it);
    if (m_fileList->rowCount() > 0) enableListButtons(true);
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
    plat::FolderDialog chooser(itemText(ids::kOutputFolder), this);
    if (chooser.DoModal() == 1) setItemText(ids::kOutputFolder, chooser.pathName());
}

void CMainDlg::RemoveFromList() {
    const int n = m_fileList->rowCount();
    for (int i = 0; i < n;) {
        if (m_fileList->isRowSelected(i))
            m_fileList->deleteRow(i);
        else
            ++i;
    }
    if (m_fileList->rowCount() == 0) enableListButtons(false);
}

void CMainDlg::EditItems() {
    const int n = m_fileList->rowCount();
    for (int i = 0; i < n; ++i) {
        if (!m_fileList->isRowSelected(i)) continue;
        CmydlgEdit dlg;
        dlg.m_sourcePath = m_fileList->text(i, 0);
        dlg.m_outputName = m_fileList->text(i, 1);
        dlg.m_pageTitle = m_fileList->text(i, 2);
        if (dlg.DoModal() == res::ids::edit::kOk) {
            // An unchanged name keeps the bytes it stands for.
            if (dlg.m_outputName != m_fileList->text(i, 1)) m_fileList->setText(i, 1, dlg.m_outputName);
            m_fileList->setText(i, 2, dlg.m_pageTitle);
            m_fileList->updateRow(i);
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
    QString folder = m_outputFolder;
    // A folder named without its separator is still the folder: joined as
    // typed, its pages would land beside it under a longer name.
    if (!folder.isEmpty() && !plat::endsWithSeparator(folder) && plat::isFolder(QFile::encodeName(folder))) {
        folder = plat::withTrailingSeparator(folder);
        m_outputFolder = folder;
        setItemText(ids::kOutputFolder, folder);
    }
    if (!makeMissingDefaultFolder()) return false;
    const bool namesFolder = plat::endsWithSeparator(folder);
    if (!namesFolder || plat::isFolder(QFile::encodeName(folder))) return true;
    if (!plat::askYesNo(ui::msg::createOutputFolder(folder)).yes) return false;
    if (!plat::makeFolder(QFile::encodeName(folder))) {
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
        m_createButton->setFocus(Qt::OtherFocusReason);
    };
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    for (int id : kRunControls) enableItem(id, false);
    m_progress->setRangeTo(0, 100);
    if (!UpdateData(true) || !prepareOutputFolder()) {
        endRun();
        return;
    }
    std::vector<korimbe::ConversionItem> rows;
    const int n = m_fileList->rowCount();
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
        RunProgress progress(*m_progress, window, rows);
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
    m_progress->setPos(0);
    endRun();
}

// The list's own menu: the row under the pointer can be previewed; the
// window's commands follow.
void CMainDlg::showListMenu(const QPoint& pos) {
    QMenu menu(this);
    QTreeWidgetItem* item = m_fileList->itemAt(pos);
    m_previewRow = item ? m_fileList->indexOfTopLevelItem(item) : -1;
    if (m_previewRow >= 0) {
        m_previewAction->setEnabled(isItemEnabled(ids::kFileList));
        menu.addAction(m_previewAction);
        menu.addSeparator();
    }
    menu.addActions(actions());
    menu.exec(m_fileList->viewport()->mapToGlobal(pos));
    m_previewRow = -1;
}

// row -1: the first selected row. The setting is the selected one as the
// settings file holds it now; the stored copy is left as it is.
void CMainDlg::OnPreview(int row) {
    if (row < 0)
        for (int i = 0; i < m_fileList->rowCount() && row < 0; ++i)
            if (m_fileList->isRowSelected(i)) row = i;
    if (row < 0 || row >= m_fileList->rowCount() || !UpdateData(true)) return;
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
    if (!plat::openUrl(QUrl::fromLocalFile(m_lastOutputFolder),
                       [] { plat::messageBox(ui::msg::cannotOpenOutputFolder()); }))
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
        plat::ComboBox& settingCombo() override { return *m_dlg.m_settingCombo; }
        korimbe::Setting& storedCopy() override { return m_dlg.m_storedCopy; }
        std::string settingsFolder() const override { return m_dlg.m_folder; }
        std::optional<korimbe::ConversionItem> selectedRow() const override {
            for (int i = 0; i < m_dlg.rowCount(); ++i)
                if (m_dlg.m_fileList->isRowSelected(i)) return m_dlg.conversionItem(i);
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
    const int i = m_settingCombo->curSel();
    if (i < 0) return;
    m_settingCombo->deleteString(i);
    m_settingCombo->setCurSel(i - 1);
}

CMainApp::CMainApp(WindowFolders folders, QStringList files)
    : m_folders(std::move(folders)), m_files(std::move(files)) {}

bool CMainApp::InitInstance() {
    CMainDlg dlg(m_folders);
    dlg.setStartFiles(m_files);
    dlg.DoModal();
    return false;
}
