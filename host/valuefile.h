// Value files: JSON documents of numbered and texted nodes under slash paths,
// read with bounds, written without recursion and replaced atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A node: a number under "@value", a text under "@text" (UTF-8), and children
// kept sorted by name.
struct ValueNode {
    struct Child;
    bool hasValue = false;
    bool hasText = false;
    double value = 0;
    std::string text;
    std::vector<Child> children;

    const ValueNode* child(std::string_view name) const;
    ValueNode& make(std::string_view name);
    bool empty() const { return !hasValue && !hasText && children.empty(); }
};

struct ValueNode::Child {
    std::string name;
    ValueNode node;
};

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

struct ReplaceOptions {
    bool sync = true;             // false: skip the disk syncs (measurement only)
    std::int64_t failAfter = -1;  // >= 0: the write fails after that many bytes (tests)
};
// Writes the text to "<path>.tmp", syncs it, renames it over the path and syncs
// the folder. On failure the temporary file is removed, the path untouched;
// `error` says why.
bool replaceFile(const std::string& path, std::string_view text, const ReplaceOptions& options,
                 std::string& error);

// An open value file: its document and what the frame did with it.
struct ValueFile {
    ValueNode doc;
    int writes = 0;
    int reads = 0;

    // The node at a Windows-1252 path such as "Root/IdJoueur/Action", or nullptr.
    const ValueNode* find(std::string_view path) const;
    // The node at the path, created when missing.
    ValueNode& make(std::string_view path);
};

}  // namespace host
