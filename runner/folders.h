// Where the runner finds its data, library and script, and the folders it
// is given or makes.
#pragma once

#include <string>

namespace runner {

// Where the runner finds the project data, the game library and the default
// script: beside itself when it is installed (PREFIX/bin/xol-runner with
// PREFIX/share/xol/data and PREFIX/lib/libxol.so), else in the build tree.
struct Defaults {
    std::string data, library, script;
};
Defaults defaults();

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
