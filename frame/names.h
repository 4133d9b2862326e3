// Declared names: object types and groups, the variables of an object type
// by position, scene variables. Each is declared once next to the code that
// owns it and checked against the project data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/NameHash.h"

namespace xol {

// The runtime's name hash, known at compile time.
constexpr std::uint64_t nameHash(std::string_view s) { return ObjectNameHash(s); }

// An object or group name.
struct ObjectName {
    std::string_view text;
    std::uint64_t hash;
    constexpr explicit ObjectName(std::string_view t) : text(t), hash(nameHash(t)) {}
    constexpr operator std::string_view() const { return text; }
};

// A variable of an object type, at its declared position.
struct ObjectVar {
    unsigned int index;
    std::string_view name;
};

}  // namespace xol
