// A session with the whole module loaded (product 1), as the console host
// runs it, a phrase library written from rows, and readers of the texts in
// the drawing.
#pragma once

#include "platform/host/arxload.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kentities.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "platform/win/sysinfo.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/DbfTables.h"
#include "toolkit/DbfTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Loads the module into a host session and gives derived tests helpers to write tables, add texts,
// run scripts and read the results back. Data enters through the table file or through entities
// appended to model space, a script then works on the working database, and the readers return
// plain copies that stay valid after the objects are closed. Setup and teardown mirror each other:
// the base session comes up first and goes down last, with the module loaded only in between.
// Derived fixtures that override either method have to call this version too.
class TextSessionTest : public SessionTest
{
protected:
    // The path as the host sees it. WriteDamagedTable reaches the same file through the session's
    // root folder, so the two spellings must be changed together.
    static constexpr const wchar_t* kTablePath = L"C:\\Support\\DataStore.dbf";

    void SetUp() override
    {
        SessionTest::SetUp();
        // Clears boxes recorded earlier, so MessageBoxTexts returns only those of the running test
        // and their count can be compared exactly.
        zmfc::clearMessageBoxes();
        std::wstring error;
        const std::wstring module = Utf8ToWide(std::string(ZAPI_BINARY_DIR) + "/bin/zor_public.arx");
        // A fatal failure here makes the test framework skip the test body, while TearDown still
        // runs.
        ASSERT_NE(session().loadModule(module, &error), nullptr) << WideToUtf8(error);
    }
    void TearDown() override
    {
        // Windows are destroyed while the module is still loaded, because destroying them can run
        // its code. The permanent lookup gives null for a handle without a lasting CWnd, and such
        // handles are skipped.
        for (HWND h : zmfc::openModelessDialogs())
            if (CWnd* w = CWnd::FromHandlePermanent(h))
                w->DestroyWindow();
        zmfc::DialogScript::clear();
        zwin::ReleaseAllKeys();
        zhost::unloadAllModules();
        SessionTest::TearDown();
    }

    // The library's four fields; rows are number, name, value, remark.
    static DbfTableRows Table(std::vector<DbfFixtureRow> rows, std::set<int> deleted = {})
    {
        // LiveRows indexes columns 0 to 3, so it depends on this field count and order. The
        // deleted set holds row indexes counted from 0.
        return DbfTableRows(
            {{L"TYPENUMBER", 'N', 4}, {L"TYPENAME", 'C', 40}, {L"TYPEVALUE", 'C', 60}, {L"REMARK", 'C', 60}},
            std::move(rows), std::move(deleted));
    }
    void WriteTable(const DbfTableRows& table) { ASSERT_TRUE(WriteDbfTable(kTablePath, table)); }
    // A file of that name that is no table.
    void WriteDamagedTable()
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk when the method returns.
        std::ofstream(root + "/C/Support/DataStore.dbf", std::ios::binary) << "not a table";
    }
    DbfTableRows ReadTable()
    {
        std::optional<DbfTableRows> t = ReadDbfTable(kTablePath);
        EXPECT_TRUE(t.has_value());
        // An unreadable table has already failed the expectation above. The empty table lets the
        // caller carry on without dereferencing an empty optional.
        return t ? *t : DbfTableRows();
    }
    // The rows not marked deleted, as number|name|value|remark.
    std::vector<std::wstring> LiveRows()
    {
        DbfTableRows t = ReadTable();
        std::vector<std::wstring> out;
        // The deletion marks go by position in the table: of three rows with index 1 marked, rows
        // 0 and 2 are returned, in that order.
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (!t.deleted.count(static_cast<int>(i)))
                out.push_back(t.rows[i][0] + L"|" + t.rows[i][1] + L"|" + t.rows[i][2] + L"|" + t.rows[i][3]);
        return out;
    }

    bool RunScript(const std::wstring& script)
    {
        std::wstring error;
        bool ok = session().runScript(script, L"t.zs", &error);
        // The failure is not fatal here, so a caller that cannot go on without the script wraps
        // the call in ASSERT_TRUE. The transcript is added to show how far the commands got.
        EXPECT_TRUE(ok) << WideToUtf8(error) << "\n" << WideToUtf8(transcript());
        return ok;
    }

    std::vector<std::wstring> MessageBoxTexts() const
    {
        std::vector<std::wstring> out;
        for (const auto& box : zmfc::messageBoxes())
            out.push_back(box.text);
        return out;
    }

    AcDbDatabase* db() const { return acdbHostApplicationServices()->workingDatabase(); }
    AcDbObjectId Append(AcDbEntity* ent)
    {
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, ent), Acad::eOk);
        // Closing hands the new entity over to the database. Callers must keep the returned id and
        // not use the pointer again.
        ent->close();
        space->close();
        return id;
    }
    // A left-aligned host text; the character outlines the search gives are
    // one height wide each, from the position on.
    AcDbObjectId AddHostText(const wchar_t* text, AcGePoint3d at, double height)
    {
        return Append(new AcDbText(at, text, AcDbObjectId(), height, 0.0));
    }
    AcDbObjectId AddOwnText(const wchar_t* text, AcGePoint3d at, double paperHeight, int alignment = 1)
    {
        auto* t = new TDbText();
        t->SetText(text);
        // The second argument selects the paper height, and Texts reads it back with the same
        // argument. A value of 3.5 therefore comes back as 3.5 and not multiplied by the drawing
        // scale.
        t->SetHeight(paperHeight, 1);
        t->SetLocation(at);
        t->SetAlignment(alignment);
        return Append(t);
    }
    static std::wstring Handle(AcDbObjectId id) { return id.handle().text(); }

    // One text of the drawing as a person reads it.
    struct SText
    {
        AcDbObjectId id;
        std::wstring kind; // "TEXT" or "ZOR_TEXT"
        std::wstring text;
        std::wstring layer;
        AcGePoint3d at;    // host: position; kernel: location
        AcGePoint3d align; // host only
        double height = 0; // host: drawing units; kernel: paper units
        int alignment = 0; // kernel only
        std::wstring style;
    };
    std::vector<SText> Texts()
    {
        std::vector<SText> out;
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, db()->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return out;
        AcDbBlockTableRecordIterator* it = nullptr;
        space->newIterator(it);
        // The step sits in the loop header, so the continue for an entity that cannot be opened
        // still moves on.
        for (; !it->done(); it->step())
        {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
                continue;
            SText s;
            s.id = ent->objectId();
            s.layer = ent->layer();
            // A cast gives null for an object of another class. Entities that are neither kind of
            // text are closed below without being listed.
            if (auto* h = AcDbText::cast(ent))
            {
                s.kind = L"TEXT";
                s.text = h->textString();
                s.at = h->position();
                s.align = h->alignmentPoint();
                s.height = h->height();
                s.style = StyleName(h->textStyle());
                out.push_back(s);
            }
            else if (auto* k = TDbText::cast(ent))
            {
                s.kind = L"ZOR_TEXT";
                s.text = k->GetText();
                s.at = k->GetLocation();
                s.height = k->GetHeight(1);
                s.alignment = k->GetAlignment();
                s.style = StyleName(k->GetStyleId());
                out.push_back(s);
            }
            ent->close();
        }
        // The iterator belongs to the caller, who deletes it while the block it walks is still
        // open.
        delete it;
        space->close();
        return out;
    }
    std::vector<std::wstring> Strings()
    {
        std::vector<std::wstring> out;
        for (const SText& t : Texts())
            out.push_back(t.text);
        return out;
    }
    static std::wstring StyleName(AcDbObjectId id)
    {
        AcDbTextStyleTableRecord* rec = nullptr;
        // The null id is tested first, so no open is attempted on it. A missing or unreadable
        // style reads as an empty name.
        if (id.isNull() || acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk)
            return L"";
        const wchar_t* name = nullptr;
        rec->getName(name);
        // The name pointer refers to memory of the open record, so the text is copied before the
        // record is closed.
        std::wstring s = name ? name : L"";
        rec->close();
        return s;
    }
};

inline bool Near(const AcGePoint3d& a, const AcGePoint3d& b)
{
    // The distance is taken in three dimensions, so two points that differ only in z are not near.
    return a.distanceTo(b) < 1e-6;
}
