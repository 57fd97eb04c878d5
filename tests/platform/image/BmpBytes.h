// The bytes of an uncompressed BMP file built in a test, pixel by pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// colour(x, y) gives 0xRRGGBB, y from the top row; 24 or 32 bits a pixel,
// rows stored bottom first unless topDown.
inline std::string BmpBytes(int w, int h, int bits, bool topDown,
                            const std::function<uint32_t(int, int)>& colour)
{
    auto put = [](std::string& b, uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const size_t stride = ((static_cast<size_t>(w) * bits / 8) + 3) & ~size_t(3);
    std::string b = "BM";
    put(b, static_cast<uint32_t>(54 + stride * h), 4);
    put(b, 0, 4);
    put(b, 54, 4);
    put(b, 40, 4);
    put(b, static_cast<uint32_t>(w), 4);
    put(b, static_cast<uint32_t>(topDown ? -h : h), 4);
    put(b, 1, 2);
    put(b, static_cast<uint32_t>(bits), 2);
    for (int i = 0; i < 6; ++i)
        put(b, 0, 4);
    for (int r = 0; r < h; ++r)
    {
        const int y = topDown ? r : h - 1 - r;
        std::string row;
        for (int x = 0; x < w; ++x)
        {
            const uint32_t c = colour(x, y);
            row += static_cast<char>(c & 0xff);
            row += static_cast<char>((c >> 8) & 0xff);
            row += static_cast<char>((c >> 16) & 0xff);
            if (bits == 32)
                row += '\0';
        }
        row.resize(stride, '\0');
        b += row;
    }
    return b;
}
