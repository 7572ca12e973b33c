/*
 * Locks each folder that a rewrite of the store may touch. placesToLock turns the folder and the
 * targets of linked store files into a sorted list without repeats, and acquire goes through that
 * list, polling each lock until it is taken. One deadline covers the whole list. The locks gather
 * in the FolderLock that is returned, so they last as long as that object does.
 */
#include "settings/folder_lock.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "os/file_identity.h"
#include "os/links.h"
#include "os/path.h"
#include "os/replace_file.h"
#include "settings/messages.h"

namespace korimbe {

namespace {

// The identity decides order and equality, since two spellings can mean one folder; the folder
// text is what gets opened.
struct Place {
    std::string folder;
    os::FileIdentity identity;
};

// folder, and the folder each store file leads into when it is a link, each
// folder once however it is spelt, in the order of their identities.
Result<std::vector<Place>> placesToLock(const std::string& folder) {
    std::vector<std::string> folders{folder};
    for (std::string_view name : {msg::kSettingsFileName, msg::kNameListFileName, msg::kOptionsFileName}) {
        const std::string path = os::join(folder, name);
        if (!os::mayFollow(path)) continue;  // refused when the file is opened
        const std::string target = os::replacementTarget(path);
        // An empty target adds no folder, nor does one equal to path, whose folder already heads
        // the list.
        if (!target.empty() && target != path) folders.push_back(os::folderOf(target));
    }
    std::vector<Place> places;
    for (const std::string& each : folders) {
        const os::Expected<os::FileStatus> status = os::statusOf(os::callPath(each));
        if (!status) return msg::cannotOpenStoreFile(msg::kSettingsFileName, status.error().code);
        places.push_back({each, status.value().identity});
    }
    // With one order for all, two processes wanting the same two folders cannot each hold one
    // while waiting for the other. The sort must also precede unique, which drops only
    // neighbouring duplicates.
    std::sort(places.begin(), places.end(),
              [](const Place& a, const Place& b) { return a.identity < b.identity; });
    places.erase(std::unique(places.begin(), places.end(),
                             [](const Place& a, const Place& b) { return a.identity == b.identity; }),
                 places.end());
    return places;
}

}  // namespace

Result<FolderLock> FolderLock::acquire(const std::string& folder, std::chrono::milliseconds timeout) {
    Result<std::vector<Place>> places = placesToLock(folder);
    if (!places) return places.failure();
    FolderLock lock;
    // The system's lock cannot wait with a limit: try, and sleep a little
    // between tries.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (const Place& place : places.value()) {
        os::Expected<os::FolderLock> opened = os::FolderLock::open(place.folder);
        if (!opened) return msg::cannotOpenStoreFile(msg::kSettingsFileName, opened.error().code);
        // Stored before it is locked, so any failure return below destroys this lock together with
        // those taken for earlier folders.
        os::FolderLock& folderLock = lock.m_locks.emplace_back(std::move(opened).value());
        auto pause = std::chrono::milliseconds(1);
        for (;;) {
            const os::FolderLock::Attempt attempt = folderLock.tryLock();
            if (attempt == os::FolderLock::Attempt::Locked) break;
            const auto now = std::chrono::steady_clock::now();
            // The deadline is tested after a try, so even a timeout of zero gives a free folder
            // its one attempt.
            if (attempt == os::FolderLock::Attempt::Failed || now >= deadline)
                return Failure{msg::updateError(msg::kSettingsFileName)};
            // Pauses run 1, 2, 4, 8, 16 and then 20 ms, each cut to the time left so that the last
            // try falls close to the deadline.
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
    }
    return lock;
}

}  // namespace korimbe
