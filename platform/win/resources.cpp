/*
 * Answers the Win32 module and resource calls, such as LoadLibraryW, LoadImageW and LoadStringW,
 * from tables the program registers and from image and text files in host folders. One State
 * object holds it all, and the public calls that touch it take its recursive mutex first.
 * ModuleKey turns a handle into the folded module name that indexes the resource tables, so
 * resources can be registered before their module is loaded. Image requests meet in Load, which
 * gets an Image, scales it and makes a GDI handle of it. Failures come back as null or zero with
 * the reason in SetLastError.
 */
#include "platform/win/resources.h"

#include "platform/win/codepage.h"
#include "platform/win/gdi.h"
#include "platform/win/path.h"
#include "platform/win/sysinfo.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <tuple>

namespace
{

// Map keys match without regard to case only when both the stored and the looked-up name have gone
// through here.
std::wstring Fold(std::wstring_view s)
{
    std::wstring out(s);
    for (wchar_t& c : out)
        c = WinFoldCase(c);
    return out;
}

// Both separators count: "C:\dir\a.dll" gives "a.dll", a name without a folder comes back whole,
// and a path ending in a separator gives an empty string.
std::wstring Leaf(std::wstring_view path)
{
    size_t cut = path.find_last_of(L"\\/");
    return std::wstring(cut == std::wstring_view::npos ? path : path.substr(cut + 1));
}

// The key of a resource name: "#<id>" for ids, the folded name otherwise.
std::wstring KeyOf(const zwin::ResourceName& n)
{
    // Id 101 gives "#101". The text "#101" gives the same key, because the ResourceName
    // constructor has already turned it into an id.
    return n.name.empty() ? L"#" + std::to_wstring(n.id) : Fold(n.name);
}

// Cast to int inside the keys of `declared` and `shared`, so that equal names of different kinds
// stay apart.
enum class Kind
{
    Bitmap,
    Icon,
    Cursor
};

// A decoded image: BGRA pixels top row first, a mask (true = transparent).
struct Image
{
    int width = 0, height = 0;
    // Both vectors hold width * height entries, pixel (x, y) at y * width + x. The top byte of a
    // pixel stays 0 here; MakeBitmap fills it in.
    std::vector<uint32_t> pixels;
    std::vector<bool> transparent;
    int hotX = 0, hotY = 0;
};

// Size and hot spot of an image registered without pixels; FindImage makes a plain grey picture
// from it.
struct Declared
{
    int width, height, hotX, hotY;
};

struct Module
{
    std::wstring fileName; // as first given
    // Empty when the module is known by registration alone; GetModuleFileNameW then answers with
    // fileName.
    std::string hostPath;
    // LoadLibraryW calls not yet matched by FreeLibrary. FreeLibrary leaves the count alone while
    // `resident` is set.
    int loads = 0;
    // Once set it stays set, and the entry then outlives both FreeLibrary and ResetResources.
    bool resident = false;
};

struct State
{
    // Recursive because public calls nest: GetModuleFileNameW, for one, calls GetModuleHandleW
    // with the lock already held.
    std::recursive_mutex mutex;
    std::map<ULONG_PTR, Module> modules; // by handle
    // Handles are plain numbers, not addresses, and must not be dereferenced. The counter only
    // grows, so the handle of a freed module is not given to a later one.
    ULONG_PTR nextHandle = 0x7F0000010000ull;
    // Searched in the order they were added.
    std::map<std::wstring, std::vector<std::string>> folders;                          // module -> folders
    std::map<std::wstring, std::map<UINT, std::wstring>> strings;                      // module -> id -> text
    std::map<std::wstring, std::map<std::pair<int, std::wstring>, Declared>> declared; // (kind, key)
    // Not cleared by ResetResources, unlike the resource tables.
    std::map<std::wstring, std::map<std::string, FARPROC>> exports;
    // Handles made with LR_SHARED, by module, kind, name key, requested width and height, and the
    // remaining flags. They belong to this table until ResetResources destroys them.
    std::map<std::tuple<std::wstring, int, std::wstring, int, int, UINT>, HANDLE> shared;
    // A cache that also remembers empty results; AddResourceFolder drops a module's entry so that
    // the new folder gets read.
    std::map<std::wstring, std::map<UINT, std::wstring>> fileStrings; // read from strings.txt
};

// The static is built on the first call, so registrations made during static initialisation
// elsewhere find it ready.
State& TheState()
{
    static State s;
    return s;
}

// Scans the modules and compares folded leaf names, so "C:\x\A.DLL" finds a module loaded as
// "a.dll".
std::optional<ULONG_PTR> FindLoaded(State& s, std::wstring_view fileName)
{
    std::wstring f = Fold(Leaf(fileName));
    for (auto& [h, m] : s.modules)
        if (Fold(m.fileName) == f)
            return h;
    return std::nullopt;
}

// One entry exists per leaf name: a second load from another folder returns the first module's
// handle and keeps its host path. The resident flag can only be switched on here, and only a
// non-resident request counts as a load.
HMODULE AddModule(State& s, const std::wstring& fileName, const std::string& hostPath, bool resident)
{
    if (auto h = FindLoaded(s, fileName))
    {
        Module& m = s.modules[*h];
        m.resident = m.resident || resident;
        if (!resident)
            ++m.loads;
        return reinterpret_cast<HMODULE>(*h);
    }
    ULONG_PTR h = s.nextHandle;
    s.nextHandle += 0x10000;
    s.modules[h] = Module{Leaf(fileName), hostPath, resident ? 0 : 1, resident};
    return reinterpret_cast<HMODULE>(h);
}

// The folded file name of a live module; "" for the system (null handle).
std::optional<std::wstring> ModuleKey(State& s, HMODULE h)
{
    // An empty key means the system, nullopt a handle that is not in the table, such as one
    // already freed. Callers must keep the two apart.
    if (h == nullptr)
        return std::wstring();
    auto it = s.modules.find(reinterpret_cast<ULONG_PTR>(h));
    if (it == s.modules.end())
        return std::nullopt;
    return Fold(it->second.fileName);
}

bool IsFile(const std::string& host)
{
    // stat follows symbolic links, so a link to a regular file passes while a folder does not.
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file in a folder by name without regard to case.
std::string FindInFolder(const std::string& folder, const std::wstring& fileName)
{
    // The exact spelling is tried first: it saves the directory scan and wins when several names
    // differ only in case.
    std::string exact = folder + "/" + WideToUtf8(fileName);
    if (IsFile(exact))
        return exact;
    std::string found;
    if (DIR* d = ::opendir(folder.c_str()))
    {
        while (dirent* e = ::readdir(d))
            if (WinNamesEqual(Utf8ToWide(e->d_name), fileName))
            {
                found = folder + "/" + e->d_name;
                break;
            }
        ::closedir(d);
    }
    // The match may be a folder, or there may be none; IsFile turns both into the empty string
    // that callers test for.
    return IsFile(found) ? found : std::string();
}

std::vector<BYTE> ReadAll(const std::string& host)
{
    // A file that cannot be opened gives an empty vector, which the decoders refuse by their size
    // checks.
    std::ifstream in(host, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::vector<BYTE>& b, size_t at)
{
    // Little-endian: bytes 36 00 00 00 (hex) give 54. A read that would pass the end gives 0, so
    // header fields of a truncated file can be fetched without a check at every call.
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                                    uint32_t(b[at + 3]) << 24
                              : 0;
}
uint16_t U16(const std::vector<BYTE>& b, size_t at)
{
    return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}

uint32_t Quad(COLORREF c)
{
    // A COLORREF has red in its low byte, the pixels here have blue there. RGB(255, 0, 0) is
    // 0x0000FF as a COLORREF and becomes 0xFF0000.
    return uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16;
}

// A DIB (BITMAPINFOHEADER or later, uncompressed) at `at`; `rows` is the
// height of the colour image (ICO data doubles it for the mask below).
bool DecodeDib(const std::vector<BYTE>& b, size_t at, size_t bitsAt, bool inIcon, UINT flags, Image& img)
{
    uint32_t headerSize = U32(b, at);
    // Shorter headers lay their fields out differently. A header past the end of the data reads as
    // 0 and is refused here too.
    if (headerSize < 40)
        return false;
    int w = static_cast<int32_t>(U32(b, at + 4));
    int h = static_cast<int32_t>(U32(b, at + 8));
    int bpp = U16(b, at + 14);
    uint32_t compression = U32(b, at + 16);
    uint32_t used = U32(b, at + 32);
    if (w <= 0 || h == 0 || w > 16384 || std::abs(h) > 32768 ||
        !(compression == 0 || (compression == 3 && bpp == 32)))
        return false;
    // A positive height means the bottom row is stored first, a negative one the top row.
    bool bottomUp = h > 0;
    // An icon whose header says 64 has 32 rows of colour followed by 32 rows of mask.
    int rows = std::abs(h) / (inIcon ? 2 : 1);
    std::vector<uint32_t> palette;
    if (bpp <= 8)
    {
        // A colour count of 0 stands for the full table, 256 entries at 8 bits per pixel.
        size_t n = used ? used : (1u << bpp);
        size_t pat = at + headerSize + (compression == 3 ? 12 : 0);
        for (size_t i = 0; i < n; ++i)
            palette.push_back(U32(b, pat + 4 * i) & 0xFFFFFF);
        if (palette.empty())
            return false;
    }
    else if (bpp != 24 && bpp != 32)
        return false;
    // Without an offset, as for icon data, the pixels start right behind the colour table. An
    // 8-bit icon at offset 22 with a 40-byte header and 256 colours has them at 22 + 40 + 1024 =
    // 1086.
    if (bitsAt == 0)
        bitsAt = at + headerSize + (compression == 3 ? 12 : 0) + 4 * palette.size();
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
    // 32 bytes.
    size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    // The row pointers below are not checked again; they rely on the colour rows, and the mask
    // rows of an icon, lying wholly inside the data.
    if (bitsAt + stride * rows + (inIcon ? maskStride * rows : 0) > b.size())
        return false;

    // The leftmost pixel sits in the highest bits: at 4 bits per pixel the byte 0xA3 is colour 10,
    // then colour 3.
    auto index = [&](const BYTE* row, int x) -> uint32_t
    {
        if (bpp == 8)
            return row[x];
        if (bpp == 4)
            return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
        return (row[x / 8] >> (7 - x % 8)) & 1;
    };
    if (!palette.empty())
    {
        // Windows' loader works on the colour table, so only palette images change.
        if (flags & LR_LOADTRANSPARENT)
        {
            // Finds the top-left pixel, which is in the last stored row of a bottom-up image. Its
            // table entry is replaced, so all pixels using that entry change, not just the
            // connected background.
            const BYTE* first = &b[bitsAt + (bottomUp ? stride * (rows - 1) : 0)];
            uint32_t i = index(first, 0);
            if (i < palette.size())
                palette[i] = Quad(GetSysColor(COLOR_WINDOW));
        }
        // Runs after the transparent step, so an entry just set to the window colour is mapped
        // again if that colour is one of these three greys.
        if (flags & LR_LOADMAP3DCOLORS)
            for (uint32_t& q : palette)
            {
                if (q == 0x808080)
                    q = Quad(GetSysColor(COLOR_3DSHADOW));
                else if (q == 0xC0C0C0)
                    q = Quad(GetSysColor(COLOR_3DFACE));
                else if (q == 0xDFDFDF)
                    q = Quad(GetSysColor(COLOR_3DLIGHT));
            }
    }
    img.width = w;
    img.height = rows;
    img.pixels.assign(static_cast<size_t>(w) * rows, 0);
    img.transparent.assign(static_cast<size_t>(w) * rows, false);
    for (int y = 0; y < rows; ++y)
    {
        // Output is top row first whatever the file order: of 3 bottom-up rows, y = 0 reads stored
        // row 2.
        int src = bottomUp ? rows - 1 - y : y;
        const BYTE* row = &b[bitsAt + stride * src];
        for (int x = 0; x < w; ++x)
        {
            uint32_t px;
            if (bpp == 32)
                px = (row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16);
            else if (bpp == 24)
                px = (row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
            else
            {
                uint32_t i = index(row, x);
                // An index beyond the colour table gives black instead of reading past it.
                px = i < palette.size() ? palette[i] : 0;
            }
            img.pixels[static_cast<size_t>(y) * w + x] = px;
            if (inIcon)
            {
                // The mask follows the last colour row and uses the same row order, one bit per
                // pixel; a set bit means transparent.
                const BYTE* mrow = &b[bitsAt + stride * rows + maskStride * src];
                img.transparent[static_cast<size_t>(y) * w + x] = (mrow[x / 8] >> (7 - x % 8)) & 1;
            }
        }
    }
    return true;
}

bool DecodeBmpFile(const std::vector<BYTE>& b, UINT flags, Image& img)
{
    // 54 bytes are the 14-byte file header plus the smallest info header DecodeDib accepts.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    // The field at byte 10 is the offset of the pixels from the start of the file.
    return DecodeDib(b, 14, U32(b, 10), false, flags, img);
}

// An ICO or CUR file: the entry of the wanted width (or the first).
bool DecodeIconFile(const std::vector<BYTE>& b, int wantWidth, UINT flags, Image& img)
{
    // The second word is the type, 1 for icons and 2 for cursors.
    if (b.size() < 6 || U16(b, 0) != 0 || (U16(b, 2) != 1 && U16(b, 2) != 2))
        return false;
    bool cursor = U16(b, 2) == 2;
    int count = U16(b, 4);
    int pick = -1;
    for (int i = 0; i < count && pick < 0; ++i)
    {
        // Entries are 16 bytes each behind a 6-byte header. Width is a single byte, so 256 is
        // stored as 0. The first entry of the wanted width wins, whatever its colour depth.
        int w = b.size() > 6 + 16u * i ? b[6 + 16 * i] : 0;
        if ((w == 0 ? 256 : w) == wantWidth)
            pick = i;
    }
    if (pick < 0)
        pick = 0;
    size_t e = 6 + 16 * static_cast<size_t>(pick);
    // Covers an empty directory and one cut short before the picked entry, so the direct reads of
    // b[e] below stay in range.
    if (count == 0 || e + 16 > b.size())
        return false;
    size_t offset = U32(b, e + 12);
    if (offset + 8 <= b.size() && b[offset] == 0x89 && b[offset + 1] == 'P')
    {
        // PNG entries are not decoded: an opaque light grey image of the size.
        int w = b[e] ? b[e] : 256, h = b[e + 1] ? b[e + 1] : 256;
        img.width = w;
        img.height = h;
        img.pixels.assign(static_cast<size_t>(w) * h, 0xC0C0C0);
        img.transparent.assign(static_cast<size_t>(w) * h, false);
    }
    else if (!DecodeDib(b, offset, 0, true, flags, img))
        return false;
    if (cursor)
    {
        // In a cursor file these two entry fields hold the hot spot; in an icon file they hold
        // planes and bit count, hence the test.
        img.hotX = U16(b, e + 4);
        img.hotY = U16(b, e + 6);
    }
    return true;
}

// An opaque light grey image of at least 1 by 1, so a registered size of 0 still gives a pixel to
// scale from.
Image Plain(int w, int h)
{
    Image img;
    img.width = std::max(w, 1);
    img.height = std::max(h, 1);
    img.pixels.assign(static_cast<size_t>(img.width) * img.height, 0xC0C0C0);
    img.transparent.assign(img.pixels.size(), false);
    return img;
}

// Nearest-pixel scaling. A size of 0 or less keeps the source's own size in that direction,
// without preserving the proportions.
Image Scaled(const Image& src, int w, int h)
{
    if ((w <= 0 && h <= 0) || (w == src.width && h == src.height))
        return src;
    w = w > 0 ? w : src.width;
    h = h > 0 ? h : src.height;
    Image out;
    out.width = w;
    out.height = h;
    // The hot spot moves with the image: 8 of 32 pixels becomes 12 of 48.
    out.hotX = src.hotX * w / std::max(src.width, 1);
    out.hotY = src.hotY * h / std::max(src.height, 1);
    out.pixels.resize(static_cast<size_t>(w) * h);
    out.transparent.resize(out.pixels.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Division rounds down, so the source position stays inside the image: x = 3 of 48
            // reads column 3 * 32 / 48 = 2 of 32.
            size_t from = static_cast<size_t>(y * src.height / h) * src.width + x * src.width / w;
            out.pixels[static_cast<size_t>(y) * w + x] = src.pixels[from];
            out.transparent[static_cast<size_t>(y) * w + x] = src.transparent[from];
        }
    return out;
}

HBITMAP MakeBitmap(const Image& img)
{
    std::vector<uint32_t> px(img.pixels.size());
    // Sets the top byte, the alpha, so that the whole bitmap is opaque.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = img.pixels[i] | 0xFF000000u;
    return CreateBitmap(img.width, img.height, 1, 32, px.data());
}

HICON MakeIcon(const Image& img, bool isIcon)
{
    // Windows' icon rule: transparent pixels are black in the colour image and set in the mask.
    Image color = img;
    std::vector<uint32_t> mask(img.pixels.size());
    for (size_t i = 0; i < mask.size(); ++i)
    {
        mask[i] = img.transparent[i] ? 0xFFFFFFFFu : 0xFF000000u;
        if (img.transparent[i])
            color.pixels[i] = 0;
    }
    HBITMAP c = MakeBitmap(color);
    HBITMAP m = CreateBitmap(img.width, img.height, 1, 32, mask.data());
    // ICONINFO takes the mask before the colour bitmap; swapping m and c would still compile.
    ICONINFO info{isIcon ? TRUE : FALSE, static_cast<DWORD>(img.hotX), static_cast<DWORD>(img.hotY), m, c};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies of the bitmaps, so both originals are still ours to
    // delete.
    DeleteObject(c);
    DeleteObject(m);
    return icon;
}

// The image of a resource: registered first, then the module's folders.
std::optional<Image> FindImage(State& s, const std::wstring& module, Kind kind,
                               const zwin::ResourceName& name, int wantWidth, UINT flags)
{
    // A registered image hides a file of the same name. `wantWidth` matters only for choosing an
    // entry of an .ico or .cur file; the result has its own size and the caller scales it.
    std::wstring key = KeyOf(name);
    auto dit = s.declared.find(module);
    if (dit != s.declared.end())
    {
        auto it = dit->second.find({static_cast<int>(kind), key});
        if (it != dit->second.end())
        {
            Image img = Plain(it->second.width, it->second.height);
            img.hotX = it->second.hotX;
            img.hotY = it->second.hotY;
            return img;
        }
    }
    const wchar_t* ext = kind == Kind::Bitmap ? L".bmp" : kind == Kind::Icon ? L".ico" : L".cur";
    // Bitmap 101 is looked for as "101.bmp", a named icon as its name with ".ico".
    std::wstring fileName = (name.name.empty() ? std::to_wstring(name.id) : name.name) + ext;
    auto fit = s.folders.find(module);
    if (fit == s.folders.end())
        return std::nullopt;
    // A file that is found but does not decode does not end the search; the next folder is tried.
    for (const std::string& folder : fit->second)
    {
        std::string path = FindInFolder(folder, fileName);
        if (path.empty())
            continue;
        Image img;
        std::vector<BYTE> bytes = ReadAll(path);
        bool ok = kind == Kind::Bitmap ? DecodeBmpFile(bytes, flags, img)
                                       : DecodeIconFile(bytes, wantWidth, flags, img);
        if (ok)
            return img;
    }
    return std::nullopt;
}

// The ranges hold the predefined ids, such as 32512 for IDC_ARROW and IDI_APPLICATION. Names given
// as text never match, nor do bitmaps.
bool IsSystemCursorOrIcon(Kind kind, const zwin::ResourceName& n)
{
    if (!n.name.empty())
        return false;
    return kind == Kind::Cursor ? (n.id >= 32512 && n.id <= 32516) || (n.id >= 32642 && n.id <= 32650)
                                : kind == Kind::Icon && n.id >= 32512 && n.id <= 32518;
}

// The common path of the image calls: settle name and module, fix the size, try the shared table,
// get an Image, then scale it and make the handle. A null module means the system here, which has
// only its predefined icons and cursors.
HANDLE Load(HINSTANCE module, LPCWSTR rawName, Kind kind, int cx, int cy, UINT flags)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    if (rawName == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An integer name cannot be a path, so LR_LOADFROMFILE is ignored for it and the module is
    // searched.
    bool fromFile = (flags & LR_LOADFROMFILE) != 0 && !IS_INTRESOURCE(rawName);
    // For a file the id 0 is a filler: the cache key below is built from it but not used, since
    // file loads are not shared.
    zwin::ResourceName name = fromFile ? zwin::ResourceName(UINT(0)) : zwin::ResourceName(rawName);
    std::wstring modKey;
    if (!fromFile)
    {
        auto mk = ModuleKey(s, module);
        if (!mk)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        modKey = *mk;
    }
    int want = cx;
    // Applies only when the width is 0, and then replaces the height as well. Without
    // LR_DEFAULTSIZE a 0 stays and Scaled keeps the image's own size.
    if (kind != Kind::Bitmap && cx == 0 && (flags & LR_DEFAULTSIZE))
    {
        want = GetSystemMetrics(kind == Kind::Icon ? SM_CXICON : SM_CXCURSOR);
        cy = GetSystemMetrics(kind == Kind::Icon ? SM_CYICON : SM_CYCURSOR);
    }
    bool shared = (flags & LR_SHARED) != 0 && !fromFile;
    // The key holds the requested size, so one icon asked for at 16 and at 32 pixels gives two
    // shared handles.
    auto cacheKey =
        std::make_tuple(modKey, static_cast<int>(kind), KeyOf(name), want, cy, flags & ~LR_SHARED);
    if (shared)
    {
        auto it = s.shared.find(cacheKey);
        if (it != s.shared.end())
        {
            // A shared icon someone destroyed after all is made again.
            ICONINFO info{};
            if (kind == Kind::Bitmap ? GetObjectType(it->second) == OBJ_BITMAP
                                     : GetIconInfo(static_cast<HICON>(it->second), &info) != FALSE)
            {
                // GetIconInfo hands out new bitmaps that the caller must delete; without this each
                // cache hit would leak two. For a bitmap `info` stays empty and nothing is
                // deleted.
                if (info.hbmColor)
                    DeleteObject(info.hbmColor);
                if (info.hbmMask)
                    DeleteObject(info.hbmMask);
                return it->second;
            }
            // The dead handle must leave the table, or ResetResources could destroy it a second
            // time if no new image is made.
            s.shared.erase(it);
        }
    }

    std::optional<Image> img;
    if (fromFile)
    {
        std::vector<BYTE> bytes = ReadAll(WinPathToHost(rawName));
        Image decoded;
        bool ok = kind == Kind::Bitmap ? DecodeBmpFile(bytes, flags, decoded)
                                       : DecodeIconFile(bytes, want, flags, decoded);
        if (ok)
            img = decoded;
    }
    else if (module == nullptr)
    {
        if (kind != Kind::Bitmap && IsSystemCursorOrIcon(kind, name))
        {
            // The loop's 32 is this width. On row 5 the pixels 0 to 5 stay opaque and 6 to 31
            // become transparent.
            img = Plain(32, 32);
            if (kind == Kind::Cursor)
                for (size_t i = 0; i < img->transparent.size(); ++i)
                    img->transparent[i] = (i % 32) > (i / 32); // an arrow-ish triangle, hot spot at the tip
        }
    }
    else
        img = FindImage(s, modKey, kind, name, want, flags);
    if (!img)
    {
        SetLastError(fromFile ? ERROR_FILE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Image sized = Scaled(*img, want, cy);
    HANDLE h = kind == Kind::Bitmap ? static_cast<HANDLE>(MakeBitmap(sized))
                                    : static_cast<HANDLE>(MakeIcon(sized, kind == Kind::Icon));
    // A failed creation is not remembered, so the next call tries again.
    if (shared && h != nullptr)
        s.shared[cacheKey] = h;
    return h;
}

// Registered strings come first, then the cached file table, then the folders. Null means the
// module has neither strings nor folders. The pointer refers into State and is good only until
// that table is changed or erased, so use it under the lock.
const std::map<UINT, std::wstring>* StringsOf(State& s, const std::wstring& module)
{
    auto it = s.strings.find(module);
    if (it != s.strings.end())
        return &it->second;
    auto fit = s.fileStrings.find(module);
    if (fit != s.fileStrings.end())
        return &fit->second;
    auto folders = s.folders.find(module);
    if (folders == s.folders.end())
        return nullptr;
    // Creating the entry before reading caches an empty table too, so folders without strings.txt
    // are not searched on each call.
    std::map<UINT, std::wstring>& table = s.fileStrings[module];
    for (const std::string& folder : folders->second)
    {
        std::string path = FindInFolder(folder, L"strings.txt");
        if (path.empty())
            continue;
        std::ifstream in(path, std::ios::binary);
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // A line is an id, one blank or tab, and the text: "101 Open" gives id 101 and "Open".
            // Further blanks belong to the text.
            size_t sp = line.find_first_of(" \t");
            // Lines that do not start with a digit are skipped, which leaves room for remarks and
            // blank lines.
            if (line.empty() || line[0] < '0' || line[0] > '9')
                continue;
            UINT id = static_cast<UINT>(std::stoul(line.substr(0, sp)));
            std::string raw = sp == std::string::npos ? "" : line.substr(sp + 1);
            std::string text;
            for (size_t i = 0; i < raw.size(); ++i)
            {
                // \n and \t become line break and tab; another escaped character stands for
                // itself, so a doubled backslash gives one. A single backslash at the line's end
                // is kept.
                if (raw[i] == '\\' && i + 1 < raw.size())
                {
                    char c = raw[++i];
                    text += c == 'n' ? '\n' : c == 't' ? '\t' : c;
                }
                else
                    text += raw[i];
            }
            // emplace keeps an existing entry, so the first line with an id wins, and an earlier
            // folder wins over a later one.
            table.emplace(id, Utf8ToWide(text));
        }
    }
    return &table;
}

} // namespace

namespace zwin
{
// Accepts the three Win32 forms: an integer in the pointer, "#12" as id 12, and a plain name.
// "#abc" stays a name, and a null pointer counts as id 0.
ResourceName::ResourceName(const wchar_t* n)
{
    if (IS_INTRESOURCE(n))
        id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(n));
    else if (n[0] == L'#' && n[1] >= L'0' && n[1] <= L'9')
        id = static_cast<UINT>(std::wcstoul(n + 1, nullptr, 10));
    else
        name = n;
}

// Lets GetModuleHandleW find the module without a LoadLibraryW call; it has no host path.
HMODULE RegisterResidentModule(const std::wstring& fileName)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    return AddModule(s, fileName, "", true);
}

// The module name is folded but not cut to its leaf, so pass the bare file name with its
// extension, such as "res.dll", or ModuleKey will not match it. The same holds for the Register
// calls below.
void AddResourceFolder(const std::wstring& module, const std::string& hostFolder)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    s.folders[Fold(module)].push_back(hostFolder);
    s.fileStrings.erase(Fold(module));
}

// Adds to earlier registrations, the newer text replacing the older for the same id. Once a module
// has a table here, even an empty one, StringsOf no longer looks at its strings.txt.
void RegisterStrings(const std::wstring& module, const std::vector<std::pair<UINT, std::wstring>>& strings)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    auto& table = s.strings[Fold(module)];
    for (const auto& [id, text] : strings)
        table[id] = text;
}

void RegisterBitmap(const std::wstring& module, const ResourceName& name, int width, int height)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    s.declared[Fold(module)][{static_cast<int>(Kind::Bitmap), KeyOf(name)}] = {width, height, 0, 0};
}

// Registering again replaces the size for later loads, but a shared handle already in the table is
// still returned as it was.
void RegisterIcon(const std::wstring& module, const ResourceName& name, int width, int height)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    s.declared[Fold(module)][{static_cast<int>(Kind::Icon), KeyOf(name)}] = {width, height, 0, 0};
}

// The hot spot is in pixels of the registered size; Scaled converts it when another size is
// loaded.
void RegisterCursor(const std::wstring& module, const ResourceName& name, int width, int height, int hotX,
                    int hotY)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    s.declared[Fold(module)][{static_cast<int>(Kind::Cursor), KeyOf(name)}] = {width, height, hotX, hotY};
}

// The library name is folded, the procedure name is not: GetProcAddress must be given the exact
// spelling.
void RegisterExport(const std::wstring& library, const std::string& procName, FARPROC fn)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    s.exports[Fold(library)][procName] = fn;
}

void ResetResources()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // Load counts are disregarded: the handle of a non-resident module is invalid from here on,
    // even if it was never freed.
    for (auto it = s.modules.begin(); it != s.modules.end();)
        it = it->second.resident ? std::next(it) : s.modules.erase(it);
    s.folders.clear();
    s.strings.clear();
    s.fileStrings.clear();
    s.declared.clear();
    // A new session: the shared images of the old one go with it.
    for (auto& [key, h] : s.shared)
    {
        // The second part of the key is the kind, which decides the call that destroys the handle.
        if (std::get<1>(key) == static_cast<int>(Kind::Bitmap))
            DeleteObject(h);
        else
            DestroyIcon(static_cast<HICON>(h));
    }
    s.shared.clear();
}
} // namespace zwin

HMODULE LoadLibraryW(LPCWSTR name)
{
    if (name == nullptr || *name == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    std::wstring given = name;
    std::wstring leaf = Leaf(given);
    // Applied to both forms of the name, so "kit" becomes "kit.dll" for the table lookup as well
    // as for the file check.
    if (leaf.find(L'.') == std::wstring::npos)
    {
        leaf += L".dll"; // Windows' default extension
        given += L".dll";
    }
    bool hasFolder = given.find_first_of(L"\\/") != std::wstring::npos;
    std::string host;
    if (hasFolder)
    {
        // With a folder in the name the file itself must exist; a registration under the same leaf
        // name is not enough.
        host = WinPathToHost(given);
        if (!IsFile(host))
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
    }
    else
    {
        std::wstring key = Fold(leaf);
        // A bare name needs no file when the module is loaded or has anything registered for it.
        // `host` then stays empty.
        bool known = FindLoaded(s, leaf) || s.exports.count(key) || s.strings.count(key) ||
                     s.declared.count(key) || s.folders.count(key);
        if (!known)
        {
            host = WinPathToHost(leaf);
            if (!IsFile(host))
            {
                SetLastError(ERROR_MOD_NOT_FOUND);
                return nullptr;
            }
        }
    }
    // Nothing of the file is read or run; its procedures are those given to RegisterExport.
    return AddModule(s, leaf, host, false);
}

BOOL FreeLibrary(HMODULE module)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    auto it = s.modules.find(reinterpret_cast<ULONG_PTR>(module));
    if (it == s.modules.end() || (!it->second.resident && it->second.loads <= 0))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Succeeds without touching the count, so extra calls cannot unload a resident module.
    if (it->second.resident)
        return TRUE;
    // The last release erases the entry, so later calls with this handle fail. Resources
    // registered under the name stay.
    if (--it->second.loads == 0)
        s.modules.erase(it);
    return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR name)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // Null means the program itself. Its resident entry is made on the first request, and later
    // calls find it by name and return the same handle.
    if (name == nullptr)
        return AddModule(s, L"zapi-host.exe", "", true);
    std::wstring leaf = Leaf(name);
    if (leaf.find(L'.') == std::wstring::npos)
        leaf += L".dll";
    // Adds no load, so the result must not be passed to FreeLibrary.
    if (auto h = FindLoaded(s, leaf))
        return reinterpret_cast<HMODULE>(*h);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD chars)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    if (module == nullptr)
        module = GetModuleHandleW(nullptr);
    auto it = s.modules.find(reinterpret_cast<ULONG_PTR>(module));
    // Refusing a size of 0 here also keeps `chars - 1` below from wrapping around.
    if (it == s.modules.end() || buffer == nullptr || chars == 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::wstring path =
        it->second.hostPath.empty() ? it->second.fileName : HostPathToWin(it->second.hostPath);
    // Windows cuts the name and still terminates it, reporting ERROR_INSUFFICIENT_BUFFER.
    DWORD n = static_cast<DWORD>(std::min<size_t>(path.size(), chars - 1));
    std::wmemcpy(buffer, path.data(), n);
    buffer[n] = 0;
    // A return equal to the buffer size marks a cut name: a path of 10 characters in a buffer of 8
    // copies 7 and the NUL and returns 8. A complete copy returns the length without the NUL.
    if (n < path.size())
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return chars;
    }
    return n;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    auto key = ModuleKey(s, module);
    // Lookup by ordinal is refused, as is a null module, which ModuleKey would accept as the
    // system.
    if (!key || module == nullptr || procName == nullptr || IS_INTRESOURCE(procName))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto lib = s.exports.find(*key);
    if (lib != s.exports.end())
    {
        auto fn = lib->second.find(procName);
        if (fn != lib->second.end())
            return fn->second;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // Null stands for the program's own module here, while in Load it stands for the system.
    auto key = ModuleKey(s, module == nullptr ? GetModuleHandleW(nullptr) : module);
    if (!key || name == nullptr || type == nullptr || !IS_INTRESOURCE(type))
    {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    auto t = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(type));
    // Types 1 and 12 are cursors, 2 bitmaps, 3 and 14 icons. Other types land on Cursor for a
    // moment and are refused by the next test.
    Kind kind = t == 2 ? Kind::Bitmap : (t == 3 || t == 14) ? Kind::Icon : Kind::Cursor;
    if (t != 1 && t != 2 && t != 3 && t != 12 && t != 14)
    {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // Existence is tested by really fetching the image, so a file that does not decode counts as
    // not found.
    if (!FindImage(s, *key, kind, zwin::ResourceName(name), 0, 0))
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // A token only: what is found is loaded through the Load* calls.
    static int token;
    // The same pointer for whatever was found: callers can test it for null but not tell resources
    // apart by it.
    return reinterpret_cast<HRSRC>(&token);
}

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name)
{
    if (module == nullptr)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND); // the old system bitmaps are not kept
        return nullptr;
    }
    // Not shared and not resized: a successful call makes a new bitmap that the caller deletes.
    return static_cast<HBITMAP>(Load(module, name, Kind::Bitmap, 0, 0, 0));
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name)
{
    // Shared, so repeated calls return the same handle and the caller does not destroy it.
    return static_cast<HICON>(Load(module, name, Kind::Icon, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name)
{
    return static_cast<HCURSOR>(Load(module, name, Kind::Cursor, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    // The types run from IMAGE_BITMAP (0) over IMAGE_ICON (1) to IMAGE_CURSOR (2), so one
    // comparison refuses the rest.
    if (type > IMAGE_CURSOR)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Kind kind = type == IMAGE_BITMAP ? Kind::Bitmap : type == IMAGE_ICON ? Kind::Icon : Kind::Cursor;
    return Load(module, name, kind, cx, cy, flags);
}

BOOL DestroyCursor(HCURSOR cursor)
{
    // Cursors are made by MakeIcon through CreateIconIndirect, just as icons are, so one call ends
    // both.
    return DestroyIcon(cursor);
}

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int chars)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    if (buffer == nullptr || chars < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto key = ModuleKey(s, module == nullptr ? GetModuleHandleW(nullptr) : module);
    const std::map<UINT, std::wstring>* table = key ? StringsOf(s, *key) : nullptr;
    const std::wstring* text = nullptr;
    if (table != nullptr)
    {
        auto it = table->find(id);
        if (it != table->end())
            text = &it->second;
    }
    // As on Windows, size 0 means `buffer` is really the address of a pointer, which receives the
    // stored text itself. The caller must not write through it, and it ends when the module's
    // table is erased.
    if (chars == 0)
    {
        *reinterpret_cast<LPCWSTR*>(buffer) = text ? text->c_str() : nullptr;
        return text ? static_cast<int>(text->size()) : 0;
    }
    if (text == nullptr)
    {
        buffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // One place is kept for the NUL: a text of 10 characters with `chars` 5 copies 4 and returns
    // 4.
    int n = static_cast<int>(std::min<size_t>(text->size(), static_cast<size_t>(chars - 1)));
    std::wmemcpy(buffer, text->data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}
