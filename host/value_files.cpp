// The value files' opening, closing, saves and reports (host/value_files.h).
#include "host/value_files.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "host/text.h"

namespace fs = std::filesystem;

namespace host {

ValueFile& ValueFiles::open(const std::string& file) {
    auto it = files_.find(file);
    if (it != files_.end()) return it->second;
    if (auto p = pending_.find(file); p != pending_.end()) {
        // A save kept back: its writes stay, the new ones go over them.
        auto node = pending_.extract(p);
        node.mapped().resume();
        return files_.insert(std::move(node)).position->second;
    }
    std::string path = closed_ && closed_.key() == file ? std::move(closed_.mapped().path) : this->path(file);
    // Temporary files left by an interrupted save are never read; they go
    // once no other process is saving in the folder.
    if (!cleaned_.count(file) && removeLeftovers(path, saveFolder_)) cleaned_.insert(file);
    if (!closed_) {
        ValueFile vf;
        vf.path = std::move(path);
        return files_.emplace(file, std::move(vf)).first->second;
    }
    // The last closed file's nodes and entry serve again.
    closed_.key() = file;
    closed_.mapped().reopen(std::move(path));
    return files_.insert(std::move(closed_)).position->second;
}

std::string ValueFiles::path(const std::string& file) const {
    return (fs::path(options_.workDir) / fs::u8path(cp1252ToUtf8(file))).string();
}

void ValueFiles::close(std::string file) {
    auto it = files_.find(file);
    if (it == files_.end()) return;
    auto node = files_.extract(it);
    ValueFile& vf = node.mapped();
    if (vf.reads > 0) reports_.record("read " + cp1252ToUtf8(file) + ": " + std::to_string(vf.reads) + " keys");
    if (const std::string cause = vf.unreadCause(); !cause.empty()) {
        // Why a file that is there reads as empty, said once in a game.
        std::vector<std::string>& unread = fileReports_[file].unread;
        if (std::find(unread.begin(), unread.end(), cause) == unread.end()) {
            sayError("cannot read " + file + ": " + cause + "; it reads as empty");
            unread.push_back(cause);
        }
    }
    if (vf.writes == 0) {
        closed_ = std::move(node);
        return;
    }
    save(std::move(node));
}

namespace {

// The keys written in a document: each number and text once, however often
// it was written (a save kept pending takes every frame's writes over the
// ones before).
long writtenKeys(const ValueNode& written, std::vector<const ValueNode*>& todo) {
    long keys = 0;
    // Without recursion: a path may be deep.
    todo.assign(1, &written);
    while (!todo.empty()) {
        const ValueNode* n = todo.back();
        todo.pop_back();
        keys += n->hasValue + n->hasText;
        for (const ValueNode::Child& c : n->children)
            if (c.node.live) todo.push_back(&c.node);
    }
    return keys;
}

// Why a save is kept back.
std::string_view keptBack(SaveResult result) {
    return result == SaveResult::Locked ? "the folder is locked by another process"
                                        : "the file keeps changing as the save reads it";
}

}  // namespace

std::optional<std::size_t> ValueFiles::sayError(const std::string& text) {
    reports_.record("error: " + cp1252ToUtf8(text));
    return reports_.addError(text);
}

void ValueFiles::saySaveError(const std::string& file, FileReports& reports, SaveError kind,
                              std::string_view cause, bool again) {
    // A save that lands after any but a sync error says so.
    if (kind != SaveError::SyncFolder) reports.failed = true;
    std::string_view what = "cannot write ";
    switch (kind) {
        case SaveError::Write: break;
        case SaveError::Replace: what = "cannot replace "; break;
        case SaveError::SyncFolder: what = "cannot sync the folder of "; break;
    }
    std::string text = std::string(what) + file + ": " + std::string(cause);
    if (std::find(reports.said.begin(), reports.said.end(), text) != reports.said.end()) {
        if (again) reports_.record("error: " + cp1252ToUtf8(text) + " (again)");
        return;
    }
    if (const auto at = sayError(text)) reports.at.push_back(*at);
    reports.said.push_back(std::move(text));
}

SaveResult ValueFiles::save(FileEntry node, bool atEnd) {
    const std::string& file = node.key();
    ValueFile& vf = node.mapped();
    FileReports& reports = fileReports_[file];
    // Under the folder's lock, the file with what was written since the
    // opening over it goes whole to a temporary file, synced, then renamed
    // over the old one.
    SaveOptions options;
    options.replace.failAfter = options_.failAfter;
    options.now = now();
    options.settle = std::chrono::milliseconds(options_.settleMillis);
    const SaveResult result = vf.save(saveFolder_, options, saveText_, outcome_);
    const ReplaceError& error = outcome_.error;
    // Its writes are not on the disk: from this frame, if none before.
    if (result != SaveResult::Saved && reports.unsavedSince == 0) reports.unsavedSince = reports_.frame();
    switch (result) {
        case SaveResult::Locked:
        case SaveResult::Unsettled:
            // Another process holds the folder, or is writing the file: tried
            // again at the next frames, with the newest writes, and said past
            // the bound (at the end, when it is given up).
            if (!vf.pendingSince) vf.pendingSince = options.now;
            if (!atEnd && options.now - *vf.pendingSince >= std::chrono::milliseconds(options_.lockMillis))
                saySaveError(file, reports, SaveError::Write, keptBack(result));
            pending_.insert(std::move(node));
            return result;
        case SaveResult::Failed:
            // The old save stays; the game goes on. Each save that fails
            // leaves a line.
            saySaveError(file, reports, error.renaming ? SaveError::Replace : SaveError::Write, error.cause, true);
            reports.droppedWrites += vf.writes;
            break;
        case SaveResult::Saved:
            reports_.record("save " + cp1252ToUtf8(file) + ": " + std::to_string(writtenKeys(vf.written, keysWork_)) + " keys" +
                            (reports.failed ? ", written after all" : ""));
            reports.failed = false;
            reports.unsavedSince = reports.droppedWrites = 0;
            if (!outcome_.keptAs.empty()) {
                // What the save did, said each time: no failure a later save makes good.
                sayError("cannot merge " + file + ": " + outcome_.unmerged + "; it is kept whole as " +
                         utf8ToCp1252(outcome_.keptAs) + " and the save is written without it");
            } else if (!outcome_.unkept.empty() && !reports.unkeptSaid) {
                // Past the copies' bound: said once in a game.
                reports.unkeptSaid = true;
                sayError("cannot merge " + file + ": " + outcome_.unmerged + "; " + outcome_.unkept);
            }
            if (error.syncing) {
                saySaveError(file, reports, SaveError::SyncFolder, error.cause);
                break;
            }
            // On the disk for good: what was said about the file's saves is over.
            for (const std::size_t i : reports.at) {
                if (madeGood_.size() <= i) madeGood_.resize(i + 1);
                madeGood_[i] = true;
            }
            reports.at.clear();
            reports.said.clear();
            break;
    }
    vf.pendingSince.reset();
    closed_ = std::move(node);
    return result;
}

void ValueFiles::finishSaves(const std::function<bool()>& cutShort) {
    // No frame is left to try in: every pending save is tried again until it
    // is written or, still kept back once the lock's bound has passed from
    // here, given up and said so, with what is not saved.
    const auto start = now();
    std::vector<std::pair<std::string, SaveResult>> waiting;
    while (!pending_.empty()) {
        waiting.clear();
        for (const auto& entry : pending_) waiting.emplace_back(entry.first, SaveResult::Locked);
        for (auto& [file, result] : waiting) result = save(pending_.extract(file), true);
        const bool cut = !pending_.empty() && cutShort && cutShort();
        if (cut || now() - start >= std::chrono::milliseconds(options_.lockMillis)) {
            for (const auto& [file, result] : waiting) {
                const auto node = pending_.extract(file);
                if (!node) continue;
                FileReports& reports = fileReports_[file];
                saySaveError(file, reports, SaveError::Write,
                             std::string(keptBack(result)) +
                                 (cut ? "; given up at the end, the wait cut short: " : "; given up at the end: ") +
                                 std::to_string(reports.droppedWrites + node.mapped().writes) + " writes since frame " +
                                 std::to_string(reports.unsavedSince) + " are not saved");
            }
        }
        if (!pending_.empty()) ::usleep(1000);
    }
}

void ValueFiles::closeAll() {
    // The saves pending that no event of the frame opened again are tried
    // once more too.
    std::vector<std::string> waiting;
    for (const auto& entry : pending_) waiting.push_back(entry.first);
    while (!files_.empty()) close(files_.begin()->first);
    for (const std::string& file : waiting) save(pending_.extract(file));
}

}  // namespace host
