// Temporary files named after the process that writes them, so that a later
// run can tell those of a process that is gone (ended by a kill or a power
// cut) from those still being written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "os/error.h"
#include "os/file.h"

namespace korimbe::os {

// This process's id, as temporary names carry it.
long processId();

// True only when no process of that id runs (any doubt, such as a process
// of another user, counts as running).
bool processGone(long pid);

// Calls each(name) with the name of every entry of folder (ending with a
// separator; empty for the current folder), "." and ".." left out. Fails
// when the folder cannot be listed.
Outcome listFolder(const std::string& folder, const std::function<void(std::string_view name)>& each);

// A file to write and read back that no other program finds: unnamed, in
// the folder for temporary files (TMPDIR, else /tmp), and gone once its
// descriptor is closed, however the process ends.
Expected<Descriptor> createScratchFile();

// Ends this process at once, as a kill that cannot be caught would: no
// clean-up runs, nothing is flushed. For tests that crash on purpose.
[[noreturn]] void killThisProcess();

}  // namespace korimbe::os
