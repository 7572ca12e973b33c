// The main window: the conversion list, the output folder, the setting
// names and the commands on them. The program ends when it closes.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>

#include "convert/run/conversion.h"
#include "settings/setting.h"
#include "ui/platform/dialog.h"

class QAction;
class QPushButton;

namespace plat {
class ComboBox;
class ListView;
class ProgressBar;
}  // namespace plat

// Where the window keeps its settings files and where pages go by default;
// both end with a path separator.
struct WindowFolders {
    std::string settings;
    std::string defaultOutput;
};

class CMainDlg : public plat::CDialog {
    Q_OBJECT
public:
    explicit CMainDlg(const WindowFolders& folders, QWidget* parent = nullptr);
    // folder stands for a portable program folder: the settings files are
    // read and written there and the default output folder lies in it.
    explicit CMainDlg(const std::string& folder, QWidget* parent = nullptr);
    explicit CMainDlg(QWidget* parent = nullptr);

    const std::string& folder() const { return m_folder; }

    // The value fields of the current setting, refreshed in part by Add
    // (2, 3), Create (1..24) and Change settings (11..24); the name is unused.
    const korimbe::Setting& storedCopy() const { return m_storedCopy; }

    // Files and folders dropped on the list or named on the command line,
    // added as Add adds files, the first on top; a folder adds its text files
    // as "フォルダから追加" does.
    void AddDroppedFiles(const QStringList& paths);
    void AddFilesInOrder(const QStringList& paths) { AddDroppedFiles(paths); }
    void addPaths(const QList<QByteArray>& paths);
    // Files to add once the window is initialised (the command line's).
    void setStartFiles(const QStringList& paths) { m_startFiles = paths; }

    // Rows that Create converts at the same time; 0, the default: one per
    // processor this process may run on.
    void setRunJobs(unsigned jobs) { m_runJobs = jobs; }

    // Row i of the list as the conversion run takes it; empty texts beyond the last row.
    korimbe::ConversionItem conversionItem(int row) const;
    int rowCount() const;

    // The action that opens the About box (objectName "16").
    QAction* aboutAction() const { return m_aboutAction; }
    // "出力フォルダを開く": enabled once a Create run has finished (objectName "openOutputFolder").
    QAction* openFolderAction() const { return m_openFolderAction; }
    // "プレビュー" of the list's context menu for a row (objectName "preview").
    QAction* previewAction() const { return m_previewAction; }
    // "フォルダから追加..." (objectName "addFolder"), in the list's menu and the window's.
    QAction* addFolderAction() const { return m_addFolderAction; }
    // Whether a run asks before it overwrites pages (objectName "askBeforeOverwriting").
    QAction* overwriteQuestionAction() const { return m_overwriteAction; }

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override {}  // Enter never closes the window nor fetches its data
    void done(int result) override;

private:
    // Commands.
    void AddFiles();
    void RemoveFromList();
    void EditItems();
    void OnCreate();
    void OnChangeSettings();
    void OnDeleteSetting();
    void OnSysCommand(int id);
    void OnPreview(int row);
    void OnOpenOutputFolder();
    void OnAddFolder();
    void OnBrowseOutputFolder();
    void showListMenu(const QPoint& pos);

    // False, after its message, when the setting cannot be read.
    bool lookUpExtension();
    void addRow(const QByteArray& path);
    void restoreState();
    void saveState();
    // Before a Create: the output folder text as the run should join it,
    // and the folder made when the user wants it; false to run nothing.
    bool prepareOutputFolder();
    // False when pages would be overwritten and the user said no.
    bool mayOverwrite(const std::vector<korimbe::ConversionItem>& rows);
    void enableListButtons(bool enable);
    // Before a Create: the default output folder, when it is the one shown and
    // missing; false after its message when it cannot be made.
    bool makeMissingDefaultFolder();

    korimbe::Setting m_storedCopy;
    plat::ProgressBar* m_progress = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_changeButton = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_editButton = nullptr;
    plat::ComboBox* m_settingCombo = nullptr;
    QPushButton* m_createButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    plat::ListView* m_fileList = nullptr;
    QString m_outputFolder;            // a folder path of this platform
    std::string m_currentSettingName;  // cp932 bytes
    QIcon m_hIcon;
    QStringList m_startFiles;

    std::string m_folder;
    std::string m_defaultOutputFolder;
    QString m_lastOutputFolder;  // where the last Create run wrote
    QAction* m_aboutAction = nullptr;
    QAction* m_openFolderAction = nullptr;
    QAction* m_previewAction = nullptr;
    int m_previewRow = -1;
    QAction* m_addFolderAction = nullptr;
    QAction* m_overwriteAction = nullptr;
    QString m_folderPatterns = QStringLiteral("*.txt;*.TXT");
    bool m_folderSubfolders = false;
    QString m_lastAddedFolder;
    unsigned m_runJobs = 0;
};

// Widths of the three list columns for a client width: 7/18, 6/18, 5/18, truncated.
struct ColumnWidths {
    int source, output, title;
};
ColumnWidths listColumnWidths(int clientWidth);

// The application object: shows the main window modally; the program then ends.
class CMainApp {
public:
    explicit CMainApp(WindowFolders folders, QStringList files = {});
    // Returns false: there is no message loop of the application's own.
    bool InitInstance();

private:
    WindowFolders m_folders;
    QStringList m_files;
};
