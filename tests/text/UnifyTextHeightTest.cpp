// "tyzg2": the prompt for one kind, the dialog for mixed kinds, and the
// height each class takes.
#include "platform/kernel/ktextpos.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/DbHelpers.h"
#include "platform/pipe/pipeents.h"
#include "platform/pipe/pipelabels.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/text/TextSessionFixture.h"

namespace
{
// Runs the "tyzg2" command from scripts over texts, labels, blocks and pipes, then opens the
// objects again to compare the heights they ended up with. Each script selects by handle, closes
// the selection with an empty answer and then feeds either the prompt or the dialog, depending on
// how many kinds were selected. Heights are entered as paper sizes, so host objects are expected
// at that size times the drawing scale while the module's own classes store the number as given.
// Runs within one test build on each other, since the height left by one is the starting point of
// the next.
class UnifyTextHeightTest : public TextSessionTest
{
protected:
    double HeightOf(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        // The branches return different units: host text gives drawing units, the module's texts
        // give paper units. Expected values must be scaled to match the branch that answers.
        if (auto* t = AcDbText::cast(e.get()))
            return t->height();
        if (auto* k = TDbText::cast(e.get()))
            return k->GetHeight(1);
        // A TMutiWireDim is passed over here and left to the later casts.
        if (auto* w = TWireDim::cast(e.get()); w && !TMutiWireDim::cast(e.get()))
            return w->GetHeight();
        if (auto* s = TDbSymbWithText::cast(e.get()))
            return s->GetTextHeight(1);
        if (auto* p = TDbPipeText::cast(e.get()))
            return p->GetHeight();
        // For a pipe the number compared is its GetSlope value, which is where the command is
        // expected to put the height.
        if (auto* p = TDbPipe::cast(e.get()))
            return p->GetSlope();
        // No height used in these tests is negative, so an unknown class or an object that did not
        // open cannot pass by accident.
        return -1;
    }
    AcDbObjectId Block(const wchar_t* name)
    {
        AcDbBlockTable* bt = nullptr;
        EXPECT_EQ(db()->getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
        auto* btr = new AcDbBlockTableRecord();
        btr->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(bt->add(id, btr), Acad::eOk);
        // Only the table is closed here. The new record stays open after being added, so the line
        // can still be appended to it.
        bt->close();
        AcDbObjectId lineId;
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
        EXPECT_EQ(btr->appendAcDbEntity(lineId, line), Acad::eOk);
        line->close();
        btr->close();
        return id;
    }
    // A reference with one attribute per tag, each 100 high.
    AcDbObjectId Reference(const wchar_t* block, std::vector<const wchar_t*> tags,
                           std::vector<AcDbObjectId>& attrs, const wchar_t* layer = L"0")
    {
        auto* ref = new AcDbBlockReference(AcGePoint3d(0, 0, 0), Block(block));
        ref->setLayer(layer);
        const AcDbObjectId id = Append(ref);
        AcDbBlockReference* r = nullptr;
        // Append has closed the reference, so it is opened again for writing before it can take
        // attributes.
        EXPECT_EQ(acdbOpenObject(r, id, AcDb::kForWrite), Acad::eOk);
        for (const wchar_t* tag : tags)
        {
            auto* a = new AcDbAttribute(AcGePoint3d(0, 0, 0), L"V", tag);
            a->setHeight(100.0);
            AcDbObjectId aid;
            EXPECT_EQ(r->appendAttribute(aid, a), Acad::eOk);
            a->close();
            // Ids are collected in the order of the tags, so index 0 in a test is the first tag it
            // passed.
            attrs.push_back(aid);
        }
        r->close();
        return id;
    }
    double AttrHeight(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbAttribute> a(id, AcDb::kForRead);
        // An attribute that cannot be opened reads as -1, which differs from both the starting
        // height of 100 and a scaled result.
        return a ? a->height() : -1;
    }
    // T needs a default constructor and a SetText method, and must be an entity that Append can
    // take.
    template <class T> AcDbObjectId Symbol()
    {
        auto* s = new T();
        s->SetText(L"X");
        return Append(s);
    }
};

TEST_F(UnifyTextHeightTest, EachClassTakesItsHeightAtThePromptAndInTheDialog)
{
    // The scale converts paper height to drawing height: at a scale of 100, a height of 5 would be
    // expected as 500 on a host text.
    const double s = DocGetPScale();
    auto* pt = new TDbPipeText();
    pt->SetText(L"J");
    struct Case
    {
        const char* what;
        AcDbObjectId id;
        double expected; // after 5 is given
    } cases[] = {
        {"host text, scaled", AddHostText(L"H", {0, 0, 0}, 350), 5 * s},
        {"own text", AddOwnText(L"O", {0, 0, 0}, 3.5), 5},
        {"own multi-row text", Symbol<TDbMText>(), 5},
        {"pipe text, group 140", Append(pt), 5},
        {"arrow", Symbol<TDbSymbArrow>(), 5},
        {"riser label", Symbol<TDbVPipeDim>(), 5},
        {"multi-pipe label", Symbol<TDbPipeMultDim>(), 5},
        {"equipment label", Symbol<TDbEquipDimNew>(), 5},
        {"multi-run wire dimension", Symbol<TDbWireDimNew>(), 5},
        {"radiator", Symbol<TDbRadiator>(), 5},
        {"wire dimension, scaled", Symbol<TWireDim>(), 5 * s},
    };
    std::wstring handles;
    for (const Case& c : cases)
        handles += L" " + Handle(c.id);
    // Three kinds: the dialog, preset to them.
    ASSERT_TRUE(RunScript(L"tyzg2\nselect" + handles + L"\n\"\"\ndialog 9013: type 2005 \"5\"; click 1\n"));
    for (const Case& c : cases)
        EXPECT_NEAR(HeightOf(c.id), c.expected, 1e-9) << c.what;
    // One kind at the prompt.
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(cases[3].id) + L"\n\"\"\n7\n"));
    // The pipe text goes from 5 to 7 here, so the 3.5 expected after a bare Enter below is a real
    // change and not a leftover. Index 3 refers to its place in the table above, which must be
    // kept when rows are added.
    EXPECT_NEAR(HeightOf(cases[3].id), 7, 1e-9);
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(cases[3].id) + L"\n\"\"\n\"\"\n"));
    EXPECT_NEAR(HeightOf(cases[3].id), 3.5, 1e-9) << "Enter applies 3.5";
}

TEST_F(UnifyTextHeightTest, RefusedHeightsChangeNothing)
{
    const AcDbObjectId host = AddHostText(L"H", {0, 0, 0}, 350);
    const AcDbObjectId own = AddOwnText(L"O", {0, 0, 0}, 3.5);
    const double s = DocGetPScale();
    // At the prompt 25 is refused as too large and 0 is refused as well. The third run sends -1
    // through the dialog, because two kinds are selected.
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L"\n\"\"\n25\n"));
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L"\n\"\"\n0\n"));
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L" " + Handle(own) +
                          L"\n\"\"\ndialog 9013: type 2005 \"-1\"; click 1\n"));
    // Read after all three refusals, so a single run that changed something would show here.
    EXPECT_NEAR(HeightOf(host), 350, 1e-9);
    EXPECT_NEAR(HeightOf(own), 3.5, 1e-9);
    // One box per refusal. Only the first text is compared, and it belongs to the 25.
    EXPECT_EQ(MessageBoxTexts().size(), 3u);
    EXPECT_EQ(MessageBoxTexts()[0], L"输入字高太大了！应为实际出图字高");
    // The dialog takes 25; host texts alone above 90 are not scaled, 90 is.
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L" " + Handle(own) +
                          L"\n\"\"\ndialog 9013: type 2005 \"25\"; click 1\n"));
    EXPECT_NEAR(HeightOf(host), 25 * s, 1e-9);
    // With box 2015 unticked the module's own text is left out, which is why it still has the 25
    // of the run before. The host text takes 100 as drawing units.
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L" " + Handle(own) +
                          L"\n\"\"\ndialog 9013: check 2015 0; type 2005 \"100\"; click 1\n"));
    EXPECT_NEAR(HeightOf(host), 100, 1e-9);
    EXPECT_NEAR(HeightOf(own), 25, 1e-9);
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L" " + Handle(own) +
                          L"\n\"\"\ndialog 9013: check 2015 0; type 2005 \"90\"; click 1\n"));
    // Exactly 90 still counts as a paper height and is multiplied by the scale, so the limit
    // itself belongs to the scaled side.
    EXPECT_NEAR(HeightOf(host), 90 * s, 1e-9);
}
TEST_F(UnifyTextHeightTest, BlockAttributesPipesAndTheHvacRecordAsLabels)
{
    const double s = DocGetPScale();
    std::vector<AcDbObjectId> sys, other;
    // The two blocks carry the same pair of tags, and which tag takes the height depends on the
    // block name: N where the name contains $DorixSys$, $TEXT$ otherwise. The tag not chosen must
    // keep its 100.
    const AcDbObjectId a = Reference(L"A$DorixSys$1", {L"N", L"$TEXT$"}, sys);
    const AcDbObjectId b = Reference(L"VALVE", {L"n", L"$text$"}, other);
    auto* pipe = new TDbPipe();
    pipe->SetStartPoint(AcGePoint3d(0, 0, 0));
    pipe->SetEndPoint(AcGePoint3d(100, 0, 0));
    const AcDbObjectId p = Append(pipe);
    auto* hvac = new TDbDbhEquipment();
    hvac->SetField(0, L"FCU-1");
    const AcDbObjectId h = Append(hvac);
    // Both references lie on layer 0, which is locked before the run. Their attributes are still
    // expected to change, so the command has to cope with a locked layer.
    SetLayerLocked(L"0", 1);
    // The height follows the selection directly with no dialog step, so these four objects
    // together count as one kind.
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(a) + L" " + Handle(b) + L" " + Handle(p) + L" " +
                          Handle(h) + L"\n\"\"\n5\n"));
    EXPECT_NEAR(AttrHeight(sys[0]), 5 * s, 1e-9) << "N of a system block";
    EXPECT_NEAR(AttrHeight(sys[1]), 100, 1e-9);
    EXPECT_NEAR(AttrHeight(other[0]), 100, 1e-9);
    EXPECT_NEAR(AttrHeight(other[1]), 5 * s, 1e-9) << "$TEXT$ of any other block, tags without case";
    EXPECT_NEAR(HeightOf(p), 5, 1e-9) << "a pipe's group 141";
    // The record was selected along with the labels. It must survive the run with its field
    // intact.
    TAcDbObjectPtr<TDbDbhEquipment> kept(h, AcDb::kForRead);
    ASSERT_TRUE(kept);
    EXPECT_STREQ(kept->GetField(0), L"FCU-1");
}

TEST_F(UnifyTextHeightTest, OneLayerOnlyAndCancelling)
{
    // The layers have to exist before an entity can be assigned to them by name.
    InitLayer(L"A", 0);
    InitLayer(L"B", 0);
    // Returns the id it was given, so it can wrap the calls that create the texts. The entity is
    // released when the pointer leaves scope, before any script needs it.
    auto onLayer = [&](AcDbObjectId id, const wchar_t* layer)
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForWrite);
        e->setLayer(layer);
        return id;
    };
    const AcDbObjectId ha = onLayer(AddHostText(L"H", {0, 0, 0}, 350), L"A");
    const AcDbObjectId hb = onLayer(AddHostText(L"H", {0, 0, 0}, 350), L"B");
    const AcDbObjectId oa = onLayer(AddOwnText(L"O", {0, 0, 0}, 3.5), L"A");
    // Stops after the empty answer that ends the selection, so each run below adds only its dialog
    // steps.
    const std::wstring sel =
        L"tyzg2\nselect " + Handle(ha) + L" " + Handle(hb) + L" " + Handle(oa) + L"\n\"\"\n";
    // Cancelled in the dialog, and at the layer pick: nothing changes.
    ASSERT_TRUE(RunScript(sel + L"dialog 9013: type 2005 \"5\"; click 2\n"));
    // With box 2017 ticked, accepting the dialog is followed by a request to pick an entity.
    // Escape there must drop the height already entered.
    ASSERT_TRUE(RunScript(sel + L"dialog 9013: check 2017 1; type 2005 \"5\"; click 1\nESC\n"));
    EXPECT_NEAR(HeightOf(ha), 350, 1e-9);
    EXPECT_NEAR(HeightOf(oa), 3.5, 1e-9);
    // The layer of the picked entity.
    ASSERT_TRUE(
        RunScript(sel + L"dialog 9013: check 2017 1; type 2005 \"5\"; click 1\npick " + Handle(oa) + L"\n"));
    // The picked text is the module's own, yet the host text on the same layer changes too: the
    // pick supplies a layer, not a kind.
    EXPECT_NEAR(HeightOf(ha), 5 * DocGetPScale(), 1e-9);
    EXPECT_NEAR(HeightOf(oa), 5, 1e-9);
    EXPECT_NEAR(HeightOf(hb), 350, 1e-9) << "selected, but on another layer";
}
} // namespace
