// Names by handle: every object and group of the project has one from the
// start; another name gets the next one when first asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/NameHash.h"
#include "runtime/Objects.h"

namespace host {

class NameTable {
public:
    ObjectHandle handle(std::string_view name, std::uint64_t hash) {
        const RecentName& r = recentName(name);
        if (r.text == name.data() && r.hash == hash && r.size == name.size() && r.text) return r.handle;
        return findHandle(name, hash);
    }
    ObjectHandle handle(std::string_view name) { return handle(name, ObjectNameHash(name)); }
    std::size_t size() const { return names_.size(); }
    std::string_view nameOf(ObjectHandle h) const;
    std::span<const ObjectHandle> groupMembers(ObjectHandle group) const;
    int groupPosition(ObjectHandle group, ObjectHandle member) const;
    // The group's members, in order, once every name has its handle.
    void setMembers(ObjectHandle group, const std::vector<std::string>& members);

private:
    struct Named {
        std::string text;
        std::vector<ObjectHandle> members;  // of a group
        std::vector<int> positions;         // a member's position, by handle; -1 otherwise
    };
    std::vector<std::unique_ptr<Named>> names_;
    struct HashSlot {
        std::uint64_t hash;
        std::string_view text;  // the name's, kept in names_
        ObjectHandle handle;    // kNoHandle: free
        // The caller's copy of the text last found equal to it (a declared
        // name's constant): the same text again is known without comparing.
        const char* seen = nullptr;
    };
    static constexpr ObjectHandle kNoHandle = ~ObjectHandle{0};
    std::vector<HashSlot> byHash_;  // open addressing, a power of two long
    // The names found last, by where the caller's text lies: the same text
    // there with the same hash and size is the same name, as for `seen`.
    struct RecentName {
        const char* text = nullptr;
        std::size_t size = 0;
        std::uint64_t hash = 0;
        ObjectHandle handle = 0;
    };
    RecentName recentNames_[64];
    RecentName& recentName(std::string_view name) {
        return recentNames_[(reinterpret_cast<std::uintptr_t>(name.data()) >> 3) % std::size(recentNames_)];
    }
    ObjectHandle findHandle(std::string_view name, std::uint64_t hash);
    void rehash(std::size_t size);
};

}  // namespace host
