// The pipe library's pipe, its attachments and nodes, and the drawing's
// pipe-system configuration.

#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/dictionary.h"
#include "platform/pipe/pipeents.h"
#include "tests/platform/host/session_fixture.h"

namespace
{
class PipeEntsTest : public SessionTest
{
protected:
    AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }
};

TEST_F(PipeEntsTest, ClassesAndTheirDxfNames)
{
    TDbPipe pipe;
    TDbPipeFitting fitting;
    TDbPipeAttachment att;
    EXPECT_STREQ(pipe.isA()->dxfName(), L"ZOR_PIPE");
    EXPECT_STREQ(fitting.isA()->dxfName(), L"ZOR_PIPEFITTING");
    EXPECT_NE(TDbPipePrototype::cast(&pipe), nullptr);
    EXPECT_NE(TDbPipeNode::cast(&fitting), nullptr);
    EXPECT_EQ(TDbPipeNode::cast(&att), nullptr);
    EXPECT_EQ(pipe.GetSysType(), TPipeSys::kNone);
}

TEST_F(PipeEntsTest, AttachmentsAreHandedOutAsACopy)
{
    TDbPipe pipe;
    AcDbObjectId id = db()->layerZero();
    pipe.AddAttachment(id);
    AcDbObjectIdArray copy = pipe.GetAttachments();
    ASSERT_EQ(copy.length(), 1);
    copy.removeAt(0);
    EXPECT_EQ(pipe.GetAttachments().length(), 1);
}

TEST_F(PipeEntsTest, ConfigurationIsFoundOnlyWhenTheDrawingHasOne)
{
    EXPECT_EQ(GetDwgPsGlobal(AcDb::kForRead), nullptr);
    EXPECT_EQ(GetDwgPsGlobal(AcDb::kForWrite), nullptr);
    auto* cfg = new TDbPsConfig;
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(nod->setAt(TDbPsConfig::DictName(), cfg, id), Acad::eOk);
    cfg->close();
    nod->close();

    TDbPsConfig* w = GetDwgPsGlobal(AcDb::kForWrite, db());
    ASSERT_NE(w, nullptr);
    const auto feed = static_cast<TPipeSys::SysType>(1);
    EXPECT_EQ(w->IsSystemShown(feed), 1);
    w->ShowSystem(feed, 0);
    w->close();
    TDbPsConfig* r = GetDwgPsGlobal(AcDb::kForRead);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->IsSystemShown(feed), 0);
    EXPECT_EQ(r->IsSystemShown(static_cast<TPipeSys::SysType>(2)), 1);
    r->close();
}
} // namespace
