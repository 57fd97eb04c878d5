// Single-line texts, attribute definitions, attributes and multi-line texts.
#include "platform/host/entities.h"

#include "platform/host/database.h"
#include "platform/host/dxfattr.h"
#include "platform/host/entprotocol.h"
#include "platform/host/symtab.h"

#include <algorithm>
#include <cmath>

using namespace dxfattr;

// Holds single-line texts, attribute definitions, attributes and multi-line texts. AcDbText keeps
// its points in the coordinates of its own plane and converts at its accessors, while AcDbMText
// keeps a world location and direction. Sizes are estimates from the character count, and the
// boxes, extents and derived positions rest on them. Both kinds name their text style through a
// reference that subSetDatabaseDefaults ties to the database. explode turns the lines of an
// AcDbMText into AcDbText entities, and the tables near the end map the fields to DXF groups.
ACRX_DXF_DEFINE_MEMBERS(AcDbText, AcDbEntity, L"TEXT")
ACRX_DXF_DEFINE_MEMBERS(AcDbAttributeDefinition, AcDbText, L"ATTDEF")
ACRX_DXF_DEFINE_MEMBERS(AcDbAttribute, AcDbText, L"ATTRIB")
ACRX_DXF_DEFINE_MEMBERS(AcDbMText, AcDbEntity, L"MTEXT")

namespace
{
// Characters as they are drawn: %%d, %%p, %%c and %%nnn are one each,
// %%u and %%o (underline and overline switches) none.
int drawnLength(const std::wstring& s)
{
    // "%%c25%%u" counts 3: one symbol, two digits and nothing for the switch. Two percent signs at
    // the very end have no code letter after them and count as two plain characters.
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == L'%' && i + 2 < s.size() && s[i + 1] == L'%')
        {
            wchar_t c = static_cast<wchar_t>(std::towlower(s[i + 2]));
            if (c == L'u' || c == L'o')
            {
                i += 2;
                continue;
            }
            if (c >= L'0' && c <= L'9')
            {
                // Takes at most three digits as one character, so "%%1234" counts 2: code 123 and
                // a plain 4. i is left on the last digit because the loop steps past it.
                size_t j = i + 2;
                while (j < s.size() && j < i + 5 && s[j] >= L'0' && s[j] <= L'9')
                    ++j;
                i = j - 1;
                ++n;
                continue;
            }
            // Other codes count as one, whatever the letter; this covers %%d, %%p and %%c as well
            // as %%%.
            i += 2;
            ++n;
            continue;
        }
        ++n;
    }
    return n;
}

// A tag needs at least one character and may not contain spaces or control characters below 32.
// Both setTag methods apply this; the constructors and the DXF tables store a tag without asking.
bool validTag(const wchar_t* tag)
{
    if (!tag || !*tag)
        return false;
    for (const wchar_t* p = tag; *p; ++p)
        if (*p == L' ' || *p < 32)
            return false;
    return true;
}

// An explicit style wins; otherwise the current text style of the database applies. Without either
// the id is null, so callers must be ready for that.
AcDbObjectId styleFor(const zhost::SymbolRef& ref, const AcDbDatabase* db)
{
    if (ref.isSet())
        return ref.id(db);
    return db ? db->textstyle() : AcDbObjectId();
}

// What a text entity's style setter accepts: a text style record.
Acad::ErrorStatus checkStyleId(AcDbObjectId style)
{
    if (style.isNull())
        return Acad::eNullObjectId;
    if (!AcDbTextStyleTableRecord::cast(zhost::peekObject(style)))
        return Acad::eWrongObjectType;
    return Acad::eOk;
}
} // namespace

// ---------------------------------------------------------------- AcDbText

AcDbText::AcDbText(const AcGePoint3d& position, const wchar_t* text, AcDbObjectId style, double height,
                   double rotation)
    : m_text(text ? text : L""), m_position(position), m_alignment(position), m_height(height),
      m_rotation(rotation)
{
    // A null style leaves the reference unset, so textStyle() follows the database's current style
    // until subSetDatabaseDefaults fixes one.
    if (!style.isNull())
        m_style.setId(style);
}

Acad::ErrorStatus AcDbText::setTextString(const wchar_t* text)
{
    ZHOST_WRITE();
    // A wstring cannot be assigned from a null pointer, so null is taken as empty text.
    m_text = text ? text : L"";
    return Acad::eOk;
}

// m_position is in the plane's coordinates and goes out in world ones. Code that needs the stored
// value, such as textFrame, is handed the member instead.
AcGePoint3d AcDbText::position() const
{
    return zhost::ocsToWorld(m_normal) * m_position;
}

Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_position = zhost::worldToOcs(m_normal) * p;
    return Acad::eOk;
}

AcGePoint3d AcDbText::alignmentPoint() const
{
    // Left and baseline text is anchored by its position alone, and m_alignment may be out of date
    // then, so the position is given instead.
    if (isDefaultAlignment())
        return position();
    return zhost::ocsToWorld(m_normal) * m_alignment;
}

Acad::ErrorStatus AcDbText::setAlignmentPoint(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_alignment = zhost::worldToOcs(m_normal) * p;
    return Acad::eOk;
}

// Decides which point anchors the text: the position when this is true, the alignment point
// otherwise. The box, adjustAlignment and DXF group 11 all depend on it.
bool AcDbText::isDefaultAlignment() const
{
    return m_horz == AcDb::kTextLeft && m_vert == AcDb::kTextBase;
}

Acad::ErrorStatus AcDbText::setHeight(double h)
{
    // Written as !(h > 0.0) so that NaN fails along with zero and negative heights; isfinite then
    // stops infinity.
    if (!(h > 0.0) || !std::isfinite(h))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_height = h;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setWidthFactor(double f)
{
    if (!(f > 0.0) || !std::isfinite(f))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_widthFactor = f;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setRotation(double a)
{
    if (!std::isfinite(a))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_rotation = a;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setOblique(double a)
{
    if (!std::isfinite(a))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_oblique = a;
    return Acad::eOk;
}

// Turns the plane while both points stay where they are in world space. The rotation is not
// converted, so from now on the same angle is measured from the new plane's X axis.
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& n)
{
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    // World points have to be taken before m_normal changes. m_alignment is converted by hand
    // because alignmentPoint() would answer with the position for default alignment.
    AcGePoint3d p = position(), a = zhost::ocsToWorld(m_normal) * m_alignment;
    m_normal = n.normal();
    m_position = zhost::worldToOcs(m_normal) * p;
    m_alignment = zhost::worldToOcs(m_normal) * a;
    return Acad::eOk;
}

AcDbObjectId AcDbText::textStyle() const
{
    return styleFor(m_style, database());
}

Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId style)
{
    // Checked before write access is asked for, so a null id or a record of another table leaves
    // the text as it was.
    if (Acad::ErrorStatus es = checkStyleId(style); es != Acad::eOk)
        return es;
    ZHOST_WRITE();
    m_style.setId(style);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setHorizontalMode(AcDb::TextHorzMode mode)
{
    // Keeps values cast from integers out of m_horz, since the frame code and DXF group 72 count
    // on one of the declared modes.
    if (mode < AcDb::kTextLeft || mode > AcDb::kTextFit)
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_horz = mode;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setVerticalMode(AcDb::TextVertMode mode)
{
    if (mode < AcDb::kTextBase || mode > AcDb::kTextTop)
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_vert = mode;
    return Acad::eOk;
}

// Takes a drawn character to be as wide as the text is high, times the width factor; no font is
// consulted. Height 2.5, factor 0.8 and 4 characters give 8.
double AcDbText::zhostApproxWidth() const
{
    return m_height * m_widthFactor * drawnLength(m_text);
}

namespace
{
// The text's box in its own plane: the anchor, the directions and the
// offsets of the lower-left corner from the anchor.
struct TextFrame
{
    AcGePoint3d anchor; // OCS
    AcGeVector3d dx, dy;
    // x0 and y0 are measured along dx and dy and are zero or negative: the corner lies at the
    // anchor, or left of and below it.
    double x0 = 0, y0 = 0, w = 0, h = 0;
};
} // namespace

// Works wholly in the plane's coordinates. The points are passed in because the public accessors
// would give them in world coordinates.
static TextFrame textFrame(const AcDbText& t, const AcGePoint3d& posOcs, const AcGePoint3d& alignOcs)
{
    TextFrame f;
    double r = t.rotation();
    f.dx = AcGeVector3d(std::cos(r), std::sin(r), 0);
    f.dy = AcGeVector3d(-std::sin(r), std::cos(r), 0);
    f.h = t.height();
    f.w = t.zhostApproxWidth();
    AcDb::TextHorzMode hm = t.horizontalMode();
    AcDb::TextVertMode vm = t.verticalMode();
    if (t.isDefaultAlignment())
    {
        f.anchor = posOcs;
        return f;
    }
    f.anchor = alignOcs;
    // Aligned and fitted text runs from the position to the alignment point, so the distance
    // replaces the estimated width and the direction replaces the rotation. From (0, 0) to (3, 4)
    // the width is 5, dx (0.6, 0.8) and dy (-0.8, 0.6).
    if (hm == AcDb::kTextAlign || hm == AcDb::kTextFit)
    {
        AcGeVector3d d = alignOcs - posOcs;
        d.z = 0;
        f.anchor = posOcs;
        // If the two points coincide there is no direction to take, and the rotation and estimated
        // width set above remain.
        if (!d.isZeroLength())
        {
            f.w = d.length();
            f.dx = d.normal();
            f.dy = AcGeVector3d(-f.dx.y, f.dx.x, 0);
        }
        return f;
    }
    // For a width of 8 the corner lies 4 left of the anchor when centred and 8 when right-aligned.
    if (hm == AcDb::kTextCenter || hm == AcDb::kTextMid)
        f.x0 = -f.w / 2;
    else if (hm == AcDb::kTextRight)
        f.x0 = -f.w;
    // kTextMid centres in both directions, whatever the vertical mode says. Baseline and bottom
    // modes leave y0 at 0.
    if (hm == AcDb::kTextMid || vm == AcDb::kTextVertMid)
        f.y0 = -f.h / 2;
    else if (vm == AcDb::kTextTop)
        f.y0 = -f.h;
    return f;
}

// Gives the corners in world coordinates, starting at the lower left and going by way of lower
// right and upper right to upper left, as the text itself sees them.
void AcDbText::zhostBox(AcGePoint3d corners[4]) const
{
    TextFrame f = textFrame(*this, m_position, m_alignment);
    AcGeMatrix3d toWorld = zhost::ocsToWorld(m_normal);
    AcGeVector3d dx = f.dx, dy = f.dy;
    // Turning the directions round also turns the offsets, so the box flips about the anchor:
    // mirrored left-aligned text extends to the left of its position.
    if (isMirroredInX())
        dx = -dx;
    if (isMirroredInY())
        dy = -dy;
    AcGePoint3d ll = f.anchor + dx * f.x0 + dy * f.y0;
    corners[0] = toWorld * ll;
    corners[1] = toWorld * (ll + dx * f.w);
    corners[2] = toWorld * (ll + dx * f.w + dy * f.h);
    corners[3] = toWorld * (ll + dy * f.h);
}

// Brings the derived point into line with the one that counts. Default alignment copies the
// position to the alignment point; the other modes work out the position from it. Right-aligned
// text 8 wide, unrotated, at x = 10 gets position x = 2.
Acad::ErrorStatus AcDbText::adjustAlignment(const AcDbDatabase*)
{
    ZHOST_WRITE();
    if (isDefaultAlignment())
    {
        m_alignment = m_position;
        return Acad::eOk;
    }
    // Here both points are given by the user and span the text, so neither may be derived from the
    // other.
    if (m_horz == AcDb::kTextAlign || m_horz == AcDb::kTextFit)
        return Acad::eOk;
    TextFrame f = textFrame(*this, m_position, m_alignment);
    m_position = f.anchor + f.dx * f.x0 + f.dy * f.y0;
    return Acad::eOk;
}

// The result is an upright world box around the four corners, so rotated text gets a larger one
// than its own frame. It is as approximate as the text width.
Acad::ErrorStatus AcDbText::getGeomExtents(AcDbExtents& extents) const
{
    AcGePoint3d c[4];
    zhostBox(c);
    AcDbExtents e;
    for (const AcGePoint3d& p : c)
        e.addPoint(p);
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& xform)
{
    AcGeMatrix3d toWorld = zhost::ocsToWorld(m_normal);
    // Follows the baseline and up directions through the matrix, because rotation, height and
    // width factor are all read off from where these two end up.
    AcGeVector3d dx = toWorld * AcGeVector3d(std::cos(m_rotation), std::sin(m_rotation), 0);
    AcGeVector3d dy = toWorld * AcGeVector3d(-std::sin(m_rotation), std::cos(m_rotation), 0);
    AcGeVector3d mdx = xform * dx, mdy = xform * dy;
    // A matrix that flattens either direction to nothing leaves no angle or size to compute; it is
    // refused before a field changes.
    if (mdx.isZeroLength() || mdy.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    // Both points go to world coordinates while m_normal is still the old one; further down they
    // are stored in the new plane.
    AcGePoint3d p = xform * (toWorld * m_position), a = xform * (toWorld * m_alignment);
    AcGeVector3d n = zhost::transformNormal(xform, m_normal);
    // The height follows the text's up direction, the width factor the
    // ratio of the two scalings.
    double sy = mdy.length() * std::sin(mdx.angleTo(mdy));
    double sx = mdx.length();
    // sy is the part of the moved up vector at right angles to the baseline, so a shear does not
    // count as extra height. Scaling by 2 in X and 3 in Y turns height 2.5 into 7.5 and width
    // factor 1 into 2/3, which makes the width grow by 2. With sy at 0 both values stay, avoiding
    // a division by zero.
    if (sy > 0)
    {
        m_height *= sy;
        m_widthFactor *= sx / sy;
    }
    m_normal = n;
    m_rotation = zhost::angleInOcs(mdx, n);
    m_position = zhost::worldToOcs(n) * p;
    m_alignment = zhost::worldToOcs(n) * a;
    return Acad::eOk;
}

void AcDbText::subSetDatabaseDefaults(AcDbDatabase* db)
{
    AcDbEntity::subSetDatabaseDefaults(db);
    AcDbObjectId id = m_style.id(nullptr);
    // An id from another database is meaningless in this one, so the style is carried across by
    // its name.
    if (!id.isNull() && id.database() != db)
        m_style.setName(zhost::symbolName(id));
    // The result is dropped: the call is made for the reference itself, to look it up in the new
    // database. It has to follow the switch to a name above.
    m_style.id(db);
    if (!m_style.isSet() && db && !db->textstyle().isNull())
        m_style.setId(db->textstyle());
    // A height that is zero, negative or NaN is replaced by the database's current text size.
    // Valid heights are kept.
    if (!(m_height > 0.0) && db)
        m_height = db->textsize();
}

Acad::ErrorStatus AcDbText::copyFrom(const AcRxObject* other)
{
    Acad::ErrorStatus es = AcDbEntity::copyFrom(other);
    if (es != Acad::eOk)
        return es;
    const auto* src = AcDbText::cast(other);
    // The style goes through takeRef with the source's database, since a reference can depend on
    // the database it was resolved in.
    takeRef(m_style, src->m_style, src->database());
    return Acad::eOk;
}

// ---------------------------------------------------------------- attribute definitions

AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& position, const wchar_t* text,
                                                 const wchar_t* tag, const wchar_t* prompt,
                                                 AcDbObjectId style)
    : AcDbText(position, text, style), m_tag(tag ? tag : L""), m_prompt(prompt ? prompt : L"")
{
}

Acad::ErrorStatus AcDbAttributeDefinition::setTag(const wchar_t* tag)
{
    if (!validTag(tag))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_tag = tag;
    return Acad::eOk;
}

// Makes a setter that changes one bit and keeps the others: with flags 5, switching bit 1 off
// leaves 4.
#define ZHOST_FLAG_SETTER(CLASS, NAME, BIT)                                                                  \
    Acad::ErrorStatus CLASS::NAME(bool on)                                                                   \
    {                                                                                                        \
        ZHOST_WRITE();                                                                                       \
        m_flags = on ? (m_flags | BIT) : (m_flags & ~BIT);                                                   \
        return Acad::eOk;                                                                                    \
    }

// Bit 1 means invisible in definitions and attributes alike, and setAttributeFromBlock writes the
// same bit.
ZHOST_FLAG_SETTER(AcDbAttributeDefinition, setInvisible, 1)
ZHOST_FLAG_SETTER(AcDbAttribute, setInvisible, 1)

// ---------------------------------------------------------------- attributes

AcDbAttribute::AcDbAttribute(const AcGePoint3d& position, const wchar_t* text, const wchar_t* tag,
                             AcDbObjectId style)
    : AcDbText(position, text, style), m_tag(tag ? tag : L"")
{
}

Acad::ErrorStatus AcDbAttribute::setTag(const wchar_t* tag)
{
    if (!validTag(tag))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_tag = tag;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttribute::setFieldLength(int length)
{
    // Zero passes; negative lengths alone are refused.
    if (length < 0)
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_fieldLength = length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAttribute::getMTextAttribute(AcDbMText*& mtext) const
{
    // Attributes here hold a single line of text, so there is no AcDbMText to give. The pointer is
    // cleared so the caller does not go on with an old one.
    mtext = nullptr;
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbAttribute::setAttributeFromBlock(const AcDbAttributeDefinition* def,
                                                       const AcGeMatrix3d& blockTransform)
{
    // Fills this attribute from its definition and then moves it from block space to where the
    // insert places it. The definition's own text becomes the starting value.
    if (!def)
        return Acad::eNullObjectPointer;
    ZHOST_WRITE();
    copyEntityProperties(*def);
    takeRef(m_style, def->m_style, def->database());
    m_text = def->m_text;
    // The points are copied as stored, in the plane's coordinates, which is right only together
    // with the definition's normal below. Both must be in place before transformBy reads them.
    m_position = def->m_position;
    m_alignment = def->m_alignment;
    m_height = def->m_height;
    m_widthFactor = def->m_widthFactor;
    m_rotation = def->m_rotation;
    m_oblique = def->m_oblique;
    m_thickness = def->m_thickness;
    m_normal = def->m_normal;
    m_horz = def->m_horz;
    m_vert = def->m_vert;
    m_generation = def->m_generation;
    m_tag = def->tag();
    // The flags are rebuilt from four questions to the definition, not copied, and replace what
    // the attribute had. Invisible and preset together give 1 + 8 = 9.
    m_flags = (def->isInvisible() ? 1 : 0) | (def->isConstant() ? 2 : 0) | (def->isVerifiable() ? 4 : 0) |
              (def->isPreset() ? 8 : 0);
    m_fieldLength = def->fieldLength();
    m_lockPosition = def->lockPositionInBlock();
    // Has to come last, since it scales the height and turns the rotation copied above. A block
    // transform that flattens the text comes back as eInvalidInput.
    return transformBy(blockTransform);
}

// ---------------------------------------------------------------- AcDbMText

Acad::ErrorStatus AcDbMText::setContents(const wchar_t* text)
{
    ZHOST_WRITE();
    m_contents = text ? text : L"";
    return Acad::eOk;
}

std::vector<std::wstring> AcDbMText::zhostLines() const
{
    // Strips the inline formatting and splits the contents into lines as they are typed. There is
    // at least one line, even for empty contents, which actualHeight relies on. Empty lines are
    // kept.
    std::vector<std::wstring> lines(1);
    const std::wstring& s = m_contents;
    for (size_t i = 0; i < s.size(); ++i)
    {
        wchar_t c = s[i];
        // Braces only limit how far formatting reaches, so they are not shown; a literal brace is
        // written with a backslash and handled below.
        if (c == L'{' || c == L'}')
            continue;
        if (c == L'\n')
        {
            lines.emplace_back();
            continue;
        }
        // Dropped so that a CR LF pair makes one line break instead of two.
        if (c == L'\r')
            continue;
        // Plain characters, and also a lone backslash at the very end, which has no code letter to
        // go with it.
        if (c != L'\\' || i + 1 >= s.size())
        {
            lines.back() += c;
            continue;
        }
        // Moves on to the code letter. Case matters: \P starts a new line, while \p is a format
        // code with an argument.
        wchar_t k = s[++i];
        switch (k)
        {
        case L'P':
            lines.emplace_back();
            break;
        case L'~':
            lines.back() += L' ';
            break;
        case L'\\':
        case L'{':
        case L'}':
            lines.back() += k;
            break;
        // Underline, overline and strike-through switches have no argument and nothing to show, so
        // the letter alone is skipped.
        case L'L':
        case L'l':
        case L'O':
        case L'o':
        case L'K':
        case L'k':
            break;
        case L'S':
        {
            // Stacked text a^b, a/b or a#b: shown as a/b.
            size_t end = s.find(L';', i + 1);
            // "\S1^2;" is shown as 1/2. Without a semicolon the rest of the text is taken as the
            // stack. If \S ends the text, i + 1 equals the length, which substr accepts and
            // answers with an empty string.
            std::wstring part = s.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
            for (wchar_t& ch : part)
                if (ch == L'^' || ch == L'#')
                    ch = L'/';
            lines.back() += part;
            i = end == std::wstring::npos ? s.size() : end;
            break;
        }
        case L'A':
        case L'C':
        case L'c':
        case L'F':
        case L'f':
        case L'H':
        case L'h':
        case L'Q':
        case L'q':
        case L'T':
        case L't':
        case L'W':
        case L'w':
        case L'p':
        {
            // These codes have an argument ending at a semicolon, all of it unseen: "\H2.5;Big"
            // leaves Big. With no semicolon the rest of the contents is swallowed.
            size_t end = s.find(L';', i + 1);
            i = end == std::wstring::npos ? s.size() : end;
            break;
        }
        default:
            // An unknown code loses its backslash and shows its letter.
            lines.back() += k;
            break;
        }
    }
    return lines;
}

// Joins the lines with a break between them and none after the last, so the result has no
// formatting codes left to interpret.
std::wstring AcDbMText::text() const
{
    std::wstring out;
    std::vector<std::wstring> lines = zhostLines();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i)
            out += L'\n';
        out += lines[i];
    }
    return out;
}

Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_location = p;
    return Acad::eOk;
}

// Nothing but the direction is stored; the angle is worked out from it in the plane of the normal.
double AcDbMText::rotation() const
{
    return zhost::angleInOcs(m_direction, m_normal);
}

Acad::ErrorStatus AcDbMText::setWidth(double w)
{
    // Zero is accepted, unlike for the text height. NaN passes the first test, as comparisons with
    // it are false, and is caught by isfinite.
    if (w < 0 || !std::isfinite(w))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_width = w;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::setTextHeight(double h)
{
    if (!(h > 0) || !std::isfinite(h))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_textHeight = h;
    return Acad::eOk;
}

AcDbObjectId AcDbMText::textStyle() const
{
    return styleFor(m_style, database());
}

Acad::ErrorStatus AcDbMText::setTextStyle(AcDbObjectId style)
{
    if (Acad::ErrorStatus es = checkStyleId(style); es != Acad::eOk)
        return es;
    ZHOST_WRITE();
    m_style.setId(style);
    return Acad::eOk;
}

namespace
{
// The distance between baselines is 5/3 of the text height times the factor: height 3 with factor
// 1 gives 5.
double lineSpacing(double h, double factor)
{
    return h * 5.0 / 3.0 * factor;
}
} // namespace

// One text height plus a spacing for each further line: three lines of height 3 with factor 1 make
// 3 + 2 * 5 = 13. n is unsigned and n - 1 holds up because zhostLines returns at least one line.
double AcDbMText::actualHeight() const
{
    size_t n = zhostLines().size();
    return m_textHeight + (n - 1) * lineSpacing(m_textHeight, m_lineSpacingFactor);
}

// The longest line decides, at one text height per drawn character. m_width plays no part, as
// lines are not wrapped to it here.
double AcDbMText::actualWidth() const
{
    double w = 0;
    for (const std::wstring& l : zhostLines())
        w = std::max(w, m_textHeight * drawnLength(l));
    return w;
}

namespace
{
// The box of a multi-line text. Unlike TextFrame it is in world directions, and it is measured
// from the top left corner downwards.
struct MTextFrame
{
    AcGeVector3d dx, dy;
    double left = 0, top = 0; // of the box, from the location
    double w = 0, h = 0;
    int column = 0; // 0 left, 1 centre, 2 right
};

// Attachment points run from 1 to 9, row by row from the top left. Number 8 gives a = 7, so column
// 1 and row 2: bottom centre, with left at -w/2 and top at h above the location.
MTextFrame mtextFrame(const AcDbMText& m)
{
    MTextFrame f;
    f.dx = m.direction().normal();
    // The up direction is derived from the normal and the baseline, so it is at right angles to
    // both.
    f.dy = m.normal().crossProduct(f.dx).normal();
    f.w = m.actualWidth();
    f.h = m.actualHeight();
    int a = m.attachment() - 1;
    f.column = a % 3;
    int row = a / 3;
    f.left = f.column == 0 ? 0.0 : (f.column == 1 ? -f.w / 2 : -f.w);
    f.top = row == 0 ? 0.0 : (row == 1 ? f.h / 2 : f.h);
    return f;
}
} // namespace

// Measures from the top left corner, going right by the width and down by the height, which is why
// dy is subtracted.
Acad::ErrorStatus AcDbMText::getGeomExtents(AcDbExtents& extents) const
{
    MTextFrame f = mtextFrame(*this);
    AcGePoint3d tl = m_location + f.dx * f.left + f.dy * f.top;
    AcDbExtents e;
    e.addPoint(tl);
    e.addPoint(tl + f.dx * f.w);
    e.addPoint(tl - f.dy * f.h);
    e.addPoint(tl + f.dx * f.w - f.dy * f.h);
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& xform)
{
    // Both directions are taken before the fields change; their lengths after the matrix are the
    // scale factors. Scaling X by 2 and Y by 3, for upright text, doubles m_width and triples the
    // text and box heights.
    AcGeVector3d dx = m_direction.normal(), dy = m_normal.crossProduct(dx).normal();
    AcGeVector3d mdx = xform * dx, mdy = xform * dy;
    if (mdx.isZeroLength() || mdy.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_location = xform * m_location;
    m_normal = zhost::transformNormal(xform, m_normal);
    m_direction = mdx.normal();
    m_textHeight *= mdy.length();
    m_width *= mdx.length();
    m_boxHeight *= mdy.length();
    return Acad::eOk;
}

// Makes one AcDbText per line that has text, placed where the line stood. Inline formatting is
// lost, since zhostLines has removed it. The caller owns the new entities.
Acad::ErrorStatus AcDbMText::explode(AcDbVoidPtrArray& entitySet) const
{
    MTextFrame f = mtextFrame(*this);
    std::vector<std::wstring> lines = zhostLines();
    double spacing = lineSpacing(m_textHeight, m_lineSpacingFactor);
    double rot = rotation();
    AcGeMatrix3d toOcs = zhost::worldToOcs(m_normal);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // An empty line gives no entity but still uses up its index, so the lines after it keep
        // their height.
        if (lines[i].empty())
            continue;
        // Lines hang from the top of the box: the first baseline is one text height below it. With
        // top 0, height 3 and factor 1 the baselines lie at -3, -8 and -13.
        double baseline = f.top - m_textHeight - spacing * static_cast<double>(i);
        // Picks the line's anchor: left edge, middle or right edge of the box. As left is 0, -w/2
        // or -w, x comes out as 0 in each case, so the anchors line up with the location.
        double x = f.column == 0 ? f.left : (f.column == 1 ? f.left + f.w / 2 : f.left + f.w);
        AcGePoint3d p = m_location + f.dx * x + f.dy * baseline;
        auto* t = new AcDbText();
        t->setPropertiesFrom(this);
        t->m_style = m_style;
        t->m_text = lines[i];
        t->m_height = m_textHeight;
        t->m_rotation = rot;
        t->m_normal = m_normal;
        // The point is in world coordinates, but AcDbText stores plane coordinates, so it is
        // converted before going directly into the field.
        t->m_position = toOcs * p;
        t->m_alignment = t->m_position;
        // For centred and right-aligned lines the point just stored is the anchor, and
        // adjustAlignment derives the position from it. Text, height, rotation and mode must be
        // set first, as the offset depends on them.
        if (f.column != 0)
        {
            t->m_horz = f.column == 1 ? AcDb::kTextCenter : AcDb::kTextRight;
            t->adjustAlignment();
        }
        entitySet.append(t);
    }
    return Acad::eOk;
}

// Follows the same steps as AcDbText: a style from another database is carried over by name, an
// unset one becomes the current style, and an unusable height becomes the current text size.
void AcDbMText::subSetDatabaseDefaults(AcDbDatabase* db)
{
    AcDbEntity::subSetDatabaseDefaults(db);
    AcDbObjectId id = m_style.id(nullptr);
    if (!id.isNull() && id.database() != db)
        m_style.setName(zhost::symbolName(id));
    m_style.id(db);
    if (!m_style.isSet() && db && !db->textstyle().isNull())
        m_style.setId(db->textstyle());
    if (!(m_textHeight > 0.0) && db)
        m_textHeight = db->textsize();
}

// ---------------------------------------------------------------- DXF

namespace
{
// Reads group 7. The name is stored first and then looked up in the entity's database; an empty
// name is refused and leaves the reference alone.
Acad::ErrorStatus setStyleRef(AcDbEntity& e, zhost::SymbolRef& ref, const DxfGroup& g)
{
    if (!g.isString() || g.asString().empty())
        return Acad::eInvalidInput;
    ref.setName(g.asString());
    ref.id(e.database());
    return Acad::eOk;
}
std::wstring styleName(const zhost::SymbolRef& ref)
{
    std::wstring n = ref.name();
    // Group 7 must not be written empty, since setStyleRef would refuse it on reading, so an unset
    // style is written as Standard.
    return n.empty() ? std::wstring(L"Standard") : n;
}
} // namespace

// Group tables for the three single-line kinds. text() covers the fields that attributes inherit,
// so the attribute tables list just what they add.
struct ZhostTextDecls
{
    template <class C> static DxfSection textSection()
    {
        DxfSection s;
        s.marker = L"AcDbText";
        s.attrs.push_back(finite(nonDefault(39, DxfType::Real, &C::m_thickness, 0.0)));
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_position));
        s.attrs.push_back(finite(member(40, DxfType::Real, &C::m_height)));
        s.attrs.push_back(member(1, DxfType::String, &C::m_text));
        s.attrs.push_back(finite(member(50, DxfType::Angle, &C::m_rotation)));
        s.attrs.push_back(getSet<C>(
            41, DxfType::Real, [](const C& c) { return c.m_widthFactor; },
            [](C& c, const DxfGroup& g)
            {
                double f = 0;
                // Applies the same rule as setWidthFactor, so a file cannot bring in a zero,
                // negative or infinite factor.
                if (readFinite(f, g) != Acad::eOk || !(f > 0))
                    return Acad::eInvalidInput;
                c.m_widthFactor = f;
                return Acad::eOk;
            }));
        s.attrs.push_back(finite(member(51, DxfType::Angle, &C::m_oblique)));
        s.attrs.push_back(getSet<C>(
            7, DxfType::String, [](const C& c) { return styleName(c.m_style); },
            [](C& c, const DxfGroup& g) { return setStyleRef(c, c.m_style, g); }));
        s.attrs.push_back(member(71, DxfType::Int, &C::m_generation));
        s.attrs.push_back(getSet<C>(
            72, DxfType::Int, [](const C& c) { return int64_t(c.m_horz); },
            [](C& c, const DxfGroup& g)
            {
                // The range is checked before the cast, as m_horz must hold one of the declared
                // modes 0 to 5.
                if (!isNumber(g) || g.asInt() < 0 || g.asInt() > 5)
                    return Acad::eInvalidInput;
                c.m_horz = static_cast<AcDb::TextHorzMode>(g.asInt());
                return Acad::eOk;
            }));
        // For default alignment the position is written in place of an alignment point that may be
        // out of date. This mirrors alignmentPoint(), but in the plane's coordinates.
        s.attrs.push_back(getSet<C>(
            11, DxfType::Point3d,
            [](const C& c) { return c.isDefaultAlignment() ? c.m_position : c.m_alignment; },
            [](C& c, const DxfGroup& g) { return readPoint(c.m_alignment, g); }));
        s.attrs.push_back(normal(210, &C::m_normal));
        return s;
    }

    // Shared by TEXT, which reads the mode from group 73, and by attributes, which read it from
    // 74. It takes the base class so that both can call it.
    static Acad::ErrorStatus setVert(AcDbText& c, const DxfGroup& g)
    {
        if (!isNumber(g) || g.asInt() < 0 || g.asInt() > 3)
            return Acad::eInvalidInput;
        c.m_vert = static_cast<AcDb::TextVertMode>(g.asInt());
        return Acad::eOk;
    }

    static DxfClassDecl text()
    {
        using C = AcDbText;
        DxfSection s = textSection<C>();
        // The vertical mode sits behind a second "AcDbText" marker in TEXT
        // only (attributes keep it as 74 in their own section).
        s.attrs.push_back(
            readNotWritten<C>(73, DxfType::Int, [](C& c, const DxfGroup& g) { return setVert(c, g); }));
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            // Derived classes reach this function through the shared text section. They have to be
            // kept out, because in their records 73 is the field length and the vertical mode goes
            // out as 74.
            if (o->isA() != AcDbText::desc())
                return;
            out.push_back(DxfGroup::str(100, L"AcDbText"));
            out.push_back(DxfGroup::integer(73, static_cast<const C*>(o)->m_vert));
        };
        return declare(std::move(s));
    }

    // The groups common to definitions and attributes. Group 73 is the field length here, not the
    // vertical mode it stands for in TEXT.
    template <class C> static void addAttrFields(DxfSection& s)
    {
        s.attrs.push_back(member(2, DxfType::String, &C::m_tag));
        s.attrs.push_back(member(70, DxfType::Int, &C::m_flags));
        s.attrs.push_back(member(73, DxfType::Int, &C::m_fieldLength));
        s.attrs.push_back(getSet<C>(
            74, DxfType::Int, [](const C& c) { return int64_t(c.m_vert); },
            [](C& c, const DxfGroup& g) { return setVert(c, g); }));
        // The last function leaves the group out unless the position is locked; on reading, any
        // number other than 0 counts as locked.
        s.attrs.push_back(getSet<C>(
            280, DxfType::Int, [](const C& c) { return int64_t(c.m_lockPosition ? 1 : 0); },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g))
                    return Acad::eInvalidInput;
                c.m_lockPosition = g.asInt() != 0;
                return Acad::eOk;
            },
            [](const C& c) { return c.m_lockPosition; }));
    }

    static DxfClassDecl attdef()
    {
        using C = AcDbAttributeDefinition;
        DxfSection s;
        s.marker = L"AcDbAttributeDefinition";
        // The prompt is the one field that definitions have over attributes; the rest comes from
        // addAttrFields.
        s.attrs.push_back(member(3, DxfType::String, &C::m_prompt));
        addAttrFields<C>(s);
        return declare(std::move(s));
    }

    static DxfClassDecl attrib()
    {
        using C = AcDbAttribute;
        DxfSection s;
        s.marker = L"AcDbAttribute";
        addAttrFields<C>(s);
        return declare(std::move(s));
    }
};

struct ZhostMTextDecl
{
    static DxfClassDecl mtext()
    {
        using C = AcDbMText;
        DxfSection s;
        s.marker = L"AcDbMText";
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_location));
        s.attrs.push_back(member(40, DxfType::Real, &C::m_textHeight));
        s.attrs.push_back(member(41, DxfType::Real, &C::m_width));
        s.attrs.push_back(nonDefault(46, DxfType::Real, &C::m_boxHeight, 0.0));
        s.attrs.push_back(getSet<C>(
            71, DxfType::Int, [](const C& c) { return int64_t(c.m_attachment); },
            [](C& c, const DxfGroup& g)
            {
                // mtextFrame splits this number into row and column by arithmetic, so a value
                // outside 1 to 9 would put the box in the wrong place.
                if (!isNumber(g) || g.asInt() < 1 || g.asInt() > 9)
                    return Acad::eInvalidInput;
                c.m_attachment = static_cast<AcDbMText::AttachmentPoint>(g.asInt());
                return Acad::eOk;
            }));
        s.attrs.push_back(getSet<C>(
            72, DxfType::Int, [](const C& c) { return int64_t(c.m_flow); },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g) || g.asInt() < 1 || g.asInt() > 5)
                    return Acad::eInvalidInput;
                c.m_flow = static_cast<AcDbMText::FlowDirection>(g.asInt());
                return Acad::eOk;
            }));
        s.attrs.push_back(getSet<C>(
            7, DxfType::String, [](const C& c) { return styleName(c.m_style); },
            [](C& c, const DxfGroup& g) { return setStyleRef(c, c.m_style, g); }));
        s.attrs.push_back(normal(210, &C::m_normal));
        s.attrs.push_back(direction(11, &C::m_direction));
        // Width and height of the text are computed on writing and passed over on reading, as they
        // follow from the contents.
        s.attrs.push_back(writtenNotRead<C>(42, DxfType::Real, [](const C& c) { return c.actualWidth(); }));
        s.attrs.push_back(writtenNotRead<C>(43, DxfType::Real, [](const C& c) { return c.actualHeight(); }));
        // A rotation instead of a direction (older writers).
        s.attrs.push_back(readNotWritten<C>(50, DxfType::Angle,
                                            [](C& c, const DxfGroup& g)
                                            {
                                                if (!isNumber(g))
                                                    return Acad::eInvalidInput;
                                                // The angle becomes a direction in the plane of the
                                                // normal held at this moment. With the normal along
                                                // Z, a quarter turn gives (0, 1, 0).
                                                AcGeVector3d x, y;
                                                zhost::ocsAxes(c.m_normal, x, y);
                                                c.m_direction =
                                                    x * std::cos(g.asReal()) + y * std::sin(g.asReal());
                                                return Acad::eOk;
                                            }));
        s.attrs.push_back(member(73, DxfType::Int, &C::m_lineSpacingStyle));
        s.attrs.push_back(member(44, DxfType::Real, &C::m_lineSpacingFactor));
        // inExtra appends to the contents, so they are emptied first; otherwise reading into an
        // object that has text would add to it.
        s.inBegin = [](AcDbObject* o, DxfForm) { static_cast<C*>(o)->m_contents.clear(); };
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            const std::wstring& t = static_cast<const C*>(o)->m_contents;
            // Long contents go in 250-character pieces: 3 groups, then the
            // last piece as 1.
            size_t pos = 0;
            // 600 characters go out as 250 and 250 under code 3 and 100 under code 1. Exactly 250
            // fit into the single group 1, and empty contents still write one, with an empty
            // string.
            while (t.size() - pos > 250)
            {
                out.push_back(DxfGroup::str(3, t.substr(pos, 250)));
                pos += 250;
            }
            out.push_back(DxfGroup::str(1, t.substr(pos)));
        };
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            // Pieces are joined in the order they arrive, with codes 3 and 1 treated alike.
            // Returning true marks the group as taken; other groups are declined with false.
            if ((g.code == 1 || g.code == 3) && g.isString())
            {
                static_cast<C*>(o)->m_contents += g.asString();
                return true;
            }
            return false;
        };
        return declare(std::move(s));
    }
};

namespace
{
// Defined ahead of kRegister, which stores their addresses, and kept for the life of the program.
const DxfClassDecl kTextDecl = ZhostTextDecls::text();
const DxfClassDecl kAttdefDecl = ZhostTextDecls::attdef();
const DxfClassDecl kAttribDecl = ZhostTextDecls::attrib();
const DxfClassDecl kMTextDecl = ZhostMTextDecl::mtext();
const Registrar kRegister[] = {{AcDbText::desc(), &kTextDecl},
                               {AcDbAttributeDefinition::desc(), &kAttdefDecl},
                               {AcDbAttribute::desc(), &kAttribDecl},
                               {AcDbMText::desc(), &kMTextDecl}};
} // namespace

// Adds the text style to the records the base class reports. An unset style is left out, even
// though DXF output shows it as Standard.
void AcDbText::zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const
{
    AcDbEntity::zhostUsedRecords(out);
    if (m_style.isSet())
        out.emplace_back(m_style.table(), m_style.name());
}

// Reports the multi-line text's style in the same way; styles named inside the contents by format
// codes are not looked at.
void AcDbMText::zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const
{
    AcDbEntity::zhostUsedRecords(out);
    if (m_style.isSet())
        out.emplace_back(m_style.table(), m_style.name());
}
