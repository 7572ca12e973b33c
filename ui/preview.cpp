#include "ui/preview.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include "ui/messages.h"
#include "ui/platform/desktop.h"
#include "ui/platform/files.h"
#include "ui/platform/message_box.h"

namespace {

std::mutex& folderMutex() {
    static std::mutex mutex;
    return mutex;
}
std::string& folderPath() {
    static std::string path;
    return path;
}

// The source's first bytes up to about limit, cut after a line feed, in a
// file of the preview folder; empty when the whole source is no larger.
std::string beginningOf(const std::string& source, const std::string& into, std::size_t limit) {
    std::error_code error;
    const auto size = std::filesystem::file_size(source, error);
    if (error || size <= limit) return {};
    std::ifstream in(source, std::ios::binary);
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (const std::size_t end = bytes.rfind('\n'); end != std::string::npos) bytes.resize(end + 1);
    std::ofstream out(into, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? into : std::string();
}

}  // namespace

void removePreviewPages() {
    const std::lock_guard lock(folderMutex());
    std::error_code error;
    if (!folderPath().empty()) std::filesystem::remove_all(folderPath(), error);
}

bool previewRow(const korimbe::Setting& setting, const korimbe::ConversionItem& row) {
    const auto options = korimbe::conversionOptions(setting, setting.name);
    if (!options) {
        plat::messageBox(options.failure());
        return false;
    }
    // Removed when the program ends, by an interrupt too; the browser may
    // read a page at any time before.
    static const plat::TemporaryFolder folder("korimbe-preview-");
    if (!folder.isValid()) {
        plat::messageBox(ui::msg::cannotMakePreviewFolder());
        return false;
    }
    const std::string folderBytes = folder.path();
    {
        const std::lock_guard lock(folderMutex());
        folderPath() = folderBytes;
        std::error_code error;
        std::filesystem::create_directories(folderBytes, error);
    }
    // A new name each time, so a browser never shows a page it kept from before.
    static int count = 0;
    ++count;
    korimbe::ConversionItem page = row;
    const std::string name = "preview" + std::to_string(count) + ".html";
    page.outputName = name;
    // A look needs no more than a screenful: a large source gives its beginning,
    // and the browser's title says so.
    if (row.sourceDescriptor < 0) {
        const std::string cut = beginningOf(
            row.sourcePath, folderBytes + "source" + std::to_string(count) + ".txt", kPreviewBytes);
        if (!cut.empty()) {
            page.sourcePath = cut;
            page.pageTitle = ui::msg::previewCut(row.pageTitle);
        }
    }
    const korimbe::Status made = korimbe::convertRow(options.value(), folderBytes, page);
    if (page.sourcePath != row.sourcePath) {
        std::error_code error;
        std::filesystem::remove(page.sourcePath, error);
    }
    if (!made) {
        plat::messageBox(made.failure());
        return false;
    }
    // The desktop's opener may refuse only once it has run: its answer comes later.
    if (!plat::openLocalFile(plat::decodeName(folderBytes + name),
                             [] { plat::messageBox(ui::msg::cannotOpenPreview()); })) {
        plat::messageBox(ui::msg::cannotOpenPreview());
        return false;
    }
    return true;
}
