// "szbg": every kind of entity it knows gets the new Z on its own points and
// keeps X and Y; other kinds, the maker's objects and locked entities stay.
#include "tests/platform/kernel/KSessionFixture.h"

#include "commands/SetElevation.h"
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/selection.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/pipe/pipeents.h"
#include "tests/toolkit/EntityBuilders.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using Points = std::vector<AcGePoint3d>;

// The points of an entity that carry its height, read from the object.
template <class T> Points PointsOf(AcDbObjectId id, const std::function<Points(const T&)>& read)
{
    TAcDbObjectPtr<T> obj(id, AcDb::kForRead);
    EXPECT_TRUE(obj) << "the entity opens as the expected class";
    // A failed EXPECT_TRUE does not leave the function, so the pointer is tested again before it
    // is used. An entity that does not open gives an empty list, and the test still fails through
    // the expectation above.
    return obj ? read(*obj) : Points{};
}

// Stands in for a point reader where the vertices are not read one by one: the lowest and highest
// corners of the box carry both ends of the height range, so a change of any extreme Z shows in
// one of them.
Points ExtentsOf(AcDbObjectId id)
{
    TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
    AcDbExtents ext;
    e->getGeomExtents(ext);
    return {ext.minPoint(), ext.maxPoint()};
}

// The boundary is a 10 by 10 square of two-dimensional points, so the height of the hatch lies in
// its elevation and nowhere in the loop. The caller gets a new object that belongs to no drawing
// yet.
AcDbHatch* SquareHatch(double z)
{
    auto* h = new AcDbHatch;
    h->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    h->setElevation(z);
    AcGePoint2dArray v;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        v.append(AcGePoint2d(x, y));
    h->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, v, AcGeDoubleArray());
    return h;
}

// Position and alignment point start at the same place, so a setter that moves just one of them is
// caught when the test reads both. The caller has to append the attribute and close it.
AcDbAttribute* Attribute(const wchar_t* tag, const AcGePoint3d& at)
{
    auto* a = new AcDbAttribute;
    a->setTag(tag);
    a->setTextString(tag);
    a->setPosition(at);
    a->setAlignmentPoint(at);
    return a;
}

// The tests reach the code at three levels: SetEntityElevation on a set of entities,
// CmdSetElevation called directly with queued input, and "szbg" run by name where the registration
// itself matters.
class SetElevationTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        // ACRX_CMD_USEPICKSET lets the pick-first selection reach the command. Without it the set
        // would be dropped before the command starts, and the last test could not tell whether the
        // command lets go of it.
        acedRegCmds->addCommand(L"ZSZBGTEST", L"szbg", L"szbg", ACRX_CMD_USEPICKSET, CmdSetElevation);
    }
    void TearDown() override
    {
        // The group goes before the session it was registered in, in the reverse order of SetUp,
        // so the next test can add the same names again.
        acedRegCmds->removeGroup(L"ZSZBGTEST");
        KSessionTest::TearDown();
    }
    AcDbObjectId model() const { return db()->modelSpaceId(); }
    // Reads the start point alone, which is enough for the lines of LineAt, whose two ends share
    // one height. The id must be that of a line, as the opened pointer is used unchecked.
    static double StartZ(AcDbObjectId line)
    {
        TAcDbObjectPtr<AcDbLine> l(line, AcDb::kForRead);
        return l->startPoint().z;
    }
    AcDbObjectId LineAt(double z, const wchar_t* layer = L"0")
    {
        AcDbObjectId id = addLine(0, 0, 10, 0, layer);
        // addLine takes no height, so the line is raised by the function under test itself. The
        // starting heights of the command tests therefore depend on SetEntityElevation working for
        // lines, and the layer must still be unlocked here.
        SetEntityElevation(TEntitySet(id), z);
        return id;
    }
};

TEST_F(SetElevationTest, EachKindGetsTheHeightOnItsOwnPointsAndKeepsXAndY)
{
    // Each row pairs a maker with a reader of the points that matter for its kind. The loop below
    // treats all rows alike, so a new kind needs only a new row.
    struct Case
    {
        const char* kind;
        // Returns a fresh entity outside any drawing; AppendToModel then puts it into the model
        // space and gives the id that the reader takes.
        std::function<AcDbEntity*()> make;
        std::function<Points(AcDbObjectId)> points;
        bool moves = true; // false: the kind keeps its height
    };
    // No row starts with a point at 7.5, so an entity that was left alone cannot pass as one that
    // was moved.
    const double z = 7.5;
    const Case cases[] = {
        {"line", [] { return new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, -6)); },
         [](AcDbObjectId id) {
             return PointsOf<AcDbLine>(id,
                                       [](const AcDbLine& l) {
                                           // The ends start at 3 and -6 and must both arrive at
                                           // 7.5. Shifting the line by one offset would keep them
                                           // 9 apart and fail.
                                           return Points{l.startPoint(), l.endPoint()};
                                       });
         }},
        {"arc", [] { return new AcDbArc(AcGePoint3d(1, 2, 3), 5, 0, 1); },
         [](AcDbObjectId id)
         { return PointsOf<AcDbArc>(id, [](const AcDbArc& a) { return Points{a.center()}; }); }},
        {"circle", [] { return new AcDbCircle(AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis, 5); },
         [](AcDbObjectId id)
         { return PointsOf<AcDbCircle>(id, [](const AcDbCircle& c) { return Points{c.center()}; }); }},
        {"lightweight polyline",
         []
         {
             auto* p = new AcDbPolyline;
             p->addVertexAt(0, AcGePoint2d(1, 2));
             p->addVertexAt(1, AcGePoint2d(8, 9));
             p->setElevation(3);
             return p;
         },
         [](AcDbObjectId id)
         {
             // The vertices have no Z of their own, so the elevation is wrapped in a point at X 0
             // and Y 0. For such kinds the X and Y checks compare zeros and only the Z check tells
             // something.
             return PointsOf<AcDbPolyline>(id, [](const AcDbPolyline& p)
                                           { return Points{AcGePoint3d(0, 0, p.elevation())}; });
         }},
        {"hatch", [] { return SquareHatch(3); },
         [](AcDbObjectId id)
         {
             return PointsOf<AcDbHatch>(id, [](const AcDbHatch& h)
                                        { return Points{AcGePoint3d(0, 0, h.elevation())}; });
         }},
        {"2D polyline",
         []
         {
             AcGePoint3dArray v;
             v.append(AcGePoint3d(1, 2, 0));
             v.append(AcGePoint3d(8, 9, 0));
             // The vertices are given at Z 0 and the height of 3 comes from the elevation
             // argument, which is why the reader asks for the elevation.
             return new AcDb2dPolyline(AcDb2dPolyline::k2dSimplePoly, v, 3.0);
         },
         [](AcDbObjectId id)
         {
             return PointsOf<AcDb2dPolyline>(id, [](const AcDb2dPolyline& p)
                                             { return Points{AcGePoint3d(0, 0, p.elevation())}; });
         }},
        {"3D polyline",
         []
         {
             // The two vertices differ in height, so the box runs from (1, 2, 1) to (8, 9, 3).
             // Both corners must come back unchanged, as this kind is expected to keep its
             // heights.
             AcGePoint3dArray v;
             v.append(AcGePoint3d(1, 2, 1));
             v.append(AcGePoint3d(8, 9, 3));
             return new AcDb3dPolyline(v);
         },
         ExtentsOf, false},
        {"aligned dimension",
         [] {
             return new AcDbAlignedDimension(AcGePoint3d(0, 0, 2), AcGePoint3d(10, 0, 2),
                                             AcGePoint3d(5, 4, 2));
         },
         [](AcDbObjectId id)
         {
             return PointsOf<AcDbAlignedDimension>(
                 id,
                 [](const AcDbAlignedDimension& d)
                 {
                     // A dimension holds its height in several places that can be set apart from
                     // each other. All of them are read, with the elevation as the Z of a sixth
                     // point, so one that is forgotten at 2 fails under its own index.
                     return Points{d.xLine1Point(),  d.xLine2Point(),      d.dimLinePoint(),
                                   d.textPosition(), d.dimBlockPosition(), AcGePoint3d(0, 0, d.elevation())};
                 });
         }},
        {"text aligned to its right",
         []
         {
             auto* t = new AcDbText(AcGePoint3d(1, 2, 3), L"T");
             t->setHorizontalMode(AcDb::kTextRight);
             // Text that is not left-aligned hangs on its alignment point, and its position
             // follows from that, so the reader returns both. Setting the position alone would
             // leave the alignment point at 3.
             t->setAlignmentPoint(AcGePoint3d(6, 2, 3));
             return t;
         },
         [](AcDbObjectId id)
         {
             return PointsOf<AcDbText>(id,
                                       [](const AcDbText& t) {
                                           return Points{t.position(), t.alignmentPoint()};
                                       });
         }},
        {"multi-line text",
         []
         {
             auto* m = new AcDbMText;
             m->setContents(L"M");
             m->setLocation(AcGePoint3d(1, 2, 3));
             return m;
         },
         [](AcDbObjectId id)
         { return PointsOf<AcDbMText>(id, [](const AcDbMText& m) { return Points{m.location()}; }); }},
        {"point", [] { return new AcDbPoint(AcGePoint3d(1, 2, 3)); },
         [](AcDbObjectId id)
         { return PointsOf<AcDbPoint>(id, [](const AcDbPoint& p) { return Points{p.position()}; }); }},
        {"ellipse",
         []
         { return new AcDbEllipse(AcGePoint3d(1, 2, 3), AcGeVector3d::kZAxis, AcGeVector3d(4, 0, 0), 0.5); },
         [](AcDbObjectId id)
         { return PointsOf<AcDbEllipse>(id, [](const AcDbEllipse& e) { return Points{e.center()}; }); }},
        {"spline",
         []
         {
             AcGePoint3dArray c;
             for (auto [x, y, zz] :
                  {std::tuple{0.0, 0.0, 1.0}, {3.0, 4.0, 2.0}, {6.0, 0.0, 3.0}, {9.0, 4.0, 4.0}})
                 c.append(AcGePoint3d(x, y, zz));
             return new AcDbSpline(3, c);
         },
         [](AcDbObjectId id)
         {
             return PointsOf<AcDbSpline>(id,
                                         [](const AcDbSpline& s)
                                         {
                                             Points out;
                                             // Every control point is read rather than the first
                                             // alone: the spline is built from points at heights 1
                                             // to 4 and has to end flat, with each one at 7.5.
                                             for (int i = 0; i < s.numControlPoints(); ++i)
                                             {
                                                 AcGePoint3d p;
                                                 s.getControlPointAt(i, p);
                                                 out.push_back(p);
                                             }
                                             return out;
                                         });
         }},
        {"ray (a kind it does not know)",
         []
         {
             // The base point must stay at 3, which shows that a kind without handling is passed
             // over and not moved in some general way.
             auto* r = new AcDbRay;
             r->setBasePoint(AcGePoint3d(1, 2, 3));
             return r;
         },
         [](AcDbObjectId id)
         { return PointsOf<AcDbRay>(id, [](const AcDbRay& r) { return Points{r.basePoint()}; }); },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        AcDbObjectId id = AppendToModel(c.make());
        // X and Y are compared with what the entity itself reported beforehand, not with the
        // numbers given to its constructor, so values that the entity derives, such as a text
        // position, need no constant here.
        Points before = c.points(id);
        SetEntityElevation(TEntitySet(id), z);
        Points after = c.points(id);
        // The loop uses one index for both lists, so a difference in length has to end the test
        // before the first access.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NEAR(after[i].x, before[i].x, 1e-9);
            EXPECT_NEAR(after[i].y, before[i].y, 1e-9);
            // A row with moves set expects 7.5; a row with moves false expects its own earlier
            // height.
            EXPECT_NEAR(after[i].z, c.moves ? z : before[i].z, 1e-9);
        }
    }
}

TEST_F(SetElevationTest, AReferenceAndBothItsAttributesGetTheHeight)
{
    AcDbObjectId def = AddBlockDef(L"TAG");
    AppendToSpace(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1), def);
    auto* ref = new AcDbBlockReference(AcGePoint3d(10, 20, 1), def);
    AcDbObjectId refId = AppendToModel(ref);
    std::vector<AcDbObjectId> attrs;
    {
        // The block around this pointer closes the reference before SetEntityElevation has to open
        // it for writing.
        TAcDbObjectPtr<AcDbBlockReference> r(refId, AcDb::kForWrite);
        for (auto [tag, x] : {std::pair{L"A", 11.0}, {L"B", 12.0}})
        {
            AcDbAttribute* a = Attribute(tag, AcGePoint3d(x, 21, 1));
            AcDbObjectId aid;
            ASSERT_EQ(r->appendAttribute(aid, a), Acad::eOk);
            // appendAttribute makes the attribute part of the drawing but leaves it open, and an
            // open attribute could not be opened again to change its height.
            a->close();
            attrs.push_back(aid);
        }
    }
    // It comes after the attributes in the drawing, so a walk over them that ran past the last one
    // would reach this line and give it -4.
    AcDbObjectId after = addLine(0, 0, 1, 0); // the next entity of the drawing stays
    SetEntityElevation(TEntitySet(refId), -4);
    {
        TAcDbObjectPtr<AcDbBlockReference> r(refId, AcDb::kForRead);
        EXPECT_TRUE(r->position().isEqualTo(AcGePoint3d(10, 20, -4)));
    }
    for (size_t i = 0; i < attrs.size(); ++i)
    {
        TAcDbObjectPtr<AcDbAttribute> a(attrs[i], AcDb::kForRead);
        // The attributes were stored in the order they were appended, so index 0 has X 11 and
        // index 1 has X 12.
        EXPECT_TRUE(a->position().isEqualTo(AcGePoint3d(11.0 + i, 21, -4))) << i;
        EXPECT_DOUBLE_EQ(a->alignmentPoint().z, -4) << i;
    }
    EXPECT_DOUBLE_EQ(StartZ(after), 0);
}

TEST_F(SetElevationTest, TheMakersObjectsAndLockedEntitiesStayWhereTheyAre)
{
    // The line has to be raised to 2 while its layer is still unlocked, because LineAt uses the
    // same function that must refuse it afterwards.
    AcDbObjectId locked = LineAt(2, L"LOCKED");
    {
        AcDbLayerTableRecord* rec = nullptr;
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db()->getLayerTable(table, AcDb::kForRead), Acad::eOk);
        AcDbObjectId layer;
        table->getAt(L"LOCKED", layer);
        table->close();
        ASSERT_EQ(acdbOpenObject(rec, layer, AcDb::kForWrite), Acad::eOk);
        rec->setIsLocked(true);
        // The record is closed before the call below, so the lock is in force and the layer can be
        // opened by others.
        rec->close();
    }
    SetEntityElevation(TEntitySet(locked), 9);
    EXPECT_DOUBLE_EQ(StartZ(locked), 2);

    auto* pipe = new TDbPipe;
    pipe->SetStartPoint(AcGePoint3d(0, 0, 1));
    pipe->SetEndPoint(AcGePoint3d(10, 0, 1));
    AcDbObjectId pipeId = AppendToModel(pipe);
    SetEntityElevation(TEntitySet(pipeId), 9);
    TAcDbObjectPtr<TDbPipe> p(pipeId, AcDb::kForRead);
    EXPECT_DOUBLE_EQ(p->GetStartPoint().z, 1);
}

// ---------------------------------------------------------------- the command

TEST_F(SetElevationTest, EnterKeepsZeroAndEveryLineSelectedGoesThere)
{
    AcDbObjectId a = LineAt(5), b = LineAt(-3), other = LineAt(6);
    // The first Enter accepts the offered height of 0 and the last one ends the selection. Input
    // is queued before the command runs and is consumed in this order.
    input().enter().select({a, b}).enter();
    CmdSetElevation();
    EXPECT_DOUBLE_EQ(StartZ(a), 0);
    EXPECT_DOUBLE_EQ(StartZ(b), 0);
    EXPECT_DOUBLE_EQ(StartZ(other), 6);
    EXPECT_TRUE(transcriptHas(L"请输入新的标高:<0>"));
    EXPECT_TRUE(transcriptHas(L"选择需要修改标高的对象:"));
    std::vector<std::wstring> progress = records(L"progress");
    // Guards front() and back(), which must not be called on an empty vector.
    ASSERT_FALSE(progress.empty());
    EXPECT_NE(progress.front().find(L"修改中..."), std::wstring::npos);
    // The last record shows that the progress display is also closed and not left standing.
    EXPECT_EQ(progress.back(), L"end");
}

TEST_F(SetElevationTest, ATypedHeightIsTakenOnceItIsANumber)
{
    AcDbObjectId a = LineAt(5);
    // The word is refused and the height asked for again, so 12.5 answers the second prompt and
    // the selection follows it.
    input().text(L"high").text(L"12.5").select({a}).enter();
    CmdSetElevation();
    EXPECT_DOUBLE_EQ(StartZ(a), 12.5);
}

TEST_F(SetElevationTest, EscAtTheHeightEndsWithNothingChanged)
{
    AcDbObjectId a = LineAt(5);
    // The selection is queued although it should never be used: a command that went on after Esc
    // would find it and change the line.
    input().esc().select({a});
    CmdSetElevation();
    EXPECT_DOUBLE_EQ(StartZ(a), 5);
    EXPECT_FALSE(transcriptHas(L"选择需要修改标高的对象:"));
}

TEST_F(SetElevationTest, ThePickFirstSelectionIsLetGoBeforeAsking)
{
    // Both lines start at 5 and only one is chosen at the prompt, so the heights at the end tell
    // which of the two selections was used.
    AcDbObjectId a = LineAt(5), b = LineAt(5);
    TPickEntSet first;
    first += a;
    ASSERT_EQ(acedSSSetFirst(first.GetName(), nullptr), RTNORM);
    input().text(L"1").select({b}).enter();
    // Run by name and not called directly, so that the pick-first flag given at registration takes
    // part.
    run(L"szbg");
    EXPECT_DOUBLE_EQ(StartZ(a), 5);
    EXPECT_DOUBLE_EQ(StartZ(b), 1);
    EXPECT_TRUE(DocGetPickFirst().IsEmpty());
}
} // namespace
