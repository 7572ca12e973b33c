// File names as the file system holds them. On this platform a name is
// bytes; one that is no valid UTF-8 (an archive unpacked from a Shift_JIS
// system) is shown decoded as code page 932 and opened by its bytes. Text is
// UTF-8; bytes are the file system's, in a std::string of their own.
//
//   const std::string path = plat::fileNameBytes(chooser.pathNames()[0]);
//   list.setText(row, 0, plat::fileNameText(path));
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace plat {

// The text a person reads for a file name's bytes.
std::string fileNameText(const std::string& bytes);
// The bytes of a path that a chooser, a drop or the command line gave as
// text: a name that could not be decoded without loss is found again among
// its folder's entries. Relative paths are made absolute.
std::string fileNameBytes(const std::string& path);

// The file system's bytes of a name typed as text, and back, one to one
// where the system's encoding allows (nothing is looked up or made absolute).
std::string encodeName(const std::string& text);
std::string decodeName(const std::string& bytes);

bool isFolder(const std::string& path);
// Makes the folder and any missing above it; true when it is there afterwards.
bool makeFolder(const std::string& path);
// Whether a folder text ends with a path separator of this platform.
bool endsWithSeparator(const std::string& folder);
bool isFile(const std::string& path);

// The files of a folder whose names match one of the patterns (* and ?,
// letter case as typed), with its subfolders' when asked, in name order of
// their paths below the folder; the files left out are counted.
struct FolderFiles {
    std::vector<std::string> files;
    int skipped = 0;
};
FolderFiles listFolderFiles(const std::string& folder, const std::vector<std::string>& patterns,
                            bool subfolders);
// "*.txt;*.TXT" as patterns: ';' or spaces between them, empty ones dropped.
std::vector<std::string> splitPatterns(const std::string& text);

// A new folder of the program's own under the system's temporary folder,
// its name prefix and a few random characters; removed with everything in it
// when the object goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    bool isValid() const;
    // The folder's bytes, ending with a separator.
    std::string path() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace plat
