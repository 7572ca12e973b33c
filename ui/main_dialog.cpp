#include "ui/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "convert/file_title.h"
#include "cp932/qt/cp932_qt.h"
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
#include "ui/platform/message_box.h"
#include "ui/preview.h"
#include "ui/small_dialogs.h"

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

// The control that had the focus gets it back when the command has enabled
// it again: disabling it sent the focus to the next control, the output folder box.
class KeepFocus {
public:
    explicit KeepFocus(QWidget* window) : m_focus(window->focusWidget()) {}
    ~KeepFocus() {
        if (m_focus && m_focus->isEnabled()) m_focus->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidget> m_focus;
};

// While it lives, no input reaches any widget of the program: a run lets
// the window repaint, and the user must not start another command meanwhile
// (the About shortcut, the context menus and the output folder box are not
// among the controls a run disables). Input is dropped, not held back for
// the completion box.
class InputBlock : public QObject {
public:
    InputBlock() { qApp->installEventFilter(this); }
    ~InputBlock() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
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
};

// Rows run on other threads; this thread commits them in list order, steps
// the bar and, between rows, repaints whatever needs it.
class BarProgress : public korimbe::ProgressReceiver {
public:
    explicit BarProgress(plat::ProgressBar& bar) : m_bar(bar) {}
    void stepSize(int step) override { m_bar.setStep(step); }
    void stepDone() override { m_bar.stepIt(); }
    void completed() override { m_bar.setPos(100); }
    void waiting() override { QCoreApplication::processEvents(); }

private:
    plat::ProgressBar& m_bar;
    InputBlock m_block;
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

    auto* list = item<plat::ListView>(ids::kFileList);
    connect(list, &plat::ListView::listDoubleClicked, this, [this] { EditItems(); });
    connect(list, &plat::ListView::filesDropped, this, &CMainDlg::AddDroppedFiles);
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
    if (!m_startFiles.isEmpty()) AddFilesInOrder(m_startFiles);
    return true;
}

void CMainDlg::OnSysCommand(int id) {
    if ((id & 0xFFF0) == ids::kAbout) {
        CAboutDlg dlg;
        dlg.DoModal();
    }
}

int CMainDlg::rowCount() const { return m_fileList ? m_fileList->rowCount() : 0; }

korimbe::ConversionItem CMainDlg::conversionItem(int row) const {
    return {fileNameBytes(m_fileList->text(row, 0)), fileNameBytes(m_fileList->text(row, 1)),
            korimbe::toCp932WithReferences(m_fileList->text(row, 2))};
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

void CMainDlg::addRow(const QString& path) {
    const std::string title = korimbe::fileTitle(fileNameBytes(path));
    const std::string name =
        korimbe::OutputFileName(title, m_storedCopy.extension, m_storedCopy.upperCaseExtension);
    m_fileList->insertRow(0, {path, fileNameText(name), fileNameText(title)});
}

void CMainDlg::AddFiles() {
    if (!UpdateData(true) || !lookUpExtension()) return;
    plat::FileOpenDialog dlg(QStringLiteral("テキスト(*.txt)|*.txt|すべて(*.*)|*.*||"));
    if (dlg.DoModal() == 1) addRow(dlg.pathName());
    if (m_fileList->rowCount() > 0) enableListButtons(true);
}

void CMainDlg::AddDroppedFiles(const QStringList& paths) {
    if (!isItemEnabled(ids::kAddFiles)) return;  // not during a run
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) continue;
        if (!UpdateData(true) || !lookUpExtension()) return;
        addRow(info.absoluteFilePath());
    }
    if (m_fileList->rowCount() > 0) enableListButtons(true);
}

void CMainDlg::AddFilesInOrder(const QStringList& paths) {
    // Each file goes on top of the list, so the last one is added first.
    AddDroppedFiles(QStringList(paths.rbegin(), paths.rend()));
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
            m_fileList->setText(i, 1, dlg.m_outputName);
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

void CMainDlg::OnCreate() {
    const KeepFocus focus(this);
    for (int id : kRunControls) enableItem(id, false);
    m_progress->setRangeTo(0, 100);
    if (!UpdateData(true)) {
        for (int id : kRunControls) enableItem(id, true);
        return;
    }
    if (!makeMissingDefaultFolder()) {
        for (int id : kRunControls) enableItem(id, true);
        return;
    }
    std::vector<korimbe::ConversionItem> rows;
    const int n = m_fileList->rowCount();
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(conversionItem(i));

    korimbe::RunOptions options;
    options.jobs = m_runJobs > 0 ? m_runJobs : korimbe::processorCount();
    options.offCallingThread = true;
    korimbe::Status run = korimbe::success();
    {
        // The close box and Escape do nothing while control 2 is disabled,
        // so the window cannot go away under the run.
        BarProgress progress(*m_progress);
        run = korimbe::ConversionRun(m_currentSettingName, fileNameBytes(m_outputFolder), rows, m_folder,
                                     m_storedCopy, progress, options);
    }
    if (run) {
        m_lastOutputFolder = m_outputFolder;
        m_openFolderAction->setEnabled(true);
        CmydlgDone done;
        done.DoModal();
    } else {
        // The list and the window stay as they were: the user may mend the
        // row and create again. Pages committed before the failure stay.
        plat::messageBox(run.failure());
    }
    m_progress->setPos(0);
    for (int id : kRunControls) enableItem(id, true);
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
    if (!plat::openUrl(QUrl::fromLocalFile(m_lastOutputFolder)))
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
