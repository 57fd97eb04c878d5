// The pipe library's pipe, its attachments and nodes, and the drawing's
// pipe-system configuration.

#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/dictionary.h"
#include "platform/host/symtab.h"
#include "platform/pipe/pipeents.h"
#include "tests/platform/host/session_fixture.h"

namespace
{
class PipeEntsTest : public SessionTest
{
protected:
    // Asks for the working database at each call instead of keeping a pointer.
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
    // An attachment is not a node, while a fitting is one; the cast gives null for an object of
    // another class.
    EXPECT_EQ(TDbPipeNode::cast(&att), nullptr);
    EXPECT_EQ(pipe.GetSysType(), TPipeSys::kNone);
}

TEST_F(PipeEntsTest, AttachmentsAreHandedOutAsACopy)
{
    TDbPipe pipe;
    // Any id that is not null will do here; the layer is only a handy one to attach.
    AcDbObjectId id = db()->layerZero();
    pipe.AddAttachment(id);
    AcDbObjectIdArray copy = pipe.GetAttachments();
    ASSERT_EQ(copy.length(), 1);
    // Changes only the returned array, so the pipe still counts one attachment afterwards.
    copy.removeAt(0);
    EXPECT_EQ(pipe.GetAttachments().length(), 1);
}

TEST_F(PipeEntsTest, ConfigurationIsFoundOnlyWhenTheDrawingHasOne)
{
    // A missing configuration gives null in both modes; asking for write access does not create
    // one.
    EXPECT_EQ(GetDwgPsGlobal(AcDb::kForRead), nullptr);
    EXPECT_EQ(GetDwgPsGlobal(AcDb::kForWrite), nullptr);
    auto* cfg = new TDbPsConfig;
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    // The dictionary takes over the new object. It and the object are closed before the lookup
    // below, which has to open the configuration for write.
    ASSERT_EQ(nod->setAt(TDbPsConfig::DictName(), cfg, id), Acad::eOk);
    cfg->close();
    nod->close();

    TDbPsConfig* w = GetDwgPsGlobal(AcDb::kForWrite, db());
    ASSERT_NE(w, nullptr);
    const auto feed = static_cast<TPipeSys::SysType>(1);
    // A system nobody has switched is shown, so hiding is the state that has to be stored.
    EXPECT_EQ(w->IsSystemShown(feed), 1);
    w->ShowSystem(feed, 0);
    // Closed before the next lookup, which opens the same object for read.
    w->close();
    TDbPsConfig* r = GetDwgPsGlobal(AcDb::kForRead);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->IsSystemShown(feed), 0);
    // The switch is kept for each system: hiding 1 leaves 2 shown.
    EXPECT_EQ(r->IsSystemShown(static_cast<TPipeSys::SysType>(2)), 1);
    r->close();
}
TEST_F(PipeEntsTest, PipeNodesAttachmentsAndConfigurationRoundTripThroughADrawingFile)
{
    // Returns the id, which the pipe below stores as a reference. The entity is closed by then and
    // must be reopened through that id.
    auto add = [this](AcDbEntity* ent)
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        ms->close();
        return id;
    };
    auto* node = new TDbPipeFitting;
    node->SetPosition(AcGePoint3d(1, 2, 3));
    // Node and attachment go in before the pipe, because it can only refer to objects that already
    // have an id.
    AcDbObjectId nodeId = add(node);
    AcDbObjectId attId = add(new TDbPipeAttachment);
    auto* pipe = new TDbPipe;
    pipe->SetSysType(static_cast<TPipeSys::SysType>(112));
    pipe->SetStartNodeId(nodeId);
    pipe->AddAttachment(attId);
    // The start node doubles as the second attachment. After loading, both references must lead to
    // the same object, which can be checked without knowing its new id.
    pipe->AddAttachment(nodeId);
    add(pipe);
    auto* cfg = new TDbPsConfig;
    cfg->ShowSystem(static_cast<TPipeSys::SysType>(4), 0);
    cfg->ShowSystem(static_cast<TPipeSys::SysType>(9), 0);
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db()->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId cfgId;
    ASSERT_EQ(nod->setAt(TDbPsConfig::DictName(), cfg, cfgId), Acad::eOk);
    cfg->close();
    nod->close();
    ASSERT_EQ(db()->saveAs(L"C:\\pipes.dxf"), Acad::eOk);

    // Created without a default drawing, since readDwgFile fills the database itself, and without
    // a document, as it is only read here.
    AcDbDatabase side(false, true);
    ASSERT_EQ(side.readDwgFile(L"C:\\pipes.dxf"), Acad::eOk);
    AcDbBlockTableRecordIterator it(side.modelSpaceId());
    int pipes = 0;
    for (it.start(); !it.done(); it.step())
    {
        AcDbEntity* ent = nullptr;
        ASSERT_EQ(it.getEntity(ent), Acad::eOk);
        if (auto* p = TDbPipe::cast(ent))
        {
            ++pipes;
            EXPECT_EQ(static_cast<int>(p->GetSysType()), 112);
            AcDbObjectIdArray atts = p->GetAttachments();
            ASSERT_EQ(atts.length(), 2);
            // The order is kept too: the attachment comes back at 0, the node at 1.
            EXPECT_EQ(atts[1], p->GetStartNodeId());
            // The end node was never set and must come back as a null id.
            EXPECT_TRUE(p->GetEndNodeId().isNull());
            TDbPipeNode* n = nullptr;
            ASSERT_EQ(acdbOpenObject(n, p->GetStartNodeId(), AcDb::kForRead), Acad::eOk);
            EXPECT_EQ(n->GetPosition(), AcGePoint3d(1, 2, 3));
            n->close();
            TDbPipeAttachment* a = nullptr;
            // The stored id must open as an attachment, not merely be non-null.
            EXPECT_EQ(acdbOpenObject(a, atts[0], AcDb::kForRead), Acad::eOk);
            if (a)
                a->close();
        }
        ent->close();
    }
    // Without this count, a file that lost its pipe would skip the checks in the loop and pass.
    EXPECT_EQ(pipes, 1);
    // The side database is named explicitly; without it the lookup would go to the working
    // drawing, whose configuration holds the same switches and would hide a loss in the file.
    TDbPsConfig* read = GetDwgPsGlobal(AcDb::kForRead, &side);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->IsSystemShown(static_cast<TPipeSys::SysType>(4)), 0);
    EXPECT_EQ(read->IsSystemShown(static_cast<TPipeSys::SysType>(9)), 0);
    // A system left alone is still shown after loading, so the file did not hide everything.
    EXPECT_EQ(read->IsSystemShown(static_cast<TPipeSys::SysType>(1)), 1);
    read->close();
}
} // namespace
