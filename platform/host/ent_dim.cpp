// Dimensions: the common data, aligned and rotated linear dimensions.
#include "platform/host/entities.h"

#include "platform/host/database.h"
#include "platform/host/dxfattr.h"
#include "platform/host/entprotocol.h"
#include "platform/host/symtab.h"

#include <cmath>
#include <cstdio>

using namespace dxfattr;

// Stores dimension geometry, turns it into plain entities and maps it to DXF groups. Text and
// block positions are held in the object coordinate system (OCS) of m_normal, while the definition
// and extension line points are in world coordinates, so a change of normal has to convert the
// first two. explode copies the entities of the dimension's block, or builds lines, arrows and
// text when there is no block, and getGeomExtents measures the result. transformBy gathers every
// move in m_blockXform, which explode needs to place the block's contents. Static registrars at
// the end bind the DXF declarations to the classes.
ACRX_DXF_DEFINE_MEMBERS(AcDbDimension, AcDbEntity, L"DIMENSION")
ACRX_CONS_DEFINE_MEMBERS(AcDbAlignedDimension, AcDbDimension)
ACRX_CONS_DEFINE_MEMBERS(AcDbRotatedDimension, AcDbAlignedDimension)

namespace
{
// Upper limit for the arrow length in built pieces; short dimension lines get smaller arrows.
constexpr double kArrow = 2.5;
// Fixed height of built text; half of it is also the gap between the dimension line and
// default-placed text.
constexpr double kTextHeight = 2.5;
} // namespace

// ---------------------------------------------------------------- AcDbDimension

Acad::ErrorStatus AcDbDimension::setTextPosition(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_textPosition = zhost::worldToOcs(m_normal) * p;
    return Acad::eOk;
}

AcDbObjectId AcDbDimension::dimBlockId() const
{
    return m_block.id(database());
}

Acad::ErrorStatus AcDbDimension::setDimBlockId(AcDbObjectId block)
{
    // Checked before the object is opened for writing, so a refused id leaves the dimension
    // untouched. A null id passes and clears the reference.
    if (!block.isNull() && !AcDbBlockTableRecord::cast(zhost::peekObject(block)))
        return Acad::eWrongObjectType;
    ZHOST_WRITE();
    if (block.isNull())
        m_block.clear();
    else
        m_block.setId(block);
    return Acad::eOk;
}

// Moving this point also moves what explode yields from the block, because blockPieces puts the
// block's origin here.
Acad::ErrorStatus AcDbDimension::setDimBlockPosition(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_blockPosition = zhost::worldToOcs(m_normal) * p;
    return Acad::eOk;
}

// The text position is in OCS, so its z is the distance from the origin along the normal.
double AcDbDimension::elevation() const
{
    return m_textPosition.z;
}

Acad::ErrorStatus AcDbDimension::setElevation(double z)
{
    // NaN and infinity are refused before anything is written; either would spread into all the
    // points below.
    if (!std::isfinite(z))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_textPosition.z = z;
    m_blockPosition.z = z;
    AcGeMatrix3d toOcs = zhost::worldToOcs(m_normal);
    // World points can't just have z replaced, as the normal may be tilted. The point slides along
    // the normal by the missing height: with normal +Z, a point at z 2 and a new elevation of 5,
    // it moves by 3.
    auto lift = [&](AcGePoint3d& p) { p += m_normal * (z - (toOcs * p).z); };
    lift(m_defPoint);
    // Also true for rotated dimensions, which derive from the aligned class. Their extension line
    // points must stay in the same plane as the definition point.
    if (auto* a = AcDbAlignedDimension::cast(this))
    {
        lift(a->m_xLine1);
        lift(a->m_xLine2);
    }
    return Acad::eOk;
}

// Returns the stored number, which is set by reading DXF group 42. The aligned class computes its
// value from the points instead.
Acad::ErrorStatus AcDbDimension::measurement(double& value) const
{
    value = m_measurement;
    return Acad::eOk;
}

// Looks in the "ACAD" extended data for a DSTYLE list of code and value pairs. With 1070/176
// followed by 1070/1, asking for code 176 gives colour index 1. Without a matching pair the answer
// is ByBlock.
AcCmColor AcDbDimension::dimColorOverride(int code) const
{
    const DxfGroupList& xd = xdataGroups();
    bool inAcad = false, inStyle = false;
    for (size_t i = 0; i < xd.size(); ++i)
    {
        const DxfGroup& g = xd[i];
        if (g.code == 1001)
        {
            // Each 1001 group starts another application's data, so a DSTYLE seen earlier no
            // longer counts.
            inAcad = g.asString() == L"ACAD";
            inStyle = false;
            continue;
        }
        if (!inAcad)
            continue;
        if (g.code == 1000 && g.asString() == L"DSTYLE")
            inStyle = true;
        else if (inStyle && g.code == 1070 && g.asInt() == code && i + 1 < xd.size())
            return AcCmColor::fromIndex(static_cast<int>(xd[i + 1].asInt()));
    }
    return AcCmColor::byBlock();
}

// Takes the "ACAD" data apart into DSTYLE pairs and everything else, changes the pair and puts it
// together again. Other overrides and unrelated groups are kept, though the unrelated ones end up
// ahead of DSTYLE.
Acad::ErrorStatus AcDbDimension::setDimColorOverride(int code, const AcCmColor& c)
{
    ZHOST_WRITE();
    // The "ACAD" data: DSTYLE { code value ... }, with this code's value
    // replaced or added.
    DxfGroupList acad;
    bool inAcad = false;
    for (const DxfGroup& g : xdataGroups())
    {
        if (g.code == 1001)
        {
            inAcad = g.asString() == L"ACAD";
            // The application name is dropped here and written once when the list is rebuilt.
            continue;
        }
        if (inAcad)
            acad.push_back(g);
    }
    std::vector<std::pair<int, DxfGroup>> pairs;
    DxfGroupList rest;
    bool inStyle = false, seenOpen = false;
    for (size_t i = 0; i < acad.size(); ++i)
    {
        const DxfGroup& g = acad[i];
        if (!inStyle && g.code == 1000 && g.asString() == L"DSTYLE")
        {
            inStyle = true;
            continue;
        }
        // The first opening brace is swallowed; any other brace group ends the DSTYLE list. Both
        // braces are written afresh below.
        if (inStyle && g.code == 1002)
        {
            if (g.asString() == L"{" && !seenOpen)
            {
                seenOpen = true;
                continue;
            }
            inStyle = false;
            continue;
        }
        if (inStyle && g.code == 1070 && i + 1 < acad.size())
        {
            // The value is kept as a whole group, since other overrides may hold reals or strings.
            // Skipping past it stops a 1070 value from being taken for the next code.
            pairs.emplace_back(static_cast<int>(g.asInt()), acad[i + 1]);
            ++i;
            continue;
        }
        rest.push_back(g);
    }
    bool replaced = false;
    for (auto& p : pairs)
        if (p.first == code)
        {
            // Stored as a colour index, the form that dimColorOverride reads back.
            p.second = DxfGroup::integer(1070, c.colorIndex());
            replaced = true;
        }
    if (!replaced)
        pairs.emplace_back(code, DxfGroup::integer(1070, c.colorIndex()));
    DxfGroupList out;
    out.push_back(DxfGroup::str(1001, L"ACAD"));
    out.insert(out.end(), rest.begin(), rest.end());
    out.push_back(DxfGroup::str(1000, L"DSTYLE"));
    out.push_back(DxfGroup::str(1002, L"{"));
    for (auto& p : pairs)
    {
        out.push_back(DxfGroup::integer(1070, p.first));
        out.push_back(p.second);
    }
    out.push_back(DxfGroup::str(1002, L"}"));
    return setXdataGroups(out, false);
}

// Rounds to two decimals and trims: 12.50 becomes "12.5" and 100.00 becomes "100".
std::wstring AcDbDimension::measurementText() const
{
    double v = 0;
    measurement(v);
    wchar_t buf[64];
    std::swprintf(buf, 64, L"%.2f", v);
    std::wstring s = buf;
    // Trimming needs a decimal point to stop at; without this test, "100" would shrink to "1".
    if (s.find(L'.') != std::wstring::npos)
    {
        while (!s.empty() && s.back() == L'0')
            s.pop_back();
        if (!s.empty() && s.back() == L'.')
            s.pop_back();
    }
    // A small negative value such as -0.001 prints as "-0.00" and is trimmed to "-0".
    if (s == L"-0")
        s = L"0";
    return s;
}

// The base class has no geometry to draw, so without a block its explode succeeds with an empty
// list.
void AcDbDimension::zhostBuildPieces(AcDbVoidPtrArray&) const {}

namespace
{
// The pieces of the dimension's block, placed where the dimension is.
bool blockPieces(const AcDbDimension& d, const AcGeMatrix3d& placement, AcDbVoidPtrArray& out)
{
    auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(d.dimBlockId()));
    if (!btr)
        return false;
    // The block sits at the block position the dimension had when the block
    // was made; placement has moved both since.
    AcGePoint3d at = placement.inverse() * d.dimBlockPosition();
    // Maps the block's origin to the current block position while applying the turns and scales
    // since. Example: block position (10,0,0), then a move by 5 in x. The position is now
    // (15,0,0), the inverse gives back (10,0,0), and a block point at x 1 lands at 10 + 5 + 1 =
    // 16.
    AcGeMatrix3d m = placement * AcGeMatrix3d::translation(at.asVector());
    for (const AcDbObjectId& id : btr->zhostEntityIds())
    {
        auto* ent = AcDbEntity::cast(zhost::peekObject(id));
        if (!ent || ent->isErased())
            continue;
        AcDbEntity* copy = nullptr;
        // An entity that can't be copied under this matrix is left out; the others still go
        // through.
        if (ent->getTransformedCopy(m, copy) == Acad::eOk && copy)
            out.append(copy);
    }
    // True even if nothing was appended: an existing but empty block still keeps explode from
    // building pieces.
    return true;
}
} // namespace

Acad::ErrorStatus AcDbDimension::copyFrom(const AcRxObject* other)
{
    Acad::ErrorStatus es = AcDbEntity::copyFrom(other);
    if (es != Acad::eOk)
        return es;
    const auto* src = AcDbDimension::cast(other);
    // No DXF group carries this matrix. Without it, a copy of a moved dimension would place its
    // block's contents wrongly.
    m_blockXform = src->m_blockXform;
    // The source's database goes along because the references were made against it, and the copy
    // may belong to another one or to none.
    takeRef(m_block, src->m_block, src->database());
    takeRef(m_style, src->m_style, src->database());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDimension::getGeomExtents(AcDbExtents& extents) const
{
    // The host measures an aligned dimension by its block alone.
    if (isKindOf(AcDbAlignedDimension::desc()) &&
        !AcDbBlockTableRecord::cast(zhost::peekObject(dimBlockId())))
        return Acad::eInvalidExtents;
    // The pieces are temporary and owned here, so they must be deleted once measured.
    AcDbVoidPtrArray pieces;
    explode(pieces);
    AcDbExtents e;
    bool any = false;
    for (void* p : pieces)
    {
        AcDbExtents pe;
        if (static_cast<AcDbEntity*>(p)->getGeomExtents(pe) == Acad::eOk)
        {
            e.addExt(pe);
            any = true;
        }
    }
    zhost::deleteEntities(pieces);
    if (!any)
    {
        // With nothing measurable, the two points still give valid extents.
        e.addPoint(m_defPoint);
        e.addPoint(textPosition());
    }
    extents = e;
    return Acad::eOk;
}

// Order matters: world positions and the horizontal direction are worked out with the old normal,
// then the normal changes, then they are stored relative to the new one.
Acad::ErrorStatus AcDbDimension::transformBy(const AcGeMatrix3d& xform)
{
    ZHOST_WRITE();
    AcGePoint3d t = xform * textPosition(), b = xform * dimBlockPosition();
    m_defPoint = xform * m_defPoint;
    AcGeMatrix3d toWorld = zhost::ocsToWorld(m_normal);
    AcGeVector3d hx =
        xform * (toWorld * AcGeVector3d(std::cos(m_horizontalRotation), std::sin(m_horizontalRotation), 0));
    m_normal = zhost::transformNormal(xform, m_normal);
    m_textPosition = zhost::worldToOcs(m_normal) * t;
    m_blockPosition = zhost::worldToOcs(m_normal) * b;
    if (m_horizontalRotation != 0.0)
        m_horizontalRotation = zhost::angleInOcs(hx, m_normal);
    // The new transform goes on the left, so it applies after those already gathered.
    m_blockXform = xform * m_blockXform;
    return Acad::eOk;
}

// Entities are appended to the caller's array, and the caller then owns them.
Acad::ErrorStatus AcDbDimension::explode(AcDbVoidPtrArray& entitySet) const
{
    if (blockPieces(*this, m_blockXform, entitySet))
        return Acad::eOk;
    zhostBuildPieces(entitySet);
    return Acad::eOk;
}

// ---------------------------------------------------------------- aligned and rotated

AcDbAlignedDimension::AcDbAlignedDimension()
{
    m_typeFlags = 1;
}

AcDbAlignedDimension::AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                                           const AcGePoint3d& dimLinePoint, const wchar_t* dimText,
                                           AcDbObjectId dimStyle)
    : m_xLine1(xLine1Point), m_xLine2(xLine2Point)
{
    // Low bits of DXF group 70: 1 for aligned, 0 for rotated.
    m_typeFlags = 1;
    m_defPoint = dimLinePoint;
    m_text = dimText ? dimText : L"";
    if (!dimStyle.isNull())
        m_style.setId(dimStyle);
    AcGePoint3d mid((xLine1Point.x + xLine2Point.x) / 2, (xLine1Point.y + xLine2Point.y) / 2,
                    (xLine1Point.z + xLine2Point.z) / 2);
    AcGeVector3d u = xLine2Point - xLine1Point;
    if (!u.isZeroLength())
    {
        // Puts the text beside the midpoint, at the dimension line's distance. For points (0,0,0)
        // and (10,0,0) with a dimension line point (4,5,0), v is (0,1,0), the distance is 5 and
        // the text lands at (5,5,0). Coincident points give no direction, so the text position is
        // left alone.
        AcGeVector3d v = AcGeVector3d::kZAxis.crossProduct(u.normal());
        m_textPosition = mid + v * (dimLinePoint - xLine1Point).dotProduct(v);
    }
}

// Moves just this point; the text and block positions are not recomputed. The same holds for the
// two setters below.
Acad::ErrorStatus AcDbAlignedDimension::setXLine1Point(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_xLine1 = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::setXLine2Point(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_xLine2 = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::setDimLinePoint(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_defPoint = p;
    return Acad::eOk;
}

AcGeVector3d AcDbAlignedDimension::measureDirection() const
{
    AcGeVector3d u = m_xLine2 - m_xLine1;
    // Drops the part along the normal, so lengths are measured in the dimension's plane: (3,0,4)
    // with normal +Z becomes (3,0,0), a measurement of 3.
    u -= m_normal * u.dotProduct(m_normal);
    // Reached when the points coincide or lie on one line along the normal. The OCS x axis stands
    // in, so callers still get a unit vector.
    if (u.isZeroLength())
    {
        AcGeVector3d x, y;
        zhost::ocsAxes(m_normal, x, y);
        return x;
    }
    return u.normal();
}

Acad::ErrorStatus AcDbAlignedDimension::measurement(double& value) const
{
    // The absolute value matters for a direction set by an angle, which may point from the second
    // point towards the first.
    value = std::fabs((m_xLine2 - m_xLine1).dotProduct(measureDirection()));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::transformBy(const AcGeMatrix3d& xform)
{
    // The base goes first so that a refused write returns before the extension line points move.
    Acad::ErrorStatus es = AcDbDimension::transformBy(xform);
    if (es != Acad::eOk)
        return es;
    m_xLine1 = xform * m_xLine1;
    m_xLine2 = xform * m_xLine2;
    return Acad::eOk;
}

// Builds extension lines, dimension line, two arrows and text for a dimension without a block. The
// caller owns the results.
void AcDbAlignedDimension::zhostBuildPieces(AcDbVoidPtrArray& pieces) const
{
    AcGeVector3d u = measureDirection();
    AcGeVector3d v = m_normal.crossProduct(u).normal();
    // Carries each extension line point along v to the level of the definition point. Measuring
    // along x with points (0,0) and (10,4) and definition point (3,7) gives q1 (0,7) and q2
    // (10,7).
    AcGePoint3d q1 = m_xLine1 + v * (m_defPoint - m_xLine1).dotProduct(v);
    AcGePoint3d q2 = m_xLine2 + v * (m_defPoint - m_xLine2).dotProduct(v);
    auto add = [&](AcDbEntity* e)
    {
        e->setPropertiesFrom(this);
        pieces.append(e);
    };
    if (!m_xLine1.isEqualTo(q1))
        add(new AcDbLine(m_xLine1, q1));
    if (!m_xLine2.isEqualTo(q2))
        add(new AcDbLine(m_xLine2, q2));
    // A dimension line of no length has no direction for the arrows. Extension lines already added
    // stay in the list.
    if (q1.isEqualTo(q2))
        return;
    add(new AcDbLine(q1, q2));
    AcGeVector3d w = (q2 - q1).normal();
    // Two arrows take up at most two thirds of the line: a length of 6 gives arrows of 2, a length
    // of 30 gives 2.5.
    double size = std::min(kArrow, q1.distanceTo(q2) / 3.0);
    for (int end = 0; end < 2; ++end)
    {
        AcGePoint3d tip = end == 0 ? q1 : q2;
        AcGeVector3d in = end == 0 ? w : -w;
        AcGePoint3d base = tip + in * size;
        // A triangle with its tip on the line's end and its base further in, one third as wide as
        // it is long.
        add(new AcDbSolid(tip, base + v * (size / 6), base - v * (size / 6)));
    }
    std::wstring text = m_text;
    std::wstring value = measurementText();
    // Empty text shows the measurement, and the first "<>" is replaced by it: with 12.5, "<> mm"
    // reads "12.5 mm". Other text is shown as it stands.
    if (text.empty())
        text = value;
    else if (size_t at = text.find(L"<>"); at != std::wstring::npos)
        text.replace(at, 2, value);
    if (text == L" ")
        return; // a single space hides the text
    auto* t = new AcDbText();
    t->setPropertiesFrom(this);
    t->setNormal(m_normal);
    t->setTextString(text.c_str());
    t->setHeight(kTextHeight);
    t->setRotation(zhost::angleInOcs(u, m_normal));
    t->setHorizontalMode(AcDb::kTextCenter);
    t->setVerticalMode(AcDb::kTextBottom);
    // The default spot is the middle of the dimension line, raised along v by 1.25. A position set
    // by the user is taken as a world point.
    AcGePoint3d at =
        isUsingDefaultTextPosition()
            ? AcGePoint3d((q1.x + q2.x) / 2, (q1.y + q2.y) / 2, (q1.z + q2.z) / 2) + v * (kTextHeight / 2)
            : textPosition();
    t->setAlignmentPoint(at);
    // Comes last, since it works from the text, height, justification and alignment point set
    // above.
    t->adjustAlignment();
    pieces.append(t);
}

AcDbRotatedDimension::AcDbRotatedDimension()
{
    m_typeFlags = 0;
}

AcDbRotatedDimension::AcDbRotatedDimension(double rotation, const AcGePoint3d& xLine1Point,
                                           const AcGePoint3d& xLine2Point, const AcGePoint3d& dimLinePoint,
                                           const wchar_t* dimText, AcDbObjectId dimStyle)
    : AcDbAlignedDimension(xLine1Point, xLine2Point, dimLinePoint, dimText, dimStyle), m_rotation(rotation)
{
    // The aligned constructor has run by now and set 1, so this has to override it.
    m_typeFlags = 0;
}

// The direction comes from the angle, in radians from the OCS x axis, not from the points. For
// (0,0) and (3,4), an angle of 0 measures 3 and a quarter turn measures 4.
AcGeVector3d AcDbRotatedDimension::measureDirection() const
{
    AcGeVector3d x, y;
    zhost::ocsAxes(m_normal, x, y);
    return x * std::cos(m_rotation) + y * std::sin(m_rotation);
}

Acad::ErrorStatus AcDbRotatedDimension::transformBy(const AcGeMatrix3d& xform)
{
    // Taken before the base call, which changes the normal that the angle refers to. Afterwards
    // the moved direction is turned back into an angle against the new normal.
    AcGeVector3d d = xform * measureDirection();
    Acad::ErrorStatus es = AcDbAlignedDimension::transformBy(xform);
    if (es != Acad::eOk)
        return es;
    m_rotation = zhost::angleInOcs(d, m_normal);
    return Acad::eOk;
}

// ---------------------------------------------------------------- DXF

struct ZhostDimDecls
{
    static DxfClassDecl dimension()
    {
        using C = AcDbDimension;
        DxfSection s;
        s.marker = L"AcDbDimension";
        s.attrs.push_back(getSet<C>(
            2, DxfType::String, [](const C& c) { return c.m_block.name(); },
            [](C& c, const DxfGroup& g)
            {
                if (!g.isString())
                    return Acad::eInvalidInput;
                // An empty name means no block. Otherwise the name is stored first, then looked up
                // in the current database.
                if (g.asString().empty())
                    c.m_block.clear();
                else
                {
                    c.m_block.setName(g.asString());
                    c.m_block.id(c.database());
                }
                return Acad::eOk;
            },
            [](const C& c) { return c.m_block.isSet(); }));
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_defPoint));
        // Passed through in OCS as stored, unlike group 10, which is a world point.
        s.attrs.push_back(member(11, DxfType::Point3d, &C::m_textPosition));
        s.attrs.push_back(getSet<C>(
            12, DxfType::Point3d, [](const C& c) { return c.m_blockPosition; },
            [](C& c, const DxfGroup& g)
            {
                if (!g.isPoint())
                    return Acad::eInvalidInput;
                c.m_blockPosition = g.asPoint();
                return Acad::eOk;
            },
            [](const C& c) { return !c.m_blockPosition.isEqualTo(AcGePoint3d::kOrigin); }));
        s.attrs.push_back(getSet<C>(
            70, DxfType::Int,
            [](const C& c)
            {
                // The low four bits come from the actual class, and higher flag bits are kept: a
                // rotated dimension holding 129 writes 128.
                int kind = AcDbRotatedDimension::cast(&c)   ? 0
                           : AcDbAlignedDimension::cast(&c) ? 1
                                                            : (c.m_typeFlags & 15);
                return int64_t((c.m_typeFlags & ~15) | kind);
            },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g))
                    return Acad::eInvalidInput;
                c.m_typeFlags = static_cast<int>(g.asInt());
                return Acad::eOk;
            }));
        s.attrs.push_back(member(71, DxfType::Int, &C::m_attachment));
        s.attrs.push_back(member(72, DxfType::Int, &C::m_lineSpacingStyle));
        s.attrs.push_back(member(41, DxfType::Real, &C::m_lineSpacingFactor));
        s.attrs.push_back(getSet<C>(
            42, DxfType::Real,
            [](const C& c)
            {
                double v = 0;
                c.measurement(v);
                return v;
            },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g))
                    return Acad::eInvalidInput;
                // Kept for the base class's measurement(); the aligned calculation never looks at
                // it.
                c.m_measurement = g.asReal();
                return Acad::eOk;
            }));
        s.attrs.push_back(getSet<C>(
            1, DxfType::String, [](const C& c) { return c.m_text; },
            [](C& c, const DxfGroup& g)
            {
                if (!g.isString())
                    return Acad::eInvalidInput;
                c.m_text = g.asString();
                return Acad::eOk;
            },
            [](const C& c) { return !c.m_text.empty(); }));
        s.attrs.push_back(nonDefault(53, DxfType::Angle, &C::m_textRotation, 0.0));
        s.attrs.push_back(nonDefault(51, DxfType::Angle, &C::m_horizontalRotation, 0.0));
        s.attrs.push_back(normal(210, &C::m_normal));
        s.attrs.push_back(getSet<C>(
            3, DxfType::String,
            [](const C& c)
            {
                std::wstring n = c.m_style.name();
                // An unset style is written as "Standard". On reading, an empty name is refused,
                // whereas an empty block name is accepted.
                return n.empty() ? std::wstring(L"Standard") : n;
            },
            [](C& c, const DxfGroup& g)
            {
                if (!g.isString() || g.asString().empty())
                    return Acad::eInvalidInput;
                c.m_style.setName(g.asString());
                c.m_style.id(c.database());
                return Acad::eOk;
            }));
        return declare(std::move(s));
    }

    static DxfClassDecl aligned()
    {
        using C = AcDbAlignedDimension;
        DxfSection s;
        s.marker = L"AcDbAlignedDimension";
        s.attrs.push_back(member(13, DxfType::Point3d, &C::m_xLine1));
        s.attrs.push_back(member(14, DxfType::Point3d, &C::m_xLine2));
        // The rotation travels in the aligned section although the member belongs to the rotated
        // class. A plain aligned dimension accepts a numeric group 50 and ignores it.
        s.attrs.push_back(getSet<C>(
            50, DxfType::Angle,
            [](const C& c)
            {
                const auto* r = AcDbRotatedDimension::cast(&c);
                return r ? r->m_rotation : 0.0;
            },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g))
                    return Acad::eInvalidInput;
                if (auto* r = AcDbRotatedDimension::cast(&c))
                    r->m_rotation = g.asReal();
                return Acad::eOk;
            },
            [](const C& c) { return AcDbRotatedDimension::cast(&c) != nullptr; }));
        s.attrs.push_back(nonDefault(52, DxfType::Angle, &C::m_oblique, 0.0));
        return declare(std::move(s));
    }

    // Marker without groups, as the angle is already handled by the aligned section.
    static DxfClassDecl rotated()
    {
        DxfSection s;
        s.marker = L"AcDbRotatedDimension";
        return declare(std::move(s));
    }
};

namespace
{
// These must stay above kRegister, which keeps their addresses: objects in one file are
// initialised in order of definition.
const DxfClassDecl kDimDecl = ZhostDimDecls::dimension();
const DxfClassDecl kAlignedDecl = ZhostDimDecls::aligned();
const DxfClassDecl kRotatedDecl = ZhostDimDecls::rotated();
const Registrar kRegister[] = {{AcDbDimension::desc(), &kDimDecl},
                               {AcDbAlignedDimension::desc(), &kAlignedDecl},
                               {AcDbRotatedDimension::desc(), &kRotatedDecl}};
} // namespace

// Adds the block and style, by table and name, to what the base class reports; unset references
// are skipped.
void AcDbDimension::zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const
{
    AcDbEntity::zhostUsedRecords(out);
    for (const zhost::SymbolRef* r : {&m_block, &m_style})
        if (r->isSet())
            out.emplace_back(r->table(), r->name());
}
