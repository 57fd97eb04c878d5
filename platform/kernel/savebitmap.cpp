/*
 * Builds a complete BMP file in memory from a bitmap's pixels and hands it to the user-file writer
 * in one call. The headers go out field by field through two little-endian helpers, followed by
 * the pixel rows. Nothing is written until the whole image has been assembled.
 */
#include "platform/kernel/savebitmap.h"

#include "platform/win/userfile.h"

#include <cstdint>
#include <vector>

namespace
{
// Low byte first, as BMP requires, whatever the byte order of the machine.
void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
} // namespace

int SaveBitmapToFile(HBITMAP bitmap, LPCWSTR path)
{
    if (!bitmap || !path || !*path)
        return 0;
    int stride = 0, width = 0, height = 0;
    BYTE* pixels = zwin::BitmapPixels(bitmap, &stride, &width, &height);
    if (!pixels || width <= 0 || height <= 0)
        return 0;

    // For a width of 5, 15 colour bytes plus 3 is 18, and clearing the low two bits gives 16, so
    // one byte of padding follows.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u; // rows padded to 4 bytes
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageBytes);
    put32(out, 0);
    // Pixels start after the 14-byte file header and the 40-byte info header.
    put32(out, 54);
    // BITMAPINFOHEADER: positive height = bottom-up rows
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // BI_RGB
    put32(out, imageBytes);
    put32(out, 3780); // 96 dpi
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    for (int y = height - 1; y >= 0; --y)
    {
        // Source rows are found by the stride, not by the width. Each source pixel takes four
        // bytes, of which the fourth is dropped.
        const BYTE* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x)
        {
            out.push_back(row[4 * x]);     // blue
            out.push_back(row[4 * x + 1]); // green
            out.push_back(row[4 * x + 2]); // red
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }

    // A picture that cannot be written whole leaves the file that was there.
    return WriteUserFileW(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size())) ? 1
                                                                                                         : 0;
}
