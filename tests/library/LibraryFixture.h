// A session with a library folder C:\Lib\ (the kernel's and the frame's),
// index tables written from rows, member drawings and slides made in code,
// and the library commands registered.
#pragma once

#include "frame/Globals.h"
#include "library/AllDwgDlg.h"
#include "library/BlockLibrary.h"
#include "library/MakeSlide.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/lisp.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/slide.h"
#include "platform/kernel/storage.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "platform/win/files.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/DbfTables.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

class LibraryTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so everything this fixture registers lives
        // inside the session.
        SessionTest::SetUp();
        std::filesystem::create_directories(root + "/C/Lib");
        std::filesystem::create_directories(root + "/C/Work");
        oldKernelPath = ZorGeLib::g_sDwbPath;
        oldFramePath = g_csDwbPath;
        ZorGeLib::g_sDwbPath = L"C:\\Lib\\";
        g_csDwbPath = L"C:\\Lib\\";
        // Scripted dialogs and recorded message boxes are global; leftovers from an earlier test
        // would otherwise turn up in messages().
        zmfc::DialogScript::clear();
        zmfc::clearMessageBoxes();
        // Both commands share one group, so a single removeGroup in TearDown drops them together.
        acedRegCmds->addCommand(L"ZLIBTEST", L"qwtj", L"qwtj", ACRX_CMD_USEPICKSET, CmdInsertCircuitDrawing);
        acedRegCmds->addCommand(L"ZLIBTEST", L"LuMakeSlide", L"LuMakeSlide", ACRX_CMD_USEPICKSET,
                                CmdMakeSlide);
        zhost::defineLispFunction(L"ILuDwgLib", [] { return LispDwgLib(); });
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZLIBTEST");
        zhost::clearLispFunctions();
        zmfc::DialogScript::clear();
        // The globals outlive the test, so without this a later test would start with this
        // fixture's folder.
        ZorGeLib::g_sDwbPath = oldKernelPath;
        g_csDwbPath = oldFramePath;
        SessionTest::TearDown();
    }

public:
    // Public for the tables of cases that set a library up.
    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }
    // Takes a path below drive C with forward slashes and no drive letter: "Lib/equip.tk" becomes
    // root + "/C/Lib/equip.tk".
    std::string host(const std::string& winRel) const { return root + "/C/" + winRel; }
    bool exists(const std::string& winRel) const { return std::filesystem::exists(host(winRel)); }

    // Index tables: kind, item, Drawing and a field the module leaves alone.
    static DbfTableRows Table(std::vector<DbfFixtureRow> rows, std::set<int> deleted = {})
    {
        // The drawing field is 12 wide so that names longer than eight digits fit, which the
        // numbering tests need. The deleted set holds row indexes counted from 0.
        return DbfTableRows(
            {{L"KIND", 'C', 40}, {L"ITEM", 'C', 60}, {L"DRAWING", 'C', 12}, {L"NOTE", 'C', 10}},
            std::move(rows), std::move(deleted));
    }
    void writeTable(const std::wstring& path, std::vector<DbfFixtureRow> rows, std::set<int> deleted = {})
    {
        // A failed ASSERT returns from this helper only; the test that called it goes on with the
        // failure recorded.
        ASSERT_TRUE(WriteDbfTable(path, Table(std::move(rows), std::move(deleted))));
    }
    DbfTableRows readTable(const std::wstring& path)
    {
        std::optional<DbfTableRows> t = ReadDbfTable(path);
        // ASSERT cannot be used in a function that returns a value, so a failed read is recorded
        // with EXPECT and an empty table handed back.
        EXPECT_TRUE(t);
        return t ? *t : DbfTableRows();
    }

    // A member drawing: a line from the origin to (length, height/2) on
    // "PART" and a text, saved at the Windows path.
    void makeDrawing(const std::wstring& path, double length = 40.0, double height = 20.0)
    {
        // A side database with the default contents and no document, so the session's working
        // database is not touched.
        AcDbDatabase side(true, true);
        AcDbLayerTable* lt = nullptr;
        side.getLayerTable(lt, AcDb::kForWrite);
        auto* layer = new AcDbLayerTableRecord();
        layer->setName(L"PART");
        lt->add(layer);
        layer->close();
        lt->close();
        AcDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(acdbOpenObject(ms, side.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(length, height, 0));
        // The line joins the side database before it is given its layer, because the name "PART"
        // is looked up in the database the entity belongs to.
        ms->appendAcDbEntity(line);
        line->setLayer(L"PART");
        line->close();
        // The circle has radius 1, so with the default sizes the extents run from (0, -1) to (41,
        // 20).
        auto* circle = new AcDbCircle(AcGePoint3d(length, 0, 0), AcGeVector3d::kZAxis, 1.0);
        ms->appendAcDbEntity(circle);
        circle->close();
        ms->close();
        ASSERT_EQ(side.saveAs(path.c_str()), Acad::eOk);
    }
    void makeSlide(const std::wstring& path)
    {
        zkernel::TSlide s;
        s.width = 10;
        s.height = 10;
        s.strokes = {{0xFFFFFF, 0, 0, 10, 10}};
        ASSERT_TRUE(zkernel::WriteSlideFile(path.c_str(), s));
    }
    // A library's archive and slide library holding the members.
    void makeStorages(const std::wstring& lib, const std::vector<std::wstring>& members,
                      std::vector<std::pair<double, double>> sizes = {})
    {
        // Append takes a file and names the member after it, so each member is first written to
        // C:\Work under its own name. When sizes is shorter than members, the remaining drawings
        // get the default size.
        LUGiDrawingStorage dwb((L"C:\\Lib\\" + lib + L".dwb").c_str(), 35);
        LUGiSlideStorage slb((L"C:\\Lib\\" + lib + L".slb").c_str(), 35);
        ASSERT_FALSE(!dwb);
        ASSERT_FALSE(!slb);
        for (size_t i = 0; i < members.size(); ++i)
        {
            const std::wstring dwg = L"C:\\Work\\" + members[i] + L".dwg";
            const std::wstring sld = L"C:\\Work\\" + members[i] + L".sld";
            if (i < sizes.size())
                makeDrawing(dwg, sizes[i].first, sizes[i].second);
            else
                makeDrawing(dwg);
            makeSlide(sld);
            ASSERT_TRUE(dwb.Append(dwg.c_str()));
            ASSERT_TRUE(slb.Append(sld.c_str()));
            // The writers give their inputs the member's name in this folder and stop when such a
            // file is already there, so none may be left behind.
            std::filesystem::remove(host("Work/" + WideToUtf8(members[i]) + ".dwg"));
            std::filesystem::remove(host("Work/" + WideToUtf8(members[i]) + ".sld"));
        }
        // Closing is checked explicitly because a destructor could not report a failed write.
        ASSERT_TRUE(dwb.Close());
        ASSERT_TRUE(slb.Close());
    }
    std::vector<std::wstring> members(const std::wstring& path, bool slides)
    {
        // A storage that does not open gives an empty list, which the damaged-file cases of the
        // writers rely on.
        std::vector<std::wstring> out;
        if (slides)
            LUGiSlideStorage(path.c_str(), kStorageRead).GetAll(out);
        else
            LUGiDrawingStorage(path.c_str(), kStorageRead).GetAll(out);
        return out;
    }

    std::vector<std::wstring> messages() const
    {
        // Holds the texts in the order shown, since the last clearMessageBoxes.
        std::vector<std::wstring> out;
        for (const zmfc::MessageBoxRecord& m : zmfc::messageBoxes())
            out.push_back(m.text);
        return out;
    }

    // Text values and numbers have separate overloads, and both write below GetRegLocation().
    static void setRegistry(const wchar_t* key, const wchar_t* name, const wchar_t* value)
    {
        TRegProperty(GetRegLocation(), key).SetValue(name, value);
    }
    static void setRegistry(const wchar_t* key, const wchar_t* name, int value)
    {
        TRegProperty(GetRegLocation(), key).SetValue(name, value);
    }

    // Values of the two path globals from before SetUp, kept for TearDown.
    CString oldKernelPath;
    CString oldFramePath;
};
