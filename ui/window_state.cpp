/*
 * Keeps the main window's state as text: a header line, then one line per value, a key followed by
 * its fields with single spaces between. saveWindowState formats the state, writes it to a work
 * file and puts that in the target's place; loadWindowState reads the file back and parses it.
 * escaped and unescaped are each other's inverse, which lets names with spaces or newlines survive
 * the trip. Reading is strict: one line that apply refuses discards the whole state, so a new key
 * has to be added to both formatWindowState and apply.
 */
#include "ui/window_state.h"

#include <charconv>
#include <cstdio>

#include "os/file.h"
#include "os/new_file.h"
#include "os/replace_file.h"
#include "os/temporary_files.h"

namespace ui {

namespace {

// parseWindowState wants this text exactly, so changing it makes files saved earlier load as the
// empty state.
constexpr std::string_view kHeader = "korimbe window state 1";

// Every byte that would end a field or a line, and the escape itself, as %XX.
std::string escaped(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Without the cast a byte such as 0xE3 would be negative where char is signed, would pass
        // the test for control bytes and would index kHex out of range. Bytes from 0x80 up are
        // written as they are. "a b%" becomes "a%20b%25".
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == '%' || b == 0x7F) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Takes capitals only, the form escaped writes; "%2f" is therefore refused.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow the escape. For "%20" at i = 0 the size is 3 and 2 is in range;
        // "%2" has size 2 and fails.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return out;
}

// Empty fields are kept: "folder-patterns " gives the key and one empty field, which is how an
// empty value comes back. The result has at least one element, so apply can read f[0] even for an
// empty line. The views point into line.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        out.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) return out;
        start = space + 1;
    }
}

// The whole text has to be a number that fits an int: "", "12x" and "+5" give nothing. A minus
// sign is accepted, as x and y may be negative.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> flag(std::string_view text) {
    if (text == "1") return true;
    if (text == "0") return false;
    return std::nullopt;
}

// One line into state; false when it is no line of ours.
bool apply(std::string_view line, WindowState& state) {
    // Split first, unescape second: an escaped space inside a value would otherwise count as a
    // separator.
    const std::vector<std::string_view> f = fields(line);
    const std::string_view key = f[0];
    std::vector<std::string> values;
    for (std::size_t i = 1; i < f.size(); ++i) {
        std::optional<std::string> value = unescaped(f[i]);
        if (!value) return false;
        values.push_back(std::move(*value));
    }
    // Rows add up in file order, top first; for the other keys a repeated line replaces the
    // earlier value. A known key with the wrong number of fields falls through to the refusal at
    // the end.
    if (key == "row" && values.size() == 3) {
        state.rows.push_back({values[0], values[1], values[2]});
    } else if (key == "output" && values.size() == 1) {
        state.outputFolder = values[0];
    } else if (key == "setting" && values.size() == 1) {
        state.settingName = values[0];
    } else if (key == "place" && values.size() == 4) {
        WindowState::Place place;
        int* parts[] = {&place.x, &place.y, &place.width, &place.height};
        for (std::size_t i = 0; i < 4; ++i) {
            const std::optional<int> n = number(values[i]);
            if (!n) return false;
            *parts[i] = *n;
        }
        // A place without a positive size is refused, and with it the whole file.
        if (place.width <= 0 || place.height <= 0) return false;
        state.place = place;
    } else if (key == "ask-overwrite" && values.size() == 1 && flag(values[0])) {
        state.askBeforeOverwrite = *flag(values[0]);
    } else if (key == "folder-patterns" && values.size() == 1) {
        state.folderPatterns = values[0];
    } else if (key == "folder-subfolders" && values.size() == 1 && flag(values[0])) {
        state.folderSubfolders = *flag(values[0]);
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string formatWindowState(const WindowState& state) {
    std::string out = std::string(kHeader) + "\n";
    auto line = [&out](std::string_view key, std::initializer_list<std::string_view> values) {
        out += key;
        for (const std::string_view value : values) {
            out += ' ';
            out += escaped(value);
        }
        out += '\n';
    };
    // Values that are not set get no line, and parsing then leaves them unset.
    if (state.outputFolder) line("output", {*state.outputFolder});
    if (state.settingName) line("setting", {*state.settingName});
    if (state.place) {
        const auto& p = *state.place;
        // The strings made here live until the call ends, so the views in the list stay valid
        // while line copies them into out.
        line("place",
             {std::to_string(p.x), std::to_string(p.y), std::to_string(p.width), std::to_string(p.height)});
    }
    line("ask-overwrite", {state.askBeforeOverwrite ? "1" : "0"});
    line("folder-patterns", {state.folderPatterns});
    line("folder-subfolders", {state.folderSubfolders ? "1" : "0"});
    for (const WindowState::Row& row : state.rows) line("row", {row.source, row.output, row.title});
    return out;
}

std::optional<WindowState> parseWindowState(std::string_view text) {
    // starts_with comes first, so substr never starts beyond the end of the text, which would
    // throw. The newline test refuses a longer header such as one ending in "10".
    if (!text.starts_with(kHeader) || text.substr(kHeader.size(), 1) != "\n") return std::nullopt;
    text.remove_prefix(kHeader.size() + 1);
    WindowState state;
    // A file cut short ends inside its last line: that is damage too.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        if (!apply(text.substr(0, end), state)) return std::nullopt;
        text.remove_prefix(end + 1);
    }
    return state;
}

WindowState loadWindowState(const std::string& folder) {
    // Binary mode, so that no newline translation changes the bytes.
    std::FILE* file = std::fopen((folder + std::string(kWindowStateFile)).c_str(), "rb");
    if (!file) return {};
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    // A state file is small; one that is not was not written here.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < (16u << 20))
        text.append(buffer, n);
    // The error flag has to be read before fclose, after which file may no longer be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return {};
    return parseWindowState(text).value_or(WindowState{});
}

bool saveWindowState(const std::string& folder, const WindowState& state) {
    namespace os = korimbe::os;
    const std::string target = folder + std::string(kWindowStateFile);
    // A name of this process's own: two windows that close at once do not
    // write through each other's file; the last to finish wins whole.
    const std::string work = target + "." + std::to_string(os::processId()) + ".new";
    const std::string text = formatWindowState(state);
    (void)os::removeFile(work);  // left by a save of a process of that id that was cut off
    auto created = os::createNewFile(work);
    if (!created) return false;
    const os::Descriptor fd = created.value();
    // The data is synced before the work file takes the target's name, so that the name does not
    // come to stand for contents not yet on disk.
    bool written = os::writeAll(fd, text.data(), text.size()) && os::sync(fd);
    // close stands first so that it runs even after a failed write; a failed close counts as a
    // failed save.
    written = os::close(fd) && written;
    if (!written || !os::replaceFile(work, target)) {
        (void)os::removeFile(work);
        return false;
    }
    return true;
}

}  // namespace ui
