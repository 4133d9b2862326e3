// Where the runner finds its data, library and script, and the folders it
// is given or makes.
#include "runner/folders.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/files.h"
#include "host/text.h"
#include "runner/play.h"

namespace fs = std::filesystem;

namespace runner {

namespace {

// Where this program is: /proc/self/exe, else the path the kernel ran it by
// (from the working folder, when relative), else argv[0] when it holds a
// folder. "" when none tells, and `why` says why.
fs::path ownPath(const char* argv0, std::string& why) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe;
    why = "/proc/self/exe: " + ec.message();
    const char* ranBy = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (ranBy && *ranBy) {
        const fs::path found = fs::canonical(ranBy, ec);
        if (!ec) return found;
        why += "; the path it was run by, " + shown(ranBy) + ": " + ec.message();
    }
    if (!argv0 || !std::strchr(argv0, '/')) {
        why += "; the name it was started by, " + shown(argv0 ? argv0 : "") + ", holds no folder";
    } else if (!ranBy || std::strcmp(argv0, ranBy) != 0) {
        const fs::path found = fs::canonical(argv0, ec);
        if (!ec) return found;
        why += "; the name it was started by, " + shown(argv0) + ": " + ec.message();
    }
    return {};
}

Defaults none(const std::string& why) {
    Defaults d;
    d.unknown = why;
    return d;
}

}  // namespace

Defaults defaults(const char* argv0) {
    std::string why;
    const fs::path self = ownPath(argv0, why);
    if (self.empty()) return none("xol-runner cannot tell where it is (" + why + ")");
    const fs::path dir = self.parent_path();
    std::error_code ec;
    if (fs::equivalent(dir, XOL_RUNNER_DIR, ec))
        return {XOL_DATA_DIR, XOL_GAME_LIBRARY, (fs::path(XOL_DATA_DIR).parent_path() / "scripts" / "main.xol").string(),
                ""};
    const std::string neither = shown(self.string()) +
                                " is neither an installed runner (PREFIX/bin/xol-runner beside PREFIX/share/xol/data "
                                "and PREFIX/lib/libxol.so) nor the build's (" XOL_RUNNER_DIR "/xol-runner)";
    if (dir.filename() != "bin") return none(neither);
    const fs::path prefix = dir.parent_path();
    const fs::path data = prefix / "share" / "xol" / "data", library = prefix / "lib" / "libxol.so";
    for (const fs::path& needed : {data / "project.json", library})
        if (!fs::is_regular_file(needed, ec)) return none(neither + ": there is no " + shown(needed.string()));
    return {data.string(), library.string(), (prefix / "share" / "xol" / "scripts" / "main.xol").string(), ""};
}

std::string withoutDefaults(const Defaults& d, bool dataGiven, bool libraryGiven, bool scriptNeeded) {
    if (d.unknown.empty()) return "";
    std::vector<std::string> needed;
    if (!dataGiven) needed.emplace_back("--data DIR");
    if (!libraryGiven) needed.emplace_back("--library FILE");
    if (scriptNeeded) needed.emplace_back("a script");
    if (needed.empty()) return "";
    std::string give = needed[0];
    for (std::size_t i = 1; i < needed.size(); ++i) give += (i + 1 == needed.size() ? " and " : ", ") + needed[i];
    return d.unknown + ", so it has no defaults: give " + give;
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
