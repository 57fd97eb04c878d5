// The equipment label, the radiator and the HVAC appliance record: their
// classes, their text heights and their data through a drawing file.
#include "platform/host/entities.h"
#include "platform/pipe/pipelabels.h"
#include "tests/platform/kernel/KSessionFixture.h"

namespace
{
// Fixture on the kernel test session. Entities go into the session database through Add, and First
// looks for them again in a second database that was loaded from the saved file.
class PipeLabelsTest : public KSessionTest
{
protected:
    // Appends ent to model space and closes it together with the block table record. The database
    // owns the entity from then on, so a test keeps the id and no longer uses the pointer.
    AcDbObjectId Add(AcDbEntity* ent)
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        ms->close();
        return id;
    }
    // Returns the first entity whose class is exactly T, still open, so the caller must close it.
    // Entities passed over are closed here, and null means that none was found.
    template <class T> T* First(AcDbDatabase& side)
    {
        AcDbBlockTableRecordIterator it(side.modelSpaceId());
        for (it.start(); !it.done(); it.step())
        {
            AcDbEntity* ent = nullptr;
            if (it.getEntity(ent) != Acad::eOk)
                continue;
            // cast also accepts classes derived from T; comparing isA with desc narrows the match
            // to T itself.
            if (T* t = T::cast(ent); t && t->isA() == T::desc())
                return t;
            ent->close();
        }
        return nullptr;
    }
};

TEST_F(PipeLabelsTest, ClassNamesAndTheWireDimensionsTwoNames)
{
    TDbEquipDimNew dim;
    TDbRadiator radiator;
    TDbDbhEquipment hvac;
    TDbWireDimNew wire;
    EXPECT_STREQ(dim.isA()->dxfName(), L"ZOR_EQUIPDIM2");
    EXPECT_STREQ(radiator.isA()->dxfName(), L"ZOR_RADIATOR");
    EXPECT_STREQ(hvac.isA()->dxfName(), L"ZOR_DBHEQUIPMENT");
    EXPECT_STREQ(wire.isA()->dxfName(), L"ZOR_WIREDIM2");
    // Both names yield the same class descriptor, so casts and class comparisons cannot tell them
    // apart.
    EXPECT_EQ(TDbWireDimNew::desc(), TMutiWireDim::desc());
    EXPECT_NE(TDbSymbWithText::cast(&dim), nullptr);
    EXPECT_NE(TDbSymbWithText::cast(&radiator), nullptr);
    // Heights not above zero are refused, as for every text symbol.
    radiator.SetTextHeight(5.0);
    radiator.SetTextHeight(0.0);
    EXPECT_EQ(radiator.GetTextHeight(1), 5.0);
    EXPECT_STREQ(hvac.GetField(4), L"");
}

TEST_F(PipeLabelsTest, TheirDataComesBackFromADrawingFile)
{
    auto* dim = new TDbEquipDimNew();
    dim->SetText(L"FP-1");
    // The two labels get different heights, 5.0 and 2.5, so a value read from the wrong record
    // would show.
    dim->SetTextHeight(5.0);
    dim->SetLocation(AcGePoint3d(10, 20, 0));
    Add(dim);
    auto* radiator = new TDbRadiator();
    radiator->SetText(L"12片");
    radiator->SetTextHeight(2.5);
    Add(radiator);
    auto* hvac = new TDbDbhEquipment();
    hvac->SetKind(3);
    for (int i = 0; i < 4; ++i)
        hvac->SetField(i, (L"F" + std::to_wstring(i) + L" 风机").c_str());
    hvac->SetPosition(AcGePoint3d(5, 6, 0));
    Add(hvac);
    ASSERT_EQ(db()->saveAs(L"C:\\labels.dxf"), Acad::eOk);
    // The arguments ask for no default drawing and no document, the state in which ObjectARX
    // expects a database that readDwgFile will fill.
    AcDbDatabase side(false, true);
    ASSERT_EQ(side.readDwgFile(L"C:\\labels.dxf"), Acad::eOk);

    TDbEquipDimNew* d = First<TDbEquipDimNew>(side);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->GetText(), L"FP-1");
    EXPECT_EQ(d->GetTextHeight(1), 5.0);
    EXPECT_EQ(d->GetLocation(), AcGePoint3d(10, 20, 0));
    // Each entity found is closed before side goes out of scope and takes its objects with it.
    d->close();
    TDbRadiator* r = First<TDbRadiator>(side);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->GetText(), L"12片");
    EXPECT_EQ(r->GetTextHeight(1), 2.5);
    r->close();
    TDbDbhEquipment* h = First<TDbDbhEquipment>(side);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetKind(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::wstring(h->GetField(i)), L"F" + std::to_wstring(i) + L" 风机");
    EXPECT_EQ(h->GetPosition(), AcGePoint3d(5, 6, 0));
    h->close();
}
} // namespace
