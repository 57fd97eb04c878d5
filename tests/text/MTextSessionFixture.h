// A session with the paged-text editor: the module's remembered values
// reset, two text styles, readers of the paged texts in the drawing and of
// the editor's box.
#pragma once

#include "platform/host/colordlg.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/richedit.h"
#include "platform/pipe/mtextnew.h"
#include "tests/text/TextSessionFixture.h"
#include "text/CharDlg.h"
#include "text/MutiRowTextDlg.h"
#include "text/TextServices.h"
#include "toolkit/DbHelpers.h"

namespace
{
using Rows = std::vector<std::wstring>;

// A plain copy of one paged text's values, so that tests can compare them after the object in the
// drawing was closed again.
struct SMText
{
    std::wstring text, style, layer;
    AcGePoint3d at;
    int alignment = 0, pageStyle = 0;
    double pageWidth = 0, pageHeight = 0, pageDist = 0, lineSpace = 0, rotation = 0, height = 0;
};

// Covers both ways into the editor: tests queue a dialog handler, then run the command or the edit
// method, which shows the box and hands it to that handler. Objects are opened and closed within
// the helpers that read or make them, because one left open for write would keep the editor from
// opening it.
class MTextSessionTest : public TextSessionTest
{
protected:
    void SetUp() override
    {
        TextSessionTest::SetUp();
        ResetMemory();
        // Created in this order, the styles stand in the editor's list as Standard 0, HZ 1, FS 2;
        // tests check selections by these numbers.
        ASSERT_EQ(CreateTextStyle(L"HZ", L"simplex.shx", L"hztxt.shx"), 1);
        ASSERT_EQ(CreateTextStyle(L"FS", L"simplex.shx", L"hztxt.shx"), 1);
    }
    void TearDown() override
    {
        // The remembered values are globals and statics, so they would reach the next test if they
        // were not put back.
        ResetMemory();
        TextSessionTest::TearDown();
    }
    static void ResetMemory()
    {
        // The order is that of the slots read through indexes such as kMemLastText and
        // kMemPageWidth. The empty one is the last text; the others are what a first new text
        // shows: line spacing 0.4, pages 200 by 200, distance 7.0, rotation 0.
        const wchar_t* initial[6] = {L"0.4", L"200", L"", L"200", L"7.0", L"0"};
        for (int i = 0; i < 6; ++i)
            g_MutiRowTextMemory[i] = initial[i];
        CMutiRowTextDlg::s_nAlignIndex = 0;
        CMutiRowTextDlg::s_nLayoutIndex = 0;
        CCharDlg::s_nLastSet = 0;
    }
    // Opens the editor on a new text of the drawing with this content; the
    // edit method's status.
    int EditWith(const wchar_t* stored, zmfc::DialogHandler handler)
    {
        m_idEdited = AddMText(stored);
        // The handler has to be queued first: EditMTextNew shows the box and returns its status
        // after the box has closed.
        zmfc::DialogScript::push(IDD_MUTIROWTEXT, std::move(handler));
        return EditMTextNew(m_idEdited);
    }
    std::wstring EditedText()
    {
        TDbMTextNew* t = nullptr;
        // A text that can't be opened gives "(none)", which fails a comparison with a readable
        // value and needs no null check in the tests.
        if (acdbOpenObject(t, m_idEdited, AcDb::kForRead) != Acad::eOk)
            return L"(none)";
        std::wstring s = t->GetText();
        t->close();
        return s;
    }
    AcDbObjectId m_idEdited;

    // The drawing's configuration object, with its default text style.
    void MakeConfig(const wchar_t* style)
    {
        // Opened for write this gives an object even in a drawing where reading finds none. It has
        // to be closed again so that the command can open it.
        TDbConfig* c = GetDwgGlobal(AcDb::kForWrite);
        ASSERT_NE(c, nullptr);
        c->SetLuSingleTextStyle(style);
        c->close();
    }
    std::wstring ConfigStyle()
    {
        TDbConfig* c = GetDwgGlobal(AcDb::kForRead);
        if (!c)
            return L"(none)";
        std::wstring s = c->GetLuSingleTextStyle();
        c->close();
        return s;
    }
    std::wstring SysvarText(const wchar_t* name)
    {
        // Zeroed, so a failed read leaves an empty string and no stray characters.
        wchar_t buf[kSysVarTextSize] = {};
        EXPECT_EQ(LUGetVar(name, buf), RTNORM);
        return buf;
    }
    int SysvarInt(const wchar_t* name)
    {
        int v = -1;
        EXPECT_EQ(LUGetVar(name, &v), RTNORM);
        return v;
    }

    AcDbObjectId AddMText(const wchar_t* text, const wchar_t* style = L"HZ")
    {
        // The values differ from the remembered ones of ResetMemory, so a test can tell whether
        // the editor shows the text's own values or the last ones used.
        auto* t = new TDbMTextNew();
        t->SetText(text);
        t->SetStyleId(ZorExport::GetTextStyleId(style));
        t->SetLocation(AcGePoint3d(100, 200, 0));
        t->SetAlignment(12);
        t->SetPageWidth(150);
        t->SetPageHeight(80);
        t->SetPageDist(5);
        t->SetPageStyle(1);
        // Stored as a distance: with the height 3.5 the editor shows it as the factor 7 / 3.5 = 2.
        t->SetLineSpace(7);
        t->SetRotation(kPiOfTexts / 2);
        return Append(t);
    }
    // Pi rounded to single precision, about 9e-8 above the double value. With the finer pi, 30
    // degrees would be off by about 1.5e-8 and fail the tests' limit of 1e-12.
    static constexpr double kPiOfTexts = 3.1415927410125732;

    std::vector<SMText> MTexts()
    {
        std::vector<SMText> out;
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, db()->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
            return out;
        // newIterator allocates the iterator and leaves it to the caller, hence the delete below.
        AcDbBlockTableRecordIterator* it = nullptr;
        space->newIterator(it);
        for (; !it->done(); it->step())
        {
            AcDbEntity* ent = nullptr;
            // An entity that can't be opened, such as one held for write, is passed over and must
            // not be closed here.
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
                continue;
            // The cast gives null for other kinds of entity, so lines and plain texts are skipped
            // but still closed.
            if (auto* t = TDbMTextNew::cast(ent))
            {
                SMText s;
                s.text = t->GetText();
                s.style = StyleName(t->GetStyleId());
                s.layer = t->layer();
                s.at = t->GetLocation();
                s.alignment = t->GetAlignment();
                s.pageStyle = t->GetPageStyle();
                s.pageWidth = t->GetPageWidth(1);
                s.pageHeight = t->GetPageHeight(1);
                s.pageDist = t->GetPageDist(1);
                s.lineSpace = t->GetLineSpace(1);
                s.rotation = t->GetRotation();
                s.height = t->GetHeight(1);
                out.push_back(s);
            }
            ent->close();
        }
        delete it;
        space->close();
        return out;
    }

    // The box's selection, in box positions.
    static std::pair<long, long> Sel(zmfc::DialogDriver& d)
    {
        // The message writes both ends through the pointers; its return value has room for 16 bits
        // of each.
        DWORD s = 0, e = 0;
        d.send(IDC_MTEXT_BOX, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        return {static_cast<long>(s), static_cast<long>(e)};
    }
    static void SetSel(zmfc::DialogDriver& d, long s, long e)
    {
        // Equal ends select nothing and set the caret.
        d.send(IDC_MTEXT_BOX, EM_SETSEL, static_cast<WPARAM>(s), static_cast<LPARAM>(e));
    }
    static CMutiRowTextDlg* Dlg(zmfc::DialogDriver& d) { return dynamic_cast<CMutiRowTextDlg*>(d.dialog()); }
    // The text with codes the box holds now.
    static std::wstring Coded(zmfc::DialogDriver& d)
    {
        CMutiRowTextDlg* dlg = Dlg(d);
        // Turning the box into coded text may move the selection, so it is kept and put back. A
        // test can then read the text between two keystrokes and go on typing at the same place.
        long s = 0, e = 0;
        dlg->m_edtText.GetSel(s, e);
        dlg->SaveRichEditToMText();
        dlg->m_edtText.SetSel(s, e);
        return dlg->m_csText.GetString();
    }
};
} // namespace
