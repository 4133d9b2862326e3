// Value files: JSON documents of numbered and texted nodes under slash paths,
// read with bounds, written without recursion (host/value_json.h) and replaced
// atomically (host/atomic_save.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/atomic_save.h"
#include "host/files.h"
#include "host/value_tree.h"

namespace host {

enum class SaveResult { Saved, Locked, Unsettled, Failed };

// How a save goes: the atomic save's options, the time of the try, and how
// long one version of the file that is empty or no valid document must stay
// so before the save takes it as it is (it may be another program's write in
// place, not finished).
struct SaveOptions {
    ReplaceOptions replace;
    std::chrono::steady_clock::time_point now;
    std::chrono::milliseconds settle{0};
};

// What a save did besides its result: why it failed (`error`), or under which
// name (the last part of its path) it kept the old file aside, or why it did
// not (`unkept`: past the copies' bound), and why it could not merge it.
struct SaveOutcome {
    ReplaceError error;
    std::string keptAs;
    std::string unmerged;
    std::string unkept;
};

// An open value file. Writes go into a document of their own, which closing
// lays over the file as it was; the file is read only when something is read
// or saved, and a read sees the writes first.
struct ValueFile {
    std::string path;  // where the file is, read on the first read
    ValueNode written;
    int writes = 0;
    int reads = 0;

    ValueFile() = default;
    ValueFile(ValueFile&&) = default;
    ValueFile& operator=(ValueFile&&) = default;
    ValueFile(const ValueFile&) = delete;  // a copy would make into the original's nodes
    ValueFile& operator=(const ValueFile&) = delete;

    // What the path holds (a Windows-1252 path such as "Root/IdJoueur/Action").
    bool holds(std::string_view path);
    const double* number(std::string_view path);
    const std::string* text(std::string_view path);
    // The written node at the path, created when missing.
    ValueNode& make(std::string_view path);
    // Saves: under the folder's lock, the file as it is then with the
    // writes since the opening laid over it, into `text` (indented, or
    // compact where the indented form would pass the size bound), then
    // replaced atomically. Locked (nothing done) while another process holds
    // the lock. Unsettled (nothing done) while the file keeps changing (as it
    // is read, or through three merges), or is empty or no valid document
    // for less than the settle time: it may be another program's write in
    // place, not finished. A file that cannot be merged (past the size or
    // nesting bound, no valid document past the settle time, or past the
    // size bound with the game's keys) is kept whole aside (SaveOutcome) and
    // the save written without it, or past the copies' bound written over
    // it; an empty one is replaced. Failed, the file left as it is, when it
    // cannot be read or kept aside, is no file (a folder, a FIFO, a socket, a
    // device) or one made as it is read (/proc), or a write fails.
    SaveResult save(SaveFolder& folder, const SaveOptions& options, std::string& text, SaveOutcome& outcome);
    // Why the file, which a read since the opening looked at, reads as empty
    // though it is there; "" when it does not (or is empty).
    std::string unreadCause() const { return looked_ && fault_ != Fault::NotAFile ? faultText() : std::string(); }
    // Open anew at a path: nothing written or read, the storage kept.
    void reopen(std::string path);
    // Open again with the writes of a save still pending: they stay, the
    // file is read anew and its reads are counted from none.
    void resume() {
        loaded_ = looked_ = false;
        reads = 0;
    }

    // A save kept back (by the lock, or a file that is not settled): since
    // when (cleared by the save that ends it).
    std::optional<std::chrono::steady_clock::time_point> pendingSince;

private:
    // Why the file as last read reads as empty, though it is there.
    // NotAFile: a folder, a FIFO, a socket or a device, which holds no bytes
    // (the read says nothing of it, as of no file); Pseudo: a file made as it
    // is read (/proc).
    enum class Fault { None, TooLarge, TooDeep, Invalid, Empty, Unreadable, NotAFile, Pseudo };
    std::string faultText() const;
    // Whether the version of the file last read (empty or no valid document)
    // has stayed so for the settle time; a version unknown (it changed as it
    // was read) or new starts the time anew.
    bool settledAs(const FileId& seen, const SaveOptions& options);
    const ValueNode* onDisk(std::string_view path);
    void load();
    bool loaded_ = false;
    bool looked_ = false;  // a read since the opening looked at the file
    ValueNode disk_;
    Fault fault_ = Fault::None;
    int diskError_ = 0;  // why the file could not be read (Unreadable)
    std::string notFile_;  // what is there instead of a save (NotAFile, Pseudo)
    // The version of the file a save last found unsettled, and since when.
    FileId unsettledId_;
    std::optional<std::chrono::steady_clock::time_point> unsettledSince_;
    // `kept_` while disk_ is the document of the file at keptPath_ whose
    // identity is diskId_: a file still of that identity is not read again.
    bool kept_ = false;
    FileId diskId_;
    std::string keptPath_;
    std::string text_;  // the file as read, its storage kept
    std::string tmp_;   // the temporary file's name, its storage kept
    std::vector<std::pair<ValueNode*, const ValueNode*>> overlayWork_;
    // The parent of the last node made: its path (up to the last slash) and
    // node, valid until the document is cleared.
    std::string lastParentPath_;
    ValueNode* lastParent_ = nullptr;
};

}  // namespace host
