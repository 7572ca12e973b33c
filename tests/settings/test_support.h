// Helpers for the store's tests: a scratch folder per test and exact byte
// comparison with a readable hex dump of the first difference.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace korimbe::testing {

// These helpers write and read files as raw bytes and compare them exactly. fileHolds() reads a
// file through readBytes() and hands the content to sameBytes(), which on a mismatch finds the
// first differing byte and has hexLine() print the bytes around it from both sides.
inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

// nullopt when the file does not exist or cannot be read.
inline std::optional<std::string> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An existing empty file opens and so gives an empty string, not nullopt.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string hexLine(std::string_view bytes, std::size_t from, std::size_t count) {
    std::ostringstream out;
    char cell[4];
    for (std::size_t i = from; i < std::min(bytes.size(), from + count); ++i) {
        // Without the cast a signed char such as 0xFF would be widened to FFFFFFFF and not fit the
        // cell.
        std::snprintf(cell, sizeof cell, "%02X ", static_cast<unsigned char>(bytes[i]));
        out << cell;
    }
    return out.str();
}

// Use as EXPECT_TRUE(sameBytes(expected, actual)).
inline ::testing::AssertionResult sameBytes(std::string_view expected, std::string_view actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    // Starts up to 16 bytes before the difference: at 40 the dump covers offsets 24 to 71, at 5 it
    // starts at 0. When one side is a prefix of the other, at is the shorter length.
    const std::size_t from = at >= 16 ? at - 16 : 0;
    return ::testing::AssertionFailure()
           << "bytes differ at offset " << at << " (expected " << expected.size() << " bytes, got "
           << actual.size() << ")\n  expected @" << from << ": " << hexLine(expected, from, 48)
           << "\n  actual   @" << from << ": " << hexLine(actual, from, 48);
}

inline ::testing::AssertionResult fileHolds(const std::string& path, std::string_view expected) {
    std::optional<std::string> actual = readBytes(path);
    if (!actual) return ::testing::AssertionFailure() << path << " does not exist";
    return sameBytes(expected, *actual);
}

}  // namespace korimbe::testing
