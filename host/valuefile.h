// Value files: JSON documents of numbered and texted nodes under slash paths,
// read with bounds, written without recursion and replaced atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

struct ValueNode::Child {
    std::string name;
    ValueNode node;
};

inline const ValueNode::Child& ValueNode::sorted(std::size_t i) const { return children[order[i]]; }

// Limits past which a file reads as unreadable.
constexpr std::size_t kValueFileMaxBytes = 1 << 20;
constexpr int kValueFileMaxDepth = 64;

// Parses a document; false (and `out` empty) when the text is not a JSON
// object within the limits.
bool parseValueDocument(std::string_view text, ValueNode& out);
// The document as indented JSON (two spaces, keys sorted), ending with a newline.
void writeValueDocument(const ValueNode& doc, std::string& out);

enum class FileRead { Absent, Unreadable, Read };
// Reads a regular file whole (at most `limit` bytes); anything else counts as
// absent, and the call never blocks.
FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& out);
// Why the path is not a regular file one can read ("" when it is: the
// system's text, or "not a regular file"), found without blocking.
std::string notRegular(const std::string& path);

struct ReplaceOptions {
    std::int64_t failAfter = -1;  // >= 0: the write fails after that many bytes (tests)
};
// Why a replacement failed: at the temporary file's writing or at its rename,
// and the system's reason.
struct ReplaceError {
    bool renaming = false;
    std::string cause;
};
// Writes the text to a temporary file of its own beside the path (created
// exclusively: "<path>.tmp.<pid>.<n>"), syncs it, renames it over the path and
// syncs the folder, all under the folder's lock, so that saves of games
// sharing a folder never mix. On failure the temporary file is removed and the
// path is untouched.
bool replaceFile(const std::string& path, std::string_view text, const ReplaceOptions& options,
                 ReplaceError& error);

// Removes the temporary files an interrupted save left beside the path
// ("<path>.tmp" and "<path>.tmp.*", anything but a folder), when no other
// game holds the folder's lock; false (nothing removed) when one does.
bool removeLeftovers(const std::string& path);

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
    // What closing saves: the file as it reads (nothing when it does not),
    // with the writes since the opening over it. Were that past the size
    // bound, the writes alone.
    void document(std::string& out);
    // The document, written as `text`, is now the file: while the file holds
    // that text, the next opening at the same path takes its nodes as they are.
    void saved(std::string_view text);
    // Open anew at a path: nothing written or read, the storage kept.
    void reopen(std::string path);

private:
    const ValueNode* onDisk(std::string_view path);
    bool loaded_ = false;
    ValueNode disk_;
    // The text the last save wrote from disk_, at keptPath_; `kept_` while
    // disk_ is still that document.
    bool kept_ = false;
    bool savedWhole_ = false;  // the last document() wrote disk_
    std::string keptText_, keptPath_;
    std::string text_;  // the file as read, its storage kept
    std::vector<std::pair<ValueNode*, const ValueNode*>> overlayWork_;
    // The parent of the last node made: its path (up to the last slash) and
    // node, valid until the document is cleared.
    std::string lastParentPath_;
    ValueNode* lastParent_ = nullptr;
};

}  // namespace host
