// Pipe labels and dimensions: the diameter label with the flange of a
// double-line pipe, the pipe texts repeating it, riser label binding,
// elevation marks on sloped pipes, well serials and number formats.

#include "frame/Globals.h"
#include "piping/PipeKinds.h"
#include "piping/PipeLabels.h"
#include "platform/host/dictionary.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ksymbols.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/support/DbfTables.h"
#include "tests/toolkit/EntityBuilders.h"
#include "toolkit/DbHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
// Each entry gives the name, type and width of a column, and a fourth number gives the decimals,
// so DJ and D are written with two.
const std::vector<DbfFixtureField> kPipeFields = {
    {L"GC", 'C', 20}, {L"DN", 'N', 5}, {L"DJ", 'N', 8, 2}, {L"D", 'N', 8, 2}};
const std::vector<DbfFixtureField> kStoreFields = {
    {L"TypeNumber", 'N', 3}, {L"TypeName", 'C', 20}, {L"TypeValue", 'C', 40}, {L"Remark", 'C', 40}};

// Hands back the opened object apart from the cast pointer, because the cast can give null for an
// object that is open all the same. The caller closes obj whenever it is not null.
template <class T> T* OpenAs(AcDbObjectId id, AcDbObject*& obj)
{
    obj = nullptr;
    if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    return T::cast(obj);
}

// Reads one property of an entity of the library's class.
template <class T, class F> auto Read(AcDbObjectId id, F f)
{
    // The id must name an object of class T, as f works directly on the cast pointer.
    AcDbObject* obj = nullptr;
    T* t = OpenAs<T>(id, obj);
    EXPECT_NE(t, nullptr);
    // The value is taken before the object is closed, so f should return a copy and not a pointer
    // into the entity; the callers wrap texts in std::wstring for this. It also has to return
    // something, which is why lambdas that only check end with return 0.
    auto v = f(t);
    if (obj)
        obj->close();
    return v;
}

// Builds small drawings of pipes, texts and elevation marks next to two fixture tables. The
// helpers return object ids, and each object is opened and closed around its use, because one left
// open would block the next opening for write.
class PipeLabelsTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        // Half the difference of the two diameters in the first row, (114.00 - 106.00) / 2 = 4.00,
        // is the wall thickness expected by the outside diameter test.
        ASSERT_TRUE(WriteDbfTable(L"C:\\Support\\pipe.dbf",
                                  DbfTableRows(kPipeFields, {{L"钢管", L"100", L"106.00", L"114.00"},
                                                             {L"PVC", L"110", L"100.00", L"110.00"}})));
        ASSERT_TRUE(WriteDbfTable(L"C:\\Support\\DataStore.dbf",
                                  DbfTableRows(kStoreFields, {{L"41", L"", L"钢管", L"DN"}})));
    }

    // Whether the result is a plain pipe or a riser depends on the two points alone: ends at the
    // same x and y with different z make a riser.
    template <class T = TDbPipe>
    AcDbObjectId AddPipe(AcGePoint3d s, AcGePoint3d e, double dn = 100.0, const wchar_t* layer = L"0")
    {
        auto* pipe = new T;
        pipe->SetStartPoint(s);
        pipe->SetEndPoint(e);
        pipe->SetDN(dn);
        pipe->SetMaterialIndex(0);
        // The layer is made first, since an entity can only be put on a layer that exists.
        InitLayer(layer, 0);
        pipe->setLayer(layer);
        return AppendToModel(pipe);
    }
    // Links both ways: the text holds the id of its pipe, and the pipe lists the text as an
    // attachment. The text goes into the drawing first because it has no id to attach before that.
    // The pipe must be closed when this is called.
    AcDbObjectId AddText(AcDbObjectId pipe, const wchar_t* text)
    {
        auto* t = new TDbPipeText;
        t->SetText(text);
        t->SetPipeId(pipe);
        AcDbObjectId id = AppendToModel(t);
        AcDbObject* obj = nullptr;
        EXPECT_EQ(acdbOpenObject(obj, pipe, AcDb::kForWrite), Acad::eOk);
        TDbPipePrototype::cast(obj)->AddAttachment(id);
        obj->close();
        return id;
    }
    // The default text "?" is not a number, so a mark that no update has touched can be told from
    // one that was given a height.
    AcDbObjectId AddElevation(double x, double y, const wchar_t* text = L"?")
    {
        auto* sym = new TDbSymbElevation;
        sym->SetLocation(AcGePoint3d(x, y, 0));
        sym->SetText(text);
        return AppendToModel(sym);
    }
    static std::wstring TextOf(AcDbObjectId id)
    {
        return Read<TDbSymbWithText>(id, [](TDbSymbWithText* s) { return std::wstring(s->GetText()); });
    }
    // The setting is kept in the drawing's configuration object, which is closed again so that the
    // code under test can open it.
    static void SetMeter(bool meter)
    {
        TDbConfig* cfg = GetDwgGlobal(AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        cfg->SetMeterFlag(meter);
        cfg->close();
    }
    // Makes the configuration entry on the first call and finds it on later ones. Until then the
    // drawing has no entry from this fixture, which the decimals test uses to check the defaults
    // first.
    void SetDecimals(int16_t length, int16_t well)
    {
        AcDbDictionary* nod = nullptr;
        ASSERT_EQ(db()->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        if (nod->getAt(TDbPsConfig::DictName(), id) != Acad::eOk)
        {
            auto* cfg = new TDbPsConfig;
            ASSERT_EQ(nod->setAt(TDbPsConfig::DictName(), cfg, id), Acad::eOk);
            // setAt leaves the new object open, and it has to be closed before GetDwgPsGlobal
            // opens it for write.
            cfg->close();
        }
        nod->close();
        TDbPsConfig* cfg = GetDwgPsGlobal(AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        cfg->SetLengthDecimals(length);
        cfg->SetWellDepthDecimals(well);
        cfg->close();
    }
};
} // namespace

TEST_F(PipeLabelsTest, OutsideDiameterStylesShowTheTableDiameterAndWallThickness)
{
    // Both styles take the outside diameter from the table, but only the one that names the wall
    // thickness stores it; the other stores 0.
    const struct
    {
        const wchar_t* style;
        double thick;
    } cases[] = {{L"外径壁厚", 4.0}, {L"φ外径", 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.style).size());
        AcDbObjectId pipe = AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(5000, 0, 0));
        // The diameter passed is 0, yet the result is 114: the pipe's own DN of 100 leads to the
        // table row whose D is 114.00.
        DoDimPipeDn(TEntitySet(pipe), 0, c.style, 1.0, 0, 0);
        Read<TDbPipe>(pipe,
                      [&](TDbPipe* p)
                      {
                          EXPECT_STREQ(p->GetLabelText(), L"%%c");
                          EXPECT_DOUBLE_EQ(p->GetDN(), 114.0);
                          // Starts at a value that no case expects, so a field left unread is not
                          // taken for the thickness 0.
                          double thick = -1;
                          EXPECT_TRUE(p->GetFieldValue(L"PIPE_THICK", thick));
                          EXPECT_DOUBLE_EQ(thick, c.thick);
                          EXPECT_EQ(p->GetLabelStyleId(), ZorExport::GetTextStyleId(g_csPipeDnStyle));
                          return 0;
                      });
    }
}

TEST_F(PipeLabelsTest, KindLettersComeBeforeTheDiameterSignOnlyOnAPipeKindsLayer)
{
    int kind = GetPipeLayerIdxByName(LAY_PIPE_FEED);
    // The kind is used below as an index into g_csPipeDim, so -1 has to stop the test here.
    ASSERT_GE(kind, 0);
    AcDbObjectId onKind = AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(5000, 0, 0), 100, LAY_PIPE_FEED);
    AcDbObjectId onOther = AddPipe(AcGePoint3d(0, 500, 0), AcGePoint3d(5000, 500, 0), 100, L"MISC");
    DoDimPipeDn(TEntitySet(onKind), 0, L"外径壁厚2", 1.0, 0, 0);
    DoDimPipeDn(TEntitySet(onOther), 0, L"外径壁厚2", 1.0, 0, 0);
    // The kind's letters, a blank and the code for the diameter sign; on the layer MISC, which has
    // no kind, the sign stands alone.
    std::wstring expected = std::wstring(g_csPipeDim[kind]) + L" %%c";
    EXPECT_EQ(Read<TDbPipe>(onKind, [](TDbPipe* p) { return std::wstring(p->GetLabelText()); }), expected);
    EXPECT_EQ(Read<TDbPipe>(onOther, [](TDbPipe* p) { return std::wstring(p->GetLabelText()); }), L"%%c");
}

TEST_F(PipeLabelsTest, PipeTextsHoldingTheOldLabelTakeTheWholeNewOne)
{
    // The label "DN" and the diameter 100 make the old label DN100, which is what the texts are
    // searched for.
    AcDbObjectId pipe = AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(5000, 0, 0));
    {
        AcDbObject* obj = nullptr;
        ASSERT_EQ(acdbOpenObject(obj, pipe, AcDb::kForWrite), Acad::eOk);
        TDbPipe::cast(obj)->SetLabelText(L"DN");
        obj->close();
    }
    AcDbObjectId plain = AddText(pipe, L"DN100");
    AcDbObjectId longer = AddText(pipe, L"DN100 L=5");
    // This text does not contain DN100 and has to stay as it is, although it is attached to the
    // same pipe.
    AcDbObjectId other = AddText(pipe, L"DN80");
    DoDimPipeDn(TEntitySet(pipe), 110, L"De", 1.0, 0, 0);
    auto text = [](AcDbObjectId id)
    { return Read<TDbPipeText>(id, [](TDbPipeText* t) { return std::wstring(t->GetText()); }); };
    EXPECT_EQ(text(plain), L"De110");
    // The whole text is replaced and not just the matching part, so " L=5" is lost.
    EXPECT_EQ(text(longer), L"De110");
    EXPECT_EQ(text(other), L"DN80");
}

TEST_F(PipeLabelsTest, ARiserGetsOnlyItsDn)
{
    // The ends are 0.05 apart in plan and 3000 in height. The pipe still counts as a riser, so the
    // test for one allows a small offset.
    AcDbObjectId riser = AddPipe(AcGePoint3d(10, 10, 0), AcGePoint3d(10.05, 10, 3000));
    AcDbObjectId text = AddText(riser, L"DN100");
    DoDimPipeDn(TEntitySet(riser), 150, L"De", 1.0, 0, 1);
    Read<TDbPipe>(riser,
                  [](TDbPipe* p)
                  {
                      // Only the diameter changes: label text and label style stay empty, and the
                      // attached text below still reads DN100 although the DN is now 150.
                      EXPECT_DOUBLE_EQ(p->GetDN(), 150.0);
                      EXPECT_STREQ(p->GetLabelText(), L"");
                      EXPECT_TRUE(p->GetLabelStyleId().isNull());
                      return 0;
                  });
    EXPECT_EQ(Read<TDbPipeText>(text, [](TDbPipeText* t) { return std::wstring(t->GetText()); }), L"DN100");
}

TEST_F(PipeLabelsTest, DoubleLinePipesTakeTheFlangeOfTheirPressureMark)
{
    // At 1200 the 1.6MPa mark gives an outside diameter of 1450, while 2.5MPa gives 1455. An
    // unmarked pipe gets 1455 as well, so it is treated like 2.5MPa. For 55 no flange is found and
    // both sizes are 0.
    const struct
    {
        const wchar_t* mark; // null: unmarked
        int dn;
        double outD, thick;
    } cases[] = {{L"1.6MPa", 1200, 1450, 48},
                 {nullptr, 1200, 1455, 48},
                 {L"2.5MPa", 1200, 1455, 48},
                 {nullptr, 55, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dn);
        AcDbObjectId pipe = AddPipe<TDbDoubleLinePipe>(AcGePoint3d(0, 0, 0), AcGePoint3d(20000, 0, 0));
        // The mark has to be on the pipe before the call below, which chooses the flange by it.
        if (c.mark)
            WriteXdata(TEntitySet(pipe), L"LU-PIPE-FLANGE-PN", c.mark);
        DoDimPipeDn(TEntitySet(pipe), c.dn, L"DN", 1.0, 0, 0);
        Read<TDbDoubleLinePipe>(pipe,
                                [&](TDbDoubleLinePipe* p)
                                {
                                    EXPECT_DOUBLE_EQ(p->GetFlangeOutD(), c.outD);
                                    EXPECT_DOUBLE_EQ(p->GetFlangeThick(), c.thick);
                                    // Both diameters are set in all four cases, also for 55, where
                                    // there is no flange.
                                    EXPECT_DOUBLE_EQ(p->GetDoubleLineDN(), c.dn);
                                    EXPECT_DOUBLE_EQ(p->GetDN(), c.dn);
                                    return 0;
                                });
    }
}

TEST_F(PipeLabelsTest, LabelIsPlacedAndDrawnOnlyOnPipesLongerThanTheLimit)
{
    // Scale 100: the limit of type 1 is 0.5, of type 3 about 0.667.
    const struct
    {
        // Length 0.5 with type 1 is the edge case: a pipe exactly as long as the limit gets no
        // label. Length 0.6 is above the limit of type 1 but below the 0.667 of type 3, so the
        // type decides there.
        double length, type;
        int drawn;
    } cases[] = {{0.6, 1.0, 1}, {0.5, 1.0, 0}, {0.6, 3.0, 0}, {0.7, 3.0, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        AcDbObjectId pipe = AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(c.length, 0, 0));
        DoDimPipeDn(TEntitySet(pipe), 100, L"DN", c.type, 1, 1);
        Read<TDbPipe>(pipe,
                      [&](TDbPipe* p)
                      {
                          EXPECT_EQ(p->IsDrawLabelEnabled(), c.drawn);
                          EXPECT_DOUBLE_EQ(p->GetDimType(), c.type);
                          // This holds for the short pipes too: they get a label position and a
                          // type like the others, and only the drawing flag tells them apart.
                          EXPECT_EQ(p->IsLabelLocationSet(), 1);
                          // The other side: below a pipe running along x.
                          EXPECT_LT(p->GetLabelLocation().y, 0.0);
                          return 0;
                      });
    }
}

TEST_F(PipeLabelsTest, ElevationIsMeasuredOnTheChordInMillimetreAndMetreDrawings)
{
    // The pipe falls by 1000 over a plan length of 10000. At x = 2500 the height is 1000 - 1000 *
    // 2500 / 10000 = 750 mm, written in metres as 0.750.
    AcDbObjectId pipe = AddPipe(AcGePoint3d(0, 0, 1000), AcGePoint3d(10000, 0, 0));
    AcDbObjectId on = AddElevation(2500, 0);
    // The distances to the two ends add up to 10000.004, which is 0.004 more than the pipe's
    // length and too much to count as on the pipe.
    AcDbObjectId past = AddElevation(10000.002, 0);
    UpdateElevationDim(pipe);
    EXPECT_EQ(TextOf(on), L"0.750");
    EXPECT_EQ(TextOf(past), L"?");

    // In a metre drawing the height is not divided by 1000: 1.0 - 1.0 * 2.5 / 10 = 0.75 is written
    // as it is.
    SetMeter(true);
    AcDbObjectId pipeM = AddPipe(AcGePoint3d(0, 100, 1.0), AcGePoint3d(10, 100, 0));
    AcDbObjectId onM = AddElevation(2.5, 100);
    TEntitySet ent(pipeM);
    UpdateElevationDim(ent);
    EXPECT_EQ(TextOf(onM), L"0.750");
}

TEST_F(PipeLabelsTest, AMarkOnSeveralPipesTakesTheLastOfTheSet)
{
    AcDbObjectId a = AddPipe(AcGePoint3d(0, 0, 1000), AcGePoint3d(10000, 0, 0));
    AcDbObjectId b = AddPipe(AcGePoint3d(0, 0, 2000), AcGePoint3d(10000, 0, 2000));
    // The riser passes through the mark and comes last in the set. It must be left out, as a pipe
    // without plan length gives no single height for a spot.
    AcDbObjectId riser = AddPipe(AcGePoint3d(2500, 0, 0), AcGePoint3d(2500, 0, 5000));
    AcDbObjectId mark = AddElevation(2500, 0);
    TPickEntSet set;
    // The order of adding decides the result. The level pipe at 2000 is the last one that counts
    // here, and in the reversed set it is the sloping pipe, with 750 at the mark.
    set.Add(TEntitySet(a));
    set.Add(TEntitySet(b));
    set.Add(TEntitySet(riser));
    UpdateElevationDim(set);
    EXPECT_EQ(TextOf(mark), L"2.000");
    TPickEntSet reversed;
    reversed.Add(TEntitySet(b));
    reversed.Add(TEntitySet(a));
    UpdateElevationDim(reversed);
    EXPECT_EQ(TextOf(mark), L"0.750");
}

TEST_F(PipeLabelsTest, LengthAndDepthDecimalsComeFromTheSettingAsAPrecision)
{
    // No setting has been stored yet, so these are the defaults: two decimals for a length and
    // three for a depth.
    EXPECT_EQ(std::wstring(GetDimPipeLen(12.3456)), L"12.35");
    EXPECT_EQ(std::wstring(GetDimWellDeep(12.3456)), L"12.346");
    // A setting of 0 means the default of two decimals and not none; no decimals come from 99 or a
    // negative number. A large setting such as 40 is held to 15 decimals, as the last text shows.
    const struct
    {
        int16_t setting;
        const wchar_t* length;
    } cases[] = {{99, L"12"}, {3, L"12.346"}, {0, L"12.35"}, {-5, L"12"}, {40, L"12.345599999999999"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        SetDecimals(c.setting, c.setting);
        EXPECT_EQ(std::wstring(GetDimPipeLen(12.3456)), c.length);
    }
    // A setting that is a format in disguise is only a number.
    SetDecimals(static_cast<int16_t>(0x2573), 1);
    // 0x2573 is 9587 as a number and holds the character codes of "%s". It is held to 15 decimals
    // like the 40 above.
    EXPECT_EQ(std::wstring(GetDimPipeLen(1.5)), L"1.500000000000000");
    // 1.25 is exact in binary, so one decimal is a true tie, and the expected text has the even
    // digit 2.
    EXPECT_EQ(std::wstring(GetDimWellDeep(1.25)), L"1.2");
}

TEST_F(PipeLabelsTest, RiserLabelBindsToTheRiserAtItsStartOrToNone)
{
    AcDbObjectId riser = AddPipe(AcGePoint3d(100, 100, 0), AcGePoint3d(100, 100, 3000));
    // This pipe also passes through the label's next place at (150, 100), where there is no riser.
    AddPipe(AcGePoint3d(0, 100, 0), AcGePoint3d(200, 100, 0)); // a plain pipe through the spot
    auto* dim = new TDbVPipeDim;
    dim->SetStartPt(AcGePoint3d(100, 100, 0));
    AcDbObjectId dimId = AppendToModel(dim);
    RebindVPipeDim(dimId);
    EXPECT_EQ(Read<TDbVPipeDim>(dimId, [](TDbVPipeDim* d) { return d->GetVPipeId(); }), riser);

    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenObject(obj, dimId, AcDb::kForWrite), Acad::eOk);
    TDbVPipeDim::cast(obj)->SetStartPt(AcGePoint3d(150, 100, 0));
    // The label has to be closed before RebindVPipeDim works on it again.
    obj->close();
    RebindVPipeDim(dimId);
    // With no riser at the new start the old link is cleared. A link left in place would still
    // point to the riser at (100, 100).
    EXPECT_TRUE(Read<TDbVPipeDim>(dimId, [](TDbVPipeDim* d) { return d->GetVPipeId(); }).isNull());
}

TEST_F(PipeLabelsTest, WellSerialSwitchesTheLabelOnOnce)
{
    auto* well = new TDbWell;
    well->SetPosition(AcGePoint3d(0, 0, 0));
    // The label starts switched off, so the first serial has to show it and give it a position.
    well->SetLabelShown(0);
    AcDbObjectId id = AppendToModel(well);
    ChangeWellSerial(TEntitySet(id), L"W-1");
    Read<TDbWell>(id,
                  [](TDbWell* w)
                  {
                      EXPECT_STREQ(w->GetNumber(), L"W-1");
                      EXPECT_EQ(w->GetLabelShown(), 1);
                      EXPECT_EQ(w->IsLabelPositionSet(), 1);
                      return 0;
                  });
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
    // Moves the label away from the position given to it, to show whether the next serial places
    // it anew.
    TDbWell::cast(obj)->SetLabelPosition(AcGePoint3d(7, 7, 0));
    obj->close();
    ChangeWellSerial(TEntitySet(id), L"W-2");
    Read<TDbWell>(id,
                  [](TDbWell* w)
                  {
                      EXPECT_STREQ(w->GetNumber(), L"W-2");
                      // The label was already shown, so the second serial changes the number only
                      // and the moved label stays where it is.
                      EXPECT_EQ(w->GetLabelPosition(), AcGePoint3d(7, 7, 0));
                      return 0;
                  });
    // Not a well: nothing happens.
    ChangeWellSerial(TEntitySet(AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))), L"x");
}

TEST_F(PipeLabelsTest, IndexedMatchingWritesWhatThePlainWalkWould)
{
    // The fixed seed repeats the same drawing on each run with the same standard library. The
    // order of the draws is part of that: one more or one fewer changes all the points after it.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(0, 20000), len(-3000, 3000), z(0, 3000), t(0, 1);
    // Keeps the ends of each pipe in the order of the set, so that the expected heights can be
    // worked out without asking the drawing.
    struct SRun
    {
        AcGePoint3d s, e;
    };
    std::vector<SRun> runs;
    TPickEntSet set;
    for (int i = 0; i < 120; ++i)
    {
        AcGePoint3d s(pos(rng), pos(rng), z(rng));
        AcGePoint3d e(s.x + len(rng), s.y + len(rng), z(rng));
        // Pipe 20, for example, starts at the plan position of pipe 10 but at a height of its own.
        // A mark there lies on more than one pipe, which puts the rule that the last one counts to
        // the test.
        if (i > 0 && i % 10 == 0) // from an earlier pipe's start
            s = AcGePoint3d(runs[static_cast<std::size_t>(i / 2)].s.x,
                            runs[static_cast<std::size_t>(i / 2)].s.y, z(rng));
        runs.push_back({s, e});
        set.Add(TEntitySet(AddPipe(s, e)));
    }
    std::vector<AcDbObjectId> marks;
    std::vector<AcGePoint3d> at;
    for (int i = 0; i < 300; ++i)
    {
        // The 300 marks go round the 120 pipes, so pipes 0 to 59 get three each and the rest two.
        const SRun& r = runs[static_cast<std::size_t>(i) % runs.size()];
        double f = t(rng);
        AcGePoint3d p(r.s.x + (r.e.x - r.s.x) * f, r.s.y + (r.e.y - r.s.y) * f, 0);
        // Every fourth mark is put anywhere in the field, so that there are also marks away from
        // the pipes, which must keep their "?".
        if (i % 4 == 0)
            p = AcGePoint3d(pos(rng), pos(rng), 0);
        // This comes after the random placing and overrides it: mark 28 fits both conditions and
        // ends at the start of its pipe.
        if (i % 7 == 0)
            p = AcGePoint3d(r.s.x, r.s.y, 0);
        marks.push_back(AddElevation(p.x, p.y));
        at.push_back(p);
    }
    UpdateElevationDim(set);
    for (std::size_t k = 0; k < marks.size(); ++k)
    {
        std::wstring expected = L"?";
        // The walk goes through all the pipes without stopping at a match, so a later pipe
        // overwrites the height of an earlier one, as in UpdateElevationDim.
        for (const SRun& r : runs)
        {
            double d1 = std::hypot(at[k].x - r.s.x, at[k].y - r.s.y);
            double d2 = std::hypot(at[k].x - r.e.x, at[k].y - r.e.y);
            double d = std::hypot(r.e.x - r.s.x, r.e.y - r.s.y);
            // A point is on the pipe when the way over it from end to end is at most 0.001 longer
            // than the direct way, all measured in plan.
            if (d1 + d2 - d <= 0.001)
            {
                CString text;
                // The height is taken in proportion to the plan distance from the start, and 0.001
                // turns millimetres into metres.
                text.Format(L"%.3f", (r.s.z + (r.e.z - r.s.z) * d1 / d) * 0.001);
                expected = (const wchar_t*)text;
            }
        }
        EXPECT_EQ(TextOf(marks[k]), expected) << k;
    }
}

TEST_F(PipeLabelsTest, MultiPipeLabelsAreRedrawnAllOrThoseCrossingThePipe)
{
    // Each label is a line at one x from y = -100 to y = 300. At x = 500 it crosses the pipe below
    // at y = 50; at x = 50000 it is far from it.
    auto label = [&](double x)
    {
        auto* dim = new TDbPipeMultDim;
        dim->SetStartPoint(AcGePoint3d(x, -100, 0));
        dim->SetTurnPoint(AcGePoint3d(x, 300, 0));
        return AppendToModel(dim);
    };
    AcDbObjectId near = label(500), far = label(50000);
    AcDbObjectId pipe = AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 100, 0));
    auto handle = [](AcDbObjectId id) { return std::wstring(id.handle().text()); };

    UpdateMultDim(TEntitySet(pipe));
    // The records add up over the whole test, so each call is checked by the new count and the
    // entry at the end.
    std::vector<std::wstring> redrawn = records(L"updategraphic");
    ASSERT_EQ(redrawn.size(), 1u);
    EXPECT_EQ(redrawn[0], handle(near));

    UpdateMultDim();
    redrawn = records(L"updategraphic");
    ASSERT_EQ(redrawn.size(), 2u);
    // Without an argument both labels are redrawn in one go, so the call adds a single record that
    // holds both handles.
    EXPECT_EQ(redrawn[1], handle(near) + L" " + handle(far));

    // A riser's window is its radius about its spot.
    auto* riser = new TDbPipe;
    riser->SetStartPoint(AcGePoint3d(50000, 0, 0));
    riser->SetEndPoint(AcGePoint3d(50000, 0, 3000));
    // The window reaches from 49999 to 50001 in x and from -1 to 1 in y. The far label runs
    // through it, and the near one at x = 500 does not.
    riser->SetRiserRadius(1.0);
    AcDbObjectId riserId = AppendToModel(riser);
    UpdateMultDim(TEntitySet(riserId));
    redrawn = records(L"updategraphic");
    ASSERT_EQ(redrawn.size(), 3u);
    EXPECT_EQ(redrawn[2], handle(far));
}
