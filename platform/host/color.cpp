/*
 * Converts between colour indexes and 24-bit RGB through one palette of 256 entries, and builds
 * AcCmColor on top of it. The method of a colour decides which stored value counts: m_index for
 * kByACI, m_rgb for kByColor, neither for the rest. Readers therefore look at the method first,
 * and a value left over from an earlier method does no harm.
 */
#include "platform/host/color.h"

#include <array>

namespace
{
// The palette: nine named colours, then 24 hues in steps of 15 degrees,
// each at five brightness levels, full and half saturated, then six greys.
std::array<uint32_t, 256> buildPalette()
{
    std::array<uint32_t, 256> p{};
    const uint32_t named[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                0x0000FF, 0xFF00FF, 0xFFFFFF, 0x414141, 0x808080};
    for (int i = 0; i < 10; ++i)
        p[i] = named[i];
    const double levels[5] = {255, 204, 153, 127, 76};
    for (int i = 10; i < 250; ++i)
    {
        // The tens digits give the hue and the last digit the shade. Index 35 has hue 30, level
        // 153 and half saturation, which comes out as RGB 153, 115, 77.
        double hue = (i / 10 - 1) * 15.0;
        int sub = i % 10;
        double v = levels[sub / 2];
        double s = (sub % 2) ? 0.5 : 1.0;
        // HSV to RGB.
        double h = hue / 60.0;
        // The largest hue is 345, so h stays below 6 and the sector runs from 0 to 5; default
        // below is sector 5.
        int sector = static_cast<int>(h) % 6;
        double f = h - static_cast<int>(h);
        // The lowest channel, the one falling across the sector and the one rising.
        double pv = v * (1 - s), qv = v * (1 - s * f), tv = v * (1 - s * (1 - f));
        double r = 0, g = 0, b = 0;
        switch (sector)
        {
        case 0:
            r = v, g = tv, b = pv;
            break;
        case 1:
            r = qv, g = v, b = pv;
            break;
        case 2:
            r = pv, g = v, b = tv;
            break;
        case 3:
            r = pv, g = qv, b = v;
            break;
        case 4:
            r = tv, g = pv, b = v;
            break;
        default:
            r = v, g = pv, b = qv;
            break;
        }
        // Rounds to the nearest whole number: 114.75 gives 115.
        auto c = [](double x) { return static_cast<uint32_t>(x + 0.5) & 0xFF; };
        p[i] = (c(r) << 16) | (c(g) << 8) | c(b);
    }
    const uint32_t greys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
    for (int i = 0; i < 6; ++i)
        p[250 + i] = greys[i];
    return p;
}

const std::array<uint32_t, 256>& palette()
{
    static const std::array<uint32_t, 256> p = buildPalette();
    return p;
}
} // namespace

namespace zhost
{
uint32_t aciToRgb(int index)
{
    // 0 and 256 are not palette colours, so they give white like any other index outside the
    // range.
    if (index < 1 || index > 255)
        return 0xFFFFFF;
    return palette()[index];
}

int rgbToAci(uint8_t red, uint8_t green, uint8_t blue)
{
    // Finds the nearest palette entry by squared RGB distance. The strict comparison keeps the
    // lowest index among equals: white is both 7 and 255 and gives 7, pure red is both 1 and 10
    // and gives 1.
    int best = 7;
    long bestDist = -1;
    for (int i = 1; i < 256; ++i)
    {
        uint32_t c = palette()[i];
        // Signed arithmetic, since a difference may be negative.
        long dr = long((c >> 16) & 0xFF) - red, dg = long((c >> 8) & 0xFF) - green,
             db = long(c & 0xFF) - blue;
        long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist)
        {
            best = i;
            bestDist = d;
        }
    }
    return best;
}
} // namespace zhost

int AcCmColor::colorIndex() const
{
    switch (m_method)
    {
    case AcCmEntityColor::kByLayer:
        return 256;
    case AcCmEntityColor::kByBlock:
        return 0;
    case AcCmEntityColor::kByACI:
        return m_index;
    case AcCmEntityColor::kByColor:
        // An approximation: the exact RGB cannot be had back from this index.
        return zhost::rgbToAci(uint8_t(m_rgb >> 16), uint8_t(m_rgb >> 8), uint8_t(m_rgb));
    case AcCmEntityColor::kForeground:
        return 7;
    default:
        return 257;
    }
}

bool AcCmColor::setColorIndex(int index)
{
    // A refused index leaves the colour as it was.
    if (index < 0 || index > 256)
        return false;
    if (index == 0)
        m_method = AcCmEntityColor::kByBlock;
    else if (index == 256)
        m_method = AcCmEntityColor::kByLayer;
    else
    {
        m_method = AcCmEntityColor::kByACI;
        m_index = index;
    }
    return true;
}

void AcCmColor::setRGB(uint8_t r, uint8_t g, uint8_t b)
{
    m_method = AcCmEntityColor::kByColor;
    m_rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
}

uint32_t AcCmColor::rgb() const
{
    switch (m_method)
    {
    case AcCmEntityColor::kByColor:
        return m_rgb;
    case AcCmEntityColor::kByACI:
        return zhost::aciToRgb(m_index);
    default:
        // No RGB of its own to give, so white stands in.
        return 0xFFFFFF;
    }
}

uint32_t AcCmColor::color() const
{
    uint32_t low = 0;
    // The method takes the top byte. RGB fills the 24 bits below it; other methods carry their
    // index, so kByLayer has 256 there.
    if (m_method == AcCmEntityColor::kByColor)
        low = m_rgb;
    else
        low = static_cast<uint32_t>(colorIndex()) & 0xFFFF;
    return (uint32_t(m_method) << 24) | low;
}

bool AcCmColor::setColor(uint32_t packed)
{
    auto method = static_cast<AcCmEntityColor::ColorMethod>(packed >> 24);
    uint32_t low = packed & 0xFFFFFF;
    switch (method)
    {
    case AcCmEntityColor::kByColor:
        setRGB(low);
        return true;
    case AcCmEntityColor::kByACI:
        // 0 and 256 are refused here, because setColorIndex would turn them into kByBlock and
        // kByLayer against the method in the packed value.
        return low >= 1 && low <= 255 && setColorIndex(static_cast<int>(low));
    case AcCmEntityColor::kByLayer:
    case AcCmEntityColor::kByBlock:
    case AcCmEntityColor::kForeground:
    case AcCmEntityColor::kNone:
        // The low bits are ignored for these methods.
        m_method = method;
        return true;
    default:
        return false;
    }
}

bool AcCmColor::operator==(const AcCmColor& o) const
{
    if (m_method != o.m_method)
        return false;
    // Index 1 and RGB red look alike but are unequal, as their methods differ.
    if (m_method == AcCmEntityColor::kByACI)
        return m_index == o.m_index;
    if (m_method == AcCmEntityColor::kByColor)
        return m_rgb == o.m_rgb;
    return true;
}

AcCmColor AcCmColor::byBlock()
{
    AcCmColor c;
    c.setByBlock();
    return c;
}

AcCmColor AcCmColor::fromIndex(int index)
{
    AcCmColor c;
    // The result is not checked: an index out of range yields the default colour.
    c.setColorIndex(index);
    return c;
}

AcCmColor AcCmColor::fromRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    AcCmColor c;
    c.setRGB(red, green, blue);
    return c;
}
