// The objects drawn as plain pieces (columns, stairs, drawing names ...):
// their DXF class names, extents, explode and file round trip.
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/kpieces.h"

#include <memory>

using namespace tdbtest;

// Exercises the objects whose drawing is a list of line segments plus an optional name text. Their
// box, exploded entities and stored form all come from those two parts, so each test adds pieces,
// sets the name and its height, and checks the result against numbers worked out by hand. The name
// height is given in paper units and multiplied by the drawing scale when it is drawn. One class
// stands in for the others in each geometry test, while the class table covers the whole list.
class TDbPieces2Test : public TDbTest
{
};

TEST_F(TDbPieces2Test, EachClassHasItsOwnDxfNameAndIsAPieceObject)
{
    const struct
    {
        AcRxClass* cls;
        const wchar_t* dxf;
    } cases[] = {
        {TDbColumn::desc(), L"ZOR_COLUMN"},
        {TDbAxisLabel::desc(), L"ZOR_AXIS_LABEL"},
        {TDbDimension::desc(), L"ZOR_DIMENSION"},
        {TDbLineStair::desc(), L"ZOR_LINESTAIR"},
        {TDbArcStair::desc(), L"ZOR_ARCSTAIR"},
        {TDbRectStair::desc(), L"ZOR_RECTSTAIR"},
        {TDbMVInsert::desc(), L"ZOR_MVINSERT"},
        {TDbDrawingName::desc(), L"ZOR_DRAWINGNAME"},
        {TDbComposing::desc(), L"ZOR_COMPOSING"},
        {TDbEquipDim::desc(), L"ZOR_EQUIPDIM"},
        {TDbBlockInsert::desc(), L"ZOR_BLOCK_INSERT"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.cls->dxfName(), c.dxf);
        EXPECT_TRUE(c.cls->isDerivedFrom(TDbEntity::desc())) << c.dxf;
        // Creation through the class descriptor gives a new object that the caller owns, hence the
        // delete at the end of the pass. The ASSERT before isKindOf stops the test when a class
        // cannot be created.
        AcRxObject* made = c.cls->create();
        ASSERT_NE(made, nullptr) << c.dxf;
        EXPECT_TRUE(made->isKindOf(c.cls)) << c.dxf;
        delete made;
    }
}

TEST_F(TDbPieces2Test, ExtentsCoverPiecesAndName)
{
    TDbColumn col;
    AcDbExtents ext;
    // Without pieces or a name there is nothing to enclose, so an error is returned and not a box
    // at the origin.
    EXPECT_EQ(col.getGeomExtents(ext), Acad::eInvalidExtents);

    col.AddPiece(P(0, 0), P(400, 0));
    col.AddPiece(P(400, 0), P(400, -300));
    ASSERT_EQ(col.getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(Near(ext.minPoint(), P(0, -300)));
    EXPECT_TRUE(Near(ext.maxPoint(), P(400, 0)));

    // a name sticking out of the pieces widens the box
    col.SetPScale(100.0);
    // 2 on paper at scale 100 is 200 in the drawing. Starting at y = 100, the text reaches y =
    // 300, which is the top expected below.
    col.SetTextHeight(2.0);
    col.SetName(L"Z1");
    col.SetTextPoint(P(500, 100));
    ASSERT_EQ(col.getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(Near(ext.minPoint(), P(0, -300)));
    // The width of the text is not pinned down, so the right edge is just required to reach the
    // text point.
    EXPECT_GE(ext.maxPoint().x, 500.0);
    EXPECT_DOUBLE_EQ(ext.maxPoint().y, 300.0);
}

TEST_F(TDbPieces2Test, ExplodesToLinesAndTheNameText)
{
    TDbDrawingName name;
    name.setLayer(L"0");
    name.SetPScale(50.0);
    name.SetName(L"首层平面图");
    name.SetTextHeight(5.0);
    name.SetTextPoint(P(10, 20));
    name.AddPiece(P(0, 0), P(300, 0));
    name.AddPiece(P(0, -20), P(300, -20));

    AcDbVoidPtrArray parts;
    ASSERT_EQ(name.explode(parts), Acad::eOk);
    // The order matters for the indexes below: lines come first, in the order their pieces were
    // added, and the name text is last.
    ASSERT_EQ(parts.length(), 3);
    auto* l1 = AcDbLine::cast(static_cast<AcDbEntity*>(parts[1]));
    ASSERT_NE(l1, nullptr);
    EXPECT_TRUE(Near(l1->startPoint(), P(0, -20)));
    EXPECT_TRUE(Near(l1->endPoint(), P(300, -20)));
    auto* text = AcDbText::cast(static_cast<AcDbEntity*>(parts[2]));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textString(), L"首层平面图");
    // 5 on paper times the scale of 50.
    EXPECT_DOUBLE_EQ(text->height(), 250.0);
    EXPECT_TRUE(Near(text->position(), P(10, 20)));
    for (int i = 0; i < parts.length(); ++i)
        delete static_cast<AcDbEntity*>(parts[i]);
}

TEST_F(TDbPieces2Test, TransformMovesPiecesAndScalesTheNameHeight)
{
    auto* stair = new TDbLineStair();
    stair->AddPiece(P(0, 0), P(100, 0));
    stair->SetName(L"UP");
    stair->SetTextHeight(3.0);
    AcDbObjectId id = Add(stair);
    TDbLineStair* s = nullptr;
    ASSERT_EQ(acdbOpenObject(s, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(s->transformBy(AcGeMatrix3d::scaling(2.0, P(0, 0))), Acad::eOk);
    EXPECT_TRUE(Near(s->GetPieces()[0].second, P(200, 0)));
    // Flag 1 reads the paper height, and it is this value that grows from 3 to 6. The symbols with
    // text behave differently: they keep the paper height and change their scale.
    EXPECT_DOUBLE_EQ(s->GetTextHeight(1), 6.0);
    s->close();
}

TEST_F(TDbPieces2Test, PiecesAndNameSurviveTheDrawingFile)
{
    auto* rs = new TDbRectStair();
    rs->SetName(L"楼梯 1");
    rs->SetTextPoint(P(5, 6, 0));
    rs->SetTextHeight(4.5);
    rs->AddPiece(P(0, 0), P(10, 0));
    rs->AddPiece(P(10, 0), P(10, 30));
    // The three pieces form an open shape of distinct segments, so a lost, swapped or reversed one
    // would show in the checks of the middle piece.
    rs->AddPiece(P(10, 30), P(0, 30));
    Add(rs);
    Add(new TDbAxisLabel()); // no pieces, no name

    AcDbDatabase* in = SaveAndReload("pieces2.dxf");
    TDbRectStair* back = OpenFirst<TDbRectStair>(in);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetName(), L"楼梯 1");
    EXPECT_TRUE(Near(back->GetTextPoint(), P(5, 6)));
    EXPECT_DOUBLE_EQ(back->GetTextHeight(1), 4.5);
    // This must stop the test on a wrong count, because the next lines index into the list.
    ASSERT_EQ(back->GetPieces().size(), 3u);
    EXPECT_TRUE(Near(back->GetPieces()[1].first, P(10, 0)));
    EXPECT_TRUE(Near(back->GetPieces()[1].second, P(10, 30)));
    back->close();
    // An object with nothing to draw must still be written and read back, not dropped.
    TDbAxisLabel* empty = OpenFirst<TDbAxisLabel>(in);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->GetPieces().empty());
    empty->close();
}
