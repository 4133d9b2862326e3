// Fuzz target: the value-file reader and writer alone, on any bytes. What is
// read, written and read again is the same document: the second reading
// succeeds, holds the same nodes, numbers, texts and other members as the
// first, and writes the same text. Hundreds of times faster than
// value_file, which builds and plays a whole game per input.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fuzz/common.h"
#include "host/value_document.h"
#include "host/value_json.h"

namespace {

// Whether a child is in the document as a file holds it: a member named
// "@text" or "@value" gives way to the node's own text or value.
bool shown(const host::ValueNode& node, const host::ValueNode::Child& c) {
    if (!c.node.live && c.raw.empty()) return false;
    return !(node.hasText && c.name == "@text") && !(node.hasValue && c.name == "@value");
}

// Why the two documents differ ("" when they do not): the first difference
// down the tree, its path given.
std::string difference(const host::ValueNode& a, const host::ValueNode& b, const std::string& at) {
    if (a.hasValue != b.hasValue) return at + ": a value in one only";
    if (a.hasValue && (a.value != b.value || a.valueText != b.valueText))
        return at + ": the values differ (" + a.valueText + ", " + b.valueText + ")";
    if (a.hasText != b.hasText) return at + ": a text in one only";
    if (a.hasText && a.text != b.text) return at + ": the texts differ";
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < a.order.size() && !shown(a, a.sorted(i))) ++i;
        while (j < b.order.size() && !shown(b, b.sorted(j))) ++j;
        if (i == a.order.size() || j == b.order.size()) {
            if (i != a.order.size() || j != b.order.size()) return at + ": a child in one only";
            return "";
        }
        const host::ValueNode::Child& ca = a.sorted(i++);
        const host::ValueNode::Child& cb = b.sorted(j++);
        const std::string here = at + "/" + ca.name;
        if (ca.name != cb.name) return here + ": beside " + cb.name + " in the other";
        if (ca.node.live != cb.node.live || ca.raw != cb.raw) return here + ": not the same member";
        if (ca.node.live) {
            std::string below = difference(ca.node, cb.node, here);
            if (!below.empty()) return below;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static host::ValueNode first, second;
    static std::string written, rewritten;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!host::parseValueDocument(input, first)) {
        if (!first.empty()) xolfuzz::broken("a refused document reads as not empty");
        return 0;
    }
    for (const bool compact : {false, true}) {
        written.clear();
        host::writeValueDocument(first, written, compact);
        // The indented form may outgrow the reading's bound: such a document is
        // not read back.
        if (written.size() > host::kValueFileMaxBytes) continue;
        if (!host::parseValueDocument(written, second)) xolfuzz::broken("a written document does not read back");
        const std::string why = difference(first, second, "");
        if (!why.empty()) xolfuzz::broken("a document read back is another document: " + why);
        rewritten.clear();
        host::writeValueDocument(second, rewritten, compact);
        if (rewritten != written) xolfuzz::broken("a document read back writes another text");
    }
    return 0;
}
