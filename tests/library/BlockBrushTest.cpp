// "tks" as the draughtsman meets it: the blocks to change, the option bar's
// check boxes between the two selections, the reference block, and what the
// targets carry afterwards, in the session and in the saved drawing.
#include "library/BlkBrushDlg.h"
#include "platform/host/selection.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/window.h"
#include "toolkit/DbHelpers.h"
#include "tests/library/LibraryFixture.h"
#include "tests/toolkit/EntityBuilders.h"

#include <cmath>
#include <map>

namespace
{
// Plain values of one attribute, used two ways: as the recipe addInsert builds from, which ignores
// color and layer here, and as the result read() returns.
struct Attr
{
    std::wstring tag;
    std::wstring text;
    AcGePoint3d position;
    double height = 0;
    double rotation = 0;
    // 256 is the colour index for ByLayer.
    int color = 256;
    std::wstring layer;
};

// A copy of what a reference carries, so states before and after the command can be compared with
// no object left open in between.
struct Insert
{
    std::wstring block;
    AcGePoint3d position;
    AcGeScale3d scale;
    double rotation = 0;
    int color = 256;
    std::wstring layer;
    std::vector<Attr> attributes; // live ones, in order
};

// Moved positions come out of floating-point sums, so points count as equal within 1e-9 units.
bool Near(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return a.distanceTo(b) < 1e-9;
}
} // namespace

// Every test begins with the same model space: a reference with two attributes, two valves that
// differ from it and from each other in each property the bar can transfer, a line, and a block
// reference without attributes. brush() runs the whole command on chosen targets, and read() shows
// the outcome.
class BlockBrushTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // ACRX_CMD_USEPICKSET lets a pick-first selection survive into the command. Without it the
        // test of a released selection would prove nothing.
        acedRegCmds->addCommand(L"ZLIBTEST", L"tks", L"tks", ACRX_CMD_USEPICKSET, CmdBlockBrush);
        // The layers must exist before entities are put on them, as setLayer refuses an unknown
        // name.
        InitLayer(L"EQUIP", 0);
        InitLayer(L"VALVES", 0);
        pump = AddBlockDef(L"PUMP");
        AppendToSpace(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 5), pump);
        valve = AddBlockDef(L"VALVE");
        AppendToSpace(new AcDbLine(AcGePoint3d(-5, 0, 0), AcGePoint3d(5, 0, 0)), valve);
        plain = AddBlockDef(L"PLAIN");

        // The reference: a pump at (100, 0), twice the size, turned, green,
        // on EQUIP, with two attributes (one centred on its point).
        reference = addInsert(pump, AcGePoint3d(100, 0, 0), 2.0, 0.5, 3, L"EQUIP",
                              {{L"TAG", L"P-1", AcGePoint3d(105, 5, 0), 3.5, 0.5, 256, L""},
                               {L"NO", L"7", AcGePoint3d(100, -5, 0), 2.5, 0.5, 256, L""}});
        {
            // The smart pointers close the reference and its attribute at the end of this block.
            // The iterator belongs to the caller, hence the unique_ptr.
            TAcDbObjectPtr<AcDbBlockReference> ref(reference, AcDb::kForRead);
            std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
            it->start();
            // One step past TAG, to the second attribute, NO.
            it->step();
            TAcDbObjectPtr<AcDbAttribute> no(it->objectId(), AcDb::kForWrite);
            // Centred text is placed by its alignment point, so a copy that is moved needs this
            // point shifted as well as its position. The later check of (51,45) depends on it.
            no->setHorizontalMode(AcDb::kTextCenter);
            no->setAlignmentPoint(AcGePoint3d(101, -5, 0));
        }
        valve1 = addInsert(valve, AcGePoint3d(0, 0, 0), 1.0, 0.0, 256, L"VALVES",
                           {{L"OLD", L"x", AcGePoint3d(2, 2, 0), 1.0, 0.0, 256, L""}});
        valve2 = addInsert(valve, AcGePoint3d(50, 50, 0), 0.5, 1.0, 1, L"0", {});
        // Not a block reference: it goes into a selection to show that the blocks beside it are
        // still handled.
        line = AppendToModel(new AcDbLine(AcGePoint3d(0, 10, 0), AcGePoint3d(10, 10, 0)));
        bare = addInsert(plain, AcGePoint3d(200, 0, 0), 1.0, 0.25, 5, L"0", {});
    }

    AcDbObjectId addInsert(AcDbObjectId block, AcGePoint3d at, double scale, double rotation, int color,
                           const wchar_t* layer, std::vector<Attr> attributes)
    {
        auto* ref = new AcDbBlockReference(at, block);
        ref->setScaleFactors(AcGeScale3d(scale));
        ref->setRotation(rotation);
        // The reference is placed in the drawing first and then reopened by id, so the attributes
        // are appended to an object that already belongs to the database.
        AcDbObjectId id = AppendToModel(ref);
        TAcDbObjectPtr<AcDbBlockReference> open(id, AcDb::kForWrite);
        // false limits the change to the reference itself; its attributes get their colour and
        // layer one by one below.
        open->setColorIndex(color, false);
        open->setLayer(layer, false);
        for (const Attr& a : attributes)
        {
            // The constructor takes the text before the tag, the reverse of their order in Attr.
            auto* attr = new AcDbAttribute(a.position, a.text.c_str(), a.tag.c_str());
            attr->setHeight(a.height);
            attr->setRotation(a.rotation);
            // Layer and colour come from the reference's arguments, not from the Attr, so every
            // attribute starts out matching its owner.
            attr->setLayer(layer);
            attr->setColorIndex(color);
            EXPECT_EQ(open->appendAttribute(attr), Acad::eOk);
            // After the append the database owns the attribute, so it is closed and not deleted.
            attr->close();
        }
        return id;
    }

    // Reads from any database, since the id carries its own. If the object does not open, the test
    // is marked as failed and an Insert with default values comes back.
    static Insert read(AcDbObjectId id)
    {
        Insert out;
        TAcDbObjectPtr<AcDbBlockReference> ref(id, AcDb::kForRead);
        EXPECT_TRUE(ref);
        if (!ref)
            return out;
        out.block = ref->zhostBlockName();
        out.position = ref->position();
        out.scale = ref->scaleFactors();
        out.rotation = ref->rotation();
        out.color = ref->colorIndex();
        out.layer = ref->layer();
        std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
        for (it->start(); !it->done(); it->step())
        {
            TAcDbObjectPtr<AcDbAttribute> a(it->objectId(), AcDb::kForRead);
            if (a)
                out.attributes.push_back({a->tag(), a->textString(), a->position(), a->height(),
                                          a->rotation(), a->colorIndex(), a->layer()});
        }
        return out;
    }

    // Scripts name entities by handle, which also stays the same in the saved file.
    std::wstring h(AcDbObjectId id) const { return id.handle().text(); }

    // tks, the targets, the bar's boxes as given (none: the defaults), the
    // reference, then the drawing saved.
    void brush(const std::vector<AcDbObjectId>& targets, const std::wstring& boxes, AcDbObjectId ref)
    {
        // For one target the text is: tks, select with its handle, an Enter, the bar's step if
        // there is one, pick with the reference's handle, and the save.
        std::wstring script = L"tks\nselect";
        for (AcDbObjectId id : targets)
            script += L" " + h(id);
        script += L"\n\"\"\n"; // Enter ends the selection
        // Without boxes no dialog step is written, and the bar keeps the state it opened with.
        if (!boxes.empty())
            script += L"dialog 9090: " + boxes + L"\n";
        script += L"pick " + h(ref) + L"\n";
        script += L"save C:\\Work\\brushed.dxf\n";
        std::wstring error;
        // ASSERT leaves only this helper on failure; the calling test goes on with its own checks.
        ASSERT_TRUE(session().runScript(script, L"tks.zs", &error)) << WideToUtf8(error);
        EXPECT_TRUE(transcriptHas(L"请选取要修改属性的图块 <退出>:"));
        EXPECT_TRUE(transcriptHas(L"请选择参考图块<退出>:")) << WideToUtf8(transcript());
        EXPECT_EQ(zmfc::DialogScript::pending(), 0u) << "the bar took its step";
        // Checked apart from the pending steps, because with no boxes given nothing would be
        // pending even if the bar had never appeared.
        EXPECT_FALSE(records(L"dialog").empty()) << "the bar was shown";
        EXPECT_FALSE(barOpen()) << "the bar closes with the command";
    }

    static bool barOpen()
    {
        // Goes through the windows that exist now and looks for one made from the bar's template.
        for (HWND w : zmfc::allWindows())
            if (zmfc::WindowData* d = zmfc::findWindow(w); d && d->templateId == IDD_BLKBRUSH)
                return true;
        return false;
    }

    // Ids and not pointers, so nothing stays open between steps and the command can open each
    // object for write.
    AcDbObjectId pump, valve, plain, reference, valve1, valve2, line, bare;
};

TEST_F(BlockBrushTest, TheDefaultsTakeOverRotationAndScaleOnly)
{
    const Insert before1 = read(valve1);
    brush({valve1, valve2, line}, L"", reference);
    for (AcDbObjectId id : {valve1, valve2})
    {
        const Insert t = read(id);
        // The values are replaced, not combined: valve2 goes from scale 0.5 to 2.0, not 1.0, and
        // from rotation 1.0 to 0.5, not 1.5.
        EXPECT_DOUBLE_EQ(t.scale.sx, 2.0);
        EXPECT_DOUBLE_EQ(t.scale.sz, 2.0);
        EXPECT_DOUBLE_EQ(t.rotation, 0.5);
        EXPECT_EQ(t.block, L"VALVE");
    }
    const Insert t1 = read(valve1), t2 = read(valve2);
    EXPECT_TRUE(Near(t1.position, AcGePoint3d(0, 0, 0))) << "the target keeps its place";
    EXPECT_TRUE(Near(t2.position, AcGePoint3d(50, 50, 0)));
    EXPECT_EQ(t1.color, 256);
    EXPECT_EQ(t2.color, 1);
    EXPECT_EQ(t1.layer, L"VALVES");
    EXPECT_EQ(t2.layer, L"0");
    ASSERT_EQ(t1.attributes.size(), 1u);
    EXPECT_EQ(t1.attributes[0].text, L"x");
    // Turning and scaling the reference does not carry its attribute along.
    EXPECT_TRUE(Near(t1.attributes[0].position, before1.attributes[0].position));
}

TEST_F(BlockBrushTest, TheTickedPropertiesAreTakenOverAndTheRestKept)
{
    // The expected values show what each box governs: 2045 the scale, 2046 the rotation, 2030 the
    // colour, 2029 the layer. The first two start ticked, so a case has to clear them to keep the
    // target's own.
    struct Case
    {
        const wchar_t* boxes;
        double scale, rotation;
        int color;
        const wchar_t* layer;
    } cases[] = {
        {L"check 2045 0; check 2046 0", 1.0, 0.0, 256, L"VALVES"},
        {L"check 2045 0", 1.0, 0.5, 256, L"VALVES"},
        {L"check 2046 0", 2.0, 0.0, 256, L"VALVES"},
        {L"check 2030 1; check 2045 0; check 2046 0", 1.0, 0.0, 3, L"VALVES"},
        {L"check 2029 1; check 2045 0; check 2046 0", 1.0, 0.0, 256, L"EQUIP"},
        {L"check 2029 1; check 2030 1", 2.0, 0.5, 3, L"EQUIP"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WideToUtf8(c.boxes));
        {
            // Back to the target as it was made.
            TAcDbObjectPtr<AcDbBlockReference> t(valve1, AcDb::kForWrite);
            // Each case works on the same valve, so the previous one is undone first. The pointer
            // closes with this block, before the command needs the valve for writing.
            t->setScaleFactors(AcGeScale3d(1.0));
            t->setRotation(0.0);
            // Without the false used in addInsert, colour and layer reach the attributes too. That
            // is needed: one case turns the attribute to colour 3, and the next expects 256 on it
            // again.
            t->setColorIndex(256);
            t->setLayer(L"VALVES");
        }
        brush({valve1}, c.boxes, reference);
        const Insert t = read(valve1);
        EXPECT_DOUBLE_EQ(t.scale.sx, c.scale);
        EXPECT_DOUBLE_EQ(t.rotation, c.rotation);
        EXPECT_EQ(t.color, c.color);
        EXPECT_EQ(t.layer, c.layer);
        EXPECT_EQ(t.block, L"VALVE");
        // Colour and layer reach the target's own attributes too.
        ASSERT_EQ(t.attributes.size(), 1u);
        EXPECT_EQ(t.attributes[0].color, c.color);
        EXPECT_EQ(t.attributes[0].layer, c.layer);
        EXPECT_EQ(t.attributes[0].text, L"x");
    }
}

TEST_F(BlockBrushTest, TheBlockNameBringsCopiesOfTheReferenceAttributesPlacedAsOnTheReference)
{
    brush({valve1, valve2}, L"check 2044 1; check 2045 0; check 2046 0", reference);
    const Insert ref = read(reference);
    for (AcDbObjectId id : {valve1, valve2})
    {
        const Insert t = read(id);
        EXPECT_EQ(t.block, L"PUMP");
        ASSERT_EQ(t.attributes.size(), 2u) << "the old attribute is gone";
        // For valve1 the offset is (-100,0), which takes the attribute at (105,5) to (5,5). For
        // valve2 it is (-50,50), which gives (55,55).
        const AcGeVector3d offset = t.position - ref.position;
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(t.attributes[i].tag, ref.attributes[i].tag);
            EXPECT_EQ(t.attributes[i].text, ref.attributes[i].text);
            EXPECT_TRUE(Near(t.attributes[i].position, ref.attributes[i].position + offset));
            // Only moved: the reference's size and turn, whatever the target's.
            EXPECT_DOUBLE_EQ(t.attributes[i].height, ref.attributes[i].height);
            EXPECT_DOUBLE_EQ(t.attributes[i].rotation, ref.attributes[i].rotation);
        }
    }
    {
        TAcDbObjectPtr<AcDbBlockReference> t(valve2, AcDb::kForRead);
        std::unique_ptr<AcDbObjectIterator> it(t->attributeIterator());
        it->start();
        it->step();
        TAcDbObjectPtr<AcDbAttribute> no(it->objectId(), AcDb::kForRead);
        // (101,-5) on the reference moved by (-50,50).
        EXPECT_TRUE(Near(no->alignmentPoint(), AcGePoint3d(51, 45, 0))) << "the alignment point moves too";
    }
    const Insert t2 = read(valve2);
    EXPECT_DOUBLE_EQ(t2.scale.sx, 0.5) << "scale not ticked";
    EXPECT_DOUBLE_EQ(t2.rotation, 1.0);

    // The saved drawing says the same.
    AcDbDatabase saved(false, true);
    ASSERT_EQ(saved.readDwgFile(L"C:\\Work\\brushed.dxf"), Acad::eOk);
    AcDbObjectId savedValve1;
    // The handle finds the same reference in the saved file; false asks for no new id if it is not
    // there.
    ASSERT_EQ(saved.getAcDbObjectId(savedValve1, false, valve1.handle()), Acad::eOk);
    const Insert back = read(savedValve1);
    EXPECT_EQ(back.block, L"PUMP");
    ASSERT_EQ(back.attributes.size(), 2u);
    EXPECT_EQ(back.attributes[0].text, L"P-1");
    EXPECT_TRUE(Near(back.attributes[0].position, AcGePoint3d(5, 5, 0)));
    EXPECT_EQ(back.attributes[1].text, L"7");
}

TEST_F(BlockBrushTest, AReferenceWithoutAttributesLeavesTheTargetsWithout)
{
    // Scale and rotation keep their default ticks here, so the 0.25 turn of the reference comes
    // over with the block name.
    brush({valve1, valve2}, L"check 2044 1", bare);
    for (AcDbObjectId id : {valve1, valve2})
    {
        const Insert t = read(id);
        EXPECT_EQ(t.block, L"PLAIN");
        EXPECT_TRUE(t.attributes.empty());
        EXPECT_DOUBLE_EQ(t.rotation, 0.25);
    }
}

TEST_F(BlockBrushTest, TheReferenceAmongTheTargetsKeepsItsAttributes)
{
    const Insert before = read(reference);
    // Here the reference is source and target at once. Replacing its attributes like those of the
    // others would remove what is being copied, so it must end with its own two, neither lost nor
    // doubled.
    brush({valve1, reference}, L"check 2044 1; check 2029 1; check 2030 1", reference);
    const Insert after = read(reference);
    ASSERT_EQ(after.attributes.size(), 2u);
    EXPECT_EQ(after.attributes[0].text, L"P-1");
    EXPECT_EQ(after.attributes[1].text, L"7");
    EXPECT_EQ(after.block, before.block);
    ASSERT_EQ(read(valve1).attributes.size(), 2u) << "the other target got its copies";
    EXPECT_EQ(read(valve1).attributes[0].text, L"P-1");
}

TEST_F(BlockBrushTest, CancellingEitherSelectionChangesNothing)
{
    const Insert before = read(valve1);
    std::wstring error;
    // Esc at the first prompt: no bar at all.
    ASSERT_TRUE(session().runScript(L"tks\nESC\n", L"tks.zs", &error)) << WideToUtf8(error);
    // No second prompt and no dialog record: the bar appears only once targets have been chosen.
    EXPECT_FALSE(transcriptHas(L"请选择参考图块<退出>:"));
    EXPECT_TRUE(records(L"dialog").empty());
    // Esc at the reference: the bar goes, the targets stay.
    ASSERT_TRUE(session().runScript(L"tks\nselect " + h(valve1) +
                                        L"\n\"\"\ndialog 9090: check 2044 1; check 2029 1\nESC\n",
                                    L"tks.zs", &error))
        << WideToUtf8(error);
    EXPECT_TRUE(transcriptHas(L"请选择参考图块<退出>:"));
    EXPECT_FALSE(barOpen());
    // Block name and layer were ticked before the Esc, so a change made too early would show in
    // these two.
    const Insert after = read(valve1);
    EXPECT_EQ(after.block, before.block);
    EXPECT_EQ(after.layer, before.layer);
    EXPECT_DOUBLE_EQ(after.rotation, before.rotation);
    ASSERT_EQ(after.attributes.size(), 1u);
}

TEST_F(BlockBrushTest, APickFirstSelectionIsReleasedSoTheCommandAsks)
{
    ads_name ss;
    zhost::makeSet({reference}, ss);
    // Makes the reference the pick-first selection. The set itself can be freed straight after,
    // before the command runs.
    ASSERT_EQ(acedSSSetFirst(ss, nullptr), RTNORM);
    acedSSFree(ss);
    brush({valve2}, L"", reference);
    // Rotation 0.5 on valve2, which was not in the pick-first set, shows that the command asked
    // and used the answer.
    EXPECT_DOUBLE_EQ(read(valve2).rotation, 0.5) << "the target the prompt was given";
    EXPECT_DOUBLE_EQ(read(valve1).rotation, 0.0);
    EXPECT_TRUE(DocGetPickFirst().IsEmpty());
}

TEST_F(BlockBrushTest, ATargetThatDoesNotOpenForWriteIsSkipped)
{
    // valve2 on a locked layer: refused for writing, left as it is.
    InitLayer(L"LOCKED", 0);
    {
        // The move to the layer comes before the lock, since afterwards the valve could no longer
        // be opened for write.
        TAcDbObjectPtr<AcDbBlockReference> t(valve2, AcDb::kForWrite);
        t->setLayer(L"LOCKED");
    }
    ASSERT_EQ(SetLayerLocked(L"LOCKED", 1), 1);
    // The locked target stands first, so the loop has to get past it to reach valve1.
    brush({valve2, valve1}, L"check 2044 1", reference);
    EXPECT_EQ(read(valve2).block, L"VALVE");
    // The rotation box is ticked by default, so 1.0 instead of 0.5 shows that no part of the
    // change was applied.
    EXPECT_DOUBLE_EQ(read(valve2).rotation, 1.0);
    EXPECT_EQ(read(valve1).block, L"PUMP") << "the next target is still brushed";
}
