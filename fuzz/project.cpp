// Fuzz target: a copy of the project data with one data file replaced by any
// bytes. Building a game on it must succeed or throw host::DataError naming
// a data file; anything else (a crash, another exception) is a fault.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/common.h"
#include "host/game.h"
#include "host/project.h"

namespace {

namespace fs = xolfuzz::fs;

struct DataCopy {
    xolfuzz::Scratch scratch{"project"};
    fs::path dir = scratch.path();
    std::vector<std::string> files;  // relative names of the JSON data files
    std::map<std::string, std::string> original;

    DataCopy() {
        xolfuzz::emptyFolder(dir);
        fs::copy(XOL_DATA_DIR, dir, fs::copy_options::recursive);
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            if (e.path().parent_path().filename() == "assets") continue;
            std::string name = fs::relative(e.path(), dir).string();
            files.push_back(name);
            original[name] = xolfuzz::readBytes(e.path());
        }
        std::sort(files.begin(), files.end());
    }
};

// The input: the file's relative name on the first line (any other line picks
// a file by its hash), then the file's new bytes.
std::string chosen(const DataCopy& copy, const std::string& line) {
    if (copy.original.count(line)) return line;
    std::uint32_t h = 2166136261u;
    for (unsigned char c : line) h = (h ^ c) * 16777619u;
    return copy.files[h % copy.files.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DataCopy copy;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t eol = input.find('\n');
    const std::string name = chosen(copy, input.substr(0, eol));
    const std::string bytes = eol == std::string::npos ? std::string() : input.substr(eol + 1);
    xolfuzz::writeBytes(copy.dir / name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    try {
        host::Settings settings;
        settings.dataDir = copy.dir.string();
        host::Game game(settings);
    } catch (const host::DataError& e) {
        if (std::string(e.what()).find(".json") == std::string::npos)
            xolfuzz::broken(std::string("a data error that names no data file: ") + e.what());
    } catch (const std::exception& e) {
        xolfuzz::broken(std::string("not a data error: ") + e.what());
    }
    const std::string& back = copy.original.at(name);
    xolfuzz::writeBytes(copy.dir / name, reinterpret_cast<const std::uint8_t*>(back.data()), back.size());
    return 0;
}
