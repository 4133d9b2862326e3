// What the fuzz targets share: a private working folder per process and file
// helpers. Targets use only the host's public interface.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace xolfuzz {

namespace fs = std::filesystem;

// A folder of this process, removed when the process ends normally.
class Scratch {
public:
    explicit Scratch(const std::string& tag)
        : dir_(fs::temp_directory_path() / ("xol-fuzz-" + tag + "-" + std::to_string(::getpid()))) {}
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& path() const { return dir_; }

private:
    fs::path dir_;
};

inline void emptyFolder(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
}

inline void writeBytes(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", file.c_str());
        std::abort();
    }
}

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A broken property: reported and turned into a crash the fuzzer keeps.
[[noreturn]] inline void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: property broken: %.300s\n", what.c_str());
    std::abort();
}

}  // namespace xolfuzz
