// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots decode: signature, chunk CRCs, the deflated rows, Adler-32, pixels.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/graphics.h"
#include "platform/internal.h"
#include "platform/platform_support.h"

namespace tessra {
namespace {

// Saves a drawn screen as a PNG and decodes it again with zlib and a small chunk reader, then
// compares the pixels with what the screen displays. The chunk walk checks the CRCs and gathers
// the IDAT bytes, which are inflated into rows and read as RGB triples. Lengths, CRCs and the
// closing Adler-32 are stored high byte first, which is why they are all read through one helper.
// The checksum functions are tested on fixed values first, because the decoding test relies on
// them.
std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

TEST(Checksums, KnownValues) {
    const unsigned char text[] = "123456789";
    // Length 9 leaves out the string's closing null, which would change the sum.
    EXPECT_EQ(platform::Crc32(text, 9), 0xCBF43926u);
    EXPECT_EQ(platform::Adler32(text, 9), 0x091E01DEu);
    const unsigned char wiki[] = "Wikipedia";
    EXPECT_EQ(platform::Adler32(wiki, 9), 0x11E60398u);
}

TEST(Png, ScreenshotDecodesToTheDisplayedColours) {
    platformtest::Fresh();
    // Giving colour 3 another palette entry and colour 0 another background makes the displayed
    // colours differ from the plain colour numbers, so a writer that ignored either setting would
    // fail the pixel comparison.
    setpalette(3, 36);
    setbkcolor(1);  // colour 0 shows blue
    const char solid[8] = {'\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF'};
    setfillpattern(solid, 3);
    bar(10, 20, 200, 300);
    setcolor(14);
    outtextxy(300, 400, "Tessra");

    std::filesystem::path path = std::filesystem::temp_directory_path() / "tessra-platform-shot.png";
    ASSERT_TRUE(WriteScreenPng(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are in memory by now, so the file goes before a failed check can end the test and
    // leave it behind.
    std::filesystem::remove(path);

    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(f.size(), 8u);
    ASSERT_TRUE(std::equal(signature, signature + 8, f.begin()));
    std::vector<unsigned char> idat;
    std::size_t pos = 8;
    bool sawEnd = false, sawHeader = false;
    // A chunk is 12 bytes around its data: length, type and CRC, four each. With 13 data bytes
    // IHDR starts at 8 and the next chunk at 8 + 12 + 13 = 33.
    while (pos + 12 <= f.size()) {
        std::uint32_t len = Be32(&f[pos]);
        // Must come before the reads below, since a wrong length would send them past the end of
        // the buffer.
        ASSERT_LE(pos + 12 + len, f.size());
        std::string type(f.begin() + pos + 4, f.begin() + pos + 8);
        // The CRC covers the type and the data but not the length field, hence len + 4 bytes from
        // pos + 4.
        EXPECT_EQ(platform::Crc32(&f[pos + 4], len + 4), Be32(&f[pos + 8 + len])) << type;
        const unsigned char* data = &f[pos + 8];
        if (type == "IHDR") {
            ASSERT_EQ(len, 13u);
            EXPECT_EQ(Be32(data), 640u);
            EXPECT_EQ(Be32(data + 4), 480u);
            EXPECT_EQ(data[8], 8);  // bit depth
            EXPECT_EQ(data[9], 2);  // RGB
            sawHeader = true;
        } else if (type == "IDAT") {
            // The zlib stream may be split over several IDAT chunks, so their data is joined
            // before inflating.
            idat.insert(idat.end(), data, data + len);
        } else if (type == "IEND") {
            sawEnd = true;
        }
        pos += 12 + len;
    }
    EXPECT_TRUE(sawHeader);
    EXPECT_TRUE(sawEnd);
    // Equality means that no partial chunk or stray bytes follow the last one.
    EXPECT_EQ(pos, f.size());

    // A zlib stream, deflated: a shot of flat colours is a small file.
    ASSERT_GE(idat.size(), 6u);
    // The zlib header rule: its two bytes, read as one number, are a multiple of 31, and the low
    // four bits of the first are 8 for deflate.
    EXPECT_EQ((idat[0] * 256 + idat[1]) % 31, 0);
    EXPECT_EQ(idat[0] & 0x0F, 8);
    EXPECT_LT(f.size(), 100000u) << "the rows are compressed";
    // One byte more than the 480 rows need, so a stream that is one byte too long still inflates
    // and is caught by the size check below.
    std::vector<unsigned char> raw(480u * (1 + 640 * 3) + 1);
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, idat.data(), idat.size()), Z_OK);
    raw.resize(rawSize);
    EXPECT_EQ(platform::Adler32(raw.data(), raw.size()), Be32(&idat[idat.size() - 4]));

    ASSERT_EQ(raw.size(), 480u * (1 + 640 * 3));
    // Counted rather than checked pixel by pixel, so a bad picture gives one failure and not up to
    // 307200.
    int mismatches = 0;
    for (int y = 0; y < 480; ++y) {
        const unsigned char* line = &raw[y * (1 + 640 * 3)];
        ASSERT_EQ(line[0], 0) << "filter type of row " << y;
        for (int x = 0; x < 640; ++x) {
            std::uint32_t want = DisplayedRGB(GetPixel(x, y));
            std::uint32_t got = (std::uint32_t{line[1 + 3 * x]} << 16) | (line[2 + 3 * x] << 8) | line[3 + 3 * x];
            mismatches += want != got;
        }
    }
    EXPECT_EQ(mismatches, 0);
    const unsigned char* bluePixel = &raw[0 * (1 + 640 * 3) + 1];
    EXPECT_EQ(bluePixel[2], 0xAA) << "the background rule applies to shots";
    // Pixel (50, 50) lies inside the bar drawn in colour 3. The extra 1 steps over the row's
    // filter byte.
    const unsigned char* redPixel = &raw[50 * (1 + 640 * 3) + 1 + 3 * 50];
    EXPECT_EQ(redPixel[0], 0xFF);
}

TEST(Png, AnUnwritablePathFails) {
    platformtest::Fresh();
    EXPECT_FALSE(WriteScreenPng("/nonexistent-dir/shot.png"));
}

}  // namespace
}  // namespace tessra
