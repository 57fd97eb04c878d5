// A layer-command session for the layer bar and the office's layers: the
// bar's commands registered, "userlayer.dbf" written from rows, and the
// maker's resource library with one plain colour per bitmap, so that a
// rendering of the bar tells the bitmaps apart.
#pragma once

#include "layers/LayerManBar.h"
#include "layers/UserLayer.h"
#include "platform/kernel/kglobals.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/gdi.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/resources.h"
#include "tests/layers/LayerCommandFixture.h"
#include "tests/support/DbfTables.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// The colour each bitmap of the resource library is painted with.
inline const std::map<std::wstring, COLORREF>& LayerBarBitmapColours()
{
    // Each key is also the name of the file SetUp writes. The colours must all differ, because
    // bitmapColour tells bitmaps apart by colour alone; a new entry needs one that is not yet in
    // the table.
    static const std::map<std::wstring, COLORREF> colours = {
        {L"ID_LIGHT_ON", RGB(255, 255, 0)},    {L"ID_LIGHT_OFF", RGB(64, 64, 0)},
        {L"ID_LIGHT_ALLON", RGB(255, 128, 0)}, {L"ICON_16_PICKENT", RGB(0, 0, 255)},
        {L"KUV_16_JXZC", RGB(0, 200, 0)},      {L"KUV_16_SXZC", RGB(200, 0, 0)},
        {L"KUV_16_KXZC", RGB(10, 20, 30)},     {L"KUV_16_GXZC", RGB(40, 50, 60)},
        {L"KUV_16_SCXC", RGB(70, 80, 90)},     {L"KUV_16_DKTC", RGB(100, 110, 120)},
        {L"KUV_16_SFXC", RGB(130, 140, 150)},
    };
    return colours;
}

class LayerBarTest : public LayerCommandTest
{
protected:
    void SetUp() override
    {
        LayerCommandTest::SetUp();
        zmfc::clearMessageBoxes();
        acedRegCmds->addCommand(L"ZLAYERBARTEST", L"DefineLayer", L"DefineLayer", ACRX_CMD_USEPICKSET,
                                CmdDefineLayer);
        acedRegCmds->addCommand(L"ZLAYERBARTEST", L"tcgj", L"tcgj", ACRX_CMD_MODAL, CmdLayerManBar);
        const std::string res = root + "/res/zor";
        std::filesystem::create_directories(res);
        for (const auto& [name, colour] : LayerBarBitmapColours())
            writeBmp(res + "/" + std::string(name.begin(), name.end()) + ".bmp", colour);
        // The folder is tied to the library's name before the library is loaded. The file written
        // next holds a single zero byte, just enough for the path to exist.
        zwin::AddResourceFolder(L"ZOR.DLL", res);
        std::ofstream(root + "/C/ZOR.DLL").put('\0');
        m_zor = LoadLibraryW(L"C:\\ZOR.DLL");
        ASSERT_NE(m_zor, nullptr);
        m_oldZor = g_hZorDll;
        g_hZorDll = m_zor;
    }
    void TearDown() override
    {
        // The bar goes first, while its library is still loaded. The global handle is put back
        // before FreeLibrary, so it does not name a module that is already gone.
        DestroyLayerManBar();
        zmfc::DialogScript::clear();
        g_hZorDll = m_oldZor;
        FreeLibrary(m_zor);
        acedRegCmds->removeGroup(L"ZLAYERBARTEST");
        LayerCommandTest::TearDown();
    }

    // userlayer.dbf in the search folder, from (product, name) rows.
    struct SRow
    {
        int product;
        std::wstring name;
    };
    static std::wstring tablePath() { return L"C:\\Support\\userlayer.dbf"; }
    // `deleted` holds row positions counted from 0. Those rows are still written, only marked as
    // deleted, and the description column is left empty throughout.
    static DbfTableRows table(const std::vector<SRow>& rows, std::set<int> deleted = {})
    {
        std::vector<DbfFixtureRow> cells;
        for (const SRow& r : rows)
            cells.push_back({std::to_wstring(r.product), r.name, L""});
        return DbfTableRows({{L"product", 'N', 3}, {L"name", 'C', 40}, {L"des", 'C', 40}}, cells, deleted);
    }
    void writeUserLayers(const std::vector<SRow>& rows, std::set<int> deleted = {})
    {
        ASSERT_TRUE(WriteDbfTable(tablePath(), table(rows, deleted)));
    }
    // The live rows of the table, as (product, name).
    std::vector<std::pair<std::wstring, std::wstring>> liveRows()
    {
        // Both values are text as the reader returns them, so a product is compared as a string
        // and not as a number.
        std::vector<std::pair<std::wstring, std::wstring>> out;
        auto back = ReadDbfTable(tablePath());
        EXPECT_TRUE(back);
        if (!back)
            return out;
        // Deleted rows keep their place in the table, so the index has to run over all rows and
        // skip the marked ones.
        for (size_t i = 0; i < back->rows.size(); ++i)
            if (!back->deleted.count(static_cast<int>(i)))
                out.emplace_back(back->rows[i][0], back->rows[i][1]);
        return out;
    }
    // Leaves a file that is found under the right name but does not parse as a table.
    void writeDamagedTable() { std::ofstream(root + "/C/Support/userlayer.dbf") << "not a table"; }

    std::vector<std::wstring> messageBoxTexts() const
    {
        std::vector<std::wstring> out;
        for (const auto& b : zmfc::messageBoxes())
            out.push_back(b.text);
        return out;
    }

    // Opens the bar through its command, so the command itself is exercised as well.
    CLayerManBar* openBar()
    {
        run(L"tcgj");
        EXPECT_NE(g_pLayerManBar, nullptr);
        return g_pLayerManBar;
    }
    bool press(int id) { return zmfc::DialogDriver(g_pLayerManBar->GetSafeHwnd()).click(id); }
    // The colour the bitmap of a button shows now: painted, then read back.
    COLORREF bitmapColour(int id)
    {
        CWnd* button = g_pLayerManBar->GetDlgItem(id);
        // Invalidate and UpdateWindow make the button paint at once; without them the capture
        // could show an earlier bitmap.
        button->Invalidate();
        button->UpdateWindow();
        HBITMAP shot = zmfc::CaptureWindow(button);
        CDC reader;
        reader.CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(reader, shot);
        // Each bitmap is one plain colour, so a single pixel inside it is enough to identify it.
        COLORREF c = reader.GetPixel(8, 10);
        ::SelectObject(reader, old);
        ::DeleteObject(shot);
        return c;
    }
    // A name that is not in the table makes at() throw, so a misspelt bitmap fails the test
    // instead of matching by chance.
    static COLORREF colourOf(const wchar_t* bitmap) { return LayerBarBitmapColours().at(bitmap); }

private:
    // Builds a 24-bit BMP in memory. The string starts as zeros, so only header fields that are
    // not zero are set.
    static void writeBmp(const std::string& path, COLORREF c)
    {
        // BMP rows are padded to a multiple of 4 bytes. Here 16 * 3 = 48 needs no padding, and the
        // file comes to 54 + 48 * 15 = 774 bytes, but the rounding must stay if the width changes.
        const int w = 16, h = 15, stride = (w * 3 + 3) / 4 * 4;
        std::string b(54 + stride * h, '\0');
        auto put32 = [&b](size_t at, uint32_t v)
        {
            // Writes the lowest byte first, as the format wants, whatever the byte order of the
            // machine.
            for (int i = 0; i < 4; ++i)
                b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        b[0] = 'B';
        b[1] = 'M';
        put32(2, static_cast<uint32_t>(b.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, w);
        put32(22, h);
        b[26] = 1;
        b[28] = 24;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                size_t at = 54 + static_cast<size_t>(y) * stride + x * 3;
                // Pixels are stored blue, green, red, the reverse of the RGB macro's arguments.
                // The order of the rows does not matter with a single colour.
                b[at] = static_cast<char>(GetBValue(c));
                b[at + 1] = static_cast<char>(GetGValue(c));
                b[at + 2] = static_cast<char>(GetRValue(c));
            }
        std::ofstream(path, std::ios::binary) << b;
    }
    HMODULE m_zor = nullptr;
    void* m_oldZor = nullptr;
};
