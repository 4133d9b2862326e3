// The host loads only a game library built for its runtime interface, and
// says which interface the library wants when it refuses it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "fixture.h"
#include "host/library_file.h"
#include "runtime/Interface.h"

namespace xoltest {
namespace {

std::string refusal(const std::string& library) { return startError(XOL_DATA_DIR, library); }

TEST(Interface, ALibraryForAnotherInterfaceIsRefusedWithBothVersions) {
    const std::string host = "this host provides interface " + std::to_string(XOL_RUNTIME_INTERFACE);
    const std::string other = refusal(XOL_PROBE_OTHER_INTERFACE);
    EXPECT_NE(other.find("cannot load the game library " + std::string(XOL_PROBE_OTHER_INTERFACE)),
              std::string::npos)
        << other;
    EXPECT_NE(other.find("built for runtime interface 0"), std::string::npos) << other;
    EXPECT_NE(other.find(host), std::string::npos) << other;
    // A library from before the versions refers to no marker at all.
    const std::string none = refusal(XOL_PROBE_NO_INTERFACE);
    EXPECT_NE(none.find("names no runtime interface version"), std::string::npos) << none;
    EXPECT_NE(none.find(host), std::string::npos) << none;
}

TEST(Interface, TheGameLibraryRefersToTheHostsMarkerOnly) {
    const auto wanted = host::libraryInterfaces(XOL_GAME_LIBRARY);
    ASSERT_TRUE(wanted.has_value());
    EXPECT_EQ(*wanted, std::vector<std::string>{"2"});
    EXPECT_EQ(XOL_RUNTIME_INTERFACE, 2);
    EXPECT_EQ(refusal(XOL_GAME_LIBRARY), "");
    // A file that is no library is left to the loader, which names it.
    const std::string missing = refusal("/nonexistent/libxol.so");
    EXPECT_NE(missing.find("cannot load the game library"), std::string::npos) << missing;
    EXPECT_NE(missing.find("/nonexistent/libxol.so"), std::string::npos) << missing;
}

}  // namespace
}  // namespace xoltest
