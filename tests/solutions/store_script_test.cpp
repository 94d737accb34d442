// Finished boards stored through the real program: Alt+A on an empty board,
// the question, and the look-up in a file that an earlier run left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "../../tools/solgen.h"
#include "support/run_script.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;
using testing::RunScript;

// The first 6X10 solution in standard order, as it lies in the file.
std::string FirstRecord() {
    const unsigned char rec[38] = {'a', 1, 42, 'b', 1, 33, 'c', 1, 45, 'd', 2, 59, 'e', 3, 94,
                                   'r', 2, 65, 'g', 4, 52, 't', 2, 56, 'u', 2, 63, 'j', 3, 91,
                                   'w', 4, 83, 'x', 1, 47, 0x0D, 0x0A};
    return std::string(reinterpret_cast<const char*>(rec), 38);
}

bool HasTones(const std::vector<testing::Tone>& tones, const std::vector<unsigned>& run) {
    for (std::size_t k = 0; k + run.size() <= tones.size(); ++k) {
        bool all = true;
        for (std::size_t j = 0; j < run.size() && all; ++j) all = tones[k + j].hz == run[j];
        if (all) return true;
    }
    return false;
}

TEST(StoreScript, FirstSolutionIsStoredAsRecordZeroAndKnownNextTime) {
    const auto first = RunScript("<Alt+A> <dump:asked> y <dump:end>");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.ScreenLine("asked", 403), "Store this new solution? \"Y\"es or \"N\"o");
    EXPECT_EQ(first.ScreenLine("end", 403), "New solution stored");
    EXPECT_EQ(first.File("6X10.SOL"), FirstRecord());
    EXPECT_TRUE(HasTones(first.tones, {700, 1100, 1700, 0}));
    EXPECT_EQ(first.Value("end", "inAuto"), "0");

    testing::RunOptions again;
    again.files = {{"6X10.SOL", first.File("6X10.SOL")}};
    const auto second = RunScript("<Alt+A> <dump:end>", again);
    ASSERT_EQ(second.status, 0) << second.output;
    const std::string line = second.ScreenLine("end", 403);
    EXPECT_EQ(line.rfind("Known Solution", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 2), " 0") << line;
    EXPECT_EQ(second.File("6X10.SOL"), FirstRecord());
    EXPECT_TRUE(HasTones(second.tones, {2000, 1700, 0}));
    EXPECT_FALSE(HasTones(second.tones, {700, 1100, 1700}));
}

TEST(StoreScript, ContinuousModeStoresEverySolutionUnasked) {
    // The search never stops by itself here: after 20 virtual seconds the
    // script is over and the run ends at the search's next poll, as when the
    // window is closed; the clock's limit is not needed.
    testing::RunOptions options;
    options.limit = 30;
    const auto run = RunScript("W <F12> <Alt+A> <wait:20>", options);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string file = run.File("6X10.SOL");
    ASSERT_EQ(file.size() % 38, 0u);
    ASSERT_GE(file.size(), 2u * 38);
    EXPECT_EQ(file.substr(0, 38), FirstRecord());
    std::set<std::string> records;
    for (std::size_t at = 0; at < file.size(); at += 38) {
        const std::string rec = file.substr(at, 38);
        char map[8][20];
        EXPECT_TRUE(solgen::StampRecord(reinterpret_cast<const unsigned char*>(rec.data()), 6, 10, map))
            << "record " << at / 38;
        EXPECT_EQ(rec.substr(36), "\r\n");
        EXPECT_TRUE(records.insert(rec).second) << "record " << at / 38 << " twice";
    }
    EXPECT_FALSE(HasTones(run.tones, {700, 1100, 1700}));
}

TEST(StoreScript, RefusalLeavesAnEmptyFileAndAClearLine) {
    const auto run = RunScript("<Alt+A> n <dump:end>");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(run.HasFile("6X10.SOL"));
    EXPECT_EQ(run.File("6X10.SOL"), "");
    EXPECT_EQ(run.ScreenLine("end", 403), "");
}

TEST(StoreScript, ShippedFileKnowsTheFirstSolutionAsNumberZero) {
    std::ifstream in(std::string(TESSRA_SOURCE_DIR) + "/data/6X10.SOL", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(shipped.size(), 88882u);
    testing::RunOptions options;
    options.files = {{"6X10.SOL", shipped}};
    const auto run = RunScript("<Alt+A> <dump:end>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string line = run.ScreenLine("end", 403);
    EXPECT_EQ(line.substr(line.size() - 2), " 0") << line;
    EXPECT_EQ(run.File("6X10.SOL"), shipped);
}

TEST(StoreScript, UnopenableFileIsReported) {
    // A directory in the way: not even root may open it for writing.
    const fs::path dir = fs::temp_directory_path() / ("tessra-unopenable-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "6X10.SOL");
    testing::RunOptions options;
    options.dir = dir.string();
    const auto run = RunScript("<Alt+A> <dump:end>", options);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.ScreenLine("end", 403), "Cannot open [6X10].SOL file");
    EXPECT_TRUE(fs::is_directory(dir / "6X10.SOL"));
    EXPECT_TRUE(fs::is_empty(dir / "6X10.SOL"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tessra
