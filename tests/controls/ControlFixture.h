// What the control tests share: a fresh window system and record for each
// test, a parent panel that records the notifications reaching it, and
// pictures of what a window painted, read back from PNG.
#pragma once

#include "platform/kernel/kglobals.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/window.h"
#include "platform/win/gdi.h"
#include "platform/win/path.h"
#include "platform/win/record.h"
#include "platform/win/resources.h"
#include "platform/win/sysinfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A parent window; the commands and notifications its controls send, as far
// as they get past the controls' own reflected handlers.
class CPanel : public CWnd
{
public:
    // One command as it reached the panel; together the two values tell apart different
    // notifications from the same control.
    struct Note
    {
        UINT id;
        int code;
    };
    std::vector<Note> notes;

    // The note is taken before the base class routes the command, so it is kept even when nothing
    // handles it. The base result is returned unchanged, so recording doesn't alter the routing.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        notes.push_back({nID, nCode});
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    int count(UINT id, int code) const
    {
        int n = 0;
        for (const Note& note : notes)
            n += note.id == id && note.code == code;
        return n;
    }
};

// A picture of a window as saved to PNG and read back.
class Picture
{
public:
    Picture() = default;
    // The destructor deletes the bitmap, so a copy would delete the same handle twice.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture()
    {
        if (m_bitmap)
            ::DeleteObject(m_bitmap);
    }
    // Fails when the window can't be saved, the PNG can't be read back, or the bitmap gives no
    // pixels. Until it succeeds, at() answers CLR_INVALID everywhere.
    bool load(CWnd* wnd, const std::string& path)
    {
        if (!zmfc::SaveWindowPng(wnd, path))
            return false;
        m_bitmap = zwin::LoadPng(path);
        if (m_bitmap)
            m_pixels = zwin::BitmapPixels(m_bitmap, &m_stride, &m_width, &m_height);
        return m_pixels != nullptr;
    }
    COLORREF at(int x, int y) const
    {
        if (!m_pixels || x < 0 || y < 0 || x >= m_width || y >= m_height)
            return CLR_INVALID;
        // Pixels are four bytes in blue, green, red order. With a stride of 64, the point (3, 2)
        // starts at byte 2 * 64 + 3 * 4 = 140.
        const BYTE* p = m_pixels + y * m_stride + x * 4;
        return RGB(p[2], p[1], p[0]);
    }
    // How many pixels of the rectangle have the colour.
    int count(const RECT& r, COLORREF colour) const
    {
        // Right and bottom are exclusive. Points outside the picture read as CLR_INVALID and so
        // don't match a real colour.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += at(x, y) == colour;
        return n;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    HBITMAP m_bitmap = nullptr;
    BYTE* m_pixels = nullptr;
    int m_stride = 0, m_width = 0, m_height = 0;
};

// Derived fixtures call this SetUp before their own work and this TearDown after it, because the
// root, the folders and the panel must exist in between.
class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reset();
        // mkdtemp overwrites the six X's in place, so this must be a writable array and not a
        // literal.
        char dir[] = "/tmp/zapi-controls-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        std::filesystem::create_directories(m_dir + "/C");
        std::filesystem::create_directories(m_dir + "/res");
        // The old root and resource handle are read before they are replaced, so TearDown can put
        // them back.
        m_oldRoot = GetWinRoot();
        SetWinRoot(m_dir);
        m_oldResource = AfxGetResourceHandle();
        // The 320 by 240 size is relied on by tests that check how a child is kept inside its
        // parent.
        ASSERT_TRUE(
            panel.CreateEx(0, L"Panel", L"panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 240), nullptr, 0));
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        reset();
        zwin::ResetResources();
        AfxSetResourceHandle(m_oldResource);
        CAcModuleResourceOverride::setModuleResource(nullptr);
        ZorExport::ResetSearchPath();
        // The root is put back before the folder is removed, so it doesn't name a deleted folder.
        SetWinRoot(m_oldRoot);
        // With an error code, remove_all reports a failed removal without throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Runs at both ends of a test, so that it neither inherits process-wide state nor leaves any
    // behind.
    static void reset()
    {
        zmfc::resetWindows();
        zmfc::DialogScript::clear();
        zmfc::DialogScript::setFatal(false);
        zmfc::clearMessageBoxes();
        zwin::AnswerQueues::instance().clear();
        zwin::Recorder::instance().clear();
        zwin::ResetSystemState();
    }
    static std::vector<std::wstring> recorded(const wchar_t* kind)
    {
        return zwin::Recorder::instance().entriesOf(kind);
    }
    // Paints the window now and takes its picture.
    void paint(CWnd& wnd, Picture& picture, const char* name)
    {
        // UpdateWindow paints only if something is invalid, so the whole window is invalidated
        // first.
        wnd.Invalidate();
        wnd.UpdateWindow();
        ASSERT_TRUE(picture.load(&wnd, m_dir + "/" + name + ".png"));
    }
    std::string dir() const { return m_dir; }

    // The module's resources: a resident module with a resource folder,
    // current for the framework and for the resource override.
    HMODULE useResources()
    {
        HMODULE module = zwin::RegisterResidentModule(kModule);
        zwin::AddResourceFolder(kModule, m_dir + "/res");
        AfxSetResourceHandle(module);
        CAcModuleResourceOverride::setModuleResource(module);
        return module;
    }
    // A square icon resource of one opaque colour.
    void writeIcon(int id, COLORREF colour, int size = 16)
    {
        std::vector<unsigned char> b;
        // Values go out low byte first, whatever the host's byte order: 296 becomes 0x28, 0x01.
        auto u16 = [&](unsigned v)
        {
            b.push_back(static_cast<unsigned char>(v & 0xFF));
            b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
        };
        auto u32 = [&](unsigned v)
        {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        // The mask has one bit per pixel, with rows padded to 32 bits: size 16 gives 4 bytes, size
        // 48 gives 8.
        unsigned maskStride = ((static_cast<unsigned>(size) + 31) / 32) * 4;
        // Header, colours and mask: for size 16, 40 + 1024 + 64 = 1128 bytes.
        unsigned image =
            40 + static_cast<unsigned>(size * size) * 4 + maskStride * static_cast<unsigned>(size);
        u16(0), u16(1), u16(1);
        b.push_back(static_cast<unsigned char>(size)), b.push_back(static_cast<unsigned char>(size));
        b.push_back(0), b.push_back(0);
        // The image starts at 22, after the 6-byte file header and one 16-byte directory entry.
        u16(1), u16(32), u32(image), u32(22);
        // The height is doubled because it covers the colour rows and the mask rows: 32 for a
        // 16-pixel icon.
        u32(40), u32(static_cast<unsigned>(size)), u32(static_cast<unsigned>(2 * size)), u16(1), u16(32);
        u32(0), u32(image - 40), u32(0), u32(0), u32(0), u32(0);
        for (int i = 0; i < size * size; ++i)
        {
            b.push_back(GetBValue(colour)), b.push_back(GetGValue(colour)), b.push_back(GetRValue(colour));
            b.push_back(255);
        }
        // Zero mask bits leave each pixel to its colour, which has full alpha.
        b.insert(b.end(), maskStride * static_cast<unsigned>(size), 0);
        // The stream is a temporary, so the file is flushed and closed when this statement ends.
        std::ofstream(m_dir + "/res/" + std::to_string(id) + ".ico", std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // A file under the drive root: "C/Zor/Dorix.chm".
    void writeHostFile(const std::string& rel, const std::string& content)
    {
        std::filesystem::path p = std::filesystem::path(m_dir) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    static constexpr const wchar_t* kModule = L"zor_controls_test.arx";
    CPanel panel;

private:
    std::string m_dir;
    std::string m_oldRoot;
    HINSTANCE m_oldResource = nullptr;
};
