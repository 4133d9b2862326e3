// A table of ELF entries (Elf64_Sym, Elf64_Rela, Elf64_Dyn ...) over bytes
// read from the file: its bounds and size checked once, where it is made,
// then read entry by entry without a check of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace host {

template <class T>
class Entries {
public:
    Entries() = default;
    // The `size` bytes from `offset` of `bytes`, when they lie within them and
    // are a whole number of entries.
    static std::optional<Entries> exact(std::string_view bytes, std::uint64_t offset, std::uint64_t size) {
        if (offset > bytes.size() || size > bytes.size() - offset || size % sizeof(T) != 0) return std::nullopt;
        return Entries(bytes.data() + offset, static_cast<std::size_t>(size / sizeof(T)));
    }
    static std::optional<Entries> exact(std::string_view bytes) { return exact(bytes, 0, bytes.size()); }
    // The whole entries at the start of `bytes` (a piece of one at the end left out).
    static Entries whole(std::string_view bytes) { return Entries(bytes.data(), bytes.size() / sizeof(T)); }

    std::size_t size() const { return count_; }
    // The entries' bytes, for a loop of its own over their fields.
    const char* data() const { return data_; }
    bool empty() const { return count_ == 0; }
    // Entry i, for i below size().
    T operator[](std::size_t i) const {
        T v;
        std::memcpy(&v, data_ + i * sizeof(T), sizeof(T));
        return v;
    }

    class iterator {
    public:
        iterator(const char* at) : at_(at) {}
        T operator*() const {
            T v;
            std::memcpy(&v, at_, sizeof(T));
            return v;
        }
        iterator& operator++() {
            at_ += sizeof(T);
            return *this;
        }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

    private:
        const char* at_;
    };
    iterator begin() const { return iterator(data_); }
    iterator end() const { return iterator(data_ + count_ * sizeof(T)); }

private:
    Entries(const char* data, std::size_t count) : data_(data), count_(count) {}
    const char* data_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace host
