// One single-line text prepared in two forms at once, the host's "TEXT"
// and the kernel's "ZOR_TEXT", with the same string, point, height,
// rotation and style; the caller posts the form it wants (Draw: the host
// text to the current space, LuDraw: the kernel text to model space). The
// reading constructor takes the properties of an existing text of either
// kind into the public fields, and can prepare a copy of it.
//
// The wrapper owns the forms it still holds: they are not in the drawing,
// so whatever is left at the end is deleted. It is therefore movable but
// not copyable, so that no entity is freed twice or posted twice.
#pragma once

#include "platform/host/objectid.h"
#include "platform/host/status.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/explodedraw.h"
#include "platform/kernel/tpoint.h"
#include "platform/mfc/cstring.h"

class AcDbText;
class TDbText;

class XText
{
public:
    // Holds nothing; empty layer and text, points at the origin, no style.
    XText(void);
    // Makes the style current, then prepares both forms of the text at the
    // point with the height (the kernel form in paper units) and the width
    // factor, for the layer.
    XText(wchar_t const* text, TADSGePoint3d point, double height, double whScale, CString style,
          CString layer);
    // Reads a "TEXT" or a "ZOR_TEXT"; with copy non-zero also prepares a
    // new entity of the same kind from what was read. Anything else, or a
    // text that does not open, leaves the wrapper empty.
    XText(TEntitySet ent, int copy);
    // The held entities pass to the new owner; the source holds nothing.
    XText(XText&& other) noexcept;
    XText& operator=(XText&& other) noexcept;
    XText(const XText&) = delete;
    XText& operator=(const XText&) = delete;
    virtual ~XText();

    // Posts the held host text to the current space with the modes, on the
    // layer m_csLayer, aligned at m_ptAlign (m_ptInsert when m_ptAlign is
    // null), and measures its width into m_dLength. Nothing without a
    // held host text.
    void Draw(AcDb::TextVertMode vert, AcDb::TextHorzMode horz);
    // Posts the held kernel text to model space with the alignment, on the
    // layer m_csLayer. Nothing without a held kernel text.
    void LuDraw(LUGiExplodeDrawBase::TextAlignment alignment);

    // Width of the held host text along x times m_dWHScale; 0.0 when none
    // is held.
    double GetEntTextLength(void);
    // The setters store the field and change the forms still held
    // (SetWHScale: the field only).
    void SetInsertPoint(TADSGePoint3d point);
    void SetText(wchar_t const* text);
    void SetHeight(double height);
    void SetRotate(double angle);
    void SetWHScale(double scale);

    AcDbText* m_pAcadText = nullptr;
    TDbText* m_pKernelText = nullptr;
    double m_dLength = 0.0;
    AcDb::TextVertMode m_nVertMode = AcDb::kTextBase;
    AcDb::TextHorzMode m_nHorzMode = AcDb::kTextLeft;
    LUGiExplodeDrawBase::TextAlignment m_nAlignment = LUGiExplodeDrawBase::kAlignBaseLeft;
    CString m_csLayer;
    CString m_csText;
    TADSGePoint3d m_ptInsert;
    TADSGePoint3d m_ptAlign;
    double m_dWHScale = 1.0;
    double m_dHeight = 0.0;
    double m_dRotate = 0.0;
    AcDbObjectId m_idStyle;

private:
    void ReadHostText(TEntitySet ent, int copy);
    void ReadKernelText(TEntitySet ent, int copy);
    // Deletes the forms still held (they never reached the drawing).
    void Release();
};
