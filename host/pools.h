// The storage of a game's instances: pools of the freed ones, by object type,
// and blocks of slots for new ones.
#pragma once

#include <cstddef>
#include <vector>

#include "host/objects.h"
#include "host/project.h"

namespace host {

// A new instance of a type in a scene (make) is a freed one of its type
// (deleted, or its scene ended: recycle), kept with its storage; failing
// one, it takes the next slot of its type's block (blocks of 1, 2, 4, ... 64
// slots, each one allocation), so that a type making instances one by one
// allocates once per block. Each type has a pool of its own, by its
// ObjectType::pool.
class InstancePools {
public:
    InstancePools() = default;
    InstancePools(const InstancePools&) = delete;
    InstancePools& operator=(const InstancePools&) = delete;
    ~InstancePools() { free(); }

    // Numbers every type of the project (the shared ones, then each scene's),
    // one pool each: the only code that sets ObjectType::pool. A type it did
    // not number (another project's, a copy) would share another type's pool
    // and slots; the check build stops on it in make and recycle.
    void number(Project& project);
    ObjectPtr make(const ObjectType& type, RuntimeScene& scene);
    void recycle(ObjectPtr o);
    // Ends every freed instance, then frees every block: once every
    // instance in use was recycled.
    void free();

private:
    std::vector<Object*> freed_;  // by the type's pool: the last freed, linked through nextFree_
    struct Slots {
        std::byte* next = nullptr;  // unused slots of the type's last block
        std::size_t left = 0;
        std::size_t blockSlots = 0;  // of that block
    };
    std::vector<Slots> slots_;  // by the type's pool
    // Every block, linked through its first bytes; freed after every
    // instance in them.
    std::byte* blocks_ = nullptr;
    std::vector<const ObjectType*> types_;  // by pool: the type numbered so
    void check(const ObjectType& type) const;
};

}  // namespace host
