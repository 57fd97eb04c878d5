/*
 * Gets an open curve from the user as an LUGePoly2D, either drawn point by point or taken from an
 * entity picked in the drawing. GetOpenPoly2D asks for the start and passes it to InputPolyFrom,
 * which grows a scratch AcDbPolyline and converts it into the result only at the end. TPolyEdJig2
 * works on that same polyline by mode: 1 takes the end of a straight segment, 2 the end of an arc,
 * 3 bends the last segment through the cursor, 4 bends it by radius. Mode 4 reads the radius kept
 * in a file-level variable, so AskArcRadius has to run before it.
 */
#include "toolkit/InputPoly.h"

#include "platform/host/ads.h"
#include "platform/host/curves.h"
#include "platform/host/editor.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorexport_curves.h"
#include "platform/kernel/zorgelib.h"
#include "platform/mfc/cstring.h"
#include "toolkit/DbHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// The radius last entered at the radius prompt, kept for the next arc.
double s_dKeptRadius = 0.0;

// The first prompt keeps its stray brace: callers match it as it is.
const wchar_t* const kPromptLineFirst = L"\n直段下一点 [弧段(A)/回退(U)} <结束>: ";
const wchar_t* const kPromptLine = L"\n直段下一点 [弧段(A)/回退(U)] <结束>: ";
const wchar_t* const kPromptArc = L"\n弧段下一点 [直段(L)/回退(U)] <结束>: ";
const wchar_t* const kPromptOnArc = L"\n点取弧上一点 [输入半径(R)]:";

// `back` counts from the end: 0 is the last vertex, 1 the one before. The index is unsigned, so
// the polyline must have more than `back` vertices.
TADSGePoint3d LastVertex(const AcDbPolyline* pline, unsigned back = 0)
{
    AcGePoint3d p(0, 0, 0);
    pline->getPointAt(pline->numVerts() - 1 - back, p);
    return p;
}

void AppendVertex(AcDbPolyline* pline, const TADSGePoint3d& p)
{
    pline->addVertexAt(pline->numVerts(), AcGePoint2d(p.x, p.y));
}

// Asks for the radius of the arc over the polyline's last segment into the
// kept radius; Enter takes the smallest radius the chord admits, which the
// prompt shows. False when the prompt was not answered with a distance.
bool AskArcRadius(const AcDbPolyline* pline)
{
    double chord = LastVertex(pline, 1).DistanceTo2d(LastVertex(pline));
    CString prompt;
    prompt.Format(L"\n输入半径<%.2f>:", chord / 2);
    for (;;)
    {
        double r = s_dKeptRadius;
        int rc = acedGetDist(nullptr, prompt.GetString(), &r);
        if (rc == RTNONE)
            r = chord / 2;
        else if (rc != RTNORM)
            return false;
        s_dKeptRadius = r;
        // With a chord of 10 the prompt shows 5.00. Typing 4 gives 10 > 8 and asks again; Enter
        // gives 5, and 10 > 10 is false, so the half circle is accepted.
        if (!(chord > 2 * s_dKeptRadius))
            return true;
        acutPrintf(L"\n输入的半径小于弧形两点距离的一半无法构成导线!\n");
    }
}

// One LINE, ARC or polyline picked in the drawing, as the output.
int PickCurve(LUGePoly2D& poly)
{
    resbuf* filter = acutBuildList(RTDXF0, L"POLYLINE,LWPOLYLINE,LINE,ARC", 0);
    int result = RTERROR;
    for (;;)
    {
        TEntitySet ent;
        if (ent.FilterSelect(L"\n选择一曲线(LINE/ARC/PLINE):", filter) != RTNORM)
            break;
        if (ent.Is(L"LINE,ARC"))
        {
            LUGeCurveSegment seg(ent.GetName(), 1);
            poly.Reset();
            poly.Append(seg);
            result = RTNORM;
            break;
        }
        // Converted into a local first, so that an invalid pick leaves `poly` as it was and the
        // loop asks again. The exits use break, not return, so that the filter is released below.
        LUGePoly2D picked(ent.GetName(), 1);
        if (picked.IsValid())
        {
            poly = picked;
            result = RTNORM;
            break;
        }
        acutPrintf(L"\n无效的选择!");
    }
    acutRelRb(filter);
    return result;
}
} // namespace

// ---------------------------------------------------------------- TPolyEdJig2

int TPolyEdJig2::DoIt(int* keyword)
{
    unsigned n = m_pPolyline->numVerts();
    if ((m_iMode == 1 || m_iMode == 2) && n > 0)
        SetPickPoint(LastVertex(m_pPolyline));
    else if (m_iMode == 3 && n > 1)
    {
        // An arc's shaping starts from the middle of the segment as it stands, not from its end,
        // which is already fixed.
        LUGePoly2D poly;
        LUGeCurveSegment seg;
        ZorExport2::PolyConvert(m_pPolyline, poly);
        if (poly.GetSegment(poly.GetSegmentCount() - 1, seg) == RTNORM)
            SetPickPoint(seg.MidPoint());
    }
    return TSymbEdJig::DoIt(keyword);
}

AcEdJig::DragStatus TPolyEdJig2::GetPoint(TADSGePoint3d& point)
{
    AcGePoint3d p = point;
    DragStatus st = m_pPolyline->numVerts() > 0 ? acquirePoint(p, LastVertex(m_pPolyline)) : acquirePoint(p);
    point = p;
    return st;
}

AcDbEntity* TPolyEdJig2::entity() const
{
    return m_pPolyline;
}

bool TPolyEdJig2::update()
{
    // Modes 1 and 2 only pick a point and change nothing. The other two rewrite the polyline
    // itself, so the shape last set stays in it when the jig ends.
    if (m_iMode != 3 && m_iMode != 4)
        return true;
    LUGePoly2D poly;
    ZorExport2::PolyConvert(m_pPolyline, poly);
    if (poly.Length() < 2)
        return true;
    bool changed = m_iMode == 3 ? ShapeThroughPoint(poly) : ShapeByRadius(poly);
    if (changed)
        ZorExport2::PolyConvert(poly, m_pPolyline);
    return true;
}

bool TPolyEdJig2::ShapeThroughPoint(LUGePoly2D& poly) const
{
    int last = poly.GetSegmentCount() - 1;
    LUGeCurveSegment seg;
    poly.GetSegment(last, seg);
    // Start, cursor and end define the arc. When they make no valid one, the segment keeps the
    // bulge it had.
    LUGeArc arc(seg.StartPoint(), m_ptCur, seg.EndPoint());
    if (!arc.IsValid())
        return false;
    // The kernel holds arcs counter-clockwise: one that starts at the far
    // end runs clockwise along the segment.
    double bulge = arc.Bulge();
    if (arc.StartPoint().DistanceTo2d(seg.StartPoint()) > ZorGeLib::_distSnap)
        bulge = -bulge;
    poly.SetBulge(last, bulge);
    return true;
}

bool TPolyEdJig2::ShapeByRadius(LUGePoly2D& poly) const
{
    int n = poly.Length();
    const TADSGePoint3d& from = poly[n - 2];
    const TADSGePoint3d& to = poly[n - 1];
    double chord = from.DistanceTo2d(to);
    double radius = s_dKeptRadius;
    // Two equal points or no radius make no arc to bend.
    if (!(chord > 0.0) || !(radius > 0.0))
        return false;
    if (!(chord < 2 * radius + 1e-6))
        return false;
    // Within the slack above the chord may exceed the diameter by a hair.
    double theta = 2 * std::asin(std::min(chord / 2 / radius, 1.0));
    // Half the chord over the radius is the sine of half the angle: chord 10 and radius 10 give
    // 0.5, so theta is 60 degrees. It never exceeds 180, so the shorter arc is drawn, and the
    // cursor only chooses its side through the sign.
    if (OnWhichSide(from, to, m_ptCur) == 0)
        theta = -theta;
    poly.SetBulge(n - 2, LUGeBulgeFromAngle(theta));
    return true;
}

// ---------------------------------------------------------------- the drawing loop

int InputPolyFrom(TADSGePoint3d start, LUGePoly2D& poly)
{
    auto pline = std::make_unique<AcDbPolyline>();
    AppendVertex(pline.get(), start);

    TPolyEdJig2 jig(pline.get());
    jig.SetMode(1);
    jig.SetPrompt(kPromptLineFirst);
    // The order here fixes the number that comes back in `k`: A is 0 and U is 1. Arc mode uses "L
    // U", so in both modes 0 switches the kind of segment and 1 steps back.
    jig.SetKeyword(L"A U");
    for (;;)
    {
        int k = 0;
        int rc = jig.DoIt(&k);
        if (rc == RTNORM)
        {
            // The arc's end goes in first, as a straight segment, because modes 3 and 4 bend the
            // last segment of the polyline. The outer jig stays in mode 2 afterwards, so the next
            // point makes another arc.
            AppendVertex(pline.get(), jig.GetPickPoint());
            if (jig.GetMode() == 2)
            {
                TPolyEdJig2 onArc(pline.get());
                onArc.SetMode(3);
                onArc.SetPrompt(kPromptOnArc);
                onArc.SetKeyword(L"R");
                if (onArc.DoIt(nullptr) == RTKWORD)
                {
                    TPolyEdJig2 side(pline.get());
                    side.SetMode(4);
                    if (!AskArcRadius(pline.get()))
                        return -1;
                    side.DoIt(nullptr);
                }
            }
            else
            {
                jig.SetMode(1);
                // Setting the line mode again replaces the prompt used for the first point with
                // the regular one.
                jig.SetPrompt(kPromptLine);
                jig.SetKeyword(L"A U");
            }
        }
        else if (rc == RTKWORD && k == 0)
        {
            if (jig.GetMode() == 1)
            {
                jig.SetMode(2);
                jig.SetPrompt(kPromptArc);
                jig.SetKeyword(L"L U");
            }
            else if (jig.GetMode() == 2)
            {
                jig.SetMode(1);
                jig.SetPrompt(kPromptLine);
                jig.SetKeyword(L"A U");
            }
        }
        else if (rc == RTKWORD && k == 1)
        {
            unsigned n = pline->numVerts();
            if ((jig.GetMode() == 1 || jig.GetMode() == 2) && n > 1)
            {
                pline->removeVertexAt(n - 1);
                // A bulge is stored at the vertex where its segment starts. With 3 vertices,
                // number 2 goes and number 1 becomes the last; an arc's bulge left there would
                // bend the next segment drawn. The start vertex is never removed.
                pline->setBulgeAt(n - 2, 0.0);
            }
        }
        else if (rc == RTNONE)
            break;
        else if (rc == RTCAN)
            return RTERROR;
    }
    // Enter straight after the start leaves one vertex, which is no curve; `poly` is then
    // untouched.
    if (pline->numVerts() < 2)
        return RTERROR;
    ZorExport2::PolyConvert(pline.get(), poly);
    return RTNORM;
}

int GetOpenPoly2D(const wchar_t* prompt, LUGePoly2D& poly)
{
    // `prompt` is only the opening words: the options are added to it, so it should not end in a
    // colon of its own.
    CString msg = prompt ? prompt : L"\n曲线起点";
    msg += L"或 [点取图中曲线(P)/点取参考点(R)]<退出>:";
    ZorExport::InitGetBegin(0, L"P R");
    ads_point pt;
    int rc = acedGetPoint(nullptr, msg.GetString(), pt);
    ZorExport::InitLocalMsg(0);
    // The point is typed or picked in the UCS, while the jig delivers world points, so the start
    // is converted before they are joined.
    if (rc == RTNORM)
        return InputPolyFrom(UcsToWcs(TADSGePoint3d(pt), 0), poly);
    if (rc != RTKWORD)
        return rc;

    wchar_t kw[133] = L"";
    acedGetInput(kw, 133);
    if (kw[0] != L'R')
        return PickCurve(poly);
    ads_point ref, first;
    if (acedGetPoint(nullptr, L"\n输入参考点<退出>:", ref) != RTNORM)
        return RTERROR;
    // The reference point serves only as the base for picking the start and does not become a
    // vertex.
    if (acedGetPoint(ref, L"\n曲线起点<退出>:", first) != RTNORM)
        return RTERROR;
    return InputPolyFrom(UcsToWcs(TADSGePoint3d(first), 0), poly);
}
