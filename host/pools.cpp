#include "host/pools.h"

#include <algorithm>
#include <new>
#include <utility>

namespace host {

namespace {
// A block's link to the one made before it, then its slots.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);
}  // namespace

void InstancePools::number(Project& project) {
    std::size_t pools = 0;
    for (auto& [name, type] : project.objects) type.pool = pools++;
    for (auto& [sceneName, def] : project.scenes)
        for (auto& [name, type] : def.objects) type.pool = pools++;
    freed_.assign(pools, nullptr);
    slots_.assign(pools, Slots{});
}

void InstancePools::recycle(ObjectPtr o) {
    Object*& head = freed_[o->type_.pool];
    o->nextFree_ = head;
    head = o.release();
}

ObjectPtr InstancePools::make(const ObjectType& type, RuntimeScene& scene) {
    if (Object*& head = freed_[type.pool]) {
        ObjectPtr o(head);
        head = o->nextFree_;
        o->reset(scene);
        return o;
    }
    Slots& s = slots_[type.pool];
    const std::size_t size = slotSize(type.kind);
    if (s.left == 0) {
        s.blockSlots = s.blockSlots ? std::min<std::size_t>(s.blockSlots * 2, 64) : 1;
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
    for (Object*& head : freed_)
        while (head) ObjectPtr(std::exchange(head, head->nextFree_));
    while (blocks_) ::operator delete(std::exchange(blocks_, *reinterpret_cast<std::byte**>(blocks_)));
}

}  // namespace host
