// One JPEG decoder for the stand-ins that read pictures: the image class and
// the view's rendering of picture entities. Header-only, so that the host
// library can use it without linking the image library (which links the
// host). Each user links libjpeg itself.
#pragma once

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zimage
{
namespace detail
{
struct JpegError
{
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

inline void jpegFail(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

inline void jpegQuiet(j_common_ptr, int) {}
} // namespace detail

// Decodes `bytes` into rows of RGB triples, top row first. False for a
// damaged file, one that is not three-channel, or one of more than
// `maxPixels` pixels (a damaged header can claim any size).
inline bool DecodeJpegRgb(const std::string& bytes, long maxPixels, int& width, int& height,
                          std::vector<unsigned char>& rgb)
{
    jpeg_decompress_struct info;
    detail::JpegError err;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = detail::jpegFail;
    err.mgr.emit_message = detail::jpegQuiet;
    // Filled only after the jump point and read back only when the decode
    // finished; nothing with a destructor lives across the jump.
    unsigned char* volatile pixels = nullptr;
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    if (static_cast<long>(info.image_width) * static_cast<long>(info.image_height) > maxPixels)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
    pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * h * 3));
    if (!pixels || info.output_components != 3)
    {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return false;
    }
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels + static_cast<size_t>(info.output_scanline) * w * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    rgb.assign(pixels, pixels + static_cast<size_t>(w) * h * 3);
    std::free(pixels);
    width = w;
    height = h;
    return true;
}
} // namespace zimage
