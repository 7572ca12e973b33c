// Choosing existing files to open, and a folder. Paths are text (UTF-8).
//
//   plat::FileOpenDialog dlg("テキスト(*.txt)|*.txt|すべて(*.*)|*.*||");
//   dlg.setMultiSelect(true);
//   if (dlg.DoModal() == 1) use(dlg.pathNames());  // in the chooser's order
//
//   plat::FolderDialog folder(start);
//   if (folder.DoModal() == 1) use(folder.pathName());  // ends with a separator
//
// The filter text is pairs of label and pattern separated by '|' and ended
// by "||"; the first pair is chosen at the start. A pattern "*.*" means every
// file. Tests answer it with choose(path) or cancel() from a ModalHook answer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/platform/modal_hook.h"
#include "ui/platform/window.h"

namespace plat {

class FileOpenDialog : public Prompt {
public:
    explicit FileOpenDialog(const std::string& filter, Window* parent = nullptr);

    int DoModal();  // 1 when a file was chosen, 2 when cancelled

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

    // Answers for tests; a path is made absolute.
    void choose(const std::string& path) { choose(std::vector<std::string>{path}); }
    void choose(const std::vector<std::string>& paths);
    void cancel();

    std::string promptDescription() const override;
    void answerByDefault() override { cancel(); }

private:
    Window* m_parent;
    std::vector<std::string> m_labels;
    std::vector<std::string> m_patterns;
    std::vector<std::string> m_paths;
    bool m_multi = false;
    int m_result = 2;
};

// Choosing an existing folder; the chosen one ends with a path separator.
class FolderDialog : public Prompt {
public:
    explicit FolderDialog(std::string start = {}, Window* parent = nullptr)
        : m_parent(parent), m_start(std::move(start)) {}

    int DoModal();  // 1 when a folder was chosen, 2 when cancelled
    const std::string& pathName() const { return m_path; }
    const std::string& startFolder() const { return m_start; }

    // Answers for tests; the folder is made absolute.
    void choose(const std::string& folder);
    void cancel();

    std::string promptDescription() const override { return "folder chooser"; }
    void answerByDefault() override { cancel(); }

private:
    Window* m_parent;
    std::string m_start;
    std::string m_path;
    int m_result = 2;
};

// A folder path as this platform writes it, ending with one separator.
std::string withTrailingSeparator(const std::string& folder);

}  // namespace plat
