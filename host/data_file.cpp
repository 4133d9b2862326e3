// The data files' reader: the bytes of a file within its bounds, and its JSON
// read through the parser's events with the place of a fault kept.
#include "host/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/text.h"

using nlohmann::json;

namespace host {

DataError::DataError(const std::string& message) : std::runtime_error(printable(message)) {}

namespace {

constexpr int kMaxDepth = 64;

// The place in a document being parsed, in the form the reader's messages
// use ("objects.X.animations[0]"), kept from the parser's events.
class Place {
public:
    explicit Place(const std::string& file) : file_(file) {}
    void open(bool array) {
        if (frames_.size() + 1 > static_cast<std::size_t>(kMaxDepth))
            throw DataError(printable(file_) + ": " + printable(text(), kShownBytes) + ": nested deeper than " +
                            std::to_string(kMaxDepth) + " levels");
        frames_.push_back({array, 0, {}, {}});
    }
    void key(const std::string& k) {
        Frame& f = frames_.back();
        f.key = k;
        if (!f.keys.insert(k).second)
            throw DataError(printable(file_) + ": " + printable(text(), kShownBytes) + ": key \"" +
                            printable(k, kShownBytes) + "\" given twice");
    }
    void close() {
        frames_.pop_back();
        advance();
    }
    void value() { advance(); }
    // Where the parser is: the key or element being read.
    std::string text() const {
        std::string out;
        for (const Frame& f : frames_) {
            if (f.array) {
                out += "[" + std::to_string(f.index) + "]";
            } else if (!f.key.empty() || &f != &frames_.back()) {
                if (!out.empty()) out += '.';
                out += f.key;
            }
        }
        return out.empty() ? "top" : out;
    }

private:
    struct Frame {
        bool array;
        std::size_t index;
        std::string key;
        std::set<std::string> keys;
    };
    void advance() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }
    const std::string& file_;
    std::vector<Frame> frames_;
};

// Builds the document through the library's public event interface, keeping
// the place for the messages. (The library's callback parser rescans a
// container at the end of each object in it: quadratic on long arrays.)
class DocumentReader {
public:
    DocumentReader(json& doc, const std::string& file) : root_(doc), place_(file), file_(file) {}
    bool null() { place_.value(); put(nullptr); return true; }
    bool boolean(bool v) { place_.value(); put(v); return true; }
    bool number_integer(json::number_integer_t v) { place_.value(); put(v); return true; }
    bool number_unsigned(json::number_unsigned_t v) { place_.value(); put(v); return true; }
    bool number_float(json::number_float_t v, const std::string&) { place_.value(); put(v); return true; }
    bool string(json::string_t& v) { place_.value(); put(std::move(v)); return true; }
    bool binary(json::binary_t& v) { place_.value(); put(json::binary(std::move(v))); return true; }
    bool start_object(std::size_t) {
        place_.open(false);
        open_.push_back(put(json::object()));
        return true;
    }
    bool key(json::string_t& k) {
        place_.key(k);
        member_ = &(*open_.back())[k];
        return true;
    }
    bool end_object() { place_.close(); open_.pop_back(); return true; }
    bool start_array(std::size_t) {
        place_.open(true);
        open_.push_back(put(json::array()));
        return true;
    }
    bool end_array() { place_.close(); open_.pop_back(); return true; }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        // A number past a double's range: the library names neither file nor place.
        if (e.id == 406)
            throw DataError(printable(file_) + ": " + printable(place_.text(), kShownBytes) + ": number out of range");
        throw DataError(printable(file_) + ": not valid JSON: " + printable(e.what(), kShownBytes));
    }

private:
    // Puts a value where the document is: the top, the next element of the
    // open array, or the member of the open object whose key came last. A
    // container stays where it was put while it is open (elements are added
    // to a parent only after it closes).
    json* put(json v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        *member_ = std::move(v);
        return member_;
    }

    json& root_;
    std::vector<json*> open_;
    json* member_ = nullptr;
    Place place_;
    const std::string& file_;
};

}  // namespace

std::string readDataFile(const std::string& file) {
    // Non-blocking, so that a FIFO never stalls the start.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENXIO) throw DataError(printable(file) + ": not a regular file");
        throw DataError(printable(file) + ": cannot be read: " + std::strerror(errno));
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw DataError(printable(file) + ": not a regular file");
    }
    auto tooLarge = [&] {
        ::close(fd);
        return DataError(printable(file) + ": larger than " + std::to_string(kDataFileMaxBytes >> 20) + " MiB");
    };
    if (static_cast<std::uint64_t>(st.st_size) > kDataFileMaxBytes) throw tooLarge();
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == text.size()) {
            // Grown since the stat: read on, up to the bound.
            if (text.size() > kDataFileMaxBytes) throw tooLarge();
            text.resize(std::min<std::size_t>(std::max<std::size_t>(2 * text.size(), 4096), kDataFileMaxBytes + 1));
        }
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            throw DataError(printable(file) + ": cannot be read: " + std::strerror(code));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(done);
    // The JSON reader would take a NUL byte for the end of the text.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
        const auto lineStart = text.rfind('\n', nul);
        const auto column = nul - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
        throw DataError(printable(file) + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": a NUL byte");
    }
    return text;
}

json parseDataFile(const std::string& file) {
    const std::string text = readDataFile(file);
    json doc;
    DocumentReader reader(doc, file);
    try {
        json::sax_parse(text, &reader, json::input_format_t::json, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        throw DataError(printable(file) + ": " + printable(e.what(), kShownBytes));
    }
    return doc;
}

}  // namespace host
