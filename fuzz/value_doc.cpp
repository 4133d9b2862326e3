// Fuzz target: the value-file reader and writer alone, on any bytes. What is
// read, written and read again is the same document: the second reading
// succeeds and writes the same text. Hundreds of times faster than
// value_file, which builds and plays a whole game per input.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/common.h"
#include "host/value_document.h"
#include "host/value_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static host::ValueNode first, second;
    static std::string written, rewritten;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!host::parseValueDocument(input, first)) {
        if (!first.empty()) xolfuzz::broken("a refused document reads as not empty");
        return 0;
    }
    written.clear();
    host::writeValueDocument(first, written);
    // The indented form may outgrow the reading's bound: such a document is
    // not read back.
    if (written.size() > host::kValueFileMaxBytes) return 0;
    if (!host::parseValueDocument(written, second)) xolfuzz::broken("a written document does not read back");
    rewritten.clear();
    host::writeValueDocument(second, rewritten);
    if (rewritten != written) xolfuzz::broken("a document read back writes another text");
    return 0;
}
