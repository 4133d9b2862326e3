// A project data file that opens but fails at its read (a link to the
// process's own memory, whose first page is never mapped) ends the start
// with the file and the cause named, at once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/fixture.h"

namespace xoltest {
namespace {

// The start's error on the data, from a child that has some seconds for it
// (a start that waits on the read is killed).
std::string startErrorInAChild(const fs::path& data, const fs::path& said) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(10);
        host::Settings s;
        s.dataDir = data.string();
        std::string what = "started";
        try {
            host::Game game(s);
        } catch (const host::DataError& e) {
            what = e.what();
        } catch (const std::exception& e) {
            what = std::string("not a data error: ") + e.what();
        }
        std::ofstream(said) << what;
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return "no child";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended with " + std::to_string(status);
    return bytesOf(said);
}

TEST(DataRead, ADataFileWhoseReadFailsEndsTheStartWithTheFileAndTheCause) {
    struct Case {
        const char* file;  // under the data folder
    };
    const Case cases[] = {{"project.json"}, {"objects/zz.json"}, {"scenes/Langage.json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path dir = copyOfData("read-fails");
        const fs::path file = dir / c.file;
        fs::remove(file);
        fs::create_symlink("/proc/self/mem", file);
        const std::string message = startErrorInAChild(dir, dir / "said");
        EXPECT_EQ(message, file.string() + ": cannot be read: Input/output error");
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace xoltest
