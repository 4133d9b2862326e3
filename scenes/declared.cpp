// The variables the events read by position, as a constant table in a section
// of the library's own (".xol.declared"), so that whatever loads the library
// can check its project data against them before the first frame. The table
// is no exported symbol: the runtime reads it from the library's file.
//
// Each declaration is five fields, each ended by a NUL byte: the kind ("G" a
// game variable, "S" a scene variable, "T" a variable of an object type), the
// scene (empty for game variables and shared types), the object type (empty
// but for "T"), the position in decimal, and the variable's name.
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "scenes/names.h"

namespace xol::names {
namespace {

template <class Out>
struct Table {
    Out& out;

    constexpr void field(std::string_view text) {
        out.put(text);
        out.put(std::string_view("\0", 1));
    }
    constexpr void record(std::string_view kind, std::string_view scene, std::string_view type, unsigned int index,
                          std::string_view name) {
        field(kind);
        field(scene);
        field(type);
        char digits[12] = {};
        std::size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + index % 10);
            index /= 10;
        } while (index > 0);
        for (std::size_t i = 0; i < n / 2; ++i) {
            const char c = digits[i];
            digits[i] = digits[n - 1 - i];
            digits[n - 1 - i] = c;
        }
        field(std::string_view(digits, n));
        field(name);
    }

    template <std::size_t N>
    constexpr void gameVariables(const GameVar (&all)[N]) {
        for (const GameVar& v : all) record("G", {}, {}, v.index, v.name);
    }
    // Group members are read by name, whatever their positions.
    template <class... T>
    constexpr void groups(Types<T...>) {}
    template <class... T>
    constexpr void types(Types<T...>, std::string_view scene = {}) {
        (type<T>(scene), ...);
    }
    template <class S>
    constexpr void sceneVariables() {
        if constexpr (requires { std::size(S::variables); })
            for (const SceneVar& v : S::variables) record("S", S::scene, {}, v.index, v.name);
    }
    template <class T>
    constexpr void type(std::string_view scene) {
        if constexpr (requires { std::size(T::variables); })
            for (const auto& v : T::variables) record("T", scene, T::name.text, v.index, v.name);
    }
};

struct Count {
    std::size_t size = 0;
    constexpr void put(std::string_view text) { size += text.size(); }
};

template <std::size_t N>
struct Fill {
    std::array<char, N> bytes{};
    std::size_t at = 0;
    constexpr void put(std::string_view text) {
        for (char c : text) bytes[at++] = c;
    }
};

constexpr std::size_t kSize = [] {
    Count count;
    Table<Count> table{count};
    visitDeclared(table);
    return count.size;
}();

// Kept by a link with --gc-sections too (retain): nothing refers to it.
[[gnu::used, gnu::retain, gnu::section(".xol.declared")]] constexpr std::array<char, kSize> kDeclared = [] {
    Fill<kSize> fill;
    Table<Fill<kSize>> table{fill};
    visitDeclared(table);
    return fill.bytes;
}();

}  // namespace
}  // namespace xol::names
