// Colours of entities and layers: an index of the 256-colour palette
// (0 ByBlock, 1-255, 256 ByLayer) or a true colour given as red, green
// and blue.
#pragma once

#include <cstdint>

// The colour methods, by the values the host gives them.
struct AcCmEntityColor
{
    enum ColorMethod
    {
        kByLayer = 0xC0,
        kByBlock = 0xC1,
        kByColor = 0xC2, // a true colour (RGB)
        kByACI = 0xC3,   // an index 1-255
        kByPen = 0xC4,
        kForeground = 0xC5,
        kByDgnIndex = 0xC7,
        kNone = 0xC8,
    };
};

class AcCmColor
{
public:
    // ByLayer, as a new entity is.
    AcCmColor() = default;

    AcCmEntityColor::ColorMethod colorMethod() const { return m_method; }

    bool isByLayer() const { return m_method == AcCmEntityColor::kByLayer; }
    bool isByBlock() const { return m_method == AcCmEntityColor::kByBlock; }
    bool isByACI() const { return m_method == AcCmEntityColor::kByACI; }
    bool isByColor() const { return m_method == AcCmEntityColor::kByColor; }
    bool isForeground() const { return m_method == AcCmEntityColor::kForeground; }
    bool isNone() const { return m_method == AcCmEntityColor::kNone; }
    void setByLayer() { m_method = AcCmEntityColor::kByLayer; }
    void setByBlock() { m_method = AcCmEntityColor::kByBlock; }
    void setForeground() { m_method = AcCmEntityColor::kForeground; }
    void setNone() { m_method = AcCmEntityColor::kNone; }

    // 0 ByBlock, 1-255, 256 ByLayer; a true colour answers its nearest index.
    int colorIndex() const;
    // 0, 1-255 and 256 are accepted (0 and 256 switch to ByBlock and
    // ByLayer); anything else is refused and leaves the colour alone.
    bool setColorIndex(int index);

    // A true colour. The components of an index colour are those of the
    // standard palette; ByLayer and ByBlock answer white.
    void setRGB(uint8_t red, uint8_t green, uint8_t blue);
    // 0xRRGGBB.
    void setRGB(uint32_t rgb) { setRGB(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)); }
    uint8_t red() const { return uint8_t(rgb() >> 16); }
    uint8_t green() const { return uint8_t(rgb() >> 8); }
    uint8_t blue() const { return uint8_t(rgb()); }
    uint32_t rgb() const;

    // The packed form (method in the high byte, then the index or RGB), as
    // a colour is kept in a 32-bit value.
    uint32_t color() const;
    bool setColor(uint32_t packed);

    bool operator==(const AcCmColor& o) const;
    bool operator!=(const AcCmColor& o) const { return !(*this == o); }

    static AcCmColor byLayer() { return AcCmColor(); }
    static AcCmColor byBlock();
    static AcCmColor fromIndex(int index);
    static AcCmColor fromRGB(uint8_t red, uint8_t green, uint8_t blue);

private:
    AcCmEntityColor::ColorMethod m_method = AcCmEntityColor::kByLayer;
    int m_index = 256;  // meaningful for kByACI
    uint32_t m_rgb = 0; // meaningful for kByColor
};

namespace zhost
{
// The standard palette: 0xRRGGBB of an index 1-255; 0 and 256 (and
// anything out of range) answer white.
uint32_t aciToRgb(int index);
// The palette index 1-255 nearest to a colour (the grey 7 for white).
int rgbToAci(uint8_t red, uint8_t green, uint8_t blue);
} // namespace zhost
