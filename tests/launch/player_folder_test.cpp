// SPDX-License-Identifier: GPL-3.0-or-later
// Seeding the player's folder: what is missing is copied, what is there is
// never touched, whatever it is.
#include "launch/player_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/child.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;

// Runs SeedPlayerFolder on a throwaway tree and reads the outcome back from disk. The fixture
// builds a shipped folder before a test and removes the whole tree after it, so the tests leave
// each other no files. A test lays out the player's folder as it needs it, seeds it once or twice,
// and compares contents, links and message strings. The functions that find folders are checked by
// the path they return, with the environment put back afterwards.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened comes back as an empty string, so an empty result alone does not
// show that the file exists.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped folder lies at share/games/tessra under base because ShippedFolderOf has to reach it
// from base/games/tessra. No player's folder is made here: a test decides whether seeding finds
// one.
struct Seeding : ::testing::Test {
    void SetUp() override {
        base = testing::FreshFolder("seed");
        shipped = base + "/share/games/tessra";
        fs::create_directories(shipped);
        // The two files differ in letter and length, so a mixed-up or cut-off copy shows.
        Write(shipped + "/6X10.SOL", std::string(38, 'a'));
        Write(shipped + "/5X12.SOL", std::string(76, 'b'));
        Write(shipped + "/README", "not a solutions file");
    }
    void TearDown() override { fs::remove_all(base); }
    std::string base, shipped;
};

TEST_F(Seeding, CopiesTheShippedSolutionsIntoANewFolder) {
    // Four levels are missing here, from home down to tessra, and the one call has to make them.
    const std::string folder = base + "/home/.local/share/tessra";
    std::string error, warning;
    ASSERT_TRUE(SeedPlayerFolder(folder, shipped, &error, &warning)) << error;
    EXPECT_EQ(warning, "");
    EXPECT_EQ(Read(folder + "/6X10.SOL"), std::string(38, 'a'));
    EXPECT_EQ(Read(folder + "/5X12.SOL"), std::string(76, 'b'));
    EXPECT_FALSE(fs::exists(folder + "/README"));
    int entries = 0;
    for (const auto& e : fs::directory_iterator(folder)) entries += e.is_regular_file();
    EXPECT_EQ(entries, 2) << "no temporary copy is left behind";
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a folder made for the player is the player's alone";
}

TEST_F(Seeding, NeverTouchesWhatThePlayerHas) {
    const std::string folder = base + "/mine";
    fs::create_directories(folder);
    Write(folder + "/6X10.SOL", "");  // emptied by the player: stays empty
    // A check that follows the link would report the name as missing and copy to its target, so
    // the link itself has to be looked at.
    fs::create_symlink(base + "/nowhere", folder + "/5X12.SOL");  // a dangling link is the player's too
    Write(folder + "/RUGGED.TEN", "records");
    std::string error, warning;
    ASSERT_TRUE(SeedPlayerFolder(folder, shipped, &error, &warning)) << error;
    EXPECT_EQ(Read(folder + "/6X10.SOL"), "");
    EXPECT_TRUE(fs::is_symlink(folder + "/5X12.SOL"));
    EXPECT_FALSE(fs::exists(base + "/nowhere")) << "nothing written through the link";
    EXPECT_EQ(Read(folder + "/RUGGED.TEN"), "records");

    // A second start with a store in between keeps the store.
    Write(folder + "/6X10.SOL", std::string(76, 'z'));
    // The 76 z's match neither the shipped 38 a's nor the earlier empty file, so a change by the
    // second call would show.
    ASSERT_TRUE(SeedPlayerFolder(folder, shipped, &error, &warning));
    EXPECT_EQ(Read(folder + "/6X10.SOL"), std::string(76, 'z'));
}

// The book is the game's: an older release's copy gives way to the shipped
// one, while the solutions beside it stay as the player has them.
TEST_F(Seeding, TheOpeningBookFollowsTheShippedOne) {
    // Written here and not in SetUp, since the test of a new folder counts exactly two files.
    Write(shipped + "/wedgora.book", "board 8X15\nrefute a:1:1:6 b:1:5:5\n");
    const std::string folder = base + "/p";
    fs::create_directories(folder);
    Write(folder + "/wedgora.book", "board 8X15\nfirst a:1:1:6\n");
    Write(folder + "/6X10.SOL", "");
    std::string error, warning;
    ASSERT_TRUE(SeedPlayerFolder(folder, shipped, &error, &warning)) << error;
    EXPECT_EQ(warning, "");
    EXPECT_EQ(Read(folder + "/wedgora.book"), "board 8X15\nrefute a:1:1:6 b:1:5:5\n");
    EXPECT_EQ(Read(folder + "/6X10.SOL"), "");
    int entries = 0;
    for (const auto& e : fs::directory_iterator(folder)) entries += e.is_regular_file();
    // The book, the player's 6X10.SOL and the 5X12.SOL that was missing and got copied make three.
    EXPECT_EQ(entries, 3) << "no temporary copy is left behind";

    // A link in its place is the player's doing, and stays.
    fs::remove(folder + "/wedgora.book");
    Write(base + "/my.book", "mine");
    // The link leads to a real file, so both replacing the link and writing through it would be
    // seen.
    fs::create_symlink(base + "/my.book", folder + "/wedgora.book");
    ASSERT_TRUE(SeedPlayerFolder(folder, shipped, &error, &warning)) << error;
    EXPECT_TRUE(fs::is_symlink(folder + "/wedgora.book"));
    EXPECT_EQ(Read(base + "/my.book"), "mine");
}

TEST_F(Seeding, AFolderThatCannotBeMadeIsAnError) {
    Write(base + "/plain", "x");
    std::string error, warning;
    EXPECT_FALSE(SeedPlayerFolder(base + "/plain", shipped, &error, &warning));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
    error.clear();
    // The parent is a plain file, so creating the folder fails whatever rights the test runs with.
    EXPECT_FALSE(SeedPlayerFolder(base + "/plain/sub", shipped, &error, &warning));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

TEST_F(Seeding, AnUnreadableShippedFileIsSkippedWithAWarning) {
    fs::remove(shipped + "/5X12.SOL");
    fs::create_directories(shipped + "/5X12.SOL");  // unreadable as a file, even for root
    const std::string folder = base + "/p";
    std::string error, warning;
    // One bad file does not fail the call: it is named in the warning and the other file is still
    // copied.
    ASSERT_TRUE(SeedPlayerFolder(folder, shipped, &error, &warning)) << error;
    EXPECT_NE(warning.find("5X12.SOL"), std::string::npos) << warning;
    EXPECT_FALSE(fs::exists(folder + "/5X12.SOL"));
    EXPECT_EQ(Read(folder + "/6X10.SOL"), std::string(38, 'a'));
}

TEST_F(Seeding, TheShippedFolderLiesBesideTheGamesFolder) {
    fs::create_directories(base + "/games");
    // Comparing canonical paths accepts an answer spelled with dots or links. No program exists at
    // games/tessra, so the path alone has to be enough.
    EXPECT_EQ(fs::canonical(ShippedFolderOf(base + "/games/tessra")), fs::canonical(shipped));
    EXPECT_EQ(ShippedFolderOf(base + "/elsewhere/deeper/tessra"), "") << "a build has none";
    EXPECT_EQ(ShippedFolderOf("tessra"), "");
    EXPECT_EQ(ShippedFolder(), "") << "the test program runs from its build";
}

// The environment as the XDG rules read it.
struct Env {
    // The value is copied because a later setenv may invalidate what getenv returned. The name is
    // kept as a bare pointer and has to outlive the object, as a literal does.
    explicit Env(const char* name) : name(name) {
        const char* v = std::getenv(name);
        had = v != nullptr;
        if (v) old = v;
    }
    ~Env() { had ? setenv(name, old.c_str(), 1) : unsetenv(name); }
    const char* name;
    // Tells an unset variable from one set to nothing, which the destructor restores differently.
    bool had;
    std::string old;
};

TEST(PlayerFolder, FollowsXdgDataHomeThenHome) {
    // Both are saved before the first setenv, or the test's own values would be restored.
    Env data("XDG_DATA_HOME"), home("HOME");
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(DefaultPlayerFolder(), "/srv/data/tessra");
    setenv("XDG_DATA_HOME", "relative/data", 1);  // to be ignored
    EXPECT_EQ(DefaultPlayerFolder(), "/home/player/.local/share/tessra");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(DefaultPlayerFolder(), "/home/player/.local/share/tessra");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultPlayerFolder(), "/home/player/.local/share/tessra");
}

}  // namespace
}  // namespace tessra
