// Line types for the tests of the line-type library and the drawing's line
// types: .lin text loaded into the working drawing, the library table
// written from rows, and line type records read back as plain values.
#pragma once

#include "platform/host/database.h"
#include "platform/host/linetypefile.h"
#include "platform/host/symtab.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/DbfTables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

// One dash of a drawing line type, its style by name (a shape file's entry
// by its file name).
struct LtDash
{
    double length = 0;
    std::wstring text;
    std::wstring style;
    bool shapeFile = false;
    int shape = 0;
    double scale = 1;
    double rotation = 0;
    double x = 0;
    double y = 0;
};

struct LtRecord
{
    std::wstring name;
    std::wstring comments;
    double patternLength = 0;
    bool scaledToFit = false;
    std::vector<LtDash> dashes;
};

class LineTypeSessionTest : public SessionTest
{
protected:
    static constexpr const wchar_t* kLibPath = L"C:\\Support\\linetype.dbf";

    AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

    // Loads the named definition of the .lin text into the working drawing.
    Acad::ErrorStatus loadLin(const std::string& text, const wchar_t* name)
    {
        std::ofstream(root + "/C/Support/test.lin", std::ios::binary) << text;
        return acdbLoadLineTypeFile(name, L"C:\\Support\\test.lin", db());
    }

    // A text style with this name, so that .lin text elements can use it.
    void addTextStyle(const wchar_t* name)
    {
        AcDbTextStyleTable* table = nullptr;
        ASSERT_EQ(db()->getTextStyleTable(table, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbTextStyleTableRecord;
        rec->setName(name);
        rec->setFileName(L"txt.shx");
        ASSERT_EQ(table->add(rec), Acad::eOk);
        rec->close();
        table->close();
    }

    static std::vector<DbfFixtureField> libFields()
    {
        return {{L"Name", 'C', 40}, {L"Comment", 'C', 80},   {L"Num", 'N', 4},
                {L"Scale", 'N', 2}, {L"Length", 'N', 12, 3}, {L"Content", 'C', 1200}};
    }

    void writeLib(const std::vector<DbfFixtureRow>& rows, std::set<int> deleted = {},
                  const wchar_t* path = kLibPath)
    {
        ASSERT_TRUE(WriteDbfTable(path, DbfTableRows(libFields(), rows, std::move(deleted))));
    }

    std::optional<LtRecord> linetype(const wchar_t* name)
    {
        AcDbLinetypeTable* table = nullptr;
        if (db()->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk)
            return std::nullopt;
        AcDbLinetypeTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForRead);
        table->close();
        if (es != Acad::eOk)
            return std::nullopt;
        LtRecord r;
        r.name = rec->name();
        r.comments = rec->comments();
        r.patternLength = rec->patternLength();
        r.scaledToFit = rec->isScaledToFit();
        for (int i = 0; i < rec->numDashes(); ++i)
        {
            LtDash d;
            d.length = rec->dashLengthAt(i);
            d.text = rec->textAt(i);
            d.shape = rec->shapeNumberAt(i);
            d.scale = rec->shapeScaleAt(i);
            d.rotation = rec->shapeRotationAt(i);
            d.x = rec->shapeOffsetAt(i).x;
            d.y = rec->shapeOffsetAt(i).y;
            AcDbTextStyleTableRecord* style = nullptr;
            if (!rec->shapeStyleAt(i).isNull() &&
                acdbOpenObject(style, rec->shapeStyleAt(i), AcDb::kForRead) == Acad::eOk)
            {
                d.shapeFile = style->isShapeFile();
                d.style = style->name().empty() ? style->fileName() : style->name();
                style->close();
            }
            r.dashes.push_back(d);
        }
        rec->close();
        return r;
    }

    void eraseLinetype(const wchar_t* name)
    {
        AcDbLinetypeTable* table = nullptr;
        ASSERT_EQ(db()->getLinetypeTable(table, AcDb::kForRead), Acad::eOk);
        AcDbLinetypeTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForWrite);
        table->close();
        ASSERT_EQ(es, Acad::eOk);
        rec->erase();
        rec->close();
    }
};

// A line type of text and shape elements on both sides of the line; "LU_LINETYPE"
// must be in the drawing before it loads.
inline const char kLinText[] =
    "*LU_TV,----TV----TV----\n"
    "A,0.5,-0.3,[\"TV\",LU_LINETYPE,S=0.1,R=0.0,X=-0.15,Y=0.15],0\n"
    "*LU_ZIG,zig zag\n"
    "A,0.2,[132,ltypeshp.SHX,S=0.2,R=0.5r,X=0.1,Y=-0.1],-0.2,[133,ltypeshp.shx,X=-0.05,Y=0.05],-0.1\n"
    "*LU_ODD,odd text\n"
    "A,1,-0.6,[\"A,B]C%25\",lu_linetype,S=0.1,X=0.2,Y=0.3],0\n";
