/*
 * Hollows the plan's columns in three moves: the two block definitions are edited in place, the
 * configuration's fill bytes are cleared, then the column entities are refreshed. Editing a
 * definition changes what its references draw, so no reference is modified itself. The refresh
 * comes last because it has to draw from the new definitions and flags.
 */
#include "commands/HollowColumns.h"

#include "commands/DrawingState.h"

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/crt.h"
#include "toolkit/DbHelpers.h"

#include <cwchar>
#include <vector>

namespace
{
AcDbDatabase* WorkingDb()
{
    return acdbHostApplicationServices()->workingDatabase();
}
} // namespace

int SetDwgColumnFill(int value)
{
    return SetDwgConfigByte(&TDbConfig::SetColumnFill, value);
}

int SetDwgWallFill(int value)
{
    return SetDwgConfigByte(&TDbConfig::SetWallFill, value);
}

// Erases the fill during the walk and gathers its replacement in a list. The walk ends at the
// solid or polyline it replaces, so whatever follows that entity stays. The list is appended only
// afterwards, so the iterator does not meet the new lines or circle. A name other than the two
// tested here loses its hatches only.
void HollowColumnBlock(const wchar_t* name)
{
    AcDbDatabase* db = WorkingDb();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecord* block = nullptr;
    const Acad::ErrorStatus es = table->getAt(name, block, AcDb::kForWrite);
    table->close();
    if (es != Acad::eOk || !block)
        return;

    const bool square = _wcsicmp(name, L"_FZH") == 0;
    const bool round = _wcsicmp(name, L"_YZH") == 0;
    // The outline that replaces the fill, appended once the walk is over.
    std::vector<AcDbEntity*> outline;
    AcDbBlockTableRecordIterator* it = nullptr;
    block->newIterator(it, true, true);
    for (; it && !it->done(); it->step())
    {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForWrite) != Acad::eOk || !ent)
            continue;
        bool stop = false;
        if (AcDbHatch::cast(ent))
            ent->erase();
        else if (square && AcDbSolid::cast(ent))
        {
            const auto* solid = AcDbSolid::cast(ent);
            AcGePoint3d p[4];
            for (int i = 0; i < 4; ++i)
                solid->getPointAt(i, p[i]);
            // A solid's third and fourth corners run crosswise, so its
            // edges are 0-1, 1-3, 2-3 and 0-2.
            const int edges[4][2] = {{0, 1}, {1, 3}, {2, 3}, {0, 2}};
            // With corners (0,0), (1,0), (0,1), (1,1) the pairs give the bottom, right, top and
            // left sides.
            for (const auto& e : edges)
            {
                auto* line = new AcDbLine(p[e[0]], p[e[1]]);
                line->setPropertiesFrom(ent);
                outline.push_back(line);
            }
            ent->erase();
            stop = true;
        }
        else if (round && AcDbBlockReference::cast(ent))
            ent->erase();
        else if (round && AcDbPolyline::cast(ent))
        {
            auto* circle = new AcDbCircle(block->origin(), AcGeVector3d(0, 0, 1), 0.5);
            circle->setPropertiesFrom(ent);
            outline.push_back(circle);
            ent->erase();
            stop = true;
        }
        ent->close();
        if (stop)
            break;
    }
    delete it;
    // A new entity belongs to this code until the block accepts it: accepted ones are only closed,
    // refused ones have to be deleted.
    for (AcDbEntity* ent : outline)
    {
        if (block->appendAcDbEntity(ent) == Acad::eOk)
            ent->close();
        else
            delete ent;
    }
    block->close();
}

void CmdHollowColumns()
{
    HollowColumnBlock(L"_FZH");
    HollowColumnBlock(L"_YZH");
    SetDwgColumnFill(0);
    SetDwgWallFill(0);

    TRBList filter(acutBuildList(-4, L"<OR", -4, L"<AND", RTDXF0, L"INSERT", 2, L"_FZH,_YZH", -4, L"AND>",
                                 RTDXF0, L"ZOR_COLUMN", -4, L"OR>", 0));
    TPickEntSet columns;
    if (columns.Get(L"X", filter) == RTNORM)
        UpdateGraphic(columns);
}
