/*
 * Turns plan symbols into their counterparts in an oblique system diagram. The entry points for
 * equipment, valves and labels copy the plan object, move the copy and append it to the current
 * space, leaving the plan object as it was. TProjection does the mapping: the caller's matrix and
 * the change to the UCS first, then the oblique flattening, then the way back to the world.
 * Library descriptions, followed from member to member, supply the symbol variant that suits a
 * direction. Equipment with a height also gets connecting pipes cloned from a template.
 */
#include "piping/PlanToSystem.h"

#include "frame/Globals.h"
#include "piping/BlockLookups.h"
#include "piping/EquipIdentify.h"
#include "piping/PipeData.h"
#include "platform/host/ads.h"
#include "platform/kernel/tpoint.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorexport_more.h"
#include "platform/pipe/pipesymbols.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PlanAngles.h"
#include "toolkit/SeriesLabel.h"

#include <cmath>
#include <cwchar>
#include <memory>
#include <vector>

namespace
{
// The single-precision limits the diagrams have always used, beside those of
// PlanAngles.h.
constexpr double kHalfPiLessF = 1.5707863705062866;
// 0.01 below the single-precision pi, so angles within 0.01 of pi already count toward the next
// quadrant in GetSysBlockByAng.
constexpr double kPiLessF = 3.1315927410125735;

// The member named by the end of a description or variants text; empty
// when the text is too short to hold one.
CString Last8(const CString& text)
{
    return text.GetLength() < 8 ? CString() : text.Right(8);
}

// Keeps the two halves of the mapping apart, because heights are added to a placed point before it
// is flattened: Place first, then a change of z, then Diagram.
class TProjection
{
public:
    TProjection(double angle, const AcGeMatrix3d& xform, const AcGeScale3d& scale)
        : m_angle(angle), m_xform(xform), m_scale(scale)
    {
    }
    // T(P): placed by the caller's matrix, in the current UCS.
    TADSGePoint3d Place(const AcGePoint3d& p) const { return WcsToUcs(TADSGePoint3d(m_xform * p), 0); }
    // D(Q) before it goes back to the world.
    TADSGePoint3d DiagramUcs(const TADSGePoint3d& q) const
    {
        // Depth y runs off at the diagram angle and height z goes straight up. At 45 degrees and
        // scale 1, (100, 100, 50) becomes about (170.7, 120.7), with z dropped to 0.
        return TADSGePoint3d(m_scale.sx * q.x + std::cos(m_angle) * m_scale.sy * q.y,
                             m_scale.sz * q.z + std::sin(m_angle) * m_scale.sy * q.y, 0.0);
    }
    TADSGePoint3d Diagram(const TADSGePoint3d& q) const { return UcsToWcs(DiagramUcs(q), 0); }
    // D moved along the UCS x axis before it goes back to the world.
    TADSGePoint3d DiagramShifted(const TADSGePoint3d& q, double dx) const
    {
        TADSGePoint3d d = DiagramUcs(q);
        d.x += dx;
        return UcsToWcs(d, 0);
    }
    // M(P) = D(T(P)).
    TADSGePoint3d Map(const AcGePoint3d& p) const { return Diagram(Place(p)); }

private:
    double m_angle;
    AcGeMatrix3d m_xform;
    AcGeScale3d m_scale;
};

AcGeVector3d Direction(double angle)
{
    return AcGeVector3d(std::cos(angle), std::sin(angle), 0.0);
}

double VectorAngle(const AcGeVector3d& v)
{
    return AcGeVector2d(v.x, v.y).angle();
}

bool SameName(const CString& a, const wchar_t* b)
{
    return a.CompareNoCase(b) == 0;
}

bool OneOf(const CString& a, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* n : names)
        if (SameName(a, n))
            return true;
    return false;
}

// Appends the entity; a refused one is deleted so that nothing is left
// half-made.
AcDbObjectId Append(AcDbEntity* ent)
{
    AcDbObjectId id = ZorExport::AddToCurrentSpace(ent, 1);
    if (id.isNull())
        delete ent;
    return id;
}

// A connecting pipe of the diagram from the template.
void AppendPipe(const TDbPipe* templatePipe, const TADSGePoint3d& from, const TADSGePoint3d& to, bool setDN,
                double dn)
{
    TDbPipe* pipe = ClonePipe(templatePipe);
    if (!pipe)
        return;
    // Both ends are expected in world coordinates, as Diagram returns them. Without setDN the pipe
    // keeps the template's DN.
    pipe->SetStartPoint(from, 1);
    pipe->SetEndPoint(to, 1);
    pipe->EnableDrawLabel(0);
    if (setDN)
        pipe->SetDN(dn);
    pipe->SetLevel(1);
    pipe->SetFlag(1);
    Append(pipe);
}

template <class T> T* CopyOf(const T* obj)
{
    return obj ? T::cast(obj->clone()) : nullptr;
}

// What the conversion needs from the plan object, so that the object is closed again before
// anything is drawn. The copy belongs to this struct until it is released to Append.
struct SPlanEquip
{
    AcGePoint3d position;
    double height = 0.0;
    CString blockName;
    CString sysRef;
    double rotation = 0.0;
    std::vector<AcDbObjectId> connections;
    std::unique_ptr<TDbEquipment> copy;
};

bool ReadPlanEquip(AcDbObjectId id, SPlanEquip& e)
{
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    const TDbEquipment* equip = TDbEquipment::cast(obj.get());
    if (!equip)
        return false;
    e.position = equip->GetPosition();
    e.height = equip->GetHeight();
    e.blockName = GetBlkNameById(equip->GetBlockId());
    e.sysRef = equip->GetSysBlockRef();
    e.rotation = VectorAngle(equip->GetRotation());
    for (int i = 0; i < equip->GetInterfaceCount(); ++i)
        e.connections.push_back(equip->GetInterfaceAt(i)->GetConnectedId());
    // This block without a system reference has no counterpart in the diagram, and a false result
    // makes the caller draw nothing.
    if (e.sysRef.IsEmpty() && SameName(e.blockName, L"$KUVSYS$00000320"))
        return false;
    e.copy.reset(CopyOf(equip));
    return e.copy != nullptr;
}

// The far end of the one pipe of a hydrant standing at p0.
bool HydrantPipeFarEnd(const std::vector<AcDbObjectId>& connections, const TADSGePoint3d& p0,
                       TADSGePoint3d& far)
{
    if (connections.size() != 1)
        return false;
    TAcDbObjectPtr<AcDbObject> obj(connections[0], AcDb::kForRead);
    const TDbPipe* pipe = TDbPipe::cast(obj.get());
    if (!pipe)
        return false;
    // Compared in plan coordinates, so p0 has to be the position before projection. A pipe that
    // touches p0 with neither end gives no direction.
    TADSGePoint3d start(pipe->GetStartPoint()), end(pipe->GetEndPoint());
    if (start == p0)
        far = end;
    else if (end == p0)
        far = start;
    else
        return false;
    return true;
}

void PlanWell2Sys(AcDbObjectId id, const TProjection& proj)
{
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    std::unique_ptr<TDbWell> copy(CopyOf(TDbWell::cast(obj.get())));
    if (!copy)
        return;
    const AcGePoint3d at = proj.Map(copy->GetPosition());
    // The copy stands on its own, so the plan well can be closed before the copy is changed.
    obj.Close();
    copy->SetPosition(at);
    copy->SetSecondPoint(at);
    copy->SetLabelShown(0);
    copy->SetBreakFlag(1);
    Append(copy.release());
}

// Loads a variant member of the valve's library and puts it on the copy.
bool TakeValveVariant(TDbPipeValve* copy, const CString& library, const CString& member)
{
    wchar_t loaded[256];
    if (LoadLibMember(g_csDwbPath, library, member, loaded, 256) != RTNORM)
        return false;
    // The width is looked up from the block actually loaded, so it follows the variant and not the
    // plan symbol.
    copy->SetWidth(GetValveWidth(loaded));
    copy->SetBlockId(GetBlkIdByName(loaded));
    return true;
}
} // namespace

TDbPipe* ClonePipe(const TDbPipe* pipe)
{
    // A null pipe passes through CopyOf as null. The caller owns the result.
    TDbPipe* copy = CopyOf(pipe);
    if (copy)
        copy->RemoveAttachments();
    return copy;
}

CString GetSysBlockByAng(const wchar_t* reference, double angle, int& breakFlag)
{
    // breakFlag is left as it was on this path, so the caller's starting value stands.
    if (!reference || !*reference)
        return CString();
    CString library, member;
    ZorExport::SplitSlbName(reference, library, member);
    const CString d = GetLibMemberDesName(g_csDwbPath, library, member);
    breakFlag = d.Find(L"(打断)") >= 0 ? 1 : 0;
    // A description without a dash names no variants: the same symbol serves every angle.
    if (d.Find(L'-') < 0)
        return CString(reference);

    // Only one turn is taken off, and an angle just short of a full turn snaps to 0 so that it
    // lands in the first quadrant. An angle below about -0.01 matches no branch and yields an
    // empty name.
    double a = angle;
    if (a > kTwoPiF)
        a -= kTwoPiF;
    else if (std::fabs(a - kTwoPiF) < 0.01)
        a = 0.0;
    // The description itself names the variant for 180 degrees. Each hop moves on one quadrant:
    // 270 degrees takes 1 hop, 0 takes 2 and 90 takes 3.
    int hops = -1;
    if (a < kHalfPiLessF && (a > 0 || std::fabs(a) < 0.01))
        hops = 2;
    else if (kHalfPiLessF <= a && a < kPiLessF)
        hops = 3;
    else if (a + 0.01 < kThreeHalfPiF && (a > kPiF || std::fabs(a - kPiF) < 0.01))
        hops = 0;
    else if (a < kTwoPiF && (a > kThreeHalfPiF || std::fabs(a - kThreeHalfPiF) < 0.01))
        hops = 1;
    if (hops < 0)
        return CString();

    // Each member's description ends with the name of the next one. If the reference names B, B
    // names C and C names D, angle 0 takes two hops and ends at D. A description too short to hold
    // a name breaks the chain, and the result is empty.
    CString variant = Last8(d);
    for (int i = 0; i < hops && !variant.IsEmpty(); ++i)
        variant = Last8(GetLibMemberDesName(g_csDwbPath, library, variant));
    return variant.IsEmpty() ? CString() : library + L"(" + variant + L")";
}

int IsHorizontalAngle(double angle)
{
    double a = angle;
    // A full turn is folded back to 0 first; both 0 and pi count as horizontal, whichever end the
    // pipe was drawn from.
    if (std::fabs(a - kTwoPiF) < 0.00001 || a > kTwoPiF)
        a -= kTwoPiF;
    return std::fabs(a) < 0.00001 || std::fabs(a - kPiF) < 0.00001 ? 1 : 0;
}

void PlanEquip2Sys(AcDbObjectId id, TDbPipe* templatePipe, double angle, const AcGeMatrix3d& xform,
                   const AcGeScale3d& scale)
{
    if (!templatePipe || id.isNull())
        return;
    const TProjection proj(angle, xform, scale);
    if (IsWell(id))
    {
        PlanWell2Sys(id, proj);
        return;
    }

    CString blockName, name;
    int kind = 0;
    GetEquipNameById(id, blockName, name, kind);
    CString dnText = ReadXdata(TEntitySet(id), L"LINKINGPIPE_DN");
    // 25 is the DN of the connecting pipes when the equipment carries none of its own.
    const double connectingDN = std::wcstod(dnText.IsEmpty() ? L"25" : dnText.GetString(), nullptr);
    SPlanEquip e;
    if (!ReadPlanEquip(id, e))
        return;
    TDbEquipment* copy = e.copy.get();
    const TADSGePoint3d p0(e.position);
    const double h = e.height;
    TADSGePoint3d q = proj.Place(e.position);

    int breakFlag = 1;
    // The plan rotation selects the symbol and is then dropped: the copy is later turned only by
    // extraRotation and the UCS.
    const CString r = GetSysBlockByAng(e.sysRef, e.rotation, breakFlag);
    wchar_t loaded[256];
    // If the library member cannot be loaded, the copy keeps the block of the plan symbol.
    if (LoadLibReference(r, loaded, 256) == RTNORM)
        copy->SetBlockId(GetBlkIdByName(loaded));

    double extraRotation = 0.0;
    if (std::fabs(h) > 0.001)
    {
        if (SameName(e.blockName, L"$KUVSYS$00000128"))
        {
            // This block is drawn at both ends: one pipe goes down by h to a second copy, while
            // the common step below raises the first one by h. The second copy is taken after the
            // block was exchanged, so it shows the system symbol too.
            TADSGePoint3d low = q;
            low.z -= h;
            const TADSGePoint3d lower = proj.Diagram(low);
            AppendPipe(templatePipe, proj.Diagram(q), lower, true, connectingDN);
            TDbEquipment* second = CopyOf(copy);
            if (second)
            {
                second->SetSysBlockRef(L"");
                second->SetBreakFlag(breakFlag);
                second->SetRotation(Direction(AngleUcsToWcs(0.0)));
                second->SetPosition(lower);
                second->SetSecondPoint(lower);
                Append(second);
            }
        }
        else if (SameName(e.blockName, L"$KUVSYS$00000131"))
        {
            // A side pipe of length h / 2 leaves the top of the riser along the UCS x axis. The
            // final position below uses the same shift, which puts the symbol at the end of this
            // pipe.
            TADSGePoint3d high = q;
            high.z += h;
            AppendPipe(templatePipe, proj.Diagram(high), proj.DiagramShifted(high, -h / 2), true,
                       connectingDN);
            extraRotation = kHalfPiF;
        }
        TADSGePoint3d high = q;
        high.z += h;
        // For these symbols the riser takes the DN of the connecting pipe; for others it keeps the
        // template's.
        const bool dnFromEquip = OneOf(r, {L"KUVSYS(00000283)", L"KUVSYS(00000126)", L"KUVSYS(00000530)",
                                           L"KUVSYS(00000130)", L"KUVSYS(00000542)"});
        AppendPipe(templatePipe, proj.Diagram(q), proj.Diagram(high), dnFromEquip, connectingDN);
        // From here on q is the raised point, and the symbol's position is derived from it.
        q = high;
    }
    // Comes after the block cases above, so half a turn replaces a quarter turn set there. A
    // negative height does not turn the symbol.
    if (h > 0 && (OneOf(r, {L"KUVSYS(00000283)", L"KUVSYS(00000126)"}) ||
                  (SameName(e.blockName, L"$KUVSYS$00000540") && SameName(r, L"KUVSYS(00000542)"))))
        extraRotation = kPiF;
    copy->SetRotation(Direction(extraRotation + AngleUcsToWcs(0.0)));
    if (SameName(e.blockName, L"$KUVSYS$00000147"))
    {
        copy->SetValue(0, 1.0);
        copy->SetValue(1, 1.0);
    }

    TADSGePoint3d b = proj.Diagram(q);
    // The second point coincides with the position unless a hydrant finds a direction for it
    // below.
    TADSGePoint3d c = b;
    if (name.Find(L"消火栓") >= 0)
    {
        for (int i = 0; i < 3; ++i)
            copy->SetValue(i, 1.0);
        copy->SetHydrant(1);
        breakFlag = 0;
        TADSGePoint3d far;
        if (std::fabs(h) <= 0.001)
        {
            if (HydrantPipeFarEnd(e.connections, p0, far))
            {
                // Points from the projected far end of the pipe toward the hydrant, so the second
                // point lies 131 beyond the symbol in line with its pipe. The length check avoids
                // normalising a zero vector when both project to one spot.
                AcGeVector3d away = b - proj.Map(far);
                if (away.length() > 0.0)
                    c = b + away.normal() * 131.0;
            }
        }
        else
        {
            // With a riser the second point goes straight up and scales with the symbol: 131 at a
            // scale of 100, 65.5 at 50.
            c = b + Direction(kHalfPiF) * (131.0 * copy->GetPScale() / 100.0);
        }
    }
    copy->SetSysBlockRef(L"");
    copy->SetBreakFlag(breakFlag);
    if (SameName(e.blockName, L"$KUVSYS$00000131"))
    {
        b = proj.DiagramShifted(q, -h / 2);
        c = b;
    }
    copy->SetPosition(b);
    copy->SetSecondPoint(c);
    // Only here does the copy leave its unique_ptr; returning earlier frees it.
    Append(e.copy.release());
}

AcDbObjectId PlanValve2Sys(AcDbObjectId id, TDbPipe* planPipe, double angle, const AcGeMatrix3d& xform,
                           const AcGeScale3d& scale, int flag)
{
    if (!planPipe)
        return AcDbObjectId();
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    const TDbPipeValve* valve = TDbPipeValve::cast(obj.get());
    std::unique_ptr<TDbPipeValve> copy(CopyOf(valve));
    // Also covers an object that is no valve, since CopyOf turns null into null; valve can
    // therefore be used below without its own check.
    if (!copy)
        return AcDbObjectId();
    CString library, member;
    SplitBlkStr(GetBlkNameById(valve->GetBlockId()), library, member);
    const CString variants = valve->GetVariants();
    const AcGePoint3d position = valve->GetPosition();
    // Library, variants and position are read before this, because valve must not be used once the
    // object is closed.
    obj.Close();

    const TProjection proj(angle, xform, scale);
    copy->SetPosition(proj.Map(position));
    TADSGePoint3d start(planPipe->GetStartPoint()), end(planPipe->GetEndPoint());
    // Measured against the UCS x axis: with the UCS turned by 30 degrees, a pipe at 30 gives 0,
    // and one at 0 gives -30, which becomes 330.
    double direction = acutAngle(start.asAdsPoint(), end.asAdsPoint()) - AngleUcsToWcs(0.0);
    // A pipe along the UCS x axis is horizontal whichever way the UCS turns.
    if (direction < 0)
        direction += kTwoPiExact;

    copy->SetVariants(L"");
    // The last eight characters name the upright variant, and the eight after the first dash the
    // horizontal one, provided a second dash follows. "A-00000012-00000034" gives 00000034 upright
    // and 00000012 horizontal.
    const CString upright = Last8(variants);
    CString horizontal;
    const int dash = variants.Find(L'-');
    if (dash >= 0 && variants.Find(L'-', dash + 1) >= 0 && variants.GetLength() - dash - 1 >= 8)
        horizontal = variants.Mid(dash + 1, 8);

    if (!IsHorizontalAngle(direction) && !upright.IsEmpty())
    {
        // A nonzero flag or a text without a dash keeps the plan block. Only a variant that was
        // asked for and failed to load gives up the valve, and the unique_ptr then frees the copy.
        if (dash >= 0 && flag == 0 && !TakeValveVariant(copy.get(), library, upright))
            return AcDbObjectId();
    }
    else if (IsHorizontalAngle(direction) && !horizontal.IsEmpty())
    {
        if (!TakeValveVariant(copy.get(), library, horizontal))
            return AcDbObjectId();
    }
    return Append(copy.release());
}

AcDbObjectId PlanLabel2Sys(AcDbObjectId id, TDbPipe* pipe)
{
    if (!pipe)
        return AcDbObjectId();
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    std::unique_ptr<TDbPipeLabel> copy(CopyOf(TDbPipeLabel::cast(obj.get())));
    if (!copy)
        return AcDbObjectId();
    obj.Close();
    // The pipe's ends are used as they stand, without projection, so the pipe passed in has to be
    // the one the label is to sit on. Ends at (0, 0) and (200, 100) put the label at (100, 50).
    const AcGePoint3d s = pipe->GetStartPoint(), e = pipe->GetEndPoint();
    copy->SetPosition(AcGePoint3d((s.x + e.x) / 2, (s.y + e.y) / 2, (s.z + e.z) / 2));
    return Append(copy.release());
}
