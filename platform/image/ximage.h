// An image held in memory as 24-bit pixels, read from a BMP or JPEG file and
// saved as JPEG: the image class the screen capture converts its bitmap
// with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Format ids of the image files.
enum : uint32_t
{
    CXIMAGE_FORMAT_UNKNOWN = 0,
    CXIMAGE_FORMAT_BMP = 1,
    CXIMAGE_FORMAT_JPG = 3,
};

class CxImage
{
public:
    CxImage() = default;
    // Reads the file (a Windows path), trying the given format first and
    // then recognising it by its first bytes; IsValid tells whether it was
    // read.
    CxImage(const wchar_t* fileName, uint32_t imageType);
    virtual ~CxImage() = default;
    CxImage(const CxImage&) = default;
    CxImage& operator=(const CxImage&) = default;

    bool IsValid() const { return m_width > 0 && m_height > 0; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    uint32_t GetType() const { return m_type; }
    // The pixel at (x, y), y from the top row: 0xRRGGBB; 0 outside.
    uint32_t GetPixel(int x, int y) const;

    // 0 to 100; a value of 0 or less becomes 0, above 100 becomes 100.
    void SetJpegQualityF(float quality);
    float GetJpegQualityF() const { return m_quality; }

    // Writes the image in the format (JPEG only) through the safe rewrite of
    // a user's file. False for an empty image, another format or a failed
    // write (the file is then as it was).
    bool Save(const wchar_t* fileName, uint32_t imageType);

    // Decoding and encoding in memory, for tests and the file forms above.
    bool DecodeBmp(const std::string& bytes);
    bool DecodeJpeg(const std::string& bytes);
    bool EncodeJpeg(std::string& out) const;

private:
    int m_width = 0;
    int m_height = 0;
    uint32_t m_type = CXIMAGE_FORMAT_UNKNOWN;
    float m_quality = 90.0f;
    std::vector<unsigned char> m_rgb; // rows top first, 3 bytes a pixel
    std::string m_error;
};
