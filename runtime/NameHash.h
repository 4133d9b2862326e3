// The hash of object and group names, as handed to GetObjectHandle.
#pragma once

#include <cstdint>
#include <string_view>

// 64-bit FNV-1a, so a declared name's hash is known at compile time.
constexpr std::uint64_t ObjectNameHash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}
