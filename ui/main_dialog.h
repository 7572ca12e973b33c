// The main window: the conversion list, the output folder, the setting
// names and the commands on them. The program ends when it closes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "convert/run/conversion.h"
#include "settings/setting.h"
#include "ui/platform/dialog.h"

// Where the window keeps its settings files and where pages go by default;
// both end with a path separator.
struct WindowFolders {
    std::string settings;
    std::string defaultOutput;
};

class CMainDlg : public plat::CDialog {
public:
    explicit CMainDlg(const WindowFolders& folders, plat::Window* parent = nullptr);
    // folder stands for a portable program folder: the settings files are
    // read and written there and the default output folder lies in it.
    explicit CMainDlg(const std::string& folder, plat::Window* parent = nullptr);
    explicit CMainDlg(plat::Window* parent = nullptr);

    const std::string& folder() const { return m_folder; }

    // The value fields of the current setting, refreshed in part by Add
    // (2, 3), Create (1..24) and Change settings (11..24); the name is unused.
    const korimbe::Setting& storedCopy() const { return m_storedCopy; }

    // Files and folders dropped on the list or named on the command line,
    // added as Add adds files, the first on top; a folder adds its text files
    // as "フォルダから追加" does. Paths as text (UTF-8).
    void AddDroppedFiles(const std::vector<std::string>& paths);
    void AddFilesInOrder(const std::vector<std::string>& paths) { AddDroppedFiles(paths); }
    // The same by the file system's bytes.
    void addPaths(const std::vector<std::string>& paths);
    // Files to add once the window is initialised (the command line's).
    void setStartFiles(const std::vector<std::string>& paths) { m_startFiles = paths; }

    // Rows that Create converts at the same time; 0, the default: one per
    // processor this process may run on.
    void setRunJobs(unsigned jobs) { m_runJobs = jobs; }

    // Row i of the list as the conversion run takes it; empty texts beyond the last row.
    korimbe::ConversionItem conversionItem(int row) const;
    int rowCount() const;

    // The command that opens the About box (named "16").
    plat::Command* aboutAction() const { return m_aboutAction; }
    // "出力フォルダを開く": enabled once a Create run has finished (named "openOutputFolder").
    plat::Command* openFolderAction() const { return m_openFolderAction; }
    // "プレビュー" of the list's context menu for a row (named "preview").
    plat::Command* previewAction() const { return m_previewAction; }
    // "フォルダから追加..." (named "addFolder"), in the list's menu and the window's.
    plat::Command* addFolderAction() const { return m_addFolderAction; }
    // Whether a run asks before it overwrites pages (named "askBeforeOverwriting").
    plat::Command* overwriteQuestionAction() const { return m_overwriteAction; }

protected:
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override {}  // Enter never closes the window nor fetches its data
    void OnDestroy() override;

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
    void showListMenu(plat::Point at);

    // False, after its message, when the setting cannot be read.
    bool lookUpExtension();
    void addRow(const std::string& path);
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
    plat::ProgressBar m_progress;
    plat::ComboBox m_settingCombo;
    plat::ListView m_fileList;
    std::string m_outputFolder;        // a folder path of this platform, as text
    std::string m_currentSettingName;  // cp932 bytes
    std::vector<std::string> m_startFiles;

    std::string m_folder;
    std::string m_defaultOutputFolder;
    std::string m_lastOutputFolder;  // where the last Create run wrote, as text
    plat::Command* m_aboutAction = nullptr;
    plat::Command* m_openFolderAction = nullptr;
    std::unique_ptr<plat::Command> m_ownPreviewAction;
    plat::Command* m_previewAction = nullptr;
    int m_previewRow = -1;
    plat::Command* m_addFolderAction = nullptr;
    plat::Command* m_overwriteAction = nullptr;
    std::string m_folderPatterns = "*.txt;*.TXT";
    bool m_folderSubfolders = false;
    std::string m_lastAddedFolder;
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
    explicit CMainApp(WindowFolders folders, std::vector<std::string> files = {});
    // Returns false: there is no message loop of the application's own.
    bool InitInstance();

private:
    WindowFolders m_folders;
    std::vector<std::string> m_files;
};
