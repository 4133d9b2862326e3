// Where the runner finds its data, library and script, and the folders it
// is given or makes.
#pragma once

#include <string>

namespace runner {

// Where the runner finds the project data, the game library and the default
// script: beside itself when it is installed (PREFIX/bin/xol-runner with
// PREFIX/share/xol/data and PREFIX/lib/libxol.so), in the build tree when it
// is the build's runner. Anywhere else, or when it cannot tell where it is
// (no /proc, and neither the path it was run by nor argv[0] holds a folder),
// it has none: `unknown` says why, and the three are "".
struct Defaults {
    std::string data, library, script;
    std::string unknown;
};
Defaults defaults(const char* argv0);
// The refusal of a run that needs a default the runner does not have
// (given what the options gave and whether it needs a script), or "".
std::string withoutDefaults(const Defaults& d, bool dataGiven, bool libraryGiven, bool scriptNeeded);

// The fault of a path given as a folder, or "".
std::string folderFault(const std::string& dir);
// The fault of a folder option's value, or "".
std::string notAFolder(const char* option, const std::string& dir);
// A warning when the game cannot write in a working folder that is one
// (its saves will fail), or "".
std::string unwritableFolder(const std::string& dir);
// A new folder of the runner's own in the temporary folder: the first of
// TMPDIR, TMP, TEMP and TEMPDIR that is set and not empty, else /tmp. ""
// when it cannot be made, and `why` says why.
std::string newTempFolder(std::string& why);

}  // namespace runner
