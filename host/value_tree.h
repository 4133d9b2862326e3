// The value tree: a value file's document as nodes of numbers, texts and
// children, and the bounds of a file that holds one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

}  // namespace host
