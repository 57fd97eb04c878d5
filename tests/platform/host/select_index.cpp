// Window and crossing selections read their candidates from a grid of the
// entities' extents: the same entities as looking at every one, also after
// the drawing changed under the grid.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/entname.h"
#include "platform/host/pick.h"
#include "platform/host/selection.h"
#include "platform/host/symtab.h"
#include "session_fixture.h"

#include <random>

namespace
{
class SelectIndexTest : public SessionTest
{
protected:
    AcDbDatabase* db() const { return acdbHostApplicationServices()->workingDatabase(); }
    // Adds an entity to the given block, or to model space when the id is null. Entity and block
    // record are both closed before returning, so a later selection or open finds neither of them
    // still open for writing.
    AcDbObjectId append(AcDbEntity* e, AcDbObjectId space = AcDbObjectId())
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, space.isNull() ? db()->modelSpaceId() : space, AcDb::kForWrite),
                  Acad::eOk);
        AcDbObjectId id;
        ms->appendAcDbEntity(id, e);
        e->close();
        ms->close();
        return id;
    }
    // Runs the real selection and turns its set into ids, in the set's own order. A selection that
    // finds nothing and one that fails both give an empty vector.
    std::vector<AcDbObjectId> select(const wchar_t* mode, double x0, double y0, double x1, double y1)
    {
        ads_point a = {x0, y0, 0}, b = {x1, y1, 0};
        ads_name ss;
        std::vector<AcDbObjectId> out;
        if (acedSSGet(mode, a, b, nullptr, ss) != RTNORM)
            return out;
        int32_t n = 0;
        acedSSLength(ss, &n);
        for (int32_t i = 0; i < n; ++i)
        {
            ads_name e;
            acedSSName(ss, i, e);
            AcDbObjectId id;
            acdbGetObjectId(id, e);
            out.push_back(id);
        }
        // A selection set stays allocated until it is freed, and the number of open sets is
        // limited; the random test alone makes 80 selections.
        acedSSFree(ss);
        return out;
    }
    // Every selectable entity looked at.
    std::vector<AcDbObjectId> plain(bool window, double x0, double y0, double x1, double y1)
    {
        std::vector<AcGePoint3d> box = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
        std::vector<AcDbObjectId> out;
        for (const AcDbObjectId& id : zhost::selectableEntities())
        {
            zhost::PlanOutline o;
            auto* e = AcDbEntity::cast(zhost::peekObject(id));
            if (e && zhost::planOutline(e, o) &&
                (window ? zhost::outlineInside(o, box) : zhost::outlineTouches(o, box)))
                out.push_back(id);
        }
        return out;
    }
};

TEST_F(SelectIndexTest, GivesWhatLookingAtEveryEntityGives)
{
    // A fixed seed, so a failing query number points to the same box on the next run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 10000), len(1, 800);
    for (int i = 0; i < 1500; ++i)
    {
        double x = pos(rng), y = pos(rng);
        if (i % 3 == 0)
            append(new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, len(rng) / 4));
        else
            append(new AcDbLine(AcGePoint3d(x, y, 0), AcGePoint3d(x + len(rng), y - len(rng), 0)));
    }
    // 100000 units long, while the others start within 0 to 10000 and reach at most 800 further.
    // It must still turn up for small boxes anywhere along its way.
    append(new AcDbLine(AcGePoint3d(-50000, 5000, 0), AcGePoint3d(50000, 5001, 0))); // across everything
    for (int q = 0; q < 40; ++q)
    {
        // Every fifth box may be up to 16000 wide, enough to take in the whole field; the others
        // stay within 1600. The vectors are compared as they are, so the order of the entities has
        // to agree as well.
        double x = pos(rng), y = pos(rng), w = len(rng) * (q % 5 == 0 ? 20 : 2);
        ASSERT_EQ(select(L"C", x, y, x + w, y + w), plain(false, x, y, x + w, y + w)) << q;
        ASSERT_EQ(select(L"W", x, y, x + w, y + w), plain(true, x, y, x + w, y + w)) << q;
    }
}

TEST_F(SelectIndexTest, FollowsTheDrawingAsItChanges)
{
    AcDbObjectId line = append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 10, 0)));
    // This selection comes before the changes on purpose: the later ones must not answer from what
    // was read here.
    EXPECT_EQ(select(L"C", 100, 100, 200, 200).size(), 0u);
    // Moved into the box.
    AcDbLine* l = nullptr;
    ASSERT_EQ(acdbOpenObject(l, line, AcDb::kForWrite), Acad::eOk);
    // Only the start moves, so the line now runs from (150, 150) to (10, 10) and crosses the box's
    // corner at (100, 100).
    l->setStartPoint(AcGePoint3d(150, 150, 0));
    l->close();
    EXPECT_EQ(select(L"C", 100, 100, 200, 200), (std::vector<AcDbObjectId>{line}));
    // Added after the grid was made.
    AcDbObjectId circle = append(new AcDbCircle(AcGePoint3d(120, 120, 0), AcGeVector3d::kZAxis, 5));
    EXPECT_EQ(select(L"C", 100, 100, 200, 200), (std::vector<AcDbObjectId>{line, circle}));
    // A block whose definition grows reaches into the box.
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db()->getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbBlockTableRecord;
    rec->setName(L"B");
    AcDbObjectId block;
    bt->add(block, rec);
    rec->close();
    bt->close();
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)), block);
    // With only the short line in its block, the reference reaches from (1000, 1000) to (1001,
    // 1001), far from the box.
    AcDbObjectId ref = append(new AcDbBlockReference(AcGePoint3d(1000, 1000, 0), block));
    EXPECT_EQ(select(L"C", 100, 100, 200, 200).size(), 2u);
    // The new line ends at (-850, -850) in the block, which the reference places at (150, 150),
    // inside the box. The reference itself is never opened or changed, so its extents have to
    // follow from the change in the block.
    append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(-850, -850, 0)), block);
    EXPECT_EQ(select(L"C", 100, 100, 200, 200), (std::vector<AcDbObjectId>{line, circle, ref}));
    // Erased.
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, circle, AcDb::kForWrite), Acad::eOk);
    e->erase();
    e->close();
    // The erased circle drops out and the other two keep their order.
    EXPECT_EQ(select(L"C", 100, 100, 200, 200), (std::vector<AcDbObjectId>{line, ref}));
}
} // namespace
