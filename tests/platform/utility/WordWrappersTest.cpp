// The word processor's wrappers over the scripted fake: each member reaches
// the object it names with its arguments in order, objects handed out are
// the caller's to release, and a missing program leaves no dispatch.
#include "platform/utility/word.h"
#include "platform/win/clipboard.h"
#include "platform/win/wordfake.h"

#include <gtest/gtest.h>

namespace
{
using Calls = std::vector<std::wstring>;

class WordWrappersTest : public ::testing::Test
{
protected:
    // The fake knows one document, with two inline shapes in it.
    void SetUp() override { zwin::InstallWordFake({{L"C:\\Tpl\\f.doc", 2}}); }
    void TearDown() override
    {
        zwin::ResetComClasses();
        zwin::ResetClipboard();
        // Checked after the test body has ended, when its local wrappers have released what they
        // held, so a leaked reference shows up here.
        EXPECT_EQ(zwin::LiveWordObjects(), 0) << "every object released";
    }
};

TEST_F(WordWrappersTest, MembersCarryTheirArgumentsInOrderAndObjectsAreReleasedByTheirHolders)
{
    {
        // The inner block makes the wrappers release their objects before the calls are compared.
        // They go in reverse order of declaration, so the application, declared first, is released
        // last.
        _Application app;
        ASSERT_TRUE(app.CreateDispatch(L"word.application")) << "program ids ignore case";
        app.SetVisible(FALSE);
        Documents docs(app.GetDocuments());
        VARIANT name = zwin::TextVariant(L"c:\\tpl\\F.DOC"), t = zwin::BoolVariant(true),
                f = zwin::BoolVariant(false), m = zwin::MissingVariant(), n = zwin::LongVariant(3);
        // The ten arguments mix text, true, false, a number and missing values, so that two
        // swapped arguments would show in the recorded call.
        _Document doc(docs.Open(&name, &t, &f, &n, &m, &m, &f, &m, &m, &m));
        // Only the text variant owns memory that has to be freed; the boolean, number and missing
        // ones own none.
        VariantClear(&name);
        ASSERT_NE(doc.m_lpDispatch, nullptr);
        InlineShapes shapes(doc.GetInlineShapes());
        EXPECT_EQ(shapes.GetCount(), 2);
        EXPECT_EQ(shapes.Item(3), nullptr) << "past the count";
        // Items count from 1, so 2 is the last of two shapes.
        InlineShape shape(shapes.Item(2));
        shape.Select();
        // The wrapper is a temporary and releases its object at the end of this statement, which
        // is why "release Selection" follows the copy directly.
        Selection(app.GetSelection()).Copy();
        EXPECT_EQ(zwin::ClipboardText(), L"formula 2");
        Selection target(zwin::NewWordTargetSelection());
        // The target gets its text by way of the clipboard, not from the first selection, which is
        // already released.
        target.Paste();
        // Quit ends the program but releases nothing; the release entries all come after it.
        app.Quit(&f, &t, &f);
    }
    // Fetching a property such as the count or the documents leaves no entry, while method calls,
    // the Visible setting and releases do.
    EXPECT_EQ(zwin::WordCalls(),
              (Calls{
                  L"Application.Visible = false",
                  L"Documents.Open(\"c:\\tpl\\F.DOC\", true, false, 3, <missing>, <missing>, "
                  L"false, <missing>, <missing>, <missing>)",
                  L"InlineShapes.Item(3)",
                  L"InlineShapes.Item(2)",
                  L"InlineShape(2).Select",
                  L"Selection.Copy",
                  L"release Selection",
                  L"TargetSelection.Paste \"formula 2\"",
                  L"Application.Quit(false, true, false)",
                  L"release TargetSelection",
                  L"release InlineShape(2)",
                  L"release InlineShapes",
                  L"release Document",
                  L"release Documents",
                  L"release Application",
              }));
}

TEST_F(WordWrappersTest, AnUnknownDocumentOrAMissingProgramGivesNoObject)
{
    _Application app;
    ASSERT_TRUE(app.CreateDispatch(L"Word.Application"));
    Documents docs(app.GetDocuments());
    VARIANT name = zwin::TextVariant(L"C:\\other.doc"), m = zwin::MissingVariant();
    EXPECT_EQ(docs.Open(&name, &m, &m, &m, &m, &m, &m, &m, &m, &m), nullptr);
    VariantClear(&name);

    // The wrappers above still hold their objects at this point. Removing the fake only keeps new
    // ones from being created, and the old ones are released when the test ends.
    zwin::RemoveWordFake();
    _Application none;
    EXPECT_FALSE(none.CreateDispatch(L"Word.Application"));
    EXPECT_EQ(none.m_lpDispatch, nullptr);
    EXPECT_EQ(none.GetDocuments(), nullptr) << "a wrapper without a dispatch answers nothing";
}
} // namespace
