// The game's value files from their opening to the disk, and what is said
// about their saves.
//
// A file's life:
//   open        at its first use in a frame (a pending one is taken up
//               again, its writes kept)
//   -> closed   by the events or at the frame's end; unwritten, that is all
//   -> saved    written whole and renamed over the old file
//    | failed   said; the old file stays
//    | pending  the folder locked by another process, or the file not settled
//      -> retried   at the end of every later frame, the newest writes over
//                   the pending ones (said once past lockMillis): saved, or
//      -> given up  at the game's end (finishSaves), lockMillis later,
//                   saying what is not saved.
// A save that lands after a failed or kept-back one says so; synced, it
// makes the file's save errors good.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/atomic_save.h"
#include "host/clock.h"
#include "host/value_document.h"

namespace host {

// What the value files tell the game, and the one thing they ask of it.
class ValueFileReports {
public:
    // The frame running (or last run).
    virtual long frame() const = 0;
    virtual void record(std::string_view line) = 0;
    // Adds an error within the game's bound: its place among the errors, or
    // nothing when it was not kept.
    virtual std::optional<std::size_t> addError(std::string text) = 0;

protected:
    ~ValueFileReports() = default;
};

struct ValueFileOptions {
    std::string workDir;           // where the files are
    std::int64_t failAfter = -1;   // tests: >= 0 fails a save's write after that many bytes
    std::int64_t lockMillis = 5000;   // a save kept back is said after that long
    std::int64_t settleMillis = 100;  // how long a file empty or no document must stay so
    Clock clock;                      // tests: the clocks of those bounds and of the saves
};

class ValueFiles {
public:
    ValueFiles(ValueFileOptions options, ValueFileReports& reports)
        : options_(std::move(options)), reports_(reports), saveFolder_(options_.clock) {}
    ValueFiles(const ValueFiles&) = delete;
    ValueFiles& operator=(const ValueFiles&) = delete;

    ValueFile& open(const std::string& file);
    void close(std::string file);
    // Every open file closed, then the saves pending that no event of the
    // frame opened again tried once more.
    void closeAll();
    // Saves still pending are written, waiting for the lock up to its bound
    // (lockMillis from the call), else given up and reported.
    void finishSaves(const std::function<bool()>& cutShort = {});
    bool savePending() const { return !pending_.empty(); }
    // Whether the error at that place is over: a save error of a file that a
    // later save of it, written and synced, made good.
    bool madeGood(std::size_t i) const { return i < madeGood_.size() && madeGood_[i]; }

private:
    // Saves the closed file: it goes to closed_, or to pending_ while it is
    // kept back (the folder locked, the file not settled).
    using FileEntry = std::map<std::string, ValueFile>::node_type;
    SaveResult save(FileEntry file, bool atEnd = false);
    // What was said about a file: its save errors since one of its saves last
    // landed, why it reads as empty (once in a game), and its writes since
    // that save that are not on the disk.
    struct FileReports {
        std::vector<std::string> said;    // each save error once
        std::vector<std::size_t> at;      // their places in the errors, those kept
        bool failed = false;              // one of them is no sync error
        std::vector<std::string> unread;  // the causes said
        long unsavedSince = 0;            // the frame of the first write not on the disk (0: none)
        long droppedWrites = 0;           // writes of the saves that failed since
        bool unkeptSaid = false;          // a copy not kept past the bound, said
    };
    // The kinds of save error: the file could not be written, could not be
    // renamed over the old one, or was, but its folder's sync failed.
    enum class SaveError { Write, Replace, SyncFolder };
    // An error (its text as the game gives names, Windows-1252) traced and
    // added to the game's: its place there, when kept.
    std::optional<std::size_t> sayError(const std::string& text);
    // Says a save error once, until a save of the file lands; with `again`,
    // the same error once more is a line of the trace ("(again)") alone.
    void saySaveError(const std::string& file, FileReports& reports, SaveError kind, std::string_view cause,
                      bool again = false);
    std::string path(const std::string& file) const;
    std::chrono::steady_clock::time_point now() const { return options_.clock.steadyNow(); }

    ValueFileOptions options_;
    ValueFileReports& reports_;
    std::map<std::string, ValueFile> files_;
    decltype(files_)::node_type closed_;  // the last value file closed, its storage kept for the next
    std::map<std::string, ValueFile> pending_;  // saves kept back by another process's lock
    SaveFolder saveFolder_;
    std::set<std::string> cleaned_;  // value files whose leftover temporary file is gone
    std::string saveText_;           // reused by every save
    SaveOutcome outcome_;            // reused by every save
    std::vector<const ValueNode*> keysWork_;  // reused by every save's count
    std::map<std::string, FileReports> fileReports_;  // by file
    std::vector<bool> madeGood_;     // by place in the errors
};

}  // namespace host
