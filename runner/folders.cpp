// Where the runner finds its data, library and script, and the folders it
// is given or makes.
#include "runner/folders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/files.h"
#include "host/text.h"
#include "runner/play.h"

namespace fs = std::filesystem;

namespace runner {

Defaults defaults() {
    std::error_code ec;
    const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (!ec && bin.filename() == "bin") {
        const fs::path prefix = bin.parent_path();
        const fs::path data = prefix / "share" / "xol" / "data", library = prefix / "lib" / "libxol.so";
        if (fs::is_regular_file(data / "project.json", ec) && fs::is_regular_file(library, ec))
            return {data.string(), library.string(), (prefix / "share" / "xol" / "scripts" / "main.xol").string()};
    }
    return {XOL_DATA_DIR, XOL_GAME_LIBRARY, (fs::path(XOL_DATA_DIR).parent_path() / "scripts" / "main.xol").string()};
}

// The fault of a path given as a folder, or "".
std::string folderFault(const std::string& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return "";
    if (const std::string link = host::linkFault(dir, true); !link.empty()) return shown(link);
    if (fs::exists(dir, ec)) return "not a folder";
    if (ec == std::errc::filename_too_long)
        return "the path, or a name in it, is longer than the system takes (" + ec.message() + ")";
    return "no such folder";
}

// The fault of a folder option's value, or "".
std::string notAFolder(const char* option, const std::string& dir) {
    const std::string fault = folderFault(dir);
    return fault.empty() ? "" : std::string(option) + " " + shown(dir) + ": " + fault;
}

std::string unwritableFolder(const std::string& dir) {
    if (::access(dir.c_str(), W_OK | X_OK) == 0) return "";
    return "warning: the working folder " + shown(dir) + " cannot be written in (" + std::strerror(errno) +
           "): the game's saves will fail";
}

// A new folder of the runner's own in the temporary folder: the first of
// TMPDIR, TMP, TEMP and TEMPDIR that is set and not empty (an empty value
// counts as unset, as the C library and mktemp take it), else /tmp. "" when
// it cannot be made, and `why` says why.
std::string newTempFolder(std::string& why) {
    std::string base = "/tmp", from;
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(name); value && *value) {
            base = value;
            from = name;
            break;
        }
    const std::string place = "in the temporary folder " + shown(base) + (from.empty() ? "" : " (" + from + ")");
    if (const std::string fault = folderFault(base); !fault.empty()) {
        why = "cannot make a working folder " + place + ": " + fault;
        return "";
    }
    std::string tmpl = (fs::path(base) / "xol-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        why = "cannot make a working folder " + place + ": " + std::strerror(errno);
        return "";
    }
    return tmpl;
}

}  // namespace runner
