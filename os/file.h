// Open files for the streams of the core. A descriptor is a C runtime file
// descriptor (on Windows one of the CRT, as _open_osfhandle makes), so that
// standard input and output and the files made here are handled alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "os/error.h"

namespace korimbe::os {

using Descriptor = int;

// Opens path for reading, in binary.
Expected<Descriptor> openForReading(const std::string& path);
// The same for a file that must be a regular one: a folder is refused with
// EISDIR, a FIFO, a device or a socket with EINVAL, at once (a FIFO does not
// wait for a writer).
Expected<Descriptor> openRegularForReading(const std::string& path);

// A stdio stream over path, opened in binary with mode "rb", "wb" or "ab";
// no stdio buffer is set up differently from fopen's.
Expected<std::FILE*> openStream(const std::string& path, const char* mode);

// A stdio stream over descriptor, which it then owns; on failure the
// descriptor is closed.
Expected<std::FILE*> streamOf(Descriptor descriptor, const char* mode);

// A second descriptor for what descriptor has open, not inherited by
// programs this process starts.
Expected<Descriptor> duplicate(Descriptor descriptor);

// Closes descriptor; fails when the system reports an error of a write not
// yet on the device (the descriptor is closed all the same).
Outcome close(Descriptor descriptor);

// Reads up to size bytes; 0 at the end. Retries a read cut short by a signal.
Expected<std::size_t> read(Descriptor descriptor, char* bytes, std::size_t size);
// Reads up to size bytes at offset from the start, leaving the descriptor's
// position where it was; 0 at the end. Retries a read cut short by a signal.
Expected<std::size_t> readAt(Descriptor descriptor, char* bytes, std::size_t size, std::uint64_t offset);
// Where the next read of descriptor starts, for a file that has a position.
Expected<std::uint64_t> positionOf(Descriptor descriptor);
// Moves the position of descriptor to offset from the start.
Outcome seekTo(Descriptor descriptor, std::uint64_t offset);
// Writes all size bytes, retrying short writes.
Outcome writeAll(Descriptor descriptor, const char* bytes, std::size_t size);

// Pushes what was written to the device. A pipe or a character device that
// cannot be synchronised counts as synchronised.
Outcome sync(Descriptor descriptor);
Outcome sync(std::FILE* stream);

// True when descriptor (or the stream's) has a folder open: a folder opens
// for reading on some systems, but is no file to read.
Expected<bool> isFolder(Descriptor descriptor);
Expected<bool> isFolder(std::FILE* stream);

// Removes the file path (no folder); a missing file is an ENOENT error.
Outcome removeFile(const std::string& path);

}  // namespace korimbe::os
