// SPDX-License-Identifier: GPL-3.0-or-later
// Reading text back from the framebuffer: the 8x8 font's glyphs are matched
// column by column at any x offset, whatever their colour.
#include "platform/screen_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/graphics.h"
#include "platform/internal.h"

namespace tessra {

namespace {

// Glyph columns packed into one key: byte c holds column c, bit r row r.
std::uint64_t ColumnsKey(const unsigned char* rows) {
    // The high bit of a row byte is its leftmost pixel. A glyph whose only pixel is 0x40 in row 2
    // has c = 1 and r = 2, so its key is 4 << 8 = 0x400.
    std::uint64_t key = 0;
    for (int c = 0; c < 8; ++c) {
        unsigned col = 0;
        for (int r = 0; r < 8; ++r)
            if (rows[r] & (0x80 >> c)) col |= 1u << r;
        key |= static_cast<std::uint64_t>(col) << (8 * c);
    }
    return key;
}

// Which column patterns occur at each glyph column: most windows that are
// not text fail this before any lookup.
struct ColumnFilter {
    // Each glyph column has a set of 256 bits in four words: mask 0x41 (65) is bit 1 of word 1.
    std::uint64_t allowed[8][4] = {};
    bool Allows(int c, unsigned mask) const { return (allowed[c][mask >> 6] >> (mask & 63)) & 1; }
};

const ColumnFilter& Filter() {
    static const ColumnFilter filter = [] {
        ColumnFilter f;
        for (int code = 1; code < 256; ++code) {
            // The same codes are skipped here as in GlyphIndex, so the filter can't turn away a
            // column of an indexed glyph.
            if (!platform::HasGlyph8x8(static_cast<unsigned char>(code))) continue;
            std::uint64_t key = ColumnsKey(platform::Glyph8x8(static_cast<unsigned char>(code)));
            for (int c = 0; c < 8; ++c) {
                unsigned m = (key >> (8 * c)) & 0xFF;
                f.allowed[c][m >> 6] |= std::uint64_t{1} << (m & 63);
            }
        }
        return f;
    }();
    return filter;
}

const std::unordered_map<std::uint64_t, char>& GlyphIndex() {
    static const std::unordered_map<std::uint64_t, char> index = [] {
        std::unordered_map<std::uint64_t, char> m;
        for (int code = 1; code < 256; ++code) {
            if (!platform::HasGlyph8x8(static_cast<unsigned char>(code))) continue;
            std::uint64_t key = ColumnsKey(platform::Glyph8x8(static_cast<unsigned char>(code)));
            // Blank glyphs stay out, so a match has at least one set pixel. emplace keeps the
            // first entry, so among codes of identical shape the lowest one is reported.
            if (key != 0) m.emplace(key, static_cast<char>(code));
        }
        return m;
    }();
    return index;
}

// Decides whether a band counts as text at all: ReadScreenText drops bands whose matches are all
// outside these codes, such as punctuation alone.
bool Readable(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == 2 ||
           (u >= 0x18 && u <= 0x1B);
}

struct BandRead {
    std::string text;
    int explained = 0;  // pixels covered by matched glyphs
    int glyphs = 0;
    bool readable = false;
};

// One band of 8 glyph rows at magnification s, top at screen row y.
class Band {
public:
    // rowCounts: colour counts of each screen row, when the caller has them.
    Band(int y, int s, const int (*rowCounts)[16] = nullptr) : y_(y), s_(s) {
        const std::uint8_t* fb = FrameBuffer();
        int count[16] = {};
        for (int r = 0; r < 8 * s; ++r) {
            if (rowCounts) {
                // Bands overlap heavily when every screen row is tried as a top, so adding up
                // ready counts spares reading the same pixels again.
                for (int c = 0; c < 16; ++c) count[c] += rowCounts[y + r][c];
            } else {
                for (int x = 0; x < kScreenW; ++x) ++count[fb[(y + r) * kScreenW + x] & 15];
            }
        }
        // The commonest colour is taken as background; on a tie the lowest colour number wins.
        bg_ = static_cast<int>(std::max_element(count, count + 16) - count);
        for (int x = 0; x < kScreenW; ++x) {
            unsigned mask = 0;
            bool bad = false;
            unsigned colours = 0;
            for (int r = 0; r < 8; ++r) {
                int first = fb[(y + r * s) * kScreenW + x] & 15;
                colours |= 1u << first;
                for (int i = 1; i < s; ++i) {
                    int p = fb[(y + r * s + i) * kScreenW + x] & 15;
                    colours |= 1u << p;
                    // The s stacked pixels of one glyph row must agree on being background or not,
                    // though set ones may differ in colour. At s = 1 the loop doesn't run and no
                    // column is bad.
                    if ((p != bg_) != (first != bg_)) bad = true;
                }
                if (first != bg_) mask |= 1u << r;
            }
            mask_[x] = static_cast<std::uint8_t>(mask);
            bad_[x] = bad;
            colours_[x] = static_cast<std::uint16_t>(colours);
            withBg_[x + 1] = withBg_[x] + ((colours >> bg_) & 1);
        }
    }

    // Goes left to right, taking the best glyph at each set column and continuing after its cell,
    // so cells never overlap. The mask is indexed without checks: x0 must be at least 0 and x1
    // below kScreenW.
    BandRead Read(int x0 = 0, int x1 = kScreenW - 1) const {
        BandRead out;
        const auto& index = GlyphIndex();
        int firstX = -1, prevEnd = x0;
        int x = x0;
        while (x <= x1) {
            if (mask_[x] == 0 && !bad_[x]) {
                ++x;
                continue;
            }
            // x is the first set column of a glyph whose cell starts up to
            // seven glyph columns further left.
            int bestX = -1, bestPixels = -1;
            char bestChar = 0;
            for (int f = 0; f < 8; ++f) {
                int cell = x - f * s_;
                // Later f only move the cell further left, so once it meets the previous glyph the
                // search is over. A cell that sticks out past x1 is merely skipped, since one
                // further left may still fit.
                if (cell < prevEnd || cell < 0) break;
                if (cell + 8 * s_ - 1 > x1) continue;
                // A cell is tried from up to eight first columns: once is enough.
                if (tried_[cell] == 0) {
                    char found = 0;
                    tried_[cell] = MatchAt(cell, index, &found) ? static_cast<unsigned char>(found) : 0xFF;
                }
                if (tried_[cell] == 0xFF) continue;
                char ch = static_cast<char>(tried_[cell]);
                int pixels = 0;
                for (int c = 0; c < 8; ++c) pixels += std::popcount(static_cast<unsigned>(mask_[cell + c * s_]));
                // The glyph that accounts for the most pixels wins, and a tie keeps the rightmost
                // cell, tried first.
                if (pixels > bestPixels) {
                    bestPixels = pixels;
                    bestX = cell;
                    bestChar = ch;
                }
            }
            if (bestX < 0) {
                ++x;
                continue;
            }
            if (firstX < 0) firstX = bestX;
            // The distance from the first glyph is rounded to whole cells. At s = 1, glyphs at 10
            // and 27 give (17 + 4) / 8 = 2, so one space goes between them.
            int column = (bestX - firstX + 4 * s_) / (8 * s_);
            while (static_cast<int>(out.text.size()) < column) out.text += ' ';
            out.text += bestChar;
            // Counted in screen pixels so that both magnifications compare fairly: 10 glyph pixels
            // at s = 2 explain 40.
            out.explained += bestPixels * s_ * s_;
            ++out.glyphs;
            if (Readable(bestChar)) out.readable = true;
            prevEnd = bestX + 8 * s_;
            x = prevEnd;
        }
        return out;
    }

private:
    // Tries the cell against the band's background first, then, if it is a patch, with each of its
    // two colours as background. ch is written only on success.
    bool MatchAt(int cell, const std::unordered_map<std::uint64_t, char>& index, char* ch) const {
        if (cell + 8 * s_ > kScreenW) return false;
        // Text on a coloured patch: two colours, neither the band's own.
        bool patch = false;
        unsigned colours = 0;
        // Equal running counts at both ends mean that no column of the cell holds the band's
        // background.
        if (withBg_[cell + 8 * s_] == withBg_[cell]) {
            for (int px = cell; px < cell + 8 * s_; ++px) colours |= colours_[px];
            patch = std::popcount(colours) == 2;
        }
        std::uint64_t key = 0;
        bool clean = true;
        const ColumnFilter& filter = Filter();
        for (int c = 0; c < 8 && clean; ++c) {
            int px = cell + c * s_;
            // All s_ screen columns of one glyph column must show the same mask, or the cell is
            // off the magnified grid.
            for (int i = 0; i < s_; ++i)
                if (bad_[px + i] || mask_[px + i] != mask_[px]) clean = false;
            if (!filter.Allows(c, mask_[px])) clean = false;
            key |= static_cast<std::uint64_t>(mask_[px]) << (8 * c);
        }
        if (!clean && !patch) return false;
        if (clean) {
            auto it = index.find(key);
            if (it != index.end()) {
                *ch = it->second;
                return true;
            }
        }
        if (!patch) return false;
        // Which of the two colours is the ground isn't known, so both are tried, lower number
        // first; the wrong choice gives the inverted shape, which is seldom in the index.
        for (int back = 0; back < 16; ++back) {
            if (!(colours & (1u << back))) continue;
            std::uint64_t k = 0;
            bool ok = true;
            for (int c = 0; c < 8 && ok; ++c)
                for (int r = 0; r < 8 && ok; ++r) {
                    bool set = Set(cell + c * s_, r, back);
                    // Every pixel of the s_ by s_ block must agree with its top-left one.
                    for (int i = 0; i < s_ && ok; ++i)
                        for (int j = 0; j < s_ && ok; ++j)
                            if (PixelSet(cell + c * s_ + i, y_ + r * s_ + j, back) != set) ok = false;
                    if (set) k |= static_cast<std::uint64_t>(1u << r) << (8 * c);
                }
            if (!ok) continue;
            auto it = index.find(k);
            if (it != index.end()) {
                *ch = it->second;
                return true;
            }
        }
        return false;
    }

    // Here r counts glyph rows from the band's top; PixelSet takes screen rows.
    bool Set(int x, int r, int back) const { return PixelSet(x, y_ + r * s_, back); }
    static bool PixelSet(int x, int y, int back) { return (FrameBuffer()[y * kScreenW + x] & 15) != back; }

    int y_, s_;
    int bg_ = 0;
    std::uint8_t mask_[kScreenW];
    bool bad_[kScreenW];
    std::uint16_t colours_[kScreenW];
    int withBg_[kScreenW + 1] = {};  // columns holding the background, running count
    mutable unsigned char tried_[kScreenW] = {};  // 0 untried, 0xFF no glyph, else the glyph
};

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

std::string ReadTextLine(int y) { return ReadTextLine(y, 0, kScreenW - 1); }

std::string ReadTextLine(int y, int x0, int x1) {
    if (y < 0 || y + 8 > kScreenH) return {};
    x0 = std::max(x0, 0);
    x1 = std::min(x1, kScreenW - 1);
    // Both ends are inclusive, so a difference below 7 leaves less than one 8-pixel cell.
    if (x1 - x0 < 7) return {};
    return TrimRight(Band(y, 1).Read(x0, x1).text);
}

// Reads each possible top row at single and double size, then lets the candidates compete for the
// rows they share.
std::string ReadScreenText() {
    struct Row {
        int y, s;
        BandRead read;
    };
    // Static, and refilled by each call, so two calls must not run at once.
    static int rowCounts[kScreenH][16];
    const std::uint8_t* fb = FrameBuffer();
    for (int y = 0; y < kScreenH; ++y) {
        std::fill(rowCounts[y], rowCounts[y] + 16, 0);
        for (int x = 0; x < kScreenW; ++x) ++rowCounts[y][fb[y * kScreenW + x] & 15];
    }
    std::vector<Row> rows;
    for (int s = 1; s <= 2; ++s)
        for (int y = 0; y + 8 * s <= kScreenH; ++y) {
            bool plain = true;  // one colour throughout: nothing to read
            // Each row must be of one colour, and that colour the top row's: two flat rows of
            // different colours are not plain.
            for (int r = 0; r < 8 * s && plain; ++r)
                plain = *std::max_element(rowCounts[y + r], rowCounts[y + r] + 16) == kScreenW &&
                        rowCounts[y + r][fb[y * kScreenW]] == kScreenW;
            if (plain) continue;
            BandRead r = Band(y, s, rowCounts).Read();
            if (r.glyphs > 0 && r.readable) rows.push_back({y, s, std::move(r)});
        }
    // The true row of a line explains the most pixels; rows that overlap it
    // are the same text seen off its grid.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.read.explained > b.read.explained;
    });
    // These point into rows, which must not grow or be reordered from here on.
    std::vector<const Row*> kept;
    for (const Row& r : rows) {
        bool overlaps = false;
        // A single-size band at 100 covers rows 100 to 107, so one at 107 is dropped and one at
        // 108 can stay.
        for (const Row* k : kept)
            if (r.y < k->y + 8 * k->s && k->y < r.y + 8 * r.s) overlaps = true;
        if (!overlaps) kept.push_back(&r);
    }
    // Kept bands came by score; the output runs from top to bottom. No two share a y, as they
    // don't overlap.
    std::sort(kept.begin(), kept.end(), [](const Row* a, const Row* b) { return a->y < b->y; });
    std::string out;
    for (const Row* r : kept) {
        out += std::to_string(r->y) + ": " + TrimRight(r->read.text) + "\n";
    }
    return out;
}

}  // namespace tessra
