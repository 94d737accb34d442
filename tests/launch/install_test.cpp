// SPDX-License-Identifier: GPL-3.0-or-later
// The game as `cmake --install` lays it out under a fresh prefix: where each
// file goes, that the desktop files pass their validators, and that the
// installed game seeds the player's folder and plays there.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "model/pieces.h"
#include "platform/graphics.h"
#include "shell/startup.h"
#include "support/child.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;
using testing::ChildOptions;
using testing::ChildResult;
using testing::RunChild;

// A file that cannot be opened reads as an empty string instead of failing the test, so a caller
// that must tell a missing file from an empty one checks for existence first.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One install serves the whole suite: SetUpTestSuite runs cmake once, SetUp decides for each test
// whether it may run, and TearDownTestSuite removes the tree. Tests share that tree, so none may
// change what lies under the prefix.
struct InstallTree : ::testing::Test {
    static void SetUpTestSuite() {
        // The prefix is a usr folder inside the fresh one, so its parent is the whole fresh
        // folder, with room beside usr for a player's home. It is set before the early return
        // because the teardown dereferences it even when nothing was installed.
        prefix = new std::string(testing::FreshFolder("install") + "/usr");
        writable = access(TESSRA_BUILD_DIR, W_OK) == 0;
        if (!writable) return;
        ChildOptions install;
        install.args = {"--install", TESSRA_BUILD_DIR, "--prefix", *prefix};
        const ChildResult r = RunChild(TESSRA_CMAKE, install);
        installed = r.status == 0;
        // The output of cmake is shown here because the assertion in SetUp says only that the
        // install failed.
        if (!installed) std::fprintf(stderr, "%s%s", r.out.c_str(), r.err.c_str());
    }
    static void TearDownTestSuite() {
        fs::remove_all(fs::path(*prefix).parent_path());
        delete prefix;
    }
    // Both macros return from SetUp, and gtest then leaves the test's body out: a build folder
    // that is not writable counts as skipped, a failed install as a failure.
    void SetUp() override {
        if (!writable) GTEST_SKIP() << "cmake --install writes its manifest into the build folder, not writable here";
        ASSERT_TRUE(installed) << "cmake --install failed";
    }
    // The argument must not begin with a slash: joining an absolute path with operator/ would drop
    // the prefix and look at the real system.
    static fs::path At(const std::string& relative) { return fs::path(*prefix) / relative; }
    static std::string* prefix;
    static bool installed, writable;
};
std::string* InstallTree::prefix = nullptr;
bool InstallTree::installed = false;
bool InstallTree::writable = false;

// Reads a big-endian number, as PNG stores them: the bytes 00 00 01 00 give 256. Each char goes
// through unsigned char first, since a signed one of 0x80 or more would spread its sign over the
// higher bits. The caller makes sure that four bytes are there.
std::uint32_t Be32(const std::string& s, std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(s[at])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(s[at + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(s[at + 2])} << 8) | static_cast<unsigned char>(s[at + 3]);
}

TEST_F(InstallTree, PutsEachFileWhereDebianKeepsIt) {
    EXPECT_EQ(fs::status(At("games/tessra")).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // The loop runs over the source's data folder, so a file added there must also be installed or
    // this fails.
    for (const auto& e : fs::directory_iterator(fs::path(TESSRA_SOURCE_DIR) / "data")) {
        const fs::path shipped = At("share/games/tessra") / e.path().filename();
        ASSERT_TRUE(fs::exists(shipped)) << shipped;
        EXPECT_EQ(Read(shipped), Read(e.path())) << shipped;
    }
    EXPECT_TRUE(fs::exists(At("share/man/man6/tessra.6.gz")));
    EXPECT_TRUE(fs::exists(At("share/doc/tessra/copyright")));
    EXPECT_NE(Read(At("share/doc/tessra/copyright")).find("A. V. Hershey"), std::string::npos)
        << "the font's terms travel with its data";
    EXPECT_TRUE(fs::exists(At("share/metainfo/" TESSRA_APP_ID ".metainfo.xml")));
    EXPECT_NE(Read(At("share/icons/hicolor/scalable/apps/tessra.svg")).find("<svg"), std::string::npos);

    const std::string desktop = Read(At("share/applications/" TESSRA_APP_ID ".desktop"));
    // The newlines around each key pin it to a whole line, so that TryExec=tessra would not pass
    // for Exec=tessra. The group header has none before it because it may open the file.
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=tessra\n", "\nIcon=tessra\n",
                             "\nCategories=Game;LogicGame;\n", "\nTerminal=false\n"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;

    // Each icon is a PNG of the size its folder names.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string dim = std::to_string(size);
        const std::string png = Read(At("share/icons/hicolor/" + dim + "x" + dim + "/apps/tessra.png"));
        // The 8 bytes of signature, 4 of length and 4 of chunk type put the width at byte 16 and
        // the height at byte 20, so 24 bytes must be there before either is read.
        ASSERT_GT(png.size(), 24u) << dim;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        EXPECT_EQ(Be32(png, 16), static_cast<std::uint32_t>(size));
        EXPECT_EQ(Be32(png, 20), static_cast<std::uint32_t>(size));
    }
}

// The largest icon decoded: five pieces of the game, each in its colour in
// the game's palette, on the black of the board.
TEST_F(InstallTree, TheIconIsFivePiecesInTheGamesColours) {
    const std::string png = Read(At("share/icons/hicolor/256x256/apps/tessra.png"));
    // The signature takes 8 bytes and the IHDR chunk 25, which makes 33; byte 25 of the file,
    // inside that chunk, is the colour type.
    ASSERT_GT(png.size(), 33u);
    ASSERT_EQ(png[25], 6) << "RGBA";
    std::string idat;
    // A chunk is a length, a type, its data and a checksum, hence 12 bytes besides the data: IHDR
    // at 8 with 13 bytes leads to the next chunk at 33. The data of all IDAT chunks form a single
    // zlib stream, so they are joined before being inflated.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t len = Be32(png, at);
        if (png.compare(at + 4, 4, "IDAT") == 0) idat += png.substr(at + 8, len);
        at += 12 + len;
    }
    // Each row has one filter byte before its 256 pixels of 4 bytes, 262400 bytes in all. Asking
    // below for exactly that size confirms the layout that the pixel arithmetic relies on.
    std::vector<unsigned char> raw(256 * (1 + 256 * 4));
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()), Z_OK);
    ASSERT_EQ(size, raw.size());

    std::map<std::uint32_t, int> area;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The filter byte is stepped over and not applied, so the colours hold for rows stored
            // with filter type 0.
            const unsigned char* p = &raw[y * (1 + 256 * 4) + 1 + 4 * x];
            if (p[3] == 255) ++area[(std::uint32_t{p[0]} << 16) | (p[1] << 8) | p[2]];
        }
    // The palette is loaded before any piece colour is asked for, so that the set holds the
    // colours the game shows.
    for (const PaletteEntry& p : kProgramPalette) setpalette(p.entry, p.value);
    std::set<std::uint32_t> pieceColours;
    for (char letter = 'a'; letter <= 'l'; ++letter) pieceColours.insert(DisplayedRGB(PieceColour(letter)));
    int pieces = 0;
    for (const auto& [rgb, pixels] : area) {
        // Five cells of 40 by 40 pixels are 8000, and five of 48 by 48 are 11520. A piece's colour
        // must fall between the two, so two pieces of one colour, at least 16000 pixels, would
        // fail the upper bound.
        if (pixels < 5 * 40 * 40) continue;  // the blend at a seam's edge
        if (rgb == 0) continue;              // the board and the seams
        EXPECT_TRUE(pieceColours.count(rgb)) << std::hex << rgb;
        EXPECT_LT(pixels, 5 * 48 * 48) << "one piece of five cells";
        ++pieces;
    }
    EXPECT_EQ(pieces, 5);
    EXPECT_GT(area[0], 256 * 256 / 20) << "black board and seams";
}

bool Have(const char* tool) {
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (access((std::string(dir) + tool).c_str(), X_OK) == 0) return true;
    return false;
}

TEST_F(InstallTree, DesktopFilesPassTheirValidators) {
    if (!Have("appstreamcli") || !Have("desktop-file-validate"))
        GTEST_SKIP() << "needs appstreamcli (appstream) and desktop-file-validate (desktop-file-utils)";
    const ChildResult meta = RunChild("/usr/bin/appstreamcli",
        {{"validate", "--no-net", At("share/metainfo/" TESSRA_APP_ID ".metainfo.xml").string()}, {}, {}, ""});
    EXPECT_EQ(meta.status, 0) << meta.out << meta.err;
    const ChildResult desktop = RunChild("/usr/bin/desktop-file-validate",
        {{At("share/applications/" TESSRA_APP_ID ".desktop").string()}, {}, {}, ""});
    EXPECT_EQ(desktop.status, 0) << desktop.out << desktop.err;
    // A validator may print a hint and still exit with 0, so silence is asked for as well.
    EXPECT_EQ(desktop.out + desktop.err, "");
}

// HOME points into the test's own folder and XDG_DATA_HOME is taken away, so the game falls back
// to .local/share under that home and the real player's files stay out of it.
ChildOptions InstalledRun(const std::string& home, std::vector<std::string> args = {}) {
    ChildOptions o;
    o.args = std::move(args);
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "SDL_VIDEODRIVER"};
    o.set = {{"HOME", home}};
    // A graphics card could be opened by the console's own driver: Wayland has nothing.
    if (fs::exists("/dev/dri")) o.set.push_back({"SDL_VIDEODRIVER", "wayland"});
    return o;
}

// The game's folder at the moment, read from outside.
std::string FolderOf(pid_t pid) {
    // With an error code, a process that has gone gives an empty string instead of an exception,
    // and the polling loop simply tries again.
    std::error_code ec;
    const fs::path cwd = fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", ec);
    return ec ? "" : cwd.string();
}

TEST_F(InstallTree, TheInstalledGameSeedsThePlayersFolderAndPlaysThere) {
    const std::string home = fs::path(*prefix).parent_path().string() + "/home";
    const std::string folder = home + "/.local/share/tessra";
    fs::create_directories(home);

    // Without a display: seeded all the same, then the graphics error alone.
    const ChildResult first = RunChild(At("games/tessra").string(), InstalledRun(home));
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(first.out.rfind("Graphics error: \n ", 0), 0u) << first.out;
    EXPECT_EQ(first.err, "");
    for (const auto& e : fs::directory_iterator(At("share/games/tessra")))
        EXPECT_EQ(Read(fs::path(folder) / e.path().filename()), Read(e.path())) << e.path();

    // The player's own files stay as they are on the next start.
    std::ofstream(folder + "/6X10.SOL", std::ios::binary) << "mine";
    fs::remove(folder + "/5X12.SOL");
    RunChild(At("games/tessra").string(), InstalledRun(home));
    EXPECT_EQ(Read(folder + "/6X10.SOL"), "mine");
    EXPECT_EQ(Read(folder + "/5X12.SOL"), Read(At("share/games/tessra/5X12.SOL"))) << "a deleted one comes back";

    // With a (hidden) display the game runs in that folder, wherever it was started.
    ChildOptions o = InstalledRun(home);
    // The Wayland entry that InstalledRun may have added goes first, so that the list names one
    // video driver only.
    std::erase_if(o.set, [](const auto& v) { return v.first == "SDL_VIDEODRIVER"; });
    o.set.push_back({"SDL_VIDEODRIVER", "offscreen"});
    o.set.push_back({"SDL_AUDIODRIVER", "dummy"});
    // Starting in the root folder means that the folder seen later can only come from the game's
    // own change of directory.
    o.dir = "/";
    const pid_t pid = testing::StartChild(At("games/tessra").string(), o);
    ASSERT_GT(pid, 0);
    std::string seen;
    // Waits at most 250 times 20 ms, five seconds, and stops as soon as the folder matches.
    for (int i = 0; i < 250 && seen != folder; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        seen = FolderOf(pid);
    }
    testing::StopChild(pid);
    EXPECT_EQ(seen, folder);

    // --data-dir picks another folder, seeded the same way; XDG_DATA_HOME too.
    const std::string other = home + "/elsewhere";
    RunChild(At("games/tessra").string(), InstalledRun(home, {"--data-dir", other}));
    EXPECT_EQ(Read(other + "/6X10.SOL"), Read(At("share/games/tessra/6X10.SOL")));
    ChildOptions xdg = InstalledRun(home);
    // The variable is in both the unset and the set list here, so the test needs the set list to
    // win. The game adds its own tessra folder below this one, while --data-dir is used as given.
    xdg.set.push_back({"XDG_DATA_HOME", home + "/xdg"});
    RunChild(At("games/tessra").string(), xdg);
    EXPECT_TRUE(fs::exists(home + "/xdg/tessra/6X10.SOL"));
}

// The book is found from where the program lies, not from the build that
// made it: a program copied into the installed tree's games folder and
// started in an empty folder opens from the tree's own book (nothing else
// is there to find), and the installed game holds neither the source's nor
// the build's folder.
TEST_F(InstallTree, AnInstalledProgramFindsTheShippedBookBesideItself) {
    const std::string runner = At("games/tessra-headless").string();
    fs::copy_file(TESSRA_HEADLESS_BIN, runner, fs::copy_options::overwrite_existing);
    const std::string dir = testing::FreshFolder("installed-book");
    std::ofstream(dir + "/script.keys") << "<ext:0x56> A N N <Enter> 4 <Enter> K <dump:after>\n";
    ChildOptions o;
    o.args = {dir + "/script.keys", "--out", dir};
    o.dir = dir;
    const ChildResult run = RunChild(runner, o, 120);
    fs::remove(runner);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(fs::exists(dir + "/wedgora.book"));
    const std::string dump = Read(dir + "/after.txt");
    EXPECT_NE(dump.find("\nprogA h:1:3:4"), std::string::npos) << "the book's proven first move\n" << dump;

    // (A build with debugging information or sanitizers names its sources
    // for them; the package's own check looks at the stripped game.)
#ifndef __SANITIZE_ADDRESS__
    if (std::string(TESSRA_BUILD_TYPE) == "Release") {
        const std::string game = Read(At("games/tessra"));
        EXPECT_EQ(game.find(TESSRA_SOURCE_DIR "/"), std::string::npos) << "the source's folder is in the game";
        EXPECT_EQ(game.find(TESSRA_BUILD_DIR "/"), std::string::npos) << "the build's folder is in the game";
    }
#endif
}

}  // namespace
}  // namespace tessra
