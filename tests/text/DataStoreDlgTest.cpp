// "IDataStore" called from a script: the picker lists one named list of the
// library, shows a value's remark, adds and deletes values in the table and
// gives the chosen value back to AutoLISP.
#include "tests/text/TextSessionFixture.h"
#include "text/DataStoreDlg.h"

namespace
{
using Rows = std::vector<std::wstring>;

// Each test starts from a small table of rows holding a number, a list name, a value and a remark,
// with row 1 marked as deleted. A script calls the function, a queued handler works the dialog,
// and the answer is looked for in the transcript. Adding and deleting change the table at the
// click, so those tests also read the file back through LiveRows or ReadTable. The rows are chosen
// to differ in one thing at a time: a repeated value with another remark, other numbers under the
// same name, and another name under the same number.
class DataStoreDlgTest : public TextSessionTest
{
protected:
    void SetUp() override
    {
        TextSessionTest::SetUp();
        WriteTable(Table({{L"0", L"配线方式", L"SC", L"穿焊接钢管敷设"},
                          {L"0", L"配线方式", L"PC", L"穿硬塑料管敷设"}, // deleted
                          {L"0", L"配线方式", L"FC", L"地板内暗敷"},
                          {L"0", L"配线方式", L"SC", L"第二行同值"},
                          {L"7", L"配线方式", L"CT", L"桥架敷设"},
                          {L"5", L"配线方式", L"XX"},
                          {L"0", L"敷设部位", L"WC", L"墙内暗敷"}},
                         {1}));
    }
    // Queues a handler for the picker, then calls the function from a script.
    void Pick(const std::wstring& call, zmfc::DialogHandler handler)
    {
        // Queued before the script runs, because the dialog opens while the call is being
        // evaluated.
        zmfc::DialogScript::push(IDD_DATASTORE, std::move(handler));
        RunScript(call + L"\n");
    }
    static Rows Items(zmfc::DialogDriver& d)
    {
        Rows out;
        for (const CString& s : d.items(IDC_DATASTORE_LIST))
            out.emplace_back(s.GetString());
        return out;
    }
    static std::wstring Caption(zmfc::DialogDriver& d)
    {
        CString text;
        d.dialog()->GetWindowText(text);
        return text.GetString();
    }
    size_t Dialogs() const { return records(L"dialog").size(); }
};
} // namespace

// Drives the dialog from the script text itself instead of a handler. Entry 1 is the second in the
// list, and it is FC because the deleted PC row is passed over.
TEST_F(DataStoreDlgTest, AScriptPicksAValueOfTheNamedListOfGroupZero)
{
    RunScript(L"(IDataStore \"配线方式\")\n"
              L"dialog 9088: select 6196 1; ok\n");
    EXPECT_TRUE(transcriptHas(L"\"FC\"")) << WideToUtf8(transcript());
}

// The number defaults to 0 when the call leaves it out. Group 0 then shows SC, FC and SC: the
// deleted row is skipped, equal values are both listed, and CT and XX belong to other numbers.
TEST_F(DataStoreDlgTest, TheListIsTheRowsOfTheNameAndNumberInTableOrderWithTheirRemarks)
{
    Rows group0, group7;
    std::wstring caption, remark, dupRemark;
    Pick(L"(IDataStore \"配线方式\")",
         [&](zmfc::DialogDriver& d)
         {
             group0 = Items(d);
             caption = Caption(d);
             d.select(IDC_DATASTORE_LIST, 1);
             remark = d.text(IDC_DATASTORE_REMARK).GetString();
             // The remark is looked up by value and not by the entry's place in the list, so an
             // equal value further down shows the remark of the first live row that holds it.
             d.select(IDC_DATASTORE_LIST, 2); // the second SC shows the first one's remark
             dupRemark = d.text(IDC_DATASTORE_REMARK).GetString();
             d.cancel();
         });
    EXPECT_EQ(group0, (Rows{L"SC", L"FC", L"SC"}));
    EXPECT_EQ(caption, L"配线方式");
    EXPECT_EQ(remark, L"地板内暗敷");
    EXPECT_EQ(dupRemark, L"穿焊接钢管敷设");
    EXPECT_TRUE(transcriptHas(L"nil"));

    Pick(L"(IDataStore \"配线方式\" 7)",
         [&](zmfc::DialogDriver& d)
         {
             group7 = Items(d);
             // A double-click chooses the entry and closes the dialog, so no ok() is needed.
             d.dblclick(IDC_DATASTORE_LIST, 0);
         });
    EXPECT_EQ(group7, Rows{L"CT"});
    EXPECT_TRUE(transcriptHas(L"\"CT\""));
    EXPECT_TRUE(zmfc::messageBoxes().empty());
}

// The name has to be the first argument. A number in its place gives nil even when a name follows
// it.
TEST_F(DataStoreDlgTest, WithoutANameThereIsNoDialogAndTheAnswerIsNil)
{
    for (const wchar_t* call : {L"(IDataStore)", L"(IDataStore 7)", L"(IDataStore 7 \"配线方式\")"})
    {
        SCOPED_TRACE(WideToUtf8(call));
        const size_t before = transcript().size();
        RunScript(std::wstring(call) + L"\n");
        // The search begins where the transcript ended before this call, so a nil from an earlier
        // call cannot satisfy it.
        EXPECT_NE(transcript().find(L"nil", before), std::wstring::npos);
    }
    EXPECT_EQ(Dialogs(), 0u);
}

// An unknown name is not an error: the dialog opens with an empty list, and the answer is whatever
// stands in the value box.
TEST_F(DataStoreDlgTest, AnEmptyListTakesWhatIsTyped)
{
    std::wstring caption;
    Pick(L"(IDataStore \"无此表\")",
         [&](zmfc::DialogDriver& d)
         {
             EXPECT_TRUE(Items(d).empty());
             caption = Caption(d);
             d.type(IDC_DATASTORE_VALUE, L"自填");
             d.ok();
         });
    EXPECT_EQ(caption, L"无此表");
    EXPECT_TRUE(transcriptHas(L"\"自填\""));
    // OK with nothing typed answers an empty string, which a script can tell from the nil that
    // Cancel gives.
    Pick(L"(IDataStore \"无此表\")", [](zmfc::DialogDriver& d) { d.ok(); });
    EXPECT_TRUE(transcriptHas(L"\"\""));
}

// The check for a value already listed ignores case, so "fc" is refused while FC is there.
// Matching rows in the table, by contrast, does tell the two apart.
TEST_F(DataStoreDlgTest, AddingStoresANewValueWithAnEmptyRemarkAndRefusesOneThatDiffersOnlyInCase)
{
    Rows after;
    std::wstring remark;
    Pick(L"(IDataStore \"配线方式\")",
         [&](zmfc::DialogDriver& d)
         {
             d.type(IDC_DATASTORE_VALUE, L"fc"); // the list shows FC
             d.click(IDC_DATASTORE_ADD);
             // Puts FC's remark on show before CE is added, to prove that the text on display is
             // not stored with the new value.
             d.select(IDC_DATASTORE_LIST, 1); // FC: its remark shows
             d.type(IDC_DATASTORE_VALUE, L"CE");
             d.click(IDC_DATASTORE_ADD);
             after = Items(d);
             d.select(IDC_DATASTORE_LIST, 3); // the new CE: what the table holds for it
             remark = d.text(IDC_DATASTORE_REMARK).GetString();
             d.ok();
         });
    EXPECT_EQ(after, (Rows{L"SC", L"FC", L"SC", L"CE"}));
    EXPECT_EQ(remark, L"");
    EXPECT_TRUE(transcriptHas(L"\"CE\""));
    Rows rows = LiveRows();
    // Six of the seven rows are live at the start, and only CE is added, since "fc" was refused.
    // The new row goes to the end.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.back(), L"0|配线方式|CE|");
}

// The entry selected is the second SC, but the table row marked is the first with that value. The
// list loses one SC, and the one left now shows the other row's remark, since the lookup passes
// over deleted rows.
TEST_F(DataStoreDlgTest, DeletingMarksTheFirstRowOfThatValueAndAValueAddedBackShowsNoRemark)
{
    Rows after;
    std::wstring left, readded;
    Pick(L"(IDataStore \"配线方式\")",
         [&](zmfc::DialogDriver& d)
         {
             d.select(IDC_DATASTORE_LIST, 2); // the second SC
             d.click(IDC_DATASTORE_DELETE);
             after = Items(d);
             d.select(IDC_DATASTORE_LIST, 0); // the SC left is the table's second
             left = d.text(IDC_DATASTORE_REMARK).GetString();
             d.select(IDC_DATASTORE_LIST, 1);
             d.click(IDC_DATASTORE_DELETE); // FC
             // FC comes back as a new row at the end of the table. The old row stays deleted, so
             // its remark does not return with the value.
             d.type(IDC_DATASTORE_VALUE, L"FC");
             d.click(IDC_DATASTORE_ADD);
             d.select(IDC_DATASTORE_LIST, 1);
             readded = d.text(IDC_DATASTORE_REMARK).GetString();
             d.cancel();
         });
    EXPECT_EQ(after, (Rows{L"SC", L"FC"}));
    EXPECT_EQ(left, L"第二行同值");
    EXPECT_EQ(readded, L"");
    // The dialog was cancelled, yet both deletions and the new row remain: Cancel drops the
    // choice, not the changes to the table.
    EXPECT_EQ(LiveRows(), (Rows{L"0|配线方式|SC|第二行同值", L"7|配线方式|CT|桥架敷设", L"5|配线方式|XX|",
                                L"0|敷设部位|WC|墙内暗敷", L"0|配线方式|FC|"}));
}

TEST_F(DataStoreDlgTest, NothingSelectedDeletesNothing)
{
    Pick(L"(IDataStore \"配线方式\")",
         [](zmfc::DialogDriver& d)
         {
             d.click(IDC_DATASTORE_DELETE);
             EXPECT_EQ(Items(d).size(), 3u);
             d.cancel();
         });
    // Row 1 was deleted by the fixture, so the set is unchanged.
    EXPECT_EQ(ReadTable().deleted, std::set<int>{1});
}

// The table is needed three times, on opening, adding and deleting, and each attempt reports the
// same message. The value that could not be added does not enter the list, but it stays in the box
// and is still what OK returns.
TEST_F(DataStoreDlgTest, ATableThatCannotBeHadIsSaidSoOnOpeningAddingAndDeleting)
{
    struct Case
    {
        const char* what;
        bool damaged;
        const wchar_t* message;
    } cases[] = {
        {"missing", false, L"对不起，没有发现DataStore.dbf文件！"},
        {"no table", true, L"DataStore.dbf文件出错！"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removing a file that is not there is no error, so this also works in the second case,
        // where the first has already removed it.
        std::filesystem::remove(root + "/C/Support/DataStore.dbf");
        if (c.damaged)
            WriteDamagedTable();
        zmfc::clearMessageBoxes();
        Rows shown;
        Pick(L"(IDataStore \"配线方式\")",
             [&](zmfc::DialogDriver& d)
             {
                 d.type(IDC_DATASTORE_VALUE, L"SC");
                 d.click(IDC_DATASTORE_ADD);
                 d.select(IDC_DATASTORE_LIST, 0);
                 d.click(IDC_DATASTORE_DELETE);
                 shown = Items(d);
                 d.ok(); // the dialog stays usable
             });
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(MessageBoxTexts(), (Rows{c.message, c.message, c.message}));
        EXPECT_TRUE(transcriptHas(L"\"SC\""));
    }
}
