// The descriptors a save opens are the game's to close: its folder's when
// the game ends, its temporary file's when the save ends, whatever number
// the system gave them (0 too, in a process started with its standard input
// closed).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "tests/fixture.h"

namespace xoltest {
namespace {

void saveOnce(host::Game& game, int id = 5) {
    game.step([&](RuntimeContext& ctx) { WriteValueInFile("Sauvegarde.cfg", "Root/IdJoueur", id, *ctx.scene); });
}

std::size_t openDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// The names in the folder.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// An embedder that plays game after game in one process keeps as many
// descriptors open as before the first.
TEST(SaveDescriptors, GameAfterGameThatSavedLeavesNoDescriptorOpen) {
    const fs::path work = freshDir("fd-games");
    {
        host::Game first(bare(work));
        first.start("SceneNoire");
        saveOnce(first);
    }
    const std::size_t before = openDescriptors();
    for (int i = 0; i < 200; ++i) {
        host::Game game(bare(work));
        game.start("SceneNoire");
        saveOnce(game, i);
        saveOnce(game, i + 1);
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(namesIn(work), std::vector<std::string>{"Sauvegarde.cfg"});
    EXPECT_NE(bytesOf(work / "Sauvegarde.cfg").find("200"), std::string::npos) << bytesOf(work / "Sauvegarde.cfg");
    fs::remove_all(work);
}

// A working folder replaced during play (renamed away, a new one made at its
// path) is opened anew for the next save, and the old one's descriptor is
// closed: the game keeps as many open as before.
TEST(SaveDescriptors, AWorkingFolderReplacedDuringPlayLeavesTheOldOneClosed) {
    const fs::path base = freshDir("fd-replaced"), work = base / "work";
    fs::create_directory(work);
    host::Game game(bare(work));
    game.start("SceneNoire");
    saveOnce(game);
    const std::size_t before = openDescriptors();
    for (int i = 0; i < 50; ++i) {
        fs::rename(work, base / ("old" + std::to_string(i)));
        fs::create_directory(work);
        saveOnce(game, 100 + i);
        ASSERT_EQ(namesIn(work), std::vector<std::string>{"Sauvegarde.cfg"}) << i;
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_NE(bytesOf(work / "Sauvegarde.cfg").find("149"), std::string::npos) << bytesOf(work / "Sauvegarde.cfg");
    fs::remove_all(base);
}

// With the standard input closed, descriptor 0 is the first one free: the
// save's folder or its temporary file gets it, and it is closed all the same.
class StdinClosed : public ::testing::Test {
protected:
    void SetUp() override {
        kept_ = ::fcntl(0, F_DUPFD_CLOEXEC, 10);
        ::close(0);
        ASSERT_FALSE(isOpen(0));
    }
    void TearDown() override {
        if (isOpen(0)) ::close(0);
        if (kept_ >= 0) {
            ::dup2(kept_, 0);
            ::close(kept_);
        }
    }
    // Takes descriptor 0 with something that is not the game's.
    static void holdZero() { ASSERT_EQ(::open("/dev/null", O_RDONLY | O_CLOEXEC), 0); }

private:
    int kept_ = -1;
};

TEST_F(StdinClosed, TheSaveFolderOnDescriptorZeroIsClosedWhenTheGameEnds) {
    const fs::path work = freshDir("fd-zero-folder");
    {
        host::Game game(bare(work));
        game.start("SceneNoire");
        saveOnce(game);
        // The folder stays open for the next save.
        ASSERT_TRUE(isOpen(0));
        EXPECT_EQ(fs::read_symlink("/proc/self/fd/0"), fs::canonical(work));
        saveOnce(game, 6);
        EXPECT_EQ(fs::read_symlink("/proc/self/fd/0"), fs::canonical(work));
    }
    EXPECT_FALSE(isOpen(0));
    EXPECT_EQ(namesIn(work), std::vector<std::string>{"Sauvegarde.cfg"});
    EXPECT_NE(bytesOf(work / "Sauvegarde.cfg").find('6'), std::string::npos);
    fs::remove_all(work);
}

TEST_F(StdinClosed, ATemporaryFileOnDescriptorZeroIsClosedAndRemovedWhenItsWriteFails) {
    const fs::path work = freshDir("fd-zero-failed");
    host::Settings s = bare(work);
    s.failSaveAfter = 10;  // as on a full disk
    holdZero();
    host::Game game(s);
    game.start("SceneNoire");
    saveOnce(game);  // opens the folder elsewhere
    ASSERT_EQ(game.errors, std::vector<std::string>{"cannot write Sauvegarde.cfg: No space left on device"});
    ::close(0);
    saveOnce(game);
    EXPECT_FALSE(isOpen(0));
    EXPECT_TRUE(namesIn(work).empty()) << ::testing::PrintToString(namesIn(work));
    fs::remove_all(work);
}

TEST_F(StdinClosed, ATemporaryFileOnDescriptorZeroIsClosedWhenItIsInstalled) {
    const fs::path work = freshDir("fd-zero-landed");
    holdZero();
    host::Game game(bare(work));
    game.start("SceneNoire");
    saveOnce(game);
    ::close(0);
    saveOnce(game, 7);
    EXPECT_FALSE(isOpen(0));
    EXPECT_EQ(namesIn(work), std::vector<std::string>{"Sauvegarde.cfg"});
    EXPECT_NE(bytesOf(work / "Sauvegarde.cfg").find('7'), std::string::npos);
    EXPECT_TRUE(game.errors.empty());
    fs::remove_all(work);
}

}  // namespace
}  // namespace xoltest
