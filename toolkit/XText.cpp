/*
 * Keeps one text as plain fields and, beside them, as up to two entities that are not yet in the
 * drawing. The constructors fill the fields and prepare the entities, and the setters then change
 * both sides together. Draw and LuDraw each hand one entity over to the drawing and drop the
 * pointer to it, which ends the wrapper's ownership. From then on the setters reach only the
 * fields and the other form, so changes have to come before posting. Release frees whatever was
 * not posted.
 */
#include "toolkit/XText.h"

#include "platform/host/entities.h"
#include "platform/host/extents.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/DbHelpers.h"

#include <cmath>
#include <utility>

namespace
{
// Lets the constructor and SetText take a null string as an empty one.
const wchar_t* OrEmpty(const wchar_t* text)
{
    return text ? text : L"";
}

// The kernel keeps text heights in paper units.
double ToKernelHeight(double height)
{
    // At a scale of 100 a height of 350 in the drawing becomes 3.5.
    return height / DocGetPScale();
}
} // namespace

XText::XText(void) = default;

XText::XText(wchar_t const* text, TADSGePoint3d point, double height, double whScale, CString style,
             CString layer)
{
    // The style becomes current before it is looked up, so that later texts
    // typed by the draughtsman use it too.
    LUSetVar(L"TEXTSTYLE", static_cast<const wchar_t*>(style));
    AcDbObjectId styleId = ZorExport::GetTextStyleId(style, nullptr);
    m_ptInsert = point;

    m_pAcadText = new AcDbText(point, OrEmpty(text), styleId, height, 0.0);
    m_pAcadText->setWidthFactor(whScale);

    m_pKernelText = new TDbText();
    m_pKernelText->SetStyleId(styleId);
    m_pKernelText->SetHeight(ToKernelHeight(height), 1);
    m_pKernelText->SetText(OrEmpty(text));
    m_pKernelText->SetLocation(point);

    m_csLayer = layer;
    m_dWHScale = whScale;
    m_dHeight = height;
    m_dLength = 0.0;
    m_dRotate = 0.0;
}

XText::XText(TEntitySet ent, int copy)
{
    // The name picks the reader because each reader opens the entity as one particular class.
    std::wstring name = ent.GetDxfName();
    if (name == L"TEXT")
        ReadHostText(ent, copy);
    else if (name == L"ZOR_TEXT")
        ReadKernelText(ent, copy);
}

void XText::ReadHostText(TEntitySet ent, int copy)
{
    {
        // The inner block closes the source text before the copy is built. If it does not open,
        // the return comes before any field is set, so the defaults stay.
        TAcDbObjectPtr<AcDbText> text(ent.GetId(), AcDb::kForRead);
        if (!text)
            return;
        m_idStyle = text->textStyle();
        m_dWHScale = text->widthFactor();
        m_dRotate = text->rotation();
        m_dHeight = text->height();
        m_nVertMode = text->verticalMode();
        m_nHorzMode = text->horizontalMode();
        m_ptInsert = text->position();
        m_csLayer = text->layer().c_str();
        m_csText = text->textStringConst();
    }
    // Without a copy m_pAcadText stays null, and a later Draw does nothing.
    if (copy == 0)
        return;
    // The width factor stays with the field; the copy keeps the host's.
    m_pAcadText = new AcDbText();
    m_pAcadText->setVerticalMode(m_nVertMode);
    m_pAcadText->setHorizontalMode(m_nHorzMode);
    m_pAcadText->setLayer(m_csLayer);
    m_pAcadText->setPosition(m_ptInsert);
    m_pAcadText->setHeight(m_dHeight);
    m_pAcadText->setRotation(m_dRotate);
    m_pAcadText->setTextString(m_csText);
    m_pAcadText->setTextStyle(m_idStyle);
}

void XText::ReadKernelText(TEntitySet ent, int copy)
{
    {
        TAcDbObjectPtr<TDbText> text(ent.GetId(), AcDb::kForRead);
        if (!text)
            return;
        m_idStyle = text->GetStyleId();
        m_dRotate = text->GetRotation();
        // Read with the same second argument as the copy is written with below, so the value goes
        // back unchanged and needs no ToKernelHeight.
        m_dHeight = text->GetHeight(1);
        m_nAlignment = static_cast<LUGiExplodeDrawBase::TextAlignment>(text->GetAlignment());
        m_csText = text->GetText();
        m_ptInsert = text->GetLocation();
        m_csLayer = text->layer().c_str();
    }
    if (copy == 0)
        return;
    m_pKernelText = new TDbText();
    m_pKernelText->setLayer(m_csLayer);
    m_pKernelText->SetStyleId(m_idStyle);
    m_pKernelText->SetHeight(m_dHeight, 1);
    // Holds only until LuDraw, which sets the alignment again from its own argument.
    m_pKernelText->SetAlignment(m_nAlignment);
    m_pKernelText->SetRotation(m_dRotate);
    m_pKernelText->SetText(m_csText);
    m_pKernelText->SetLocation(m_ptInsert);
}

// Only the two pointers are taken away from the source, so that its destructor deletes nothing;
// its other fields are copied and keep their values.
XText::XText(XText&& other) noexcept
    : m_pAcadText(std::exchange(other.m_pAcadText, nullptr)),
      m_pKernelText(std::exchange(other.m_pKernelText, nullptr)), m_dLength(other.m_dLength),
      m_nVertMode(other.m_nVertMode), m_nHorzMode(other.m_nHorzMode), m_nAlignment(other.m_nAlignment),
      m_csLayer(other.m_csLayer), m_csText(other.m_csText), m_ptInsert(other.m_ptInsert),
      m_ptAlign(other.m_ptAlign), m_dWHScale(other.m_dWHScale), m_dHeight(other.m_dHeight),
      m_dRotate(other.m_dRotate), m_idStyle(other.m_idStyle)
{
}

XText& XText::operator=(XText&& other) noexcept
{
    // Without this test a move onto itself would delete the held forms in Release and then take
    // over null pointers.
    if (this == &other)
        return *this;
    // The forms held so far must go first, as the next lines overwrite the only pointers to them.
    Release();
    m_pAcadText = std::exchange(other.m_pAcadText, nullptr);
    m_pKernelText = std::exchange(other.m_pKernelText, nullptr);
    m_dLength = other.m_dLength;
    m_nVertMode = other.m_nVertMode;
    m_nHorzMode = other.m_nHorzMode;
    m_nAlignment = other.m_nAlignment;
    m_csLayer = other.m_csLayer;
    m_csText = other.m_csText;
    m_ptInsert = other.m_ptInsert;
    m_ptAlign = other.m_ptAlign;
    m_dWHScale = other.m_dWHScale;
    m_dHeight = other.m_dHeight;
    m_dRotate = other.m_dRotate;
    m_idStyle = other.m_idStyle;
    return *this;
}

XText::~XText()
{
    Release();
}

void XText::Release()
{
    // A held form was never appended: the drawing does not know it, so the
    // host has nothing to close and it is freed here.
    delete m_pAcadText;
    // Cleared so that another Release, for example from the destructor, finds nothing to delete
    // twice.
    m_pAcadText = nullptr;
    delete m_pKernelText;
    m_pKernelText = nullptr;
}

void XText::Draw(AcDb::TextVertMode vert, AcDb::TextHorzMode horz)
{
    if (!m_pAcadText)
        return;
    // The layer is prepared before setLayer refers to it by name.
    InitLayer(m_csLayer, 1);
    // The arguments are used here, not m_nVertMode and m_nHorzMode, which also keep their values.
    m_pAcadText->setVerticalMode(vert);
    m_pAcadText->setHorizontalMode(horz);
    m_pAcadText->setPosition(m_ptInsert);
    // The host places a text with other than left and baseline modes by its alignment point, so
    // the position alone would not be enough.
    m_pAcadText->setAlignmentPoint(!m_ptAlign ? m_ptInsert : m_ptAlign);
    m_pAcadText->setLayer(m_csLayer);
    // A refused append leaves the text ours: keep holding it so that it is
    // freed, and measure nothing (the last entity would be another one).
    if (PostToDb(m_pAcadText, 1) != Acad::eOk)
        return;
    // The drawing owns the text now; if the pointer were kept, Release would delete an entity that
    // is in use.
    m_pAcadText = nullptr;

    TEntitySet last;
    TADSGePoint3d minPt, maxPt;
    // The text just posted is the last entity, so its extents are the ones measured: from x 100 to
    // x 340 gives 240. This is the span along x, also for a rotated text. If either call fails,
    // m_dLength keeps its earlier value.
    if (last.GetLast() && last.GetExtend(minPt, maxPt))
        m_dLength = std::fabs(maxPt.x - minPt.x);
}

void XText::LuDraw(LUGiExplodeDrawBase::TextAlignment alignment)
{
    if (!m_pKernelText)
        return;
    InitLayer(m_csLayer, 1);
    // The location is not set here, unlike in Draw: the kernel form has it from its constructor or
    // from SetInsertPoint, so a direct change of m_ptInsert does not reach it.
    m_pKernelText->SetAlignment(alignment);
    m_pKernelText->setLayer(m_csLayer);
    // As with Draw: a refused append leaves the text ours.
    if (ZorExport::AddToModelSpace(m_pKernelText, 1, nullptr).isNull())
        return;
    // Given up for the same reason as in Draw, but nothing is measured and m_dLength stays as it
    // was.
    m_pKernelText = nullptr;
}

double XText::GetEntTextLength(void)
{
    if (!m_pAcadText)
        return 0.0;
    AcDbExtents ext;
    // Extents that cannot be computed give 0.0, the same answer as no held text.
    if (m_pAcadText->getGeomExtents(ext) != Acad::eOk)
        return 0.0;
    return std::fabs(ext.maxPoint().x - ext.minPoint().x) * m_dWHScale;
}

void XText::SetInsertPoint(TADSGePoint3d point)
{
    // m_ptAlign is left alone: when it is not null, Draw still aligns the host text there.
    m_ptInsert = point;
    if (m_pAcadText)
    {
        m_pAcadText->setPosition(point);
        m_pAcadText->setAlignmentPoint(point);
    }
    if (m_pKernelText)
        m_pKernelText->SetLocation(point);
}

void XText::SetText(wchar_t const* text)
{
    // Both forms take the string from the field, so a null argument reaches neither of them.
    m_csText = OrEmpty(text);
    if (m_pAcadText)
        m_pAcadText->setTextString(m_csText);
    if (m_pKernelText)
        m_pKernelText->SetText(m_csText);
}

void XText::SetHeight(double height)
{
    // The field and the host form keep drawing units, and only the kernel form gets the converted
    // height: 500 at a scale of 50 is stored there as 10.
    m_dHeight = height;
    if (m_pAcadText)
        m_pAcadText->setHeight(height);
    if (m_pKernelText)
        m_pKernelText->SetHeight(ToKernelHeight(height), 1);
}

void XText::SetRotate(double angle)
{
    // The host form takes the angle in radians, and the kernel form is given the same number.
    m_dRotate = angle;
    if (m_pAcadText)
        m_pAcadText->setRotation(angle);
    if (m_pKernelText)
        m_pKernelText->SetRotation(angle);
}

void XText::SetWHScale(double scale)
{
    // The held forms keep their own width; the new value shows in GetEntTextLength, which
    // multiplies by it.
    m_dWHScale = scale;
}
