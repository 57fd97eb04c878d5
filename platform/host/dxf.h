// DXF group data and the per-class declaration of DXF attributes (the
// builders that declarations are written with are in dxfattr.h).
//
// Each database class declares its attributes once, as a table of sections
// (one per subclass marker, group 100) of attributes (group code, type,
// getter, setter). Entity data lists (acdbEntGet/acdbEntMod), the selection
// filter and the drawing-file reader and writer are all driven by these
// tables, so a class's DXF face is written down in one place.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/host/status.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class AcDbObject;

// Values as they travel in group lists. Points are one value (not three
// groups); object references are ids, whether they came from a file handle
// or an entity name.
using DxfValue = std::variant<std::monostate, int64_t, double, std::wstring, AcGePoint3d, AcDbObjectId>;

struct DxfGroup
{
    int code = 0;
    DxfValue value;
    bool flat = false; // a point written with x and y only

    DxfGroup() = default;
    DxfGroup(int c, DxfValue v, bool f = false) : code(c), value(std::move(v)), flat(f) {}
    static DxfGroup str(int c, std::wstring s) { return DxfGroup(c, DxfValue(std::move(s))); }
    static DxfGroup integer(int c, int64_t i) { return DxfGroup(c, DxfValue(i)); }
    static DxfGroup real(int c, double d) { return DxfGroup(c, DxfValue(d)); }
    static DxfGroup point(int c, const AcGePoint3d& p, bool f = false) { return DxfGroup(c, DxfValue(p), f); }
    static DxfGroup id(int c, AcDbObjectId i) { return DxfGroup(c, DxfValue(i)); }

    bool isString() const { return std::holds_alternative<std::wstring>(value); }
    bool isInt() const { return std::holds_alternative<int64_t>(value); }
    bool isReal() const { return std::holds_alternative<double>(value); }
    bool isPoint() const { return std::holds_alternative<AcGePoint3d>(value); }
    bool isId() const { return std::holds_alternative<AcDbObjectId>(value); }
    // Lenient readers: a number of the other kind converts; anything else
    // gives the fallback.
    int64_t asInt(int64_t fallback = 0) const;
    double asReal(double fallback = 0.0) const;
    std::wstring asString() const;
    AcGePoint3d asPoint() const;
    AcDbObjectId asId() const;
    bool operator==(const DxfGroup& o) const { return code == o.code && value == o.value; }
};

using DxfGroupList = std::vector<DxfGroup>;

// The value kind DXF gives a group code.
enum class DxfKind : uint8_t
{
    None,
    String,
    Real,
    Int16,
    Int32,
    Int64,
    Bool,
    Point,     // x code of a point; y and z follow at +10 and +20
    Handle,    // a handle written as hexadecimal text that is not a reference (5, 105, 1005)
    ObjectRef, // 330-369, 390-399, 480-481: references, ids in lists
    Binary,    // 310-319, 1004: hexadecimal text
    Ename,     // -1, -2: entity names in lists
};
// Asked for every group read or written, so answered by one load: the codes
// a group list may hold have a kind in the table, every other code has none.
struct DxfKindTable
{
    static constexpr int kLow = -10, kHigh = 1071;
    DxfKind kinds[kHigh - kLow + 1];
};
extern const DxfKindTable kDxfKinds;
inline DxfKind dxfKindOfCode(int code)
{
    // Unsigned, so that codes below the table wrap past its end.
    const unsigned i = static_cast<unsigned>(code) - static_cast<unsigned>(DxfKindTable::kLow);
    return i < std::size(kDxfKinds.kinds) ? kDxfKinds.kinds[i] : DxfKind::None;
}

// How an attribute's value is held and converted.
enum class DxfType
{
    Int,
    Real,
    Angle, // radians in objects and lists, degrees in files
    String,
    Point2d,
    Point3d,
    Id,
};

// Lists for acdbEntGet/acdbEntMod and filters, or the groups of a drawing file.
enum class DxfForm
{
    List,
    File,
};

struct DxfAttr
{
    int code = 0;
    DxfType type = DxfType::Int;
    std::function<DxfValue(const AcDbObject*)> get;
    // Null: the attribute is written but not read back (computed counts).
    // Given the group as read (its value in the attribute's own form), so
    // that a text is read where it lies rather than copied first.
    std::function<Acad::ErrorStatus(AcDbObject*, const DxfGroup&)> set;
    // Null: always written; otherwise written only when it answers true
    // (a colour that is ByLayer, an empty optional name).
    std::function<bool(const AcDbObject*)> present;
};

struct DxfSection
{
    const wchar_t* marker = nullptr; // subclass marker written as group 100; null for none
    std::vector<DxfAttr> attrs;
    // Repeated or structured data that a flat table cannot say (polyline
    // vertices, hatch loops): written after the attributes; a group that no
    // attribute claims is offered to inExtra before it is kept as unknown.
    std::function<void(const AcDbObject*, DxfGroupList&, DxfForm)> outExtra;
    std::function<bool(AcDbObject*, const DxfGroup&, DxfForm)> inExtra;
    // Called before the groups of this section are read (clearing what the
    // list replaces as a whole, such as a polyline's vertices).
    std::function<void(AcDbObject*, DxfForm)> inBegin;
};

struct DxfClassDecl
{
    std::vector<DxfSection> sections;
};

// The groups of an object's own data: for each class from the root down, its
// subclass marker, its attributes, its extra data and the unknown groups kept
// from reading, then the extended data. Object header groups (-1, 0, 5, 330,
// 102) are the caller's.
void dxfOutFields(const AcDbObject* obj, DxfGroupList& out, DxfForm form, bool withXdata = true);

// Takes the groups of dxfOutFields one at a time, for a caller that passes
// them on (the file writer) and so needs no list of them.
class DxfGroupSink
{
public:
    virtual void put(int code, const DxfValue& value, bool flat) = 0;
    virtual void putText(int code, std::wstring_view text) = 0; // a subclass marker

protected:
    ~DxfGroupSink() = default;
};
void dxfOutFields(const AcDbObject* obj, DxfGroupSink& out, DxfForm form, bool withXdata = true);

// Sets an object's data from groups. Groups before the first subclass marker
// or in files without markers go to the first attribute of the chain that
// claims the code, searching from the most derived class up. Unclaimed groups
// are kept (keepUnknown) and written back, or reported (eInvalidInput) when
// they are not kept. Extended data (1001 onwards) replaces the object's.
Acad::ErrorStatus dxfInFields(AcDbObject* obj, const DxfGroupList& in, DxfForm form, bool keepUnknown);
// The same for the groups [begin, end).
Acad::ErrorStatus dxfInFields(AcDbObject* obj, const DxfGroup* begin, const DxfGroup* end, DxfForm form,
                              bool keepUnknown);

// The classes from the root to cls that declare DXF attributes.
std::vector<const DxfClassDecl*> dxfDeclChain(const class AcRxClass* cls);
