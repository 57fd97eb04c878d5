// Copies of the maker's two-block entities (pump, pool, equipment, opening)
// outside the drawing: every property, both block ids and the class; and
// the pipe nodes moved and turned as a reference's explode places them.
#include "platform/host/dxf.h"
#include "platform/host/entities.h"
#include "platform/kernel/kopenings.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/support/XrefDrawings.h"

#include <cmath>
#include <functional>

namespace
{
class PipeCloneTest : public KSessionTest
{
protected:
    // Appends the entity, then opens it again to give it colour 3, so that the copy's colour can
    // be checked against a value set on purpose.
    AcDbObjectId Add(AcDbEntity* ent)
    {
        AcDbObjectId id = xreftest::append(db()->modelSpaceId(), ent);
        AcDbEntity* e = nullptr;
        EXPECT_EQ(acdbOpenObject(e, id, AcDb::kForWrite), Acad::eOk);
        e->setColorIndex(3);
        e->close();
        return id;
    }

    // The data a copy must carry: the declared fields, without the object's
    // own name and handle.
    static DxfGroupList Fields(const AcDbObject* o)
    {
        DxfGroupList g;
        dxfOutFields(o, g, DxfForm::List, true);
        // Drops groups -1 and 5, which identify the object itself. A copy outside the drawing
        // can't share them with its source, and leaving them in would make equal objects compare
        // as different.
        g.erase(
            std::remove_if(g.begin(), g.end(), [](const DxfGroup& x) { return x.code == -1 || x.code == 5; }),
            g.end());
        return g;
    }
};

// One case of the copy test: how to build the entity from two block ids and how to read the ids
// back. The reader is a separate function because the opening has other accessors than the pipe
// nodes.
struct TwoBlocks
{
    const char* name;
    std::function<AcDbEntity*(AcDbObjectId, AcDbObjectId)> make;
    std::function<std::pair<AcDbObjectId, AcDbObjectId>(const AcDbEntity*)> blocks;
};

// For pipe block nodes only, as the cast result is used without a check; the opening brings its
// own reader below.
std::pair<AcDbObjectId, AcDbObjectId> NodeBlocks(const AcDbEntity* e)
{
    auto* n = TDbPipeBlockNode::cast(e);
    return {n->GetBlockId(), n->GetSecondBlockId()};
}

// Fills what the node classes share. It returns the base type so that it can serve as a case's
// make function; cases with more properties cast back to set them.
template <class T> AcDbEntity* Node(AcDbObjectId a, AcDbObjectId b)
{
    auto* n = new T;
    n->SetPosition(AcGePoint3d(5, 8, 0));
    n->SetRotation(AcGeVector3d(0, 1, 0));
    n->SetBlockId(a);
    n->SetSecondBlockId(b);
    return n;
}
} // namespace

TEST_F(PipeCloneTest, ACopyKeepsEveryPropertyAndBothBlocks)
{
    const TwoBlocks cases[] = {
        {"pump", Node<TDbPump>, NodeBlocks},
        {"pool",
         [](AcDbObjectId a, AcDbObjectId b)
         {
             auto* p = static_cast<TDbPool*>(Node<TDbPool>(a, b));
             p->SetLength(4000);
             p->SetWidth(2500);
             return p;
         },
         NodeBlocks},
        {"equipment",
         [](AcDbObjectId a, AcDbObjectId b)
         {
             auto* e = static_cast<TDbEquipment*>(Node<TDbEquipment>(a, b));
             e->SetSecondPoint(AcGePoint3d(9, 9, 0));
             return e;
         },
         NodeBlocks},
        {"opening",
         [](AcDbObjectId a, AcDbObjectId b)
         {
             auto* o = new TDbOpening;
             TOpeningData d;
             d.SetWidth(900);
             d.SetHeight(2100);
             d.SetWallThickness(240);
             o->SetOpeningData(d);
             o->SetPosition(AcGePoint3d(1, 2, 0));
             o->SetAngle(0.5);
             o->SetNumber(L"M1");
             o->SetFirstBlockId(a);
             o->SetSecondBlockId(b);
             return o;
         },
         [](const AcDbEntity* e)
         {
             auto* o = TDbOpening::cast(e);
             return std::make_pair(o->GetFirstBlockId(), o->GetSecondBlockId());
         }},
    };
    // Two different blocks, so a copy that swapped the ids or used one twice would not pass.
    AcDbObjectId first = xreftest::addBlock(db(), L"FIRST"), second = xreftest::addBlock(db(), L"SECOND");
    for (const TwoBlocks& c : cases)
    {
        SCOPED_TRACE(c.name);
        AcDbObjectId id = Add(c.make(first, second));
        AcDbEntity* src = nullptr;
        ASSERT_EQ(acdbOpenObject(src, id, AcDb::kForRead), Acad::eOk);
        // The copy is not in any database: it has no id, it need not be closed, and the test must
        // delete it.
        auto* copy = AcDbEntity::cast(src->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->isA(), src->isA());
        EXPECT_TRUE(copy->objectId().isNull());
        EXPECT_EQ(c.blocks(copy), std::make_pair(first, second));
        EXPECT_EQ(copy->colorIndex(), 3);
        // Compares all remaining fields at once, which also covers properties set by a single
        // case, such as the pool's length or the opening's number. The source is still open for
        // read at this point.
        EXPECT_EQ(Fields(copy), Fields(src));
        src->close();
        delete copy;
    }
}

TEST_F(PipeCloneTest, NodesMoveAndTurnWithTheirPlacement)
{
    AcDbObjectId block = xreftest::addBlock(db(), L"PUMP");
    auto* equip = static_cast<TDbEquipment*>(Node<TDbEquipment>(block, block));
    equip->SetSecondPoint(AcGePoint3d(6, 8, 0));
    // A quarter turn about the origin, then 100 to the right.
    AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0)) *
                     AcGeMatrix3d::rotation(std::acos(-1.0) / 2, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0));
    // The right-hand factor works first, so the node turns before it moves. In the other order the
    // shift of 100 would be turned as well.
    ASSERT_EQ(equip->transformBy(m), Acad::eOk);
    // The turn takes (x, y) to (-y, x): (5, 8) becomes (-8, 5), and adding 100 gives (92, 5). The
    // second point goes from (6, 8) through (-8, 6) to (92, 6).
    EXPECT_TRUE(equip->GetPosition().isEqualTo(AcGePoint3d(92, 5, 0)));
    EXPECT_TRUE(equip->GetSecondPoint().isEqualTo(AcGePoint3d(92, 6, 0)));
    // A direction is turned but not shifted: (0, 1) becomes (-1, 0).
    EXPECT_TRUE(equip->GetRotation().isEqualTo(AcGeVector3d(-1, 0, 0)));
    // Never added to a drawing, so the test still owns it.
    delete equip;
}
