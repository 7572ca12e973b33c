// Shared by the fuzz targets: a scratch folder per process, whole-file I/O,
// the input split into fields, and a check that stops the run with a reason.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "settings/setting.h"

#define FUZZ_CHECK(cond, what)                                                                       \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            std::fprintf(stderr, "invariant broken: %s\n  (%s) at %s:%d\n", (what), #cond, __FILE__, \
                         __LINE__);                                                                  \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)

namespace korimbe::fuzz {

// A folder of this process's own, ending with '/', removed at exit. Kept in
// memory-backed /dev/shm where there is one, since every input writes files.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/korimbe-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        static std::string removeAtExit;
        removeAtExit = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return pattern + "/";
    }();
    return folder;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good(), "the scratch file can be written");
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    FUZZ_CHECK(in.good(), "the file exists after the operation");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Takes the bytes up to the next LF (dropped) off the front of input; all of
// input when there is no LF.
inline std::string_view takeLine(std::string_view& input) {
    const std::size_t lf = input.find('\n');
    std::string_view line = input.substr(0, lf);
    input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);
    return line;
}

// Fields separated by 0x1F (a byte no seed uses for anything else).
inline std::vector<std::string> splitFields(std::string_view text) {
    std::vector<std::string> out;
    for (;;) {
        const std::size_t sep = text.find('\x1F');
        out.emplace_back(text.substr(0, sep));
        if (sep == std::string_view::npos) return out;
        text.remove_prefix(sep + 1);
    }
}

// A setting taken off the front of input: its name line, then one line of
// values separated by 0x1F; positions the input leaves out are "v<position>".
inline Setting takeRecord(std::string_view& input) {
    Setting record;
    record.name = std::string(takeLine(input));
    const std::vector<std::string> values = splitFields(takeLine(input));
    for (int p = 1; p < Setting::kFieldCount; ++p) {
        record.field(p) =
            static_cast<std::size_t>(p) <= values.size() ? values[p - 1] : "v" + std::to_string(p);
    }
    return record;
}

}  // namespace korimbe::fuzz
