/*
 * Shows a single text moving under the cursor, held as a kernel text or as a host text according
 * to how the jig was built. TSymbEdJig runs the drag. update() puts the preview at the cursor
 * point after m_matTrans, and entity() gives the preview in use. With a dialog attached, update()
 * also reads the controls again, so a change made there during the drag shows at the next move.
 * The setters test the preview they need and leave that preview alone when it does not exist.
 */
#include "text/TextEdJig.h"

#include "platform/kernel/kentities.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/crt.h"
#include "text/InsTextDlg.h"
#include "text/PhraseText.h"
#include "toolkit/DbHelpers.h"

TTextEdJig::TTextEdJig(int ownText, TADSGePoint3d point, double height, const wchar_t* text,
                       AcDbObjectId styleId, double rotation)
    : m_bOwnText(ownText), m_ptBuilt(point)
{
    if (ownText)
    {
        m_pOwnText = new TDbText();
        m_pOwnText->SetStyleId(styleId);
        m_pOwnText->SetRotation(rotation);
        m_pOwnText->SetHeight(height, 1);
        m_pOwnText->SetText(text);
        m_pOwnText->SetLocation(point);
        return;
    }
    m_pHostText = new AcDbText();
    m_pHostText->setRotation(rotation);
    m_pHostText->setHeight(height);
    m_pHostText->setTextString(text ? text : L"");
    m_pHostText->setTextStyle(styleId);
    m_pHostText->setPosition(point);
    m_pHostText->setAlignmentPoint(point);
}

TTextEdJig::TTextEdJig(CInsTextDlg* dlg, TADSGePoint3d point) : m_pDlg(dlg), m_ptBuilt(point)
{
    m_pOwnText = new TDbText();
    if (m_pDlg)
        m_pDlg->UpdateData(TRUE);
    // UpdateData must run first, because TakeDialog reads the dialog's members and not its
    // controls.
    TakeDialog();
    m_pOwnText->SetLocation(point);
}

TTextEdJig::~TTextEdJig()
{
    // The previews never reach the drawing.
    delete m_pOwnText;
    delete m_pHostText;
}

void TTextEdJig::TakeDialog()
{
    if (!m_pDlg || !m_pOwnText)
        return;
    m_pOwnText->SetStyleId(ZorExport::GetTextStyleId(m_pDlg->m_csStyleName));
    // A height that does not read as a number gives 0, which the kernel
    // text refuses: the preview keeps the height it had.
    m_pOwnText->SetHeight(_wtof(m_pDlg->m_csHeight), 1);
    // The phrase comes from slot 0 of the shared phrase memory, not from a dialog member.
    m_pOwnText->SetText(g_PhraseTextMemory[0]);
    m_pOwnText->SetAlignment(m_pDlg->GetAlignmentCode());
}

bool TTextEdJig::update()
{
    // A copy is transformed, so m_ptCur keeps the cursor point as it was acquired.
    TADSGePoint3d p = m_ptCur;
    p.transformBy(m_matTrans);
    if (m_pDlg)
    {
        if (m_pOwnText)
        {
            m_pDlg->UpdateData(TRUE);
            TakeDialog();
            m_pOwnText->SetLocation(p);
            m_pOwnText->SetRotation(AngleUcsToWcs(0.0));
        }
        return true;
    }
    if (m_pOwnText)
        m_pOwnText->SetLocation(p);
    if (m_pHostText)
    {
        m_pHostText->setPosition(p);
        // The alignment point keeps its offset from the position, so the
        // preview stands where the copy will.
        m_pHostText->setAlignmentPoint(m_bAlignSet ? p + (m_ptAlign - m_ptBuilt) : p);
    }
    return true;
}

AcDbEntity* TTextEdJig::entity() const
{
    if (!m_pDlg && !m_bOwnText)
        return m_pHostText;
    return m_pOwnText;
}

int TTextEdJig::DoIt(int* keyword)
{
    return TSymbEdJig::DoIt(keyword);
}

AcEdJig::DragStatus TTextEdJig::GetPoint(TADSGePoint3d& point)
{
    AcGePoint3d p = point;
    DragStatus st = !m_ptBase ? acquirePoint(p) : acquirePoint(p, m_ptBase);
    point = p;
    return st;
}

void TTextEdJig::SetTextModes(AcDb::TextVertMode vert, AcDb::TextHorzMode horz)
{
    if (!m_pHostText)
        return;
    m_pHostText->setVerticalMode(vert);
    m_pHostText->setHorizontalMode(horz);
}

void TTextEdJig::SetAlignment(int alignment)
{
    if (m_pOwnText)
        m_pOwnText->SetAlignment(alignment);
}

void TTextEdJig::SetAlignPoint(TADSGePoint3d point)
{
    m_ptAlign = point;
    m_bAlignSet = true;
    if (m_pHostText)
        m_pHostText->setAlignmentPoint(point);
}

void TTextEdJig::SetWidthFactor(double factor)
{
    if (m_pHostText)
        m_pHostText->setWidthFactor(factor);
}
