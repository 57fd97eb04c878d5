// TTextEdJig: a single-line text dragged under the cursor until its
// insertion point is picked. The preview is a host text or a kernel text
// for a picked text being copied, or the kernel text of the insertion
// dialog, whose style, height, alignment and phrase it reads afresh at
// every cursor move. It only previews: the callers make the texts.
#pragma once

#include "platform/host/entities.h"
#include "platform/host/geometry.h"
#include "platform/kernel/tpoint.h"
#include "platform/utility/symbedjig.h"

class CInsTextDlg;
class TDbText;

class TTextEdJig : public TSymbEdJig
{
public:
    // The preview of a picked text: a kernel text when ownText is set, else
    // a host text, at the point.
    TTextEdJig(int ownText, TADSGePoint3d point, double height, const wchar_t* text, AcDbObjectId styleId,
               double rotation);
    // The preview of the insertion dialog's phrase, at the point.
    TTextEdJig(CInsTextDlg* dlg, TADSGePoint3d point);
    ~TTextEdJig() override;
    TTextEdJig(const TTextEdJig&) = delete;
    TTextEdJig& operator=(const TTextEdJig&) = delete;

    bool update() override;
    AcDbEntity* entity() const override;
    // 5100 for a point (GetPickPoint), -5005 for a keyword (its number, 0
    // for the first), another status when the drag ended without a point.
    int DoIt(int* keyword) override;
    // With a rubber band from m_ptBase unless that is unset.
    DragStatus GetPoint(TADSGePoint3d& point) override;

    // Host preview only.
    void SetTextModes(AcDb::TextVertMode vert, AcDb::TextHorzMode horz);
    // Kernel preview only.
    void SetAlignment(int alignment);
    // The host preview's alignment point; it keeps its offset from the
    // point the jig was built at as the preview moves.
    void SetAlignPoint(TADSGePoint3d point);
    // Host preview only.
    void SetWidthFactor(double factor);

    TDbText* m_pOwnText = nullptr;
    AcDbText* m_pHostText = nullptr;
    CInsTextDlg* m_pDlg = nullptr;
    int m_bOwnText = 0;
    TADSGePoint3d m_ptBase;  // the rubber band's start; unset: none
    TADSGePoint3d m_ptAlign; // the host preview's alignment point as set
    AcGeMatrix3d m_matTrans; // applied to the cursor before it is used

private:
    void TakeDialog();
    TADSGePoint3d m_ptBuilt; // where the preview was built
    bool m_bAlignSet = false;
};
