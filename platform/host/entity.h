// The entity: the common properties every drawable object carries (layer,
// colour, line type, line-type scale, line weight, visibility) and the
// operations every entity answers (extents, transformation, explosion,
// intersection).
#pragma once

#include "platform/host/acarray.h"
#include "platform/host/color.h"
#include "platform/host/dbobject.h"
#include "platform/host/extents.h"
#include "platform/host/geometry.h"
#include "platform/host/gi.h"

#include <string>

class AcDbDatabase;
using AcDbObjectIdArray = AcArray<AcDbObjectId>;

namespace zhost
{
// A reference from an entity to a symbol table record (its layer, line
// type, text style, block). It holds the record's id, or, until that can be
// found, the name it was given: an entity read from a file or built outside
// a database names its records before the database is known. The name is
// looked up in the entity's database on first use.
class SymbolRef
{
public:
    enum Table : uint8_t
    {
        kLayer,
        kLinetype,
        kTextStyle,
        kBlock,
        kDimStyle,
    };
    explicit SymbolRef(Table table) : m_word(table) {}
    SymbolRef(const SymbolRef& other) : m_word(other.table()) { *this = other; }
    SymbolRef& operator=(const SymbolRef& other);
    ~SymbolRef()
    {
        if (pending())
            dropName();
    }

    bool isSet() const { return m_word > kTagMask; }
    // The record id, resolving a pending name in db (null when it names no
    // live record there).
    AcDbObjectId id(const AcDbDatabase* db) const;
    // The record's present name, or the pending one.
    std::wstring name() const;
    // The same without a copy, valid until the record is renamed or the
    // reference changes; null when there is none.
    const std::wstring* namePtr() const;
    void setId(AcDbObjectId id);
    void setName(const std::wstring& name);
    // The record of that name in db at once, or the name kept pending when
    // db (or a null db) has none yet.
    void setName(const std::wstring& name, const AcDbDatabase* db);
    void clear() { setId(AcDbObjectId()); }
    const std::wstring& pendingName() const;
    Table table() const { return pending() ? pendingName_()->table : static_cast<Table>(m_word & kTagMask); }

private:
    // One word, as an entity holds two of these and a drawing hundreds of
    // thousands of entities, nearly all with their records resolved: the
    // record's stub with the table in the low bits (stubs are 8-aligned), or,
    // tagged kPending, a name still to be looked up, which carries the table.
    struct Pending
    {
        std::wstring name;
        Table table;
    };
    static constexpr uintptr_t kTagMask = 7;
    static constexpr uintptr_t kPending = 7;
    bool pending() const { return (m_word & kTagMask) == kPending; }
    Pending* pendingName_() const { return reinterpret_cast<Pending*>(m_word & ~kTagMask); }
    void dropName() const;
    mutable uintptr_t m_word;
};

// The table id of a kind of record in a database.
AcDbObjectId symbolTableId(const AcDbDatabase* db, SymbolRef::Table table);
// The live record of a name in a table of db, found without opening
// anything; null when there is none.
AcDbObjectId findSymbol(const AcDbDatabase* db, SymbolRef::Table table, const std::wstring& name);
// The name of a symbol table record, read without opening it; empty for
// an id that names no record.
std::wstring symbolName(AcDbObjectId record);
// The object behind an id without opening it (null when there is none).
// For reads the stand-in makes on its own behalf, where an open could
// clash with the caller's.
AcDbObject* peekObject(AcDbObjectId id);
} // namespace zhost

class AcDbEntity : public AcDbObject, public AcGiDrawable
{
    ACRX_DECLARE_MEMBERS(AcDbEntity)
public:
    AcDbEntity() = default;

    // The block record that owns the entity (null outside a database).
    AcDbObjectId blockId() const;

    // ---- layer
    // The layer name; empty when no layer has been set.
    std::wstring layer() const;
    AcDbObjectId layerId() const;
    // A name is looked up in the entity's database, or in the working
    // database for an entity outside one: eKeyNotFound when that has no
    // such layer. An id must name a layer record (eWrongObjectType).
    Acad::ErrorStatus setLayer(const wchar_t* name, bool doSubents = true, bool allowHiddenLayer = false);
    Acad::ErrorStatus setLayer(AcDbObjectId id, bool doSubents = true, bool allowHiddenLayer = false);

    // ---- colour
    // 0 ByBlock, 1-255, 256 ByLayer (a true colour answers its nearest index).
    int colorIndex() const { return m_color.colorIndex(); }
    // Refuses an index outside 0-256 (eOutOfRange).
    Acad::ErrorStatus setColorIndex(int index, bool doSubents = true);
    AcCmColor color() const { return m_color; }
    Acad::ErrorStatus setColor(const AcCmColor& color, bool doSubents = true);

    // ---- line type
    // "ByLayer", "ByBlock" or a line type's name; "ByLayer" when none was set.
    std::wstring linetype() const;
    AcDbObjectId linetypeId() const;
    Acad::ErrorStatus setLinetype(const wchar_t* name, bool doSubents = true);
    Acad::ErrorStatus setLinetype(AcDbObjectId id, bool doSubents = true);
    double linetypeScale() const { return m_ltscale; }
    // Refuses scales that are not positive (eInvalidInput).
    Acad::ErrorStatus setLinetypeScale(double scale, bool doSubents = true);

    AcDb::LineWeight lineWeight() const { return static_cast<AcDb::LineWeight>(m_lineWeight); }
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight, bool doSubents = true);

    AcDb::Visibility visibility() const { return m_visible ? AcDb::kVisible : AcDb::kInvisible; }
    Acad::ErrorStatus setVisibility(AcDb::Visibility v, bool doSubents = true);

    // Copies layer, colour, line type, line-type scale, line weight and
    // visibility. The source's records are taken by name when the two
    // entities belong to different databases.
    Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true);
    // The current layer, line type, colour and scale of a database (the
    // entity's own, else the working one).
    void setDatabaseDefaults(AcDbDatabase* db);

    // ---- geometry
    // eInvalidExtents (30) for entities without finite extents.
    virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const;
    Acad::ErrorStatus geometricExtents(AcDbExtents& extents) const { return getGeomExtents(extents); }
    // eNotApplicable for entities that cannot be moved;
    // eCannotScaleNonUniformly when the matrix would turn the entity into
    // one of another kind (a circle into an ellipse).
    virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform);
    // A new entity outside any database; where transformBy refuses a
    // non-uniform scaling the copy is of the kind that can take it (an
    // ellipse for a circle or an arc).
    virtual Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const;
    // Appends the simpler entities this one is made of, outside any
    // database, for the caller to delete. eNotApplicable (nothing appended)
    // for entities that are already simple; eCannotExplodeEntity (600) for
    // those that refuse.
    virtual Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const;
    // The points where this entity meets another, on both as they are or
    // extended as asked (lines and rays become infinite, arcs full circles,
    // polylines extend their end segments). Points already in the array
    // stay; new ones are appended.
    virtual Acad::ErrorStatus intersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                            AcGePoint3dArray& points, int64_t thisGsMarker = 0,
                                            int64_t otherGsMarker = 0) const;

    // The display is not simulated; recorded changes need no action here.
    void recordGraphicsModified(bool = true) {}

    // ---- drawing (gi.h): the host's kinds draw their geometry; a class of
    // its own draws what it likes. A false result asks for the viewport
    // drawing as well.
    int subWorldDraw(AcGiWorldDraw* wd) override;
    void subViewportDraw(AcGiViewportDraw* vd) override;

    // ---- the database object protocol
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    void subSetDatabaseDefaults(AcDbDatabase* db) override;
    // A write open of an entity on a locked layer is refused (eOnLockedLayer).
    Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override;

    // For the file reader and the entity data lists: record references kept
    // by name until the database can resolve them (names from a file may
    // name records the file defines later, or none).
    void zhostSetLayerName(const std::wstring& name) { m_layer.setName(name); }
    void zhostSetLinetypeName(const std::wstring& name) { m_linetype.setName(name); }
    const zhost::SymbolRef& zhostLayerRef() const { return m_layer; }
    const zhost::SymbolRef& zhostLinetypeRef() const { return m_linetype; }
    // Whether the entity lies in the paper space block (group 67).
    bool zhostInPaperSpace() const;
    // The names of the records the entity draws with (its layer and line
    // type; a text's style, a reference's block ...), for write-blocking it
    // into another drawing.
    virtual void zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const;

protected:
    // Copies the common properties (used by copyFrom and clones).
    void copyEntityProperties(const AcDbEntity& other);
    // Brings a copy's or a piece's records into db's terms: by id when the
    // source is of the same database, else by name.
    static void takeRef(zhost::SymbolRef& to, const zhost::SymbolRef& from, const AcDbDatabase* fromDb);

private:
    friend struct ZhostEntityDecl;
    zhost::SymbolRef m_layer{zhost::SymbolRef::kLayer};
    zhost::SymbolRef m_linetype{zhost::SymbolRef::kLinetype};
    AcCmColor m_color;
    // Packed beside the colour: one entity is 8 bytes smaller, and the weights run from -3 to 211.
    int16_t m_lineWeight = AcDb::kLnWtByLayer;
    bool m_visible = true;
    double m_ltscale = 1.0;
};

// Walks a list of objects: the attributes of a block reference, the
// vertices of an old-style polyline. objectId() names the object; entity()
// gives it without opening it (open it by id to read or change it), or the
// entity itself for a list of entities held outside a database.
class AcDbObjectIterator
{
public:
    AcDbObjectIterator() = default;
    explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids) : m_ids(std::move(ids)) {}
    explicit AcDbObjectIterator(std::vector<AcDbEntity*> ents) : m_ents(std::move(ents)) {}

    void start(bool atEnd = false);
    bool done() const;
    void step(bool backwards = false, bool skipErasedObjects = true);
    AcDbObjectId objectId() const;
    AcDbEntity* entity() const;

private:
    int count() const
    {
        return m_ids.empty() ? static_cast<int>(m_ents.size()) : static_cast<int>(m_ids.size());
    }
    bool erasedAt(int i) const;
    std::vector<AcDbObjectId> m_ids;
    std::vector<AcDbEntity*> m_ents;
    int m_pos = 0;
};
