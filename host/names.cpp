// Names by handle: an open-addressing table of the names' hashes.
#include "host/names.h"

#include <utility>

namespace host {

// The slow path of handle(), taken when the recent entry for this address does not match. A name
// met for the first time is added and gets the next index of names_ as its handle.
ObjectHandle NameTable::findHandle(std::string_view name, std::uint64_t hash) {
    RecentName& recent = recentName(name);
    if (byHash_.empty()) rehash(1024);
    std::size_t mask = byHash_.size() - 1;
    // The shift brings high bits of the hash into the low ones, the only ones the mask keeps.
    std::size_t i = static_cast<std::size_t>(hash ^ (hash >> 29)) & mask;
    for (;; i = (i + 1) & mask) {
        HashSlot& slot = byHash_[i];
        // Slots are never emptied one by one, so a free slot proves the name absent and is where
        // it goes.
        if (slot.handle == kNoHandle) break;
        if (slot.hash != hash || slot.text.size() != name.size()) continue;
        if (slot.seen == name.data() || slot.text == name) {
            slot.seen = name.data();
            recent = {name.data(), name.size(), hash, slot.handle};
            return slot.handle;
        }
    }
    const auto h = static_cast<ObjectHandle>(names_.size());
    names_.push_back(std::make_unique<Named>(Named{std::string(name), {}, {}}));
    // The slot's text is a view into the Named, which stays put when names_ grows because it is
    // held by pointer.
    byHash_[i] = {hash, names_.back()->text, h, nullptr};
    // Keeps at least half the slots free, so probing ends: with 1024 slots, the 513th name doubles
    // them.
    if (names_.size() * 2 > byHash_.size()) rehash(byHash_.size() * 2);
    return h;
}

void NameTable::rehash(std::size_t size) {
    std::vector<HashSlot> old = std::move(byHash_);
    byHash_.assign(size, {0, {}, kNoHandle, nullptr});
    for (const HashSlot& slot : old) {
        if (slot.handle == kNoHandle) continue;
        std::size_t i = static_cast<std::size_t>(slot.hash ^ (slot.hash >> 29)) & (size - 1);
        while (byHash_[i].handle != kNoHandle) i = (i + 1) & (size - 1);
        byHash_[i] = slot;
    }
}

std::string_view NameTable::nameOf(ObjectHandle h) const {
    return h < names_.size() ? std::string_view(names_[h]->text) : std::string_view();
}

std::span<const ObjectHandle> NameTable::groupMembers(ObjectHandle group) const {
    if (group >= names_.size()) return {};
    return names_[group]->members;
}

int NameTable::groupPosition(ObjectHandle group, ObjectHandle member) const {
    if (group >= names_.size()) return -1;
    const auto& p = names_[group]->positions;
    return member < p.size() ? p[member] : -1;
}

void NameTable::setMembers(ObjectHandle group, const std::vector<std::string>& members) {
    Named& g = *names_[group];
    // Sized before the loop, so each member needs its handle already: a name first met here would
    // index past the end.
    g.positions.assign(names_.size(), -1);
    for (const auto& m : members) {
        ObjectHandle h = handle(m);
        // A member listed twice keeps its first position: A, B, A gives A position 0, though
        // members holds three entries.
        if (g.positions[h] < 0) g.positions[h] = static_cast<int>(g.members.size());
        g.members.push_back(h);
    }
}

}  // namespace host
