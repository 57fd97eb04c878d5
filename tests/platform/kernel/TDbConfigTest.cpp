// The per-drawing configuration object: found, made, kept in the file and
// cloned; the drawing scale it gives new kernel entities.
#include "TDbFixture.h"

#include "platform/host/dictionary.h"

#include <memory>

using namespace tdbtest;

// Checks the one configuration object a drawing keeps in its named objects dictionary.
// GetDwgGlobal hands it out open, so a test has to close it before the object is opened again or
// the drawing is saved. Other tests use a free TDbConfig to check which values and indexes the
// setters accept. Fill and ExpectFilled carry one set of values through a file and through a
// clone.
class TDbConfigTest : public TDbTest
{
};

TEST_F(TDbConfigTest, ReadingADrawingWithoutOneGivesNullAndWritingMakesIt)
{
    // A read open never makes the object; null is the answer until the first write open, below,
    // has created it.
    EXPECT_EQ(GetDwgGlobal(AcDb::kForRead, db.get()), nullptr);
    EXPECT_EQ(GetDwgGlobal(AcDb::kForRead, nullptr), nullptr) << "null is the working drawing";

    TDbConfig* cfg = GetDwgGlobal(AcDb::kForWrite, nullptr);
    ASSERT_NE(cfg, nullptr);
    EXPECT_TRUE(cfg->isWriteEnabled());
    EXPECT_EQ(cfg->GetScale(), 100.0);
    cfg->SetMode(0xBEEF);
    AcDbObjectId id = cfg->objectId();
    // While this write open lasts, another open is refused, so it is closed before the second
    // GetDwgGlobal for write.
    cfg->close();

    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    AcDbObjectId entry;
    // The entry must lead to the same id as the object handed out, which shows that it was filed
    // in the dictionary and not only kept in memory.
    EXPECT_EQ(nod->getAt(L"zor_dbconfig", entry), Acad::eOk);
    nod->close();
    EXPECT_EQ(entry, id);

    TDbConfig* again = GetDwgGlobal(AcDb::kForWrite, db.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->objectId(), id) << "a second write open finds the same object";
    EXPECT_EQ(again->GetMode(), 0xBEEF);
    EXPECT_EQ(GetDwgGlobal(AcDb::kForRead, db.get()), nullptr) << "open for write: a read open is refused";
    again->close();
}

TEST_F(TDbConfigTest, ScalesNotAboveTheToleranceAreIgnored)
{
    TDbConfig cfg;
    // The rows share one object, so their order matters: the first sets 50 and the next three must
    // leave it. The limit itself is refused: 0.0001 is ignored while 0.00011 is taken.
    const struct
    {
        double value;
        double scale;
        double scale2;
    } cases[] = {{50.0, 50.0, 50.0},
                 {0.0001, 50.0, 50.0},
                 {0.0, 50.0, 50.0},
                 {-3.0, 50.0, 50.0},
                 {0.00011, 0.00011, 0.00011}};
    for (const auto& c : cases)
    {
        cfg.SetScale(c.value);
        cfg.SetScale2(c.value);
        EXPECT_EQ(cfg.GetScale(), c.scale) << c.value;
        EXPECT_EQ(cfg.GetScale2(), c.scale2) << c.value;
    }
}

TEST_F(TDbConfigTest, IndexesOutsideTheListsAreHarmless)
{
    TDbConfig cfg;
    // The same bad index goes to the setter and then to the getter: the set is dropped and the get
    // answers a null id or 0.
    cfg.SetRefId(4, db->layerZero());
    cfg.SetRefEnable(-1, 1);
    cfg.SetLinetypeId(2, db->continuousLinetype());
    EXPECT_TRUE(cfg.GetRefId(4).isNull());
    EXPECT_EQ(cfg.GetRefEnable(-1), 0);
    EXPECT_TRUE(cfg.GetLinetypeId(2).isNull());
    EXPECT_TRUE(cfg.GetExtraRefId(9).isNull());
}

namespace
{
// Paired with ExpectFilled: a value changed here has to change there. One slot of each list is
// set, so that the check can also see neighbours that stayed empty.
void Fill(TDbConfig* cfg, AcDbDatabase* db)
{
    // The largest 16-bit unsigned value; a signed 16-bit field on the way would bring it back as
    // -1.
    cfg->SetMode(65535);
    cfg->SetMeterFlag(1);
    cfg->SetLuSingleTextStyle(L"汉字样式");
    cfg->SetColumnFill(1);
    cfg->SetWallFill(2);
    cfg->SetDrawIndexOldStyle(1);
    cfg->SetScale(50.0);
    cfg->SetScale2(0.286);
    // Gives 0x103. A store one byte wide would keep only 0x03.
    cfg->SetFlags(0x100 | 0x3);
    cfg->SetRefId(1, db->layerZero());
    cfg->SetRefEnable(1, 1);
    cfg->SetExtraRefId(3, db->textStyleTableId());
    cfg->SetLinetypeId(0, db->continuousLinetype());
    cfg->SetR1(12.5);
    cfg->SetR2(-0.75);
}

// The ids are compared with those of the database passed in, so after a reload the caller passes
// the new drawing, not the one that was filled.
void ExpectFilled(const TDbConfig* cfg, AcDbDatabase* db)
{
    EXPECT_EQ(cfg->GetMode(), 65535);
    EXPECT_EQ(cfg->GetMeterFlag(), 1);
    EXPECT_STREQ(cfg->GetLuSingleTextStyle(), L"汉字样式");
    EXPECT_EQ(cfg->GetColumnFill(), 1);
    EXPECT_EQ(cfg->GetWallFill(), 2);
    EXPECT_EQ(cfg->GetDrawIndexOldStyle(), 1);
    EXPECT_EQ(cfg->GetScale(), 50.0);
    EXPECT_EQ(cfg->GetScale2(), 0.286);
    EXPECT_EQ(cfg->GetFlags(), 0x103);
    EXPECT_EQ(cfg->GetRefId(1), db->layerZero());
    EXPECT_TRUE(cfg->GetRefId(0).isNull());
    EXPECT_EQ(cfg->GetRefEnable(1), 1);
    EXPECT_EQ(cfg->GetRefEnable(2), 0);
    EXPECT_EQ(cfg->GetExtraRefId(3), db->textStyleTableId());
    EXPECT_EQ(cfg->GetLinetypeId(0), db->continuousLinetype());
    EXPECT_TRUE(cfg->GetLinetypeId(1).isNull());
    EXPECT_EQ(cfg->GetR1(), 12.5);
    EXPECT_EQ(cfg->GetR2(), -0.75);
}
} // namespace

TEST_F(TDbConfigTest, EveryMemberSurvivesTheDrawingFile)
{
    TDbConfig* cfg = GetDwgGlobal(AcDb::kForWrite, db.get());
    ASSERT_NE(cfg, nullptr);
    Fill(cfg, db.get());
    cfg->close();

    AcDbDatabase* back = SaveAndReload("config.dwg");
    TDbConfig* read = GetDwgGlobal(AcDb::kForRead, back);
    ASSERT_NE(read, nullptr);
    ExpectFilled(read, back);
    read->close();
}

TEST_F(TDbConfigTest, ACloneCarriesTheMembersAndBelongsToNoDrawing)
{
    TDbConfig* cfg = GetDwgGlobal(AcDb::kForWrite, db.get());
    ASSERT_NE(cfg, nullptr);
    Fill(cfg, db.get());
    // The clone is in no database, so the test owns it and the unique_ptr deletes it.
    std::unique_ptr<TDbConfig> copy(TDbConfig::cast(cfg->clone()));
    cfg->close();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->objectId().isNull());
    // The clone's references still point into the source drawing, hence db here.
    ExpectFilled(copy.get(), db.get());
}

TEST_F(TDbConfigTest, NewKernelEntitiesTakeTheDrawingScale)
{
    auto before = std::make_unique<TDbText>();
    EXPECT_EQ(before->GetPScale(), 100.0) << "no configuration: the default scale";
    TDbConfig* cfg = GetDwgGlobal(AcDb::kForWrite, db.get());
    ASSERT_NE(cfg, nullptr);
    cfg->SetScale(20.0);
    // Made while the configuration is open for write, when a read open would be refused; the scale
    // has to reach the entity some other way.
    auto whileOpen = std::make_unique<TDbRect>();
    cfg->close();
    EXPECT_EQ(whileOpen->GetPScale(), 20.0) << "read without opening the configuration";
    auto after = std::make_unique<TDbSheet>();
    EXPECT_EQ(after->GetPScale(), 20.0);
    after->SetPScale(0.0);
    // The zero was refused, so the scale from the drawing stays.
    EXPECT_EQ(after->GetPScale(), 20.0);
}
