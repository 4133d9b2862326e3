// The atomic save of a file: its folder's lock, a temporary file of the
// save's own, written, synced and renamed over the file, the folder's sync,
// the old file kept aside when the save cannot merge it, and the clean-up of
// the temporary files an interrupted save left.
#pragma once

#include <fcntl.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "host/clock.h"
#include "host/files.h"

namespace host {

struct ReplaceOptions {
    std::int64_t failAfter = -1;  // >= 0: the write fails after that many bytes (tests)
};
// Why a save failed: at the temporary file's writing, at its rename or at the
// folder's sync (the file was replaced then), and the reason.
struct ReplaceError {
    bool renaming = false;
    bool syncing = false;
    std::string cause;
};

// The folder of the saves, opened at the first save and kept open for its
// lock (an advisory lock on the folder itself) and its sync while it is the
// folder at its path (another one put in its place is opened then), with
// what the temporary names are made of (the process id, read once, and a
// random suffix), and the clock its saves read the wall time by.
class SaveFolder {
public:
    explicit SaveFolder(const Clock& clock) : clock_(clock) {}
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;
    ~SaveFolder();

    enum class Lock { Held, Busy, None };
    // The outcome of a try of the lock, which it lets go when it ends.
    class Guard {
    public:
        Guard(SaveFolder& folder, Lock state) : folder_(folder), state_(state) {}
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { folder_.unlock(); }
        Lock state() const { return state_; }

    private:
        SaveFolder& folder_;
        Lock state_;
    };
    // Tries the lock of the path's folder once, without waiting: Busy while
    // another process holds it, None when the folder cannot be opened or
    // its file system has no locks (the save goes on unlocked).
    [[nodiscard]] Guard lock(const std::string& path);
    int fd() const { return fd_; }
    // The folder the names below are relative to: the one held open, or the
    // working folder when it could not be opened.
    int at() const { return fd_ >= 0 ? fd_ : AT_FDCWD; }
    // The path's name relative to at(): its last part, or the whole path
    // (the path's own characters, so ended as it is).
    const char* nameOf(const std::string& path) const;
    // A new temporary name beside the path, relative to at():
    // "<name>.tmp.<pid>.<random>", the name cut so that it fits a folder
    // entry wherever the path's own name fits.
    void temporaryName(const std::string& path, std::string& out);
    // Syncs the folder (a rename in it is on the disk then); 0 or the error.
    // A folder that could not be opened, and a file system that cannot sync
    // a folder (EINVAL), give 0.
    int sync();
    const Clock& clock() const { return clock_; }

private:
    Lock tryLock(const std::string& path);
    // Whether the folder held open is still the one at its path (device and inode).
    bool stillAtItsPath() const;
    void unlock();
    const Clock& clock_;
    std::string dir_;
    int fd_ = -1;
    bool locked_ = false;
    long pid_ = 0;
    std::uint64_t random_ = 0;
};

// The replacement of the file at a path by a temporary file of the save's
// own beside it, "<path>.tmp.<pid>.<random>", in the folder the lock holds
// open (so that a path near the system's bound still has one): created exclusively (another
// process's file is never opened, truncated or removed; a name that is taken
// is skipped for another), written whole and synced, then renamed over the
// file. One not installed is removed when it ends.
class Replacement {
public:
    // `tmp` holds the temporary file's name relative to the folder (its
    // storage the caller's). Used under `folder`'s lock of the path.
    Replacement(SaveFolder& folder, const std::string& path, std::string& tmp);
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();

    // Writes the text into the temporary file from its start and syncs it:
    // the file is created at the first write and emptied before a later one.
    // 0, `id` then the written file's identity, or the error.
    int write(std::string_view text, const ReplaceOptions& options, FileId& id);
    // Closes the temporary file and removes it, if it was created.
    void drop();
    // Closes the written temporary file and renames it over the path; 0 or
    // the error (`renaming` set when the rename failed), the temporary file
    // then removed.
    int install(bool& renaming);

private:
    SaveFolder& folder_;
    const std::string& path_;
    std::string& tmp_;
    int fd_ = -1;
};

// At most this many copies kept aside per file, and none that would make
// them hold more than this many bytes together.
constexpr int kAsideMaxCopies = 10;
constexpr std::int64_t kAsideMaxBytes = std::int64_t{10} << 20;

// A file kept whole under a name of its own beside its path.
struct KeptAside {
    enum class How { Linked, Moved, Copied };
    std::string path;  // its new path; empty when nothing was kept
    How how = How::Linked;
    // Nothing kept: the copies there reach their bound (kAsideMax*).
    bool bounded = false;
    // Every name tried was taken (the error is EEXIST then): how many.
    int taken = 0;
};
// Keeps the file at the path aside, "<path>.<why>-<YYYYMMDD>-<HHMMSS>" (the
// time in UTC; "-2" ... "-100" after a name that is taken, then the time to
// the nanosecond: never over another file), as a second name of the file (a
// hard link); where no second name can be made, moved there, and where no
// move can refuse a name that is taken, copied into a new file made there
// exclusively and synced. Nothing is kept past the bound (`bounded`). Works
// in the folder the lock of `folder` holds open. 0 or the error.
int keepAside(SaveFolder& folder, const std::string& path, std::string_view why, KeptAside& kept);
// Undoes keepAside for a save that could not be installed: the file stays, or
// goes back, at its path.
void giveBack(SaveFolder& folder, const std::string& path, const KeptAside& kept);

// Removes the temporary files an interrupted save left beside the path
// ("<path>.tmp" and "<path>.tmp.*", anything but a folder): all of them under
// the folder's lock; without a lock only those whose writer (the process id
// in the name) is not running and that are older than a minute. False
// (nothing removed) while another process holds the lock.
bool removeLeftovers(const std::string& path, SaveFolder& folder);

}  // namespace host
