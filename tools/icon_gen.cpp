// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop icon, drawn from the game's own pieces and palette: a 5x5
// square tiled by five pentominoes, as PNGs of the usual sizes and an SVG.
//   tessra-icon DIR SIZE...   writes DIR/tessra-SIZE.png and DIR/tessra.svg
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/pieces.h"
#include "platform/graphics.h"
#include "platform/internal.h"
#include "shell/startup.h"

namespace {

using namespace tessra;

constexpr int kSide = 5;

char tiling[kSide][kSide];  // piece letter of each cell

bool Fits(char letter, int rot, int r0, int c0, int cells[5][2]) {
    const Offset* s = kShape[letter - 'a'][rot - 1];
    // The piece's first cell in reading order goes on (r0, c0).
    int fr = 99, fc = 99;
    for (int i = 0; i < 5; ++i)
        if (s[i].dr < fr || (s[i].dr == fr && s[i].dc < fc)) fr = s[i].dr, fc = s[i].dc;
    for (int i = 0; i < 5; ++i) {
        const int r = r0 + s[i].dr - fr, c = c0 + s[i].dc - fc;
        if (r < 0 || c < 0 || r >= kSide || c >= kSide || tiling[r][c] != '.') return false;
        cells[i][0] = r;
        cells[i][1] = c;
    }
    return true;
}

// The first tiling in the order of the game's letters, sides and rotations
// that holds the X: an explicit stack, as the game's own search keeps it.
bool FindTiling() {
    struct Step {
        int piece, side, rot;  // the choice being tried at this depth
        int cells[5][2];
    } stack[kSide];
    int depth = 0;
    bool used[12] = {};
    for (auto& row : tiling)
        for (char& c : row) c = '.';
    stack[0] = {0, 0, 0, {}};
    for (;;) {
        if (depth == kSide) {
            if (used[0]) return true;  // a tiling with the X
            --depth;                   // else look on, from the last piece
        }
        Step& st = stack[depth];
        if (st.rot > 0) {  // lift what this depth placed last
            for (auto& cell : st.cells) tiling[cell[0]][cell[1]] = '.';
            used[st.piece] = false;
        }
        int r0 = 0, c0 = 0;
        while (tiling[r0][c0] != '.')
            if (++c0 == kSide) c0 = 0, ++r0;
        bool placed = false;
        while (!placed && st.piece < 12) {
            if (++st.rot > 4) {
                st.rot = 0;
                if (++st.side > 1) st.side = 0, ++st.piece;
                continue;
            }
            const char letter = static_cast<char>('a' + st.piece + 12 * st.side);
            if (used[st.piece] || PieceColour(letter) == 0) continue;
            if (Fits(letter, st.rot, r0, c0, st.cells)) placed = true;
        }
        if (!placed) {
            if (depth == 0) return false;
            --depth;
            continue;
        }
        used[st.piece] = true;
        for (auto& cell : st.cells) tiling[cell[0]][cell[1]] = static_cast<char>('a' + st.piece);
        if (++depth < kSide) stack[depth] = {0, 0, 0, {}};
    }
}

struct Rect {
    double x0, y0, x1, y1;
    std::uint32_t rgb;
};

// The board in black with a thin rim, each piece in its colour, a black seam
// where two pieces meet. Units: the icon is `size` wide.
std::vector<Rect> Layout(double size, const std::uint32_t colour[12]) {
    const double margin = size * 0.03;
    const double seam = std::max(0.5, size * 0.012);
    const double cell = (size - 2 * margin - 2 * seam) / kSide;
    const double left = margin + seam;
    std::vector<Rect> rects = {{margin, margin, size - margin, size - margin, 0}};
    auto differs = [](int r, int c, int dr, int dc) {
        const int rr = r + dr, cc = c + dc;
        return rr < 0 || cc < 0 || rr >= kSide || cc >= kSide || tiling[rr][cc] != tiling[r][c];
    };
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            rects.push_back({left + c * cell + (differs(r, c, 0, -1) ? seam : 0),
                             left + r * cell + (differs(r, c, -1, 0) ? seam : 0),
                             left + (c + 1) * cell - (differs(r, c, 0, 1) ? seam : 0),
                             left + (r + 1) * cell - (differs(r, c, 1, 0) ? seam : 0),
                             colour[tiling[r][c] - 'a']});
    return rects;
}

// Later rectangles cover earlier ones; 4x4 samples a pixel.
bool WriteIconPng(const std::string& path, int size, const std::uint32_t colour[12]) {
    const std::vector<Rect> rects = Layout(size, colour);
    std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[3] = {}, covered = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double fx = x + (sx + 0.5) / 4, fy = y + (sy + 0.5) / 4;
                    const Rect* top = nullptr;
                    for (const Rect& r : rects)
                        if (fx >= r.x0 && fx < r.x1 && fy >= r.y0 && fy < r.y1) top = &r;
                    if (!top) continue;
                    covered += 1;
                    for (int k = 0; k < 3; ++k) sum[k] += (top->rgb >> (16 - 8 * k)) & 0xFF;
                }
            unsigned char* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int k = 0; k < 3; ++k) p[k] = covered ? static_cast<unsigned char>(std::lround(sum[k] / covered)) : 0;
            p[3] = static_cast<unsigned char>(std::lround(covered * 255 / 16));
        }
    return platform::WritePng(path.c_str(), size, size, px.data(), true);
}

bool WriteIconSvg(const std::string& path, const std::uint32_t colour[12]) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\"\n"
                    "     viewBox=\"0 0 256 256\" shape-rendering=\"crispEdges\">\n");
    for (const Rect& r : Layout(256, colour))
        std::fprintf(f, "  <rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"#%06X\"/>\n", r.x0, r.y0,
                     r.x1 - r.x0, r.y1 - r.y0, r.rgb);
    std::fprintf(f, "</svg>\n");
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tessra-icon DIR SIZE...\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!FindTiling()) {
        std::fprintf(stderr, "tessra-icon: no tiling of the square\n");
        return 1;
    }
    for (const PaletteEntry& p : kProgramPalette) setpalette(p.entry, p.value);
    std::uint32_t colour[12];
    for (int i = 0; i < 12; ++i) colour[i] = DisplayedRGB(PieceColour(static_cast<char>('a' + i)));
    bool ok = WriteIconSvg(dir + "/tessra.svg", colour);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const std::string path = dir + "/tessra-" + std::to_string(size) + ".png";
        ok = size > 0 && size <= 1024 && WriteIconPng(path, size, colour) && ok;
    }
    if (!ok) std::fprintf(stderr, "tessra-icon: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
