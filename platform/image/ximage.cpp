/*
 * Reads BMP and JPEG files into one buffer of RGB bytes, top row first, and writes that buffer out
 * again as JPEG. The reading constructor loads the whole file into memory and hands the bytes to a
 * decoder, which replaces the pixels, size and format only once its input has been decoded in
 * full. Saving runs the other way: the image is compressed in memory first and reaches the file
 * writer only when that has worked, so a failed compression never touches the file.
 */
#include "platform/image/ximage.h"

#include "platform/image/jpegdecode.h"

#include "platform/win/crt.h"
#include "platform/win/userfile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>

namespace
{
// Larger images are refused: a damaged header can claim any size.
constexpr long kMaxPixels = 64L * 1024 * 1024;

// Reads n bytes from offset at as an unsigned number, low byte first: the bytes 36 00 00 00 give
// 54. The range is not checked here, so the caller must know that at + n lies within the string.
uint32_t le(const std::string& b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

bool readFile(const wchar_t* path, std::string& out)
{
    FILE* f = path ? _wfopen(path, L"rb") : nullptr;
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // has to be asked before the file is closed.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

uint32_t recognise(const std::string& b)
{
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M')
        return CXIMAGE_FORMAT_BMP;
    // Plain char may be signed, and 0xFF would then compare as -1, so the bytes are cast before
    // the test.
    if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8)
        return CXIMAGE_FORMAT_JPG;
    return CXIMAGE_FORMAT_UNKNOWN;
}

using zimage::detail::JpegError;
using zimage::detail::jpegFail;
using zimage::detail::jpegQuiet;
} // namespace

CxImage::CxImage(const wchar_t* fileName, uint32_t imageType)
{
    std::string bytes;
    if (!readFile(fileName, bytes))
    {
        m_error = "the file cannot be read";
        return;
    }
    uint32_t first = imageType;
    auto decode = [&](uint32_t type)
    {
        return (type == CXIMAGE_FORMAT_BMP && DecodeBmp(bytes)) ||
               (type == CXIMAGE_FORMAT_JPG && DecodeJpeg(bytes));
    };
    // The second attempt covers a file whose content differs from the given format. A JPEG passed
    // as BMP fails the signature test in DecodeBmp, is recognised by its first bytes and then goes
    // to DecodeJpeg. An unknown format matches neither decoder and gives false.
    if (!decode(first) && !decode(recognise(bytes)))
        m_error = "the file is no image that can be read";
}

uint32_t CxImage::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    // Widening y first makes the whole index size_t. In an image 10 wide, pixel (2, 1) starts at
    // byte (10 + 2) * 3 = 36.
    const unsigned char* p = &m_rgb[(static_cast<size_t>(y) * m_width + x) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

void CxImage::SetJpegQualityF(float quality)
{
    m_quality = quality <= 0 ? 0.0f : quality > 100 ? 100.0f : quality;
}

bool CxImage::DecodeBmp(const std::string& b)
{
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the fixed offsets read
    // below all exist.
    if (b.size() < 54 || recognise(b) != CXIMAGE_FORMAT_BMP)
        return false;
    const uint32_t dataAt = le(b, 10, 4);
    const uint32_t headerSize = le(b, 14, 4);
    if (headerSize < 40)
        return false;
    const int32_t w = static_cast<int32_t>(le(b, 18, 4));
    int32_t h = static_cast<int32_t>(le(b, 22, 4));
    const int bits = static_cast<int>(le(b, 28, 2));
    const uint32_t compression = le(b, 30, 4);
    // INT32_MIN is refused because it has no positive counterpart to negate to. Compression 0
    // means plain, uncompressed rows.
    if (w <= 0 || h == 0 || h == INT32_MIN || (bits != 24 && bits != 32) || compression != 0)
        return false;
    const bool bottomUp = h > 0;
    if (h < 0)
        h = -h;
    if (static_cast<long>(w) * h > kMaxPixels)
        return false;
    // BMP rows are padded to a multiple of four bytes: 5 pixels at 24 bits take 15 bytes, stored
    // as 16.
    const size_t stride = ((static_cast<size_t>(w) * bits / 8) + 3) & ~size_t(3);
    // The first test keeps the subtraction from wrapping, and dividing by the stride avoids a
    // product that could overflow.
    if (dataAt > b.size() || (b.size() - dataAt) / stride < static_cast<size_t>(h))
        return false;
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
    {
        // A positive height means the bottom row is stored first: with h = 3, output row 0 comes
        // from stored row 2.
        const size_t row = dataAt + stride * static_cast<size_t>(bottomUp ? h - 1 - y : y);
        for (int x = 0; x < w; ++x)
        {
            const auto* px =
                reinterpret_cast<const unsigned char*>(&b[row + static_cast<size_t>(x) * (bits / 8)]);
            unsigned char* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // BMP stores blue, green, red; the fourth byte of a 32-bit pixel is skipped.
            out[0] = px[2];
            out[1] = px[1];
            out[2] = px[0];
        }
    }
    m_width = w;
    m_height = h;
    m_rgb = std::move(rgb);
    m_type = CXIMAGE_FORMAT_BMP;
    return true;
}

bool CxImage::DecodeJpeg(const std::string& bytes)
{
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    if (!zimage::DecodeJpegRgb(bytes, kMaxPixels, w, h, rgb))
        return false;
    m_rgb = std::move(rgb);
    m_width = w;
    m_height = h;
    m_type = CXIMAGE_FORMAT_JPG;
    return true;
}

bool CxImage::EncodeJpeg(std::string& out) const
{
    if (!IsValid())
        return false;
    jpeg_compress_struct info;
    JpegError err;
    // The default error_exit of libjpeg ends the process. With jpegFail in its place, a failure
    // comes back through the setjmp below.
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    unsigned char* volatile buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    unsigned char* mem = nullptr;
    // Given a null pointer, the library allocates the buffer itself and may replace it as it
    // grows, so mem and size are final only after jpeg_finish_compress. Freeing it is left to the
    // caller.
    jpeg_mem_dest(&info, &mem, &size);
    info.image_width = static_cast<JDIMENSION>(m_width);
    info.image_height = static_cast<JDIMENSION>(m_height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above and include a quality of their own, so the
    // quality has to follow them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, static_cast<int>(m_quality + 0.5f), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row =
            const_cast<unsigned char*>(&m_rgb[static_cast<size_t>(info.next_scanline) * m_width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    buffer = mem;
    out.assign(reinterpret_cast<const char*>(mem), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

bool CxImage::Save(const wchar_t* fileName, uint32_t imageType)
{
    std::string bytes;
    // The tests run from left to right, so nothing is compressed for a null name or another
    // format.
    if (!fileName || imageType != CXIMAGE_FORMAT_JPG || !EncodeJpeg(bytes))
    {
        m_error = "the image cannot be encoded as JPEG";
        return false;
    }
    if (!WriteUserFileW(fileName, bytes))
    {
        m_error = "the file cannot be written";
        return false;
    }
    return true;
}
