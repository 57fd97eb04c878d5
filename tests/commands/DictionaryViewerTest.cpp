// "zdjc": the named-object dictionary as a tree; the layer-filter
// dictionary cleared on opening; first-level entries deleted after a yes,
// the configuration objects and the host's own entries never.
#include "commands/DictionaryViewerDlg.h"

#include "platform/host/commands.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/dictionary.h"
#include "platform/host/symtab.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "platform/win/record.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

namespace
{
// Drives "zdjc" through scripted dialogs. A test seeds the drawing's dictionaries, queues a
// handler for the dialog and runs the command; the handler acts on the open dialog and leaves it
// with ok. The results are then read from the logged message boxes and from the database, reopened
// by the helpers. The handler has to be queued before the run, and the helpers close what they
// open, so that the command does not meet objects still held open.
class DictionaryViewerTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The box log is emptied at the start, since the tests compare the whole list of boxes and
        // not just the last one.
        zmfc::clearMessageBoxes();
        acedRegCmds->addCommand(L"ZDICTTEST", L"zdjc", L"zdjc", ACRX_CMD_MODAL, CmdDictionaryViewer);
    }
    void TearDown() override
    {
        // A handler that a test queued but never used must not answer the dialog of a later test.
        zmfc::DialogScript::clear();
        acedRegCmds->removeGroup(L"ZDICTTEST");
        SessionTest::TearDown();
    }
    static AcDbDatabase* db() { return acdbHostApplicationServices()->workingDatabase(); }

    // An entry of a dictionary (the named-object one by default), itself a
    // dictionary.
    static AcDbObjectId entry(const wchar_t* name, AcDbObjectId in = AcDbObjectId())
    {
        AcDbDictionary* d = nullptr;
        // A null id in "in" means the named-object dictionary. The dictionary is opened for write
        // because setAt changes it. EXPECT is used here because a gtest ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_EQ(acdbOpenObject(d, in.isNull() ? db()->namedObjectsDictionaryId() : in, AcDb::kForWrite),
                  Acad::eOk);
        AcDbObjectId id;
        auto* sub = new AcDbDictionary;
        // setAt makes the new dictionary a resident of the database and leaves it open. From then
        // on the database owns it, so it is closed below and not deleted.
        EXPECT_EQ(d->setAt(name, sub, id), Acad::eOk);
        sub->close();
        d->close();
        return id;
    }
    static bool has(const wchar_t* name, AcDbObjectId in = AcDbObjectId())
    {
        AcDbDictionary* d = nullptr;
        // A dictionary that cannot be opened counts as one without the name, so callers get false
        // and no test failure of its own.
        if (acdbOpenObject(d, in.isNull() ? db()->namedObjectsDictionaryId() : in, AcDb::kForRead) !=
            Acad::eOk)
            return false;
        bool h = d->has(name);
        d->close();
        return h;
    }
    static bool erased(AcDbObjectId id)
    {
        AcDbObject* o = nullptr;
        // The last argument allows erased objects to be opened. Without it the open would fail for
        // an erased object, and the answer would be false in just the case looked for.
        if (acdbOpenObject(o, id, AcDb::kForRead, true) != Acad::eOk)
            return false;
        bool e = o->isErased();
        o->close();
        return e;
    }
    // The layer filters hang on the layer table's extension dictionary, not on the named-object
    // one. That dictionary is created if need be, and its id is handed to entry() as the parent.
    static AcDbObjectId layerFilters()
    {
        AcDbLayerTable* t = nullptr;
        EXPECT_EQ(db()->getLayerTable(t, AcDb::kForWrite), Acad::eOk);
        t->createExtensionDictionary();
        AcDbObjectId x = t->extensionDictionary();
        t->close();
        return entry(L"ACAD_LAYERFILTERS", x);
    }
    // Gives the texts in the order shown. Comparing the whole vector also proves that no further
    // box came up.
    std::vector<std::wstring> boxes() const
    {
        std::vector<std::wstring> out;
        for (const auto& b : zmfc::messageBoxes())
            out.push_back(b.text);
        return out;
    }
    // An empty string means that no item is selected. The tree is read directly, so this works
    // only inside a handler, while the dialog is open.
    static CString selected(zmfc::DialogDriver& d)
    {
        auto* dlg = static_cast<CDictionaryViewerDlg*>(d.dialog());
        HTREEITEM h = dlg->m_tree.GetSelectedItem();
        return h ? dlg->m_tree.GetItemText(h) : CString();
    }
};
} // namespace

TEST_F(DictionaryViewerTest, OpeningClearsTheLayerFiltersOnceAndShowsTheTree)
{
    AcDbObjectId filters = layerFilters();
    AcDbObjectId zor = entry(L"ZOR_DBCONFIG");
    entry(L"INNER", zor);
    // The dialog is gone once run() returns, so the handler copies what it sees into these locals
    // and the checks follow later.
    CString title, start;
    bool innerShown = false;
    zmfc::DialogScript::push(IDD_DICTVIEWER,
                             [&](zmfc::DialogDriver& d)
                             {
                                 title = static_cast<CDictionaryViewerDlg*>(d.dialog())->m_csTitle;
                                 start = selected(d);
                                 // INNER exists only below ZOR_DBCONFIG, so finding it shows that
                                 // the tree goes deeper than the first level.
                                 EXPECT_TRUE(d.expand(IDC_DICT_TREE, L"Root Dictionary/ZOR_DBCONFIG"));
                                 innerShown = d.select(IDC_DICT_TREE, L"INNER");
                                 EXPECT_TRUE(d.ok());
                             });
    run(L"zdjc");
    EXPECT_EQ(count(L"已经成功删除多余扩展字典：ACAD_LAYERFILTERS!"), 1u);
    EXPECT_TRUE(erased(filters)) << "the filters go with their entry";
    EXPECT_EQ(title, L"Drawing1.dwg");
    EXPECT_EQ(start, L"Root Dictionary") << "100 scales or fewer: the root";
    EXPECT_TRUE(innerShown) << "nested dictionaries are shown";

    zmfc::DialogScript::push(IDD_DICTVIEWER, [](zmfc::DialogDriver& d) { EXPECT_TRUE(d.ok()); });
    run(L"zdjc");
    // The count runs over both openings: the 1 is the message of the first run, and the second run
    // has added none.
    EXPECT_EQ(count(L"ACAD_LAYERFILTERS"), 1u) << "without the entry nothing is said";
}

TEST_F(DictionaryViewerTest, AScaleListOfMoreThanAHundredIsSelectedAtTheStart)
{
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(acdbOpenObject(nod, db()->namedObjectsDictionaryId(), AcDb::kForRead), Acad::eOk);
    AcDbObjectId scales;
    ASSERT_EQ(nod->getAt(L"ACAD_SCALELIST", scales), Acad::eOk);
    nod->close();
    // Adding 101 entries, A0 to A100, puts the list over a hundred whatever it held before. They
    // are plain dictionaries and not scales, since only their number matters here.
    for (int i = 0; i < 101; ++i)
        entry((L"A" + std::to_wstring(i)).c_str(), scales);
    CString start;
    zmfc::DialogScript::push(IDD_DICTVIEWER,
                             [&](zmfc::DialogDriver& d)
                             {
                                 start = selected(d);
                                 EXPECT_TRUE(d.ok());
                             });
    run(L"zdjc");
    EXPECT_EQ(start, L"ACAD_SCALELIST");
}

TEST_F(DictionaryViewerTest, ProtectedAndNestedEntriesAreRefusedWhateverTheirCase)
{
    AcDbObjectId zor = entry(L"ZOR_DBCONFIG");
    entry(L"zor_dbpsconfig");
    // MINE is put both under ZOR_DBCONFIG and on the first level. A deletion that went by the name
    // alone would take the wrong one, and the checks after the loop would show it.
    entry(L"MINE", zor);
    AcDbObjectId top = entry(L"MINE");
    // Each row is one run. A null path selects the item by its name alone; "shown" is the name as
    // the message gives it, in capitals, so zor_dbpsconfig is reported as ZOR_DBPSCONFIG.
    const struct
    {
        const wchar_t* path; // expanded first, then the item
        const wchar_t* item;
        bool byKey;
        const wchar_t* shown;
    } cases[] = {
        {nullptr, L"ZOR_DBCONFIG", false, L"ZOR_DBCONFIG"},
        {nullptr, L"ZOR_DBCONFIG", true, L"ZOR_DBCONFIG"},
        {nullptr, L"zor_dbpsconfig", false, L"ZOR_DBPSCONFIG"},
        {nullptr, L"ACAD_GROUP", true, L"ACAD_GROUP"},
        {nullptr, L"ACAD_LAYOUT", false, L"ACAD_LAYOUT"},
        {nullptr, L"ACAD_MLINESTYLE", false, L"ACAD_MLINESTYLE"},
        {nullptr, L"Root Dictionary", false, L"ROOT DICTIONARY"},
        {L"Root Dictionary/ZOR_DBCONFIG", L"MINE", false, L"MINE"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(WideToGbk(c.item)));
        zmfc::clearMessageBoxes();
        zmfc::DialogScript::push(IDD_DICTVIEWER,
                                 [&](zmfc::DialogDriver& d)
                                 {
                                     if (c.path)
                                     {
                                         // The nested item, not the first-level one of its name.
                                         EXPECT_TRUE(d.expand(IDC_DICT_TREE, c.path));
                                         auto* dlg = static_cast<CDictionaryViewerDlg*>(d.dialog());
                                         HTREEITEM parent = nullptr;
                                         ASSERT_TRUE(dlg->FindFirstLevelItem(L"ZOR_DBCONFIG", parent));
                                         // MINE is the only entry put into ZOR_DBCONFIG, so the
                                         // first child is the wanted item; the text check below
                                         // guards that assumption.
                                         HTREEITEM nested = dlg->m_tree.GetChildItem(parent);
                                         ASSERT_EQ(dlg->m_tree.GetItemText(nested), c.item);
                                         dlg->m_tree.SelectItem(nested);
                                     }
                                     else
                                         EXPECT_TRUE(d.select(IDC_DICT_TREE, c.item));
                                     // The key 46 is VK_DELETE. The key in the tree and the button
                                     // have to end in the same refusal.
                                     EXPECT_TRUE(c.byKey ? d.key(46) : d.click(IDC_DICT_DELETE));
                                     EXPECT_TRUE(d.ok());
                                 });
        run(L"zdjc");
        // Exactly one box is expected: the refusal comes instead of the yes/no question, not after
        // it.
        EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"禁止删除\"" + std::wstring(c.shown) + L"\"?"}));
    }
    EXPECT_TRUE(has(L"ZOR_DBCONFIG"));
    // The entry was made as zor_dbpsconfig; the lookup in capitals finds it because dictionary
    // keys ignore case.
    EXPECT_TRUE(has(L"ZOR_DBPSCONFIG"));
    EXPECT_TRUE(has(L"ACAD_GROUP"));
    EXPECT_TRUE(has(L"MINE", zor));
    EXPECT_TRUE(has(L"MINE")) << "a first-level entry of the nested item's name stays";
    EXPECT_FALSE(erased(top));
}

TEST_F(DictionaryViewerTest, AnEntryGoesAfterAYesAndItsObjectIsErased)
{
    AcDbObjectId mine = entry(L"My_Data");
    entry(L"KEEP");
    // "no" has to come first: the entry must outlive that round for the "yes" round to have
    // something to delete.
    for (const wchar_t* answer : {L"no", L"yes"})
    {
        // The question comes up inside the click on the button, so its answer is queued before the
        // command runs.
        zwin::AnswerQueues::instance().push(L"messagebox", answer);
        std::vector<CString> after;
        zmfc::DialogScript::push(IDD_DICTVIEWER,
                                 [&](zmfc::DialogDriver& d)
                                 {
                                     EXPECT_TRUE(d.select(IDC_DICT_TREE, L"My_Data"));
                                     EXPECT_TRUE(d.click(IDC_DICT_DELETE));
                                     auto* dlg = static_cast<CDictionaryViewerDlg*>(d.dialog());
                                     HTREEITEM item = nullptr;
                                     // Looked up while the dialog is still open, so the tree
                                     // itself must have dropped the item, not merely the next
                                     // opening. A handler that never ran would leave the vector
                                     // empty and fail the comparison below.
                                     after.push_back(dlg->FindFirstLevelItem(L"MY_DATA", item) ? L"shown"
                                                                                               : L"gone");
                                     EXPECT_TRUE(d.ok());
                                 });
        zmfc::clearMessageBoxes();
        run(L"zdjc");
        // Both rounds show the question and nothing else; a deletion that succeeds is not
        // announced in a box.
        EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"是否确定删除\"MY_DATA\"?"}));
        EXPECT_EQ(after, (std::vector<CString>{std::wstring(answer) == L"yes" ? L"gone" : L"shown"}));
    }
    EXPECT_FALSE(has(L"My_Data"));
    EXPECT_TRUE(erased(mine)) << "no object is left in the drawing without an owner";
    EXPECT_TRUE(has(L"KEEP"));
    EXPECT_TRUE(has(L"ACAD_SCALELIST"));
}

TEST_F(DictionaryViewerTest, DeleteWithNothingSelectedAsksForAName)
{
    zmfc::DialogScript::push(IDD_DICTVIEWER,
                             [](zmfc::DialogDriver& d)
                             {
                                 auto* dlg = static_cast<CDictionaryViewerDlg*>(d.dialog());
                                 // The dialog opens with an item selected, so the selection has to
                                 // be taken away by hand to reach this case.
                                 dlg->m_tree.SelectItem(nullptr);
                                 EXPECT_TRUE(d.click(IDC_DICT_DELETE));
                                 EXPECT_TRUE(d.ok());
                             });
    run(L"zdjc");
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"请选择要删除的字典名!"}));
}
