// A trace's lines and the window of the most recent ones that a game keeps
// (Game::trace).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct TraceLine {
    long frame;
    std::string scene;
    std::string text;  // UTF-8
    bool detail;       // frequent changes (volumes), hidden unless asked for
};

// The most recent trace lines, oldest first, in a ring of lines that keep
// their storage: once the window is full (or after a clear), recording a line
// reuses the storage of the line it replaces. The window is bounded in lines
// and in bytes (the lines' own size and their texts' storage): past the
// bytes, the oldest lines leave and give their storage back.
class TraceWindow {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TraceLine;
        using difference_type = std::ptrdiff_t;
        using pointer = const TraceLine*;
        using reference = const TraceLine&;
        const_iterator() = default;
        const_iterator(const TraceWindow* w, std::size_t i) : w_(w), i_(i) {}
        reference operator*() const { return (*w_)[i_]; }
        pointer operator->() const { return &(*w_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const TraceWindow* w_ = nullptr;
        std::size_t i_ = 0;
    };

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const TraceLine& operator[](std::size_t i) const { return lines_[(first_ + i) % lines_.size()]; }
    const TraceLine& front() const { return (*this)[0]; }
    const TraceLine& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }
    // The bytes the window holds: every line's own size and its texts' storage.
    std::size_t bytes() const { return held_ + lines_.capacity() * sizeof(TraceLine); }
    // The lines the ring has room for, in use or kept for their storage.
    std::size_t capacity() const { return lines_.capacity(); }
    void clear() {
        first_ = 0;
        size_ = 0;
    }
    // The line to fill next, in a window of at most `window` lines (> 0) and
    // about `maxBytes` bytes: a new line while the window has room, else the
    // oldest one, which leaves it. Call filled() once it is filled.
    TraceLine& next(std::size_t window, std::size_t maxBytes) {
        // The ring holds at most the window's lines, in half its bytes (the
        // other half is for the texts).
        const std::size_t most = std::min(window, std::max<std::size_t>(1, maxBytes / 2 / sizeof(TraceLine)));
        TraceLine* line;
        if (size_ > 0 && (size_ >= most || bytes() >= maxBytes)) {
            // The oldest line's storage serves the new one, after the last.
            const std::size_t at = (first_ + size_) % lines_.size();
            if (at != first_) std::swap(lines_[at], lines_[first_]);
            line = &lines_[at];
            first_ = (first_ + 1) % lines_.size();
        } else if (size_ < lines_.size()) {
            line = &lines_[(first_ + size_++) % lines_.size()];
        } else {
            // Every line is in use: one more, at the end of the ring.
            std::rotate(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(first_), lines_.end());
            first_ = 0;
            if (lines_.size() == lines_.capacity())
                lines_.reserve(std::min(most, std::max<std::size_t>(16, 2 * lines_.size())));
            ++size_;
            line = &lines_.emplace_back();
        }
        filling_ = line;
        fillingBytes_ = storage(*line);
        return *line;
    }
    void filled(std::size_t maxBytes) {
        held_ += storage(*filling_) - fillingBytes_;
        // Past the bytes: the oldest lines leave, their storage with them.
        while (bytes() > maxBytes && size_ > 1) {
            TraceLine& old = lines_[first_];
            held_ -= storage(old);
            release(old);
            first_ = (first_ + 1) % lines_.size();
            --size_;
        }
        if (bytes() > maxBytes && size_ == 1) {
            // One line alone past the bytes keeps only what it needs.
            held_ -= storage(*filling_);
            filling_->scene.shrink_to_fit();
            filling_->text.shrink_to_fit();
            held_ += storage(*filling_);
        }
    }

private:
    static std::size_t storage(const TraceLine& l) {
        // A short text lives inside the string itself.
        static const std::size_t inlined = std::string().capacity();
        auto heap = [](const std::string& s) { return s.capacity() > inlined ? s.capacity() + 1 : 0; };
        return heap(l.scene) + heap(l.text);
    }
    static void release(TraceLine& l) {
        std::string().swap(l.scene);
        std::string().swap(l.text);
    }

    std::vector<TraceLine> lines_;
    std::size_t first_ = 0;  // the oldest line
    std::size_t size_ = 0;
    std::size_t held_ = 0;   // the texts' storage of every line of the ring
    TraceLine* filling_ = nullptr;
    std::size_t fillingBytes_ = 0;
};

}  // namespace host
