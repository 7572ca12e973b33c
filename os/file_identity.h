// What a file is, apart from how its path is spelt: two paths, or a path and
// an open descriptor, name the same file when their identities are equal.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "os/error.h"
#include "os/file.h"

namespace korimbe::os {

// On POSIX device and inode; on Windows the volume serial number and the
// file index.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    // clang-tidy reads the defaulted comparison's 0 as a null pointer.
    auto operator<=>(const FileIdentity&) const = default;  // NOLINT(modernize-use-nullptr)
};

enum class FileType { Regular, Folder, SymbolicLink, Other };

// What a replacement of a file takes over from it: on POSIX the permission
// bits, owner and group; on Windows its attributes (in mode).
struct FileOwnership {
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

struct FileStatus {
    FileType type = FileType::Other;
    std::uint64_t size = 0;  // of a regular file
    FileIdentity identity;
    FileOwnership ownership;
};

// Of what path leads to (a symbolic link followed).
Expected<FileStatus> statusOf(const std::string& path);
// Of path itself (a symbolic link is SymbolicLink).
Expected<FileStatus> linkStatusOf(const std::string& path);
// Of what descriptor has open.
Expected<FileStatus> statusOf(Descriptor descriptor);

}  // namespace korimbe::os
