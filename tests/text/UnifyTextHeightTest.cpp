// "tyzg2": the prompt for one kind, the dialog for mixed kinds, and the
// height each class takes.
#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipeents.h"
#include "platform/pipe/pipelabels.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/text/TextSessionFixture.h"

namespace
{
class UnifyTextHeightTest : public TextSessionTest
{
protected:
    double HeightOf(AcDbObjectId id)
    {
        TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForRead);
        if (auto* t = AcDbText::cast(e.get()))
            return t->height();
        if (auto* k = TDbText::cast(e.get()))
            return k->GetHeight(1);
        if (auto* w = TWireDim::cast(e.get()); w && !TMutiWireDim::cast(e.get()))
            return w->GetHeight();
        if (auto* s = TDbSymbWithText::cast(e.get()))
            return s->GetTextHeight(1);
        if (auto* p = TDbPipeText::cast(e.get()))
            return p->GetHeight();
        if (auto* p = TDbPipe::cast(e.get()))
            return p->GetSlope();
        return -1;
    }
    template <class T> AcDbObjectId Symbol()
    {
        auto* s = new T();
        s->SetText(L"X");
        return Append(s);
    }
};

TEST_F(UnifyTextHeightTest, EachClassTakesItsHeightAtThePromptAndInTheDialog)
{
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
    EXPECT_NEAR(HeightOf(cases[3].id), 7, 1e-9);
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(cases[3].id) + L"\n\"\"\n\"\"\n"));
    EXPECT_NEAR(HeightOf(cases[3].id), 3.5, 1e-9) << "Enter applies 3.5";
}

TEST_F(UnifyTextHeightTest, RefusedHeightsChangeNothing)
{
    const AcDbObjectId host = AddHostText(L"H", {0, 0, 0}, 350);
    const AcDbObjectId own = AddOwnText(L"O", {0, 0, 0}, 3.5);
    const double s = DocGetPScale();
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L"\n\"\"\n25\n"));
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L"\n\"\"\n0\n"));
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L" " + Handle(own) +
                          L"\n\"\"\ndialog 9013: type 2005 \"-1\"; click 1\n"));
    EXPECT_NEAR(HeightOf(host), 350, 1e-9);
    EXPECT_NEAR(HeightOf(own), 3.5, 1e-9);
    EXPECT_EQ(MessageBoxTexts().size(), 3u);
    EXPECT_EQ(MessageBoxTexts()[0], L"输入字高太大了！应为实际出图字高");
    // The dialog takes 25; host texts alone above 90 are not scaled, 90 is.
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L" " + Handle(own) +
                          L"\n\"\"\ndialog 9013: type 2005 \"25\"; click 1\n"));
    EXPECT_NEAR(HeightOf(host), 25 * s, 1e-9);
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L" " + Handle(own) +
                          L"\n\"\"\ndialog 9013: check 2015 0; type 2005 \"100\"; click 1\n"));
    EXPECT_NEAR(HeightOf(host), 100, 1e-9);
    EXPECT_NEAR(HeightOf(own), 25, 1e-9);
    ASSERT_TRUE(RunScript(L"tyzg2\nselect " + Handle(host) + L" " + Handle(own) +
                          L"\n\"\"\ndialog 9013: check 2015 0; type 2005 \"90\"; click 1\n"));
    EXPECT_NEAR(HeightOf(host), 90 * s, 1e-9);
}
} // namespace
