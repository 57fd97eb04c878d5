// Text positions: sub-text search with a running position, character
// outlines, the piece under a point, and the multi-row text.
#include "TDbFixture.h"

#include "platform/host/entities.h"
#include "platform/host/entname.h"
#include "platform/host/selection.h"
#include "platform/kernel/ktextpos.h"

#include <memory>
#include <numbers>

using namespace tdbtest;

// Checks text geometry with characters as wide as the text is high, so each expected point can be
// counted off in tens. Searches pass a TTextPosition from call to call and fill a TTextRange with
// one outline per visible character; hit tests go the other way, from a point to a word. The
// multi-row text is held to the same rules, with its rows running downwards.
class TDbMText2Test : public TDbTest
{
protected:
    // "AB CD" at height 2 paper x scale 5 = 10: characters 10 wide, base at y 0.
    static void Init(TDbText& t, const wchar_t* s)
    {
        t.SetPScale(5.0);
        t.SetHeight(2.0);
        t.SetText(s);
        t.SetLocation(P(0, 0));
    }
};

TEST_F(TDbMText2Test, RunningSearchFindsEachOccurrenceInTurn)
{
    TDbText t;
    Init(t, L"A1B1C");
    // A new position is already set and stands at the start, so a first search needs no
    // preparation.
    TTextPosition pos;
    TTextRange range;
    ASSERT_TRUE(pos.IsSet());
    ASSERT_TRUE(t.FindSubText(L"1", pos, range));
    // The index is one past the match: "1" is character 1, so the next search starts at 2 and
    // finds the one at 3.
    EXPECT_EQ(pos.GetIndex(), 2);
    ASSERT_EQ(range.GetCount(), 1);
    EXPECT_TRUE(Near(range.GetOutline(0).corners[0], P(10, 0)));
    // Corner 0 is the lower left and corner 2 the upper right, so character 1 covers x 10 to 20
    // and y 0 to 10.
    EXPECT_TRUE(Near(range.GetOutline(0).corners[2], P(20, 10)));
    EXPECT_TRUE(range.HasExtent());

    ASSERT_TRUE(t.FindSubText(L"1", pos, range));
    EXPECT_EQ(pos.GetIndex(), 4);
    EXPECT_TRUE(Near(range.GetOutline(0).corners[0], P(30, 0)));

    // Only "C" is left after index 4. The failed search unsets the position and also empties the
    // range of its last match.
    EXPECT_FALSE(t.FindSubText(L"1", pos, range));
    EXPECT_FALSE(pos.IsSet());
    EXPECT_EQ(range.GetCount(), 0);
}

TEST_F(TDbMText2Test, EmptyOrMissingSubTextUnsetsThePosition)
{
    TDbText t;
    Init(t, L"ABC");
    // The cast gives the null the same type as the literals, which the braced list needs to
    // compile.
    for (const wchar_t* sub : {L"", static_cast<const wchar_t*>(nullptr), L"X", L"ABCD"})
    {
        // Made anew in the loop, because a failed search leaves the position unset.
        TTextPosition pos;
        TTextRange range;
        EXPECT_FALSE(t.FindSubText(sub, pos, range));
        EXPECT_FALSE(pos.IsSet());
    }
}

TEST_F(TDbMText2Test, OutlinesTurnWithTheText)
{
    TDbText t;
    Init(t, L"AB");
    t.SetRotation(std::numbers::pi / 2);
    TTextPosition pos;
    TTextRange range;
    ASSERT_TRUE(t.FindSubText(L"B", pos, range));
    // Before the turn "B" covers (10,0) to (20,10). A quarter turn takes (x,y) to (-y,x), which
    // gives (0,10) and (-10,20).
    EXPECT_TRUE(Near(range.GetOutline(0).corners[0], P(0, 10), 1e-9));
    EXPECT_TRUE(Near(range.GetOutline(0).corners[2], P(-10, 20), 1e-9));
    EXPECT_TRUE(range.Contains(P(-5, 15, 7))); // z is not looked at
    EXPECT_FALSE(range.Contains(P(5, 15)));
}

TEST_F(TDbMText2Test, HitTestGivesTheWordUnderThePoint)
{
    auto* t = new TDbText();
    Init(*t, L"AB CD");
    AcDbObjectId id = Add(t);
    // The caller owns the returned piece, hence the unique_ptr.
    std::unique_ptr<TSubText> hit(HitTestOnText(id, P(35, 5)));
    ASSERT_NE(hit, nullptr);
    EXPECT_STREQ(hit->GetText(), L"CD");
    // x 35 falls in character 3, the "C", and the hit widens to the whole word.
    EXPECT_EQ(hit->GetStart(), 3);
    EXPECT_EQ(hit->GetRange().GetCount(), 2);
    EXPECT_EQ(HitTestOnText(id, P(25, 5)), nullptr);  // the blank
    EXPECT_EQ(HitTestOnText(id, P(35, 15)), nullptr); // above the text

    // a host text answers as the kernel text it converts to
    auto* host = new AcDbText(P(100, 0), L"XY", AcDbObjectId(), 10.0);
    AcDbObjectId hid = Add(host);
    std::unique_ptr<TSubText> h2(HitTestOnText(hid, P(105, 5)));
    ASSERT_NE(h2, nullptr);
    EXPECT_STREQ(h2->GetText(), L"XY");
}

TEST_F(TDbMText2Test, HitTestOverASelectionSetTakesTheFirstTextHit)
{
    auto* a = new TDbText();
    Init(*a, L"AAA");
    auto* b = new TDbText();
    Init(*b, L"BBB");
    b->SetLocation(P(100, 0));
    ads_name ss = {0, 0}, ea, eb;
    ASSERT_EQ(acdbGetAdsName(ea, Add(a)), Acad::eOk);
    ASSERT_EQ(acdbGetAdsName(eb, Add(b)), Acad::eOk);
    // A null set makes a new one in ss; the next call adds to that same set.
    ASSERT_EQ(acedSSAdd(ea, nullptr, ss), RTNORM);
    ASSERT_EQ(acedSSAdd(eb, ss, ss), RTNORM);
    // "AAA" covers x 0 to 30 and "BBB" 100 to 130, so the first entity misses and the search must
    // go on to the second.
    std::unique_ptr<TSubText> hit(HitTestOnText(ss, P(115, 5)));
    ASSERT_NE(hit, nullptr);
    EXPECT_STREQ(hit->GetText(), L"BBB");
    EXPECT_EQ(HitTestOnText(ss, P(50, 5)), nullptr);
    // Selection sets are a limited resource of the host and stay taken until they are freed.
    acedSSFree(ss);
}

TEST_F(TDbMText2Test, MultiRowTextPlacesRowsOneLineSpaceApart)
{
    TDbMText m;
    Init(m, L"AB\nCDE");
    m.SetLineSpace(4.0); // x 5 = 20
    m.SetLineSpace(0.0); // refused
    EXPECT_DOUBLE_EQ(m.GetLineSpace(1), 4.0);
    // The argument 1 asks for the paper value, 0 for the one multiplied by the scale: 4 x 5 = 20.
    EXPECT_DOUBLE_EQ(m.GetLineSpace(0), 20.0);
    EXPECT_EQ(m.GetRowCount(), 2);

    AcGePoint3d c[4];
    EXPECT_FALSE(m.GetCharOutline(2, c)); // the line break
    // Indexes run on through the break: A 0, B 1, break 2, C 3, D 4. "D" is second in its row, so
    // x starts at 10, and its base is one line space down, at -20.
    ASSERT_TRUE(m.GetCharOutline(4, c));  // "D"
    EXPECT_TRUE(Near(c[0], P(10, -20)));
    EXPECT_TRUE(Near(c[2], P(20, -10)));

    TTextPosition pos;
    TTextRange range;
    ASSERT_TRUE(m.FindSubText(L"B\nC", pos, range));
    EXPECT_EQ(range.GetCount(), 2); // the break has no outline

    AcDbExtents ext;
    ASSERT_EQ(m.getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(Near(ext.minPoint(), P(0, -20)));
    // The longer row sets the width, 3 x 10 = 30; the top is that of the first row and the bottom
    // the base of the second.
    EXPECT_TRUE(Near(ext.maxPoint(), P(30, 10)));

    AcDbVoidPtrArray parts;
    ASSERT_EQ(m.explode(parts), Acad::eOk);
    ASSERT_EQ(parts.length(), 2);
    auto* row2 = AcDbText::cast(static_cast<AcDbEntity*>(parts[1]));
    ASSERT_NE(row2, nullptr);
    EXPECT_EQ(row2->textString(), L"CDE");
    EXPECT_TRUE(Near(row2->position(), P(0, -20)));
    // The rows come back as new host texts owned by the caller.
    for (int i = 0; i < parts.length(); ++i)
        delete static_cast<AcDbEntity*>(parts[i]);
}

TEST_F(TDbMText2Test, MultiRowTextIsAKernelTextAndSurvivesTheDrawingFile)
{
    EXPECT_STREQ(TDbMText::desc()->dxfName(), L"ZOR_MTEXT");
    EXPECT_TRUE(TDbMText::desc()->isDerivedFrom(TDbText::desc()));
    auto* m = new TDbMText();
    // A text DXF file is read line by line, so the row break inside the value must not be written
    // as a bare line end.
    m->SetText(L"第一行\n第二行");
    m->SetHeight(5.0);
    m->SetLineSpace(8.0);
    m->SetLocation(P(3, 4));
    Add(m);

    AcDbDatabase* in = SaveAndReload("mtext2.dxf");
    TDbMText* back = OpenFirst<TDbMText>(in);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetText(), L"第一行\n第二行");
    EXPECT_DOUBLE_EQ(back->GetHeight(1), 5.0);
    EXPECT_DOUBLE_EQ(back->GetLineSpace(1), 8.0);
    EXPECT_TRUE(Near(back->GetLocation(), P(3, 4)));
    back->close();
}
