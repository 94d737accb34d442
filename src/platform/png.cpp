// SPDX-License-Identifier: GPL-3.0-or-later
// PNG pictures: the rows deflated by zlib. The web build has no zlib and
// writes no pictures, so there the writer only says it cannot.
#include <cstdio>
#include <vector>

#include "platform/internal.h"

#if TESSRA_HAVE_ZLIB
#include <zlib.h>
#endif

namespace tessra::platform {

#if TESSRA_HAVE_ZLIB

// Passing an earlier result as crc continues the sum over further bytes; 0 starts a new one.
std::uint32_t Crc32(const unsigned char* data, std::size_t n, std::uint32_t crc) {
    return static_cast<std::uint32_t>(crc32_z(crc, data, n));
}

std::uint32_t Adler32(const unsigned char* data, std::size_t n) {
    // An Adler-32 sum starts from 1, not 0.
    return static_cast<std::uint32_t>(adler32_z(1, data, n));
}

namespace {

// Most significant byte first, as PNG stores its integers: 640 goes out as 0, 0, 2, 128.
void Put32(std::vector<unsigned char>& v, std::uint32_t x) {
    v.push_back(static_cast<unsigned char>(x >> 24));
    v.push_back(static_cast<unsigned char>(x >> 16));
    v.push_back(static_cast<unsigned char>(x >> 8));
    v.push_back(static_cast<unsigned char>(x));
}

void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and the data but not the
    // length. An empty chunk such as IEND thus comes to 12 bytes.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

bool WritePng(const char* path, int w, int h, const unsigned char* pixels, bool alpha) {
    // Scanlines, each with filter byte 0: the game's flat colours deflate
    // well enough without a per-row filter.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * (alpha ? 4 : 3);
    // Rows are read without padding between them. A 2x2 RGB picture has 6 bytes a row, so raw
    // holds 2 * 7 = 14.
    std::vector<unsigned char> raw;
    raw.reserve(static_cast<std::size_t>(h) * (rowBytes + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    uLongf zSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(zSize);
    // zSize goes in as the buffer's capacity and comes back as the bytes used; without the resize
    // below, IDAT would end in leftover zeros.
    if (compress2(z.data(), &zSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    z.resize(zSize);

    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    Put32(ihdr, static_cast<std::uint32_t>(w));
    Put32(ihdr, static_cast<std::uint32_t>(h));
    ihdr.insert(ihdr.end(), {8, static_cast<unsigned char>(alpha ? 6 : 2), 0, 0, 0});  // 8-bit RGB(A), no interlace
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});

    // Opened only once the whole picture is in memory, so a failed compression leaves an existing
    // file as it was.
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose stands first so that it runs even after a short write; its result counts because
    // buffered bytes may fail to reach the disk only then.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

#else

// Keeps the same signature, so callers need no condition of their own and see false as for a
// failed write.
bool WritePng(const char*, int, int, const unsigned char*, bool) { return false; }

#endif

}  // namespace tessra::platform
