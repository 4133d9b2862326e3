// The storage of a game's instances: blocks of slots by object type, and the
// freed instances kept for reuse.
#include "host/pools.h"

#include <algorithm>
#include <new>
#include <utility>

#ifdef XOL_CHECK_POOLS
#include <cstdio>
#include <cstdlib>
#endif

namespace host {

namespace {
// A block's link to the one made before it, then its slots.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);
}  // namespace

// Gives each type the next position in types_ as its pool, the shared types first: two shared
// types and a scene with one of its own get 0, 1 and 2. types_ points into the project's maps, so
// those types must outlive their use here. The freed lists and slots are emptied, so this comes
// before the first make.
void InstancePools::number(Project& project) {
    types_.clear();
    for (auto& [name, type] : project.objects) {
        type.pool = types_.size();
        types_.push_back(&type);
    }
    for (auto& [sceneName, def] : project.scenes)
        for (auto& [name, type] : def.objects) {
            type.pool = types_.size();
            types_.push_back(&type);
        }
    freed_.assign(types_.size(), nullptr);
    slots_.assign(types_.size(), Slots{});
}

void InstancePools::check([[maybe_unused]] const ObjectType& type) const {
#ifdef XOL_CHECK_POOLS
    if (type.pool < types_.size() && types_[type.pool] == &type) return;
    std::fprintf(stderr, "xol: object type %s is not one the game numbered (InstancePools::number), %s\n",
                 type.name.c_str(), type.pool == ObjectType::kNoPool ? "it has no pool" : "its pool is another's");
    std::abort();
#endif
}

void InstancePools::recycle(ObjectPtr o) {
    check(o->type_);
    Object*& head = freed_[o->type_.pool];
    o->nextFree_ = head;
    // release() hands the instance to the list without ending it, so make can reset it with its
    // storage kept.
    head = o.release();
}

ObjectPtr InstancePools::make(const ObjectType& type, RuntimeScene& scene) {
    check(type);
    if (Object*& head = freed_[type.pool]) {
        ObjectPtr o(head);
        head = o->nextFree_;
        o->reset(scene);
        return o;
    }
    Slots& s = slots_[type.pool];
    const std::size_t size = slotSize(type.kind);
    // A used-up block stays linked through blocks_ while a larger one takes over: blocks of 1, 2
    // and 4 slots hold 7 instances, and the 8th opens a block of 8.
    if (s.left == 0) {
        s.blockSlots = s.blockSlots ? std::min<std::size_t>(s.blockSlots * 2, 64) : 1;
        // The header is as wide as the strictest ordinary alignment, so the first slot is aligned
        // as the block itself is.
        auto* block = static_cast<std::byte*>(::operator new(kBlockHeader + s.blockSlots * size));
        *reinterpret_cast<std::byte**>(block) = std::exchange(blocks_, block);
        s.next = block + kBlockHeader;
        s.left = s.blockSlots;
        markSlots(s.next, s.blockSlots * size, false);
    }
    std::byte* slot = s.next;
    s.next += size;
    --s.left;
    markSlots(slot, size, true);
    switch (type.kind) {
        case Kind::Text: return ObjectPtr(new (slot) Text(type, scene));
        case Kind::TiledSprite: return ObjectPtr(new (slot) TiledSprite(type, scene));
        case Kind::Sprite: break;
    }
    return ObjectPtr(new (slot) Sprite(type, scene));
}

void InstancePools::free() {
    // Instances end before their blocks are freed, because their destructors run inside them. The
    // next link is read before its instance ends.
    for (Object*& head : freed_)
        while (head) ObjectPtr(std::exchange(head, head->nextFree_));
    while (blocks_) ::operator delete(std::exchange(blocks_, *reinterpret_cast<std::byte**>(blocks_)));
}

}  // namespace host
