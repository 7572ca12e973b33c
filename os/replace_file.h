// Replacing a file by a finished one: the new content is written to a file
// of its own in the same folder, synced, and then takes the old one's name in
// one step, so that a reader sees the old file or the new one, never a part.
#pragma once

#include <string>

#include "os/error.h"
#include "os/file.h"

namespace korimbe::os {

// Gives finished the name target, replacing a file there in one step.
Outcome replaceFile(const std::string& finished, const std::string& target);

// Gives finished the name target unless something is there already; then
// finished is removed and the call succeeds (another process put its copy in
// place first).
Outcome placeWithoutReplacing(const std::string& finished, const std::string& target);

// Keeps the content of the file at path alive for this process past its
// replacement, so that freeing it costs releaseReplaced, when the caller
// chooses, and not the replacement. -1 where nothing is held (the system has
// no such hold, or the file cannot be opened): nothing then to release.
Descriptor holdReplaced(const std::string& path);
void releaseReplaced(Descriptor held);

// What a replacement of path should replace: the file a symbolic link leads
// to (the link stays), else path itself. Empty when path is a link that
// leads nowhere.
std::string replacementTarget(const std::string& path);

// Whether the file path may be written by this process, judged from its
// permissions as the owner, group or others see them (for root too, which
// only a file that nobody may write holds back) and from attributes that
// forbid changes (immutable, append-only, read-only): a replacement could
// take its place even so, and the store must not. A missing file succeeds;
// a file that may not be written fails with EACCES or EPERM, a failed
// look-up with its reason.
Outcome writableOrMissing(const std::string& path);

// Whether this process may create and rename files in folder.
bool mayCreateFilesIn(const std::string& folder);

// Makes the last renames in folder durable; a folder that cannot be synced
// is no failure of the content, so nothing is reported.
void syncFolder(const std::string& folder);

}  // namespace korimbe::os
