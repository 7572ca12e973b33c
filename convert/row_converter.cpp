#include "convert/row_converter.h"

#include <filesystem>
#include <system_error>

#include "convert/document.h"
#include "settings/messages.h"
#include "settings/text_stream.h"

namespace korimbe {

namespace msg {

const std::string_view kBadMode =
    "\x83\x82\x81\x5B\x83\x68\x82\xCC\x90\x55\x82\xE8\x95\xAA\x82\xAF\x8F\x88\x97\x9D\x82\xC5\x95\x73\x90\xB3\x82"
    "\xC8\x92\x6C\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD";

std::string sameAsSource(std::string_view outputPath) {
    std::string text(outputPath);
    text += "\x82\xCD\x95\xCF\x8A\xB7\x8C\xB3\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x83"
            "\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x82\xBD\x82\xDF\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82"
            "\xF1";
    return text;
}

std::string writeError(std::string_view outputPath) {
    std::string text(outputPath);
    text += "\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\x92\x86\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90"
            "\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
    return text;
}

std::string readError(std::string_view sourcePath) {
    std::string text(sourcePath);
    text += "\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86\x82\xC9\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90"
            "\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
    return text;
}

}  // namespace msg

namespace {

namespace fs = std::filesystem;

// Enough to keep the writer's blocks full without holding more than a block
// or so of output.
constexpr std::size_t kDrainSize = 64 * 1024;
// Buffers grown past this by one very long line are given back after the row.
constexpr std::size_t kKeepCapacity = 1024 * 1024;

bool sameFile(const std::string& source, const std::string& output) {
    std::error_code error;
    return fs::exists(output, error) && fs::equivalent(source, output, error);
}

// Only a plain file we wrote is removed after a failure: never a device such
// as /dev/full, nor what a symbolic link points to.
bool removableOutput(const std::string& output) {
    std::error_code error;
    return fs::symlink_status(output, error).type() == fs::file_type::regular;
}

}  // namespace

Status RowConverter::convert(const Setting& setting, DocumentForm form, const std::string& outputFolder,
                             const ConversionItem& row) {
    const std::string outputPath = outputFolder + row.outputName;
    // Opening the output would empty the source before it is read.
    if (sameFile(row.sourcePath, outputPath)) return Failure{msg::sameAsSource(outputPath)};

    TextReader reader;
    if (!reader.open(row.sourcePath)) return Failure{msg::cannotOpen(row.sourcePath)};
    TextWriter writer;
    if (!writer.open(outputPath)) return Failure{msg::cannotOpen(outputPath)};
    const bool removable = removableOutput(outputPath);

    m_out.clear();
    appendHead(m_out, form, row.pageTitle, setting);
    m_lines.configure(setting, form);
    for (std::string_view block = reader.readBlock(); !block.empty(); block = reader.readBlock()) {
        m_lines.feed(block, m_out);
        if (m_out.size() >= kDrainSize) {
            writer.write(m_out);
            m_out.clear();
            if (writer.failed()) break;
        }
    }
    const bool readFailed = reader.failed();
    m_lines.finish(m_out);
    appendTail(m_out, form, setting);
    writer.write(m_out);
    m_out.clear();
    reader.close();
    const bool written = writer.close();
    m_lines.trimBuffers(kKeepCapacity);
    if (m_out.capacity() > kKeepCapacity) std::string().swap(m_out);

    if (written && !readFailed) return success();
    if (removable) {
        std::error_code error;
        fs::remove(outputPath, error);
    }
    return Failure{written ? msg::readError(row.sourcePath) : msg::writeError(outputPath)};
}

Status convertRow(const Setting& setting, DocumentForm form, const std::string& outputFolder,
                  const ConversionItem& row) {
    RowConverter converter;
    return converter.convert(setting, form, outputFolder, row);
}

}  // namespace korimbe
