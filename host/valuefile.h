// Value files: JSON documents of numbered and texted nodes under slash paths,
// read with bounds, written without recursion (host/json.h) and replaced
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

namespace host {

// A node: a number under "@value", a text under "@text" (UTF-8), and children
// in the order they came, with their positions in name order (so that a new
// child moves positions, not children). A node that is not live was cleared
// and is kept only for its storage: it reads as absent until made again.
struct ValueNode {
    struct Child;
    bool hasValue = false;
    bool hasText = false;
    bool live = true;
    double value = 0;
    // The number as a file gave it, written back as it came (digits past a
    // double's precision or range included); empty for a number written here.
    std::string valueText;
    std::string text;
    std::vector<Child> children;
    std::vector<std::uint32_t> order;  // children's positions, by name

    const ValueNode* child(std::string_view name) const;
    ValueNode& make(std::string_view name);
    // The i-th child in name order.
    const Child& sorted(std::size_t i) const;
    bool empty() const;
    // Every node under this one (and this one's values) cleared, the storage kept.
    void clear();
};

// A member that is no node (an array, a text, a number, true, false or null)
// is kept as its JSON text, compact, in `raw`; its node is then not live.
struct ValueNode::Child {
    std::string name;
    ValueNode node;
    std::string raw;
};

inline const ValueNode::Child& ValueNode::sorted(std::size_t i) const { return children[order[i]]; }

// Limits past which a file reads as unreadable.
constexpr std::size_t kValueFileMaxBytes = 1 << 20;
constexpr int kValueFileMaxDepth = 64;

enum class SaveResult { Saved, Locked, Failed };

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
    // the lock. Failed, the file left as it is, when a save would lose what
    // the file holds (past the size or nesting bound) or a write fails.
    SaveResult save(SaveFolder& folder, const ReplaceOptions& options, std::string& text, ReplaceError& error);
    // Open anew at a path: nothing written or read, the storage kept.
    void reopen(std::string path);
    // Open again with the writes of a save still pending: they stay, the
    // file is read anew and its reads are counted from none.
    void resume() {
        loaded_ = false;
        reads = 0;
    }

    // A save the lock kept back: since when (cleared by the save that ends it).
    std::optional<std::chrono::steady_clock::time_point> pendingSince;

private:
    // Why a save must not replace the file as last read, if it must not.
    enum class Refusal { None, TooLarge, TooDeep, Unreadable };
    const ValueNode* onDisk(std::string_view path);
    void load();
    bool loaded_ = false;
    ValueNode disk_;
    Refusal refusal_ = Refusal::None;
    int diskError_ = 0;  // why the file could not be read (Unreadable)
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
