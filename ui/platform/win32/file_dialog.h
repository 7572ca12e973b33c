// Choosing existing files to open, and a folder, with the system's chooser
// (IFileOpenDialog).
//
//   win32ui::FileOpenDialog dlg("テキスト(*.txt)|*.txt|すべて(*.*)|*.*||");
//   dlg.setMultiSelect(true);
//   if (dlg.doModal() == 1) use(dlg.pathNames());  // UTF-8, in the chooser's order
//
//   win32ui::FolderDialog folder(start);
//   if (folder.doModal() == 1) use(folder.pathName());  // ends with a separator
//
// The filter text is pairs of label and pattern separated by '|' and ended
// by "||"; the first pair is chosen at the start. With the ModalHook started
// nothing is shown: the queued answer calls choose(...) or cancel().
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/platform/win32/modal_hook.h"

namespace korimbe::win32ui {

class FileOpenDialog : public Prompt {
public:
    explicit FileOpenDialog(const std::string& filter, HWND owner = nullptr);

    int doModal();  // 1 when a file was chosen, 2 when cancelled

    // Several files may be chosen at once.
    void setMultiSelect(bool multi) { m_multi = multi; }
    bool isMultiSelect() const { return m_multi; }

    std::string pathName() const { return m_paths.empty() ? std::string() : m_paths.front(); }
    const std::vector<std::string>& pathNames() const { return m_paths; }
    // The file's name without its folder and without the part from its last dot.
    std::string fileTitle() const { return fileTitleOf(pathName()); }
    static std::string fileTitleOf(const std::string& path);

    const std::vector<std::string>& filterLabels() const { return m_labels; }
    const std::vector<std::string>& filterPatterns() const { return m_patterns; }

    // Answers for tests; relative paths are made absolute.
    void choose(const std::vector<std::string>& paths);
    void cancel();

    std::string promptDescription() const override;
    void answerByDefault() override { cancel(); }

private:
    HWND m_owner;
    std::vector<std::string> m_labels;
    std::vector<std::string> m_patterns;
    std::vector<std::string> m_paths;
    bool m_multi = false;
    int m_result = 2;
};

// Choosing an existing folder; the chosen one ends with a path separator.
class FolderDialog : public Prompt {
public:
    explicit FolderDialog(std::string start = {}, HWND owner = nullptr)
        : m_owner(owner), m_start(std::move(start)) {}

    int doModal();  // 1 when a folder was chosen, 2 when cancelled
    const std::string& pathName() const { return m_path; }
    const std::string& startFolder() const { return m_start; }

    // Answers for tests.
    void choose(const std::string& folder);
    void cancel();

    std::string promptDescription() const override { return "folder chooser"; }
    void answerByDefault() override { cancel(); }

private:
    HWND m_owner;
    std::string m_start;
    std::string m_path;
    int m_result = 2;
};

// A folder path as Windows writes it, absolute, ending with one backslash.
std::string withTrailingSeparator(const std::string& folder);
// The absolute form of a path, separators as Windows writes them.
std::string absolutePath(const std::string& path);

}  // namespace korimbe::win32ui
