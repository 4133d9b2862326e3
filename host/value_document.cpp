// Value files: the nodes of their documents, their reads under slash paths,
// and their saves merged over the file as it is.
#include "host/value_document.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "host/value_json.h"
#include "host/text.h"

namespace host {

// --- nodes ---

namespace {

// The first position in `node.order` whose child's name is not below `name`.
std::vector<std::uint32_t>::const_iterator lowerBound(const ValueNode& node, std::string_view name) {
    return std::lower_bound(node.order.begin(), node.order.end(), name, [&](std::uint32_t i, std::string_view n) {
        return std::string_view(node.children[i].name) < n;
    });
}

}  // namespace

const ValueNode* ValueNode::child(std::string_view name) const {
    auto it = lowerBound(*this, name);
    if (it == order.end() || children[*it].name != name) return nullptr;
    const ValueNode& c = children[*it].node;
    return c.live ? &c : nullptr;
}

ValueNode& ValueNode::make(std::string_view name) {
    auto it = lowerBound(*this, name);
    if (it != order.end() && children[*it].name == name) {
        Child& c = children[*it];
        c.raw.clear();  // a member that was no node becomes one
        c.node.live = true;
        return c.node;
    }
    const auto at = static_cast<std::uint32_t>(children.size());
    order.insert(it, at);
    return children.emplace_back(Child{std::string(name), ValueNode{}, {}}).node;
}

bool ValueNode::empty() const {
    if (hasValue || hasText) return false;
    for (const Child& c : children)
        if (c.node.live || !c.raw.empty()) return false;
    return true;
}

void ValueNode::clear() {
    // Without recursion: a path may be deep.
    std::vector<ValueNode*> todo{this};
    while (!todo.empty()) {
        ValueNode* n = todo.back();
        todo.pop_back();
        n->hasValue = n->hasText = false;
        n->value = 0;
        n->valueText.clear();
        n->text.clear();
        for (Child& c : n->children) {
            c.raw.clear();
            if (!c.node.live) continue;  // cleared already, and all under it
            c.node.live = false;
            todo.push_back(&c.node);
        }
    }
}

namespace {

// Calls `f` with each non-empty part of a Windows-1252 path, as UTF-8.
template <class F>
void eachPart(std::string_view path, F&& f) {
    std::string converted;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::size_t stop = slash == std::string_view::npos ? path.size() : slash;
        std::string_view part = path.substr(start, stop - start);
        if (!part.empty()) {
            bool ascii = std::all_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            if (ascii) {
                if (!f(part)) return;
            } else {
                converted = cp1252ToUtf8(std::string(part));
                if (!f(std::string_view(converted))) return;
            }
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
}

}  // namespace

namespace {

bool isLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// What is at the path when it is no regular file, in words ("" for a
// regular file or nothing).
std::string notAFile(const std::string& path) {
    struct stat st, own;
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a FIFO (a named pipe)"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                       : S_ISCHR(st.st_mode)  ? "a character device"
                       : S_ISBLK(st.st_mode)  ? "a block device"
                                              : "something that is no file";
    const bool linked = ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    return std::string(linked ? "the path is a symbolic link to " : "the path holds ") + what +
           ", not a file";
}

// Why a regular file that read `bytes` though its size reads 0 is no save: a
// file of a pseudo file system (/proc, /sys, ...), whose text is made as it
// is read ("" for any other file: one rewritten in place as it was read, say).
std::string pseudoFile(const std::string& path, std::size_t bytes) {
    struct stat st;
    struct statfs fs;
    if (bytes == 0 || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0 ||
        ::statfs(path.c_str(), &fs) != 0)
        return {};
    const char* where = nullptr;
    switch (fs.f_type) {
        case PROC_SUPER_MAGIC: where = "/proc"; break;
        case SYSFS_MAGIC: where = "/sys"; break;
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC: where = "a pseudo file system"; break;
        default: return {};
    }
    return std::string("the file is one of ") + where +
           ", made as it is read (its size reads 0 though it holds bytes)";
}

const ValueNode* find(const ValueNode& doc, std::string_view path) {
    const ValueNode* node = &doc;
    eachPart(path, [&](std::string_view part) {
        node = node->child(part);
        return node != nullptr;
    });
    return node;
}

}  // namespace

void ValueFile::load() {
    loaded_ = true;
    fault_ = Fault::None;
    // Still the file disk_ was read from or written as: its nodes are disk_
    // already. Where the times cannot tell, it is read again.
    if (kept_ && diskId_.telling()) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && fileIdOf(st) == diskId_) return;
    }
    // Missing, not a regular file, unreadable, too large, empty or not a
    // document within the limits: the file reads as empty.
    kept_ = false;
    disk_ = ValueNode{};
    switch (readRegularFile(path, kValueFileMaxBytes, text_, &diskId_, &diskError_)) {
        case FileRead::Absent:
        case FileRead::Unreadable:
            // What holds no bytes (a folder, a FIFO, a socket, a device) is
            // no save, and no save replaces it.
            if (std::string what = notAFile(path); !what.empty()) {
                fault_ = Fault::NotAFile;
                notFile_ = std::move(what);
                return;
            }
            if (diskError_ == 0) return;  // nothing there
            // A link that leads round in a loop holds nothing: no file, which
            // a save replaces as it does a link to nothing.
            if (diskError_ == ELOOP && isLink(path)) return;
            fault_ = Fault::Unreadable;
            return;
        case FileRead::TooLarge: fault_ = Fault::TooLarge; return;
        case FileRead::Read: break;
    }
    // A text read whose identity is unknown may be one that changed as it
    // was read, or a file that is made as it is read.
    if (diskId_.size < 0) {
        if (std::string pseudo = pseudoFile(path, text_.size()); !pseudo.empty()) {
            fault_ = Fault::Pseudo;
            notFile_ = std::move(pseudo);
            return;
        }
    }
    if (text_.empty()) {
        fault_ = Fault::Empty;
        return;
    }
    bool deep = false;
    if (!parseValueDocument(text_, disk_, &deep)) {
        fault_ = deep ? Fault::TooDeep : Fault::Invalid;
        return;
    }
    kept_ = true;
    keptPath_.assign(path);
}

std::string ValueFile::faultText() const {
    switch (fault_) {
        case Fault::TooLarge: return "the file is larger than " + std::to_string(kValueFileMaxBytes >> 20) + " MiB";
        case Fault::TooDeep:
            return "the file is nested deeper than " + std::to_string(kValueFileMaxDepth) + " levels";
        case Fault::Invalid: return "the file is not a valid JSON object";
        case Fault::Unreadable:
            if (outOfDescriptors(diskError_)) return errorText(diskError_);
            return "the file cannot be read (" + std::string(std::strerror(diskError_)) + ")";
        case Fault::NotAFile:
        case Fault::Pseudo: return notFile_;
        case Fault::None:
        case Fault::Empty: break;
    }
    return {};
}

const ValueNode* ValueFile::onDisk(std::string_view at) {
    looked_ = true;
    if (!loaded_) load();
    return find(disk_, at);
}

bool ValueFile::holds(std::string_view at) {
    const ValueNode* w = find(written, at);
    if (w && (w->hasValue || w->hasText)) return true;
    const ValueNode* d = onDisk(at);
    return d && (d->hasValue || d->hasText);
}

const double* ValueFile::number(std::string_view at) {
    const ValueNode* w = find(written, at);
    if (w && w->hasValue) return &w->value;
    const ValueNode* d = onDisk(at);
    return d && d->hasValue ? &d->value : nullptr;
}

const std::string* ValueFile::text(std::string_view at) {
    const ValueNode* w = find(written, at);
    if (w && w->hasText) return &w->text;
    const ValueNode* d = onDisk(at);
    return d && d->hasText ? &d->text : nullptr;
}

ValueNode& ValueFile::make(std::string_view at) {
    // Consecutive keys mostly share their parent: it is found once.
    const std::size_t slash = at.rfind('/');
    const std::string_view parentPath = at.substr(0, slash == std::string_view::npos ? 0 : slash);
    ValueNode* node = nullptr;
    if (lastParent_ && parentPath == lastParentPath_) {
        node = lastParent_;
    } else {
        node = &written;
        eachPart(parentPath, [&](std::string_view part) {
            node = &node->make(part);
            return true;
        });
        // The document itself is not remembered: it moves with the file.
        lastParentPath_.assign(parentPath);
        lastParent_ = node == &written ? nullptr : node;
    }
    // A child made here moves no node above it: the parent stays where it is.
    eachPart(at.substr(parentPath.size()), [&](std::string_view part) {
        node = &node->make(part);
        return true;
    });
    return *node;
}

namespace {

// Every value and text of `from` set on the same path of `onto`; what `onto`
// holds elsewhere stays. Without recursion (a path may be deep), on the
// caller's work list.
void overlay(ValueNode& onto, const ValueNode& from, std::vector<std::pair<ValueNode*, const ValueNode*>>& todo) {
    todo.clear();
    todo.emplace_back(&onto, &from);
    while (!todo.empty()) {
        auto [to, in] = todo.back();
        todo.pop_back();
        if (in->hasValue) {
            to->hasValue = true;
            to->value = in->value;
            to->valueText.clear();
        }
        if (in->hasText) {
            to->hasText = true;
            to->text = in->text;
        }
        // Both lists in name order, walked side by side. A child `to` lacks is
        // made first, all of them before any is taken: a child made later may
        // move the ones before.
        const std::size_t base = todo.size();
        for (int pass = 0; pass < 2; ++pass) {
            bool missing = false;
            std::size_t j = 0;
            for (std::size_t i = 0; i < in->order.size(); ++i) {
                const ValueNode::Child& c = in->sorted(i);
                if (!c.node.live) continue;
                int cmp = 1;
                while (j < to->order.size() &&
                       (cmp = std::string_view(to->children[to->order[j]].name).compare(c.name)) < 0)
                    ++j;
                if (j < to->order.size() && cmp == 0) {
                    ValueNode::Child& t = to->children[to->order[j]];
                    t.raw.clear();  // a written node replaces a member that was no node
                    t.node.live = true;
                    todo.emplace_back(&t.node, &c.node);
                } else {
                    missing = true;
                }
            }
            if (!missing) break;
            todo.resize(base);
            for (const ValueNode::Child& c : in->children)
                if (c.node.live) to->make(c.name);
        }
    }
}

}  // namespace

void ValueFile::reopen(std::string at) {
    path = std::move(at);
    writes = reads = 0;
    written.clear();
    written.live = true;
    loaded_ = looked_ = false;
    unsettledSince_.reset();
    // A document kept by the last save or read serves only the same path, if
    // the file is still the one it came from (tested on the first read).
    if (!kept_ || path != keptPath_) {
        kept_ = false;
        disk_ = ValueNode{};
    }
    lastParent_ = nullptr;
}

// --- saving ---

namespace {

// The document as a file's text: indented, or compact where that form would
// pass the size bound.
void writeWithinBound(const ValueNode& doc, std::string& text) {
    text.clear();
    writeValueDocument(doc, text);
    if (text.size() <= kValueFileMaxBytes) return;
    text.clear();
    writeValueDocument(doc, text, true);
}

}  // namespace

bool ValueFile::settledAs(const FileId& seen, const SaveOptions& options) {
    if (options.settle.count() <= 0) return true;
    if (!unsettledSince_ || seen.size < 0 || seen != unsettledId_) {
        unsettledId_ = seen;
        unsettledSince_ = options.now;
        return false;
    }
    return options.now - *unsettledSince_ >= options.settle;
}

SaveResult ValueFile::save(SaveFolder& folder, const SaveOptions& options, std::string& text, SaveOutcome& outcome) {
    ReplaceError& error = outcome.error;
    error = ReplaceError{};
    outcome.keptAs.clear();
    outcome.unmerged.clear();
    outcome.unkept.clear();
    text.clear();
    const SaveFolder::Guard lock = folder.lock(path);
    if (lock.state() == SaveFolder::Lock::Busy) return SaveResult::Locked;
    auto fail = [&](int code) {
        error.cause = errorText(code);
        return SaveResult::Failed;
    };
    static const std::string bound = std::to_string(kValueFileMaxBytes >> 20) + " MiB";
    Replacement replacement(folder, path, tmp_);
    FileId id;  // the temporary file's
    // On failure the temporary file goes, and the file is left as it is.
    auto discard = [&](int code) {
        replacement.drop();
        return code != 0 ? fail(code) : SaveResult::Failed;
    };
    // Under the lock, the file as it is now, so that a process that takes the
    // lock to write it loses nothing: the document kept from the last read or
    // save, checked just before the rename, or the file read anew.
    if (!kept_ || !diskId_.telling()) load();
    const char* aside = nullptr;  // why the file is kept aside, as its new name says
    for (int merges = 1;; ++merges) {
        aside = nullptr;
        outcome.unmerged.clear();
        switch (fault_) {
            case Fault::None: break;
            case Fault::Unreadable:
                error.cause = faultText() + (outOfDescriptors(diskError_) ? ", so the file cannot be read" : "") +
                              ", and a save would lose what it holds; it is left as it is";
                return discard(0);
            case Fault::NotAFile:
            case Fault::Pseudo:
                error.cause = faultText() + "; it is left as it is";
                return discard(0);
            case Fault::Empty:
            case Fault::Invalid:
                // Maybe another program's write in place, not finished yet
                // (the temporary file goes with `replacement`).
                if (!settledAs(diskId_, options)) return SaveResult::Unsettled;
                if (fault_ == Fault::Invalid) aside = "invalid";
                break;
            case Fault::TooLarge: aside = "too-large"; break;
            case Fault::TooDeep: aside = "too-deep"; break;
        }
        if (aside) outcome.unmerged = faultText();
        const FileId merged = diskId_;  // what disk_ was read from (size -1: no file)
        kept_ = false;  // disk_ becomes what this save writes
        overlay(disk_, written, overlayWork_);
        writeWithinBound(disk_, text);
        if (text.size() > kValueFileMaxBytes && !aside) {
            // The file's members and the game's keys pass the bound together:
            // the file is kept aside, the game's keys written alone.
            aside = "too-large";
            outcome.unmerged = "with the game's keys the file would be larger than " + bound + ", even compact";
            disk_ = ValueNode{};
            overlay(disk_, written, overlayWork_);
            writeWithinBound(disk_, text);
        }
        if (text.size() > kValueFileMaxBytes) {
            error.cause = "the game's keys alone would make the file larger than " + bound +
                          ", even compact; it is left as it is";
            return discard(0);
        }
        if (const int code = replacement.write(text, options.replace, id); code != 0) return discard(code);
        // A writer that took no lock and changed the file meanwhile is seen
        // here: merged again, a few times at most; a file that changed again
        // during the third merge keeps the save pending (docs/host.md).
        // Where the times cannot tell, the file's text does: text_ is then
        // the text disk_ was read from, since a save reads the file anew
        // before its first merge unless its identity tells (above), and
        // before each later one (below).
        if (unchangedSince(path, merged, text_, kValueFileMaxBytes)) break;
        if (merges == 3) {
            unsettledSince_.reset();
            return SaveResult::Unsettled;
        }
        load();
    }
    KeptAside kept;
    if (aside) {
        if (const int code = keepAside(folder, path, aside, kept); code != 0) {
            const std::string why = kept.taken > 0 ? "every one of " + std::to_string(kept.taken) +
                                                         " names tried for the copy is taken"
                                                   : errorText(code);
            error.cause = outcome.unmerged + ", and it cannot be kept aside (" + why + "); it is left as it is";
            outcome.unmerged.clear();
            return discard(0);
        }
    }
    if (const int code = replacement.install(error.renaming); code != 0) {
        giveBack(folder, path, kept);
        return fail(code);
    }
    if (kept.bounded) {
        outcome.unkept = "the copies kept beside it reach their bound (" + std::to_string(kAsideMaxCopies) +
                         " files or " + std::to_string(kAsideMaxBytes >> 20) +
                         " MiB), so it is not kept and the save is written over it";
    } else if (kept.path.empty()) {
        outcome.unmerged.clear();  // gone meanwhile: nothing was kept
    } else {
        outcome.keptAs.assign(kept.path, kept.path.rfind('/') + 1);
    }
    kept_ = true;
    diskId_ = id;
    keptPath_.assign(path);
    fault_ = Fault::None;
    unsettledSince_.reset();
    // The rename is on the disk once the folder is synced.
    if (const int code = folder.sync(); code != 0) {
        error.syncing = true;
        error.cause = errorText(code);
    }
    return SaveResult::Saved;
}

}  // namespace host
