// Declared names: object types and groups, the variables of an object type
// by position, scene variables. Each is declared once next to the code that
// owns it and checked against the project data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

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

// A variable of the object type Owner, at its declared position. Instances
// of Owner and of the types that derive from it (a family of types declaring
// the same variables at the same positions) take it; no other does.
template <class Owner>
struct ObjectVar {
    unsigned int index;
    std::string_view name;
};

// What the events rely on a new instance of a type they create holding: a
// variable's declared default (checked against the project data).
struct VarDefault {
    template <class Owner>
    constexpr VarDefault(const ObjectVar<Owner>& v, double d) : index(v.index), name(v.name), value(d) {}
    unsigned int index;
    std::string_view name;
    double value;
};

// The name of an object type of the family F (a type that derives from F),
// for a choice among several made at run time: its instances take F's
// variables.
template <class F>
class TypeOf {
public:
    template <class T>
        requires std::is_base_of_v<F, T>
    static constexpr TypeOf of() {
        return TypeOf(T::name);
    }
    // No type: its picks are empty.
    constexpr TypeOf() : name(std::string_view{}) {}
    ObjectName name;

private:
    constexpr explicit TypeOf(ObjectName n) : name(n) {}
};

// A declared variable with the object type it is used on, for a table whose
// rows make objects of several types; only T's own (or its family's)
// variables make one. The default is none.
class TypedVar {
public:
    constexpr TypedVar() = default;
    template <class T, class Owner>
        requires std::is_base_of_v<Owner, T>
    static constexpr TypedVar of(const ObjectVar<Owner>& v) {
        return TypedVar(T::name.text, v.index, v.name);
    }
    constexpr explicit operator bool() const { return !name.empty(); }
    std::string_view type;
    unsigned int index = 0;
    std::string_view name;

private:
    constexpr TypedVar(std::string_view t, unsigned int i, std::string_view n) : type(t), index(i), name(n) {}
};

// A variable the group Owner's members are read by, by name, whatever its
// position in each.
template <class Owner>
struct NamedVar {
    std::string_view name;
};

// A scene variable at its declared position in its scene's list.
struct SceneVar {
    unsigned int index;
    std::string_view name;
};

// A scene variable a shared sheet reads by name in whatever scene runs; a
// scene whose data lacks it makes it at 0 on first use.
struct SheetVar {
    std::string_view name;
};

// A game variable at its position in the game-variable container.
struct GameVar {
    unsigned int index;
    std::string_view name;
};

// A game variable reached by name, outside the positions.
struct NamedGameVar {
    std::string_view name;
};

// A list of declared object types or groups, for the check of the names.
template <class... T>
struct Types {};

}  // namespace xol
