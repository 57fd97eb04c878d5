// The symbol tables of a drawing (layers, line types, text styles, blocks,
// registered applications, UCSs, viewports, views, dimension styles) and
// their records.
//
// Names are compared without regard to case. A table keeps its records in
// the order they were added; erased records stay in it (they can come back
// with erase(false)) and are skipped by look-ups and iterators unless asked
// for.
#pragma once

#include <unordered_set>

#include "platform/host/acarray.h"
#include "platform/host/dbobject.h"
#include "platform/host/geometry.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AcCmColor;
class AcDbDatabase;
class AcDbEntity;
class AcDbSymbolTable;
class AcDbSymbolTableIterator;
class AcDbBlockTableRecordIterator;
using AcDbObjectIdArray = AcArray<AcDbObjectId>;

namespace AcDb
{
// What became of an external reference's drawing.
enum XrefStatus
{
    kXrfNotAnXref = 0,
    kXrfResolved = 1,
    kXrfUnloaded = 2,
    kXrfUnreferenced = 3,
    kXrfFileNotFound = 4,
    kXrfUnresolved = 5,
};
} // namespace AcDb

namespace zhost
{
struct XrefState;
// The key a symbol name is compared by (upper case).
std::wstring foldName(const std::wstring& name);
// Whether a name is acceptable to setName: not empty, at most 255
// characters, none of <>/\":;?*|,= or the back quote, no control characters.
// allowLeadingStar admits a '*' in first position (block and viewport names:
// "*Model_Space", "*U", "*Active").
bool isValidSymbolName(const wchar_t* name, bool allowLeadingStar = false);
} // namespace zhost

// ---------------------------------------------------------------- records

class AcDbSymbolTableRecord : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord)
public:
    // The name, valid while the record is open.
    Acad::ErrorStatus getName(const wchar_t*& name) const;
    Acad::ErrorStatus getName(std::wstring& name) const;
    // A copy the caller frees with delete[].
    Acad::ErrorStatus getName(wchar_t*& name) const;
    const std::wstring& name() const { return m_name; }
    // Refuses invalid names (eInvalidSymbolTableName), for a record in a
    // table the name of another record of that table (eDuplicateRecordName),
    // and a new name for the records a drawing cannot do without (layer
    // "0", the line types "ByLayer", "ByBlock" and "Continuous", the spaces,
    // and a record of an external reference, "X|WALL": eIllegalReplacement);
    // the name is unchanged on failure.
    virtual Acad::ErrorStatus setName(const wchar_t* name);

    // Names from an external reference carry a '|' ("X|WALL").
    bool isDependent() const;
    bool isResolved() const { return (m_flags & 32) != 0; }

    // Group 70: the class's own flag bits and the common ones (16 dependent,
    // 32 resolved, 64 referenced).
    virtual int dxfFlags() const { return m_flags; }
    virtual void setDxfFlags(int flags) { m_flags = flags; }

    // For the table and the file reader: renames without the checks of
    // setName (names in files may use characters setName refuses), keeping
    // the owning table's index right. Refuses an empty name or one already
    // used in the table.
    Acad::ErrorStatus zhostRename(const std::wstring& name);
    void zhostSetNameRaw(const std::wstring& name) { m_name = name; }
    // Whether setName accepts a '*' in first position for this kind of record.
    virtual bool allowsLeadingStar() const { return false; }
    // Whether the record may go without a name (shape-file entries of the
    // text style table).
    virtual bool allowsEmptyName() const { return false; }
    // Whether the record's name is fixed once it is in a table.
    virtual bool hasFixedName() const { return false; }

protected:
    AcDbSymbolTable* owningTable() const;
    int m_flags = 0;

private:
    std::wstring m_name;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord
{
    ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord)
public:
    AcDbLayerTableRecord() = default;

    bool isOff() const { return m_off; }
    void setIsOff(bool off);
    bool isFrozen() const { return (m_flags & 1) != 0; }
    Acad::ErrorStatus setIsFrozen(bool frozen);
    bool isLocked() const { return (m_flags & 4) != 0; }
    void setIsLocked(bool locked);
    // Frozen in new viewports.
    bool VPDFLT() const { return (m_flags & 2) != 0; }
    void setVPDFLT(bool frozen);
    bool isPlottable() const { return m_plottable; }
    Acad::ErrorStatus setIsPlottable(bool plot);

    // The colour: an index 1-255 (ByLayer and ByBlock are not layer
    // colours) or a true colour.
    AcCmColor color() const;
    void setColor(const AcCmColor& color);
    int colorIndex() const { return m_colorIndex; }
    // Refuses an index outside 1-255 (eInvalidInput).
    Acad::ErrorStatus setColorIndex(int index);
    // 0xRRGGBB, or -1 when the colour is an index only.
    int trueColorRgb() const { return m_rgb; }

    // The line type; a record of the same database. A line type named in a
    // file before it was read is found when first asked for.
    AcDbObjectId linetypeObjectId() const;
    Acad::ErrorStatus setLinetypeObjectId(AcDbObjectId id);
    std::wstring linetypeName() const;
    AcDb::LineWeight lineWeight() const { return m_lineWeight; }
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight);

    // Kept as the extended data of "AcAecLayerStandard", as drawing files
    // carry it.
    std::wstring description() const;
    Acad::ErrorStatus setDescription(const wchar_t* text);

    int dxfFlags() const override { return m_flags; }
    void setDxfFlags(int flags) override { m_flags = flags; }
    // For the file reader: the line type by name, resolved on first use.
    void zhostSetLinetypeName(const std::wstring& name);
    // The plot style (group 390); new layers take the drawing's default.
    AcDbObjectId plotStyleNameId() const { return m_plotStyle; }
    void subSetDatabaseDefaults(AcDbDatabase* db) override;
    bool hasFixedName() const override;

private:
    friend struct ZhostLayerDecl;
    bool m_off = false;
    bool m_plottable = true;
    int m_colorIndex = 7;
    int m_rgb = -1;
    mutable AcDbObjectId m_linetype;
    mutable std::wstring m_pendingLinetype;
    AcDb::LineWeight m_lineWeight = AcDb::kLnWtByLwDefault;
    AcDbObjectId m_plotStyle;
};

class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord
{
    ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord)
public:
    AcDbLinetypeTableRecord() = default;

    // The description shown beside the name ("Solid line", "__ __ __").
    const std::wstring& comments() const { return m_comments; }
    Acad::ErrorStatus setComments(const wchar_t* text);

    double patternLength() const { return m_patternLength; }
    Acad::ErrorStatus setPatternLength(double length);
    bool isScaledToFit() const { return m_scaledToFit; }
    void setIsScaledToFit(bool scaled);

    // Dash elements: a length (positive dash, negative gap, 0 dot) with an
    // optional text or shape drawn at it.
    int numDashes() const { return static_cast<int>(m_dashes.size()); }
    Acad::ErrorStatus setNumDashes(int count);
    double dashLengthAt(int index) const;
    Acad::ErrorStatus setDashLengthAt(int index, double length);
    AcDbObjectId shapeStyleAt(int index) const;
    Acad::ErrorStatus setShapeStyleAt(int index, AcDbObjectId style);
    int shapeNumberAt(int index) const;
    Acad::ErrorStatus setShapeNumberAt(int index, int shapeNumber);
    AcGeVector2d shapeOffsetAt(int index) const;
    Acad::ErrorStatus setShapeOffsetAt(int index, const AcGeVector2d& offset);
    double shapeScaleAt(int index) const;
    Acad::ErrorStatus setShapeScaleAt(int index, double scale);
    double shapeRotationAt(int index) const; // radians
    Acad::ErrorStatus setShapeRotationAt(int index, double rotation);
    // Rotation measured from the UCS (absolute) rather than along the line.
    bool shapeIsUcsOrientedAt(int index) const;
    Acad::ErrorStatus setShapeIsUcsOrientedAt(int index, bool ucsOriented);
    // The text drawn at a dash; empty when none. Setting a text makes the
    // element a text element (a shape number is then ignored).
    std::wstring textAt(int index) const;
    Acad::ErrorStatus setTextAt(int index, const wchar_t* text);

    struct Dash
    {
        double length = 0.0;
        int flags = 0; // 1 absolute rotation, 2 text, 4 shape
        int shapeNumber = 0;
        AcDbObjectId style;
        double scale = 1.0;
        double rotation = 0.0;
        AcGeVector2d offset{0.0, 0.0};
        std::wstring text;
    };
    const std::vector<Dash>& dashes() const { return m_dashes; }
    std::vector<Dash>& zhostDashes() { return m_dashes; }
    bool hasFixedName() const override;

private:
    friend struct ZhostLinetypeDecl;
    const Dash* dash(int index) const;
    std::wstring m_comments;
    double m_patternLength = 0.0;
    bool m_scaledToFit = false;
    std::vector<Dash> m_dashes;
};

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord
{
    ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord)
public:
    AcDbTextStyleTableRecord() = default;

    bool isShapeFile() const { return (m_flags & 1) != 0; }
    void setIsShapeFile(bool shape);
    void setIsVertical(bool vertical);

    // Fixed text height; 0 means the height is asked for each text.
    double textSize() const { return m_textSize; }
    Acad::ErrorStatus setTextSize(double size);
    // Width factor.
    double xScale() const { return m_xScale; }
    Acad::ErrorStatus setXScale(double scale);
    Acad::ErrorStatus setObliquingAngle(double angle);
    // Generation flags: 2 backwards, 4 upside down.
    void setFlagBits(int flags);

    // Font files: the primary one (a shape font such as "txt.shx" or a
    // TrueType file) and the big font (empty for none).
    Acad::ErrorStatus fileName(const wchar_t*& name) const;
    const std::wstring& fileName() const { return m_fileName; }
    Acad::ErrorStatus setFileName(const wchar_t* name);
    const std::wstring& bigFontFileName() const { return m_bigFontFileName; }
    Acad::ErrorStatus setBigFontFileName(const wchar_t* name);

    // A TrueType face by name. Kept as the "ACAD" extended data (1000 face,
    // 1071 flags), as drawing files carry it; an empty face means none.
    Acad::ErrorStatus font(std::wstring& typeface, bool& bold, bool& italic, int& charset,
                           int& pitchAndFamily) const;
    Acad::ErrorStatus setFont(const wchar_t* typeface, bool bold, bool italic, int charset,
                              int pitchAndFamily);

    int dxfFlags() const override { return m_flags; }
    void setDxfFlags(int flags) override { m_flags = flags; }
    bool allowsEmptyName() const override { return isShapeFile(); }

private:
    friend struct ZhostTextStyleDecl;
    double m_textSize = 0.0;
    double m_xScale = 1.0;
    double m_oblique = 0.0;
    int m_genFlags = 0;
    double m_priorSize = 2.5;
    std::wstring m_fileName;
    std::wstring m_bigFontFileName;
};

class AcDbBlockTableRecord : public AcDbSymbolTableRecord
{
    ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord)
public:
    AcDbBlockTableRecord() = default;

    bool allowsLeadingStar() const override { return true; }
    bool hasFixedName() const override;

    AcGePoint3d origin() const { return m_origin; }
    Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
    const std::wstring& comments() const { return m_comments; }
    Acad::ErrorStatus setComments(const wchar_t* text);
    // The drawing file of an external reference.
    const std::wstring& pathName() const { return m_pathName; }
    Acad::ErrorStatus setPathName(const wchar_t* path);

    // "*Model_Space", "*Paper_Space..." and blocks with a layout.
    bool isLayout() const;
    AcDbObjectId getLayoutId() const { return m_layout; }
    Acad::ErrorStatus setLayoutId(AcDbObjectId layout);
    // Flagged so, or named with a '*' without being a space ("*U2", "*D7").
    bool isAnonymous() const;
    bool hasAttributeDefinitions() const;
    bool isFromExternalReference() const { return (m_blockFlags & 4) != 0; }
    Acad::ErrorStatus setIsFromExternalReference(bool xref);
    // The referenced drawing of a resolved external reference (null for
    // any other block); with includeUnresolved also one whose reading
    // failed part way.
    AcDbDatabase* xrefDatabase(bool includeUnresolved = false) const;
    AcDb::XrefStatus xrefStatus() const;
    // For the xref model (xref.cpp): the referenced drawing and what was
    // listed from it; the entities shown are those of its model space.
    zhost::XrefState* zhostXref() const { return m_xref.get(); }
    void zhostSetXref(std::shared_ptr<zhost::XrefState> state, const std::vector<AcDbObjectId>& shown);
    bool explodable() const { return m_explodable; }
    void setExplodable(bool explodable) { m_explodable = explodable; }
    // Insertion units (group 70 of the record).
    int blockInsertUnits() const { return m_units; }
    void setBlockInsertUnits(int units) { m_units = units; }

    // The flags of the block definition (group 70 of BLOCK): 1 anonymous,
    // 2 has attribute definitions, 4 external reference, 8 overlay, 16
    // dependent, 32 resolved.
    int blockFlags() const;
    void setBlockFlags(int flags) { m_blockFlags = flags; }

    // Adds an entity at the end of the block: it becomes resident in the
    // block's database, owned by the block, and stays open for write for
    // the caller to close. The block must be open for write.
    Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
    Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);

    // Walks the entities in the order they were appended.
    Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning = true,
                                  bool skipDeleted = true) const;

    // The block references (and minserts) that use this block, erased ones
    // left out. With directOnly false, references nested in other blocks'
    // definitions count through the references to those blocks.
    Acad::ErrorStatus getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly = true,
                                           bool forceValidity = false) const;

    void ownedObjects(std::vector<AcDbObjectId>& ids) const override;

    // For the file reader and writer: the entity ids in order (erased ones
    // included), and appending an entity already resident in the block's
    // database.
    const std::vector<AcDbObjectId>& zhostEntityIds() const { return m_entities; }
    Acad::ErrorStatus zhostAppendEntityId(AcDbObjectId id);
    // Room for n more, for a reader that knows how many may come.
    void zhostReserveEntities(size_t n) { m_entities.reserve(m_entities.size() + n); }
    // Takes an entity out of the block's list (it keeps its object).
    bool zhostRemoveEntityId(AcDbObjectId id);
    // Groups of the BLOCK and ENDBLK entries of a drawing file that the
    // reader keeps for the writer (their handles, layers, unknown groups).
    DxfGroupList& zhostBlockBeginGroups() { return m_beginGroups; }
    const DxfGroupList& zhostBlockBeginGroups() const { return m_beginGroups; }
    DxfGroupList& zhostBlockEndGroups() { return m_endGroups; }
    const DxfGroupList& zhostBlockEndGroups() const { return m_endGroups; }

private:
    friend struct ZhostBlockDecl;
    AcGePoint3d m_origin{0, 0, 0};
    std::wstring m_comments;
    std::wstring m_pathName;
    AcDbObjectId m_layout;
    int m_blockFlags = 0;
    int m_units = 0;
    bool m_explodable = true;
    bool m_unloaded = false;
    // Membership is not kept in a set: an entity that was never listed (see
    // AcDbObject::zhostMaybeListed) needs no search, and reading a drawing
    // appends only such entities.
    std::vector<AcDbObjectId> m_entities;
    std::shared_ptr<zhost::XrefState> m_xref;
    DxfGroupList m_beginGroups;
    DxfGroupList m_endGroups;
};

class AcDbRegAppTableRecord : public AcDbSymbolTableRecord
{
    ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord)
public:
    AcDbRegAppTableRecord() = default;
};

class AcDbUCSTableRecord : public AcDbSymbolTableRecord
{
    ACRX_DECLARE_MEMBERS(AcDbUCSTableRecord)
public:
    AcDbUCSTableRecord() = default;

private:
    friend struct ZhostUcsDecl;
    AcGePoint3d m_origin{0, 0, 0};
    AcGeVector3d m_xAxis{1, 0, 0};
    AcGeVector3d m_yAxis{0, 1, 0};
};

// Viewports, views and dimension styles keep their name and flags as
// members and the rest of their data as groups, which is what reading and
// writing drawings needs of them.
class AcDbViewportTableRecord : public AcDbSymbolTableRecord
{
    ACRX_DECLARE_MEMBERS(AcDbViewportTableRecord)
public:
    AcDbViewportTableRecord() = default;
    bool allowsLeadingStar() const override { return true; }

    void setCenterPoint(const AcGePoint2d& p);
    double height() const { return m_height; }
    void setHeight(double h);
    double width() const { return m_height * m_aspect; }

private:
    friend struct ZhostViewportDecl;
    AcGePoint2d m_lowerLeft{0, 0};
    AcGePoint2d m_upperRight{1, 1};
    AcGePoint2d m_center{0, 0};
    AcGePoint2d m_snapBase{0, 0};
    AcGePoint2d m_snapSpacing{10, 10};
    AcGePoint2d m_gridSpacing{10, 10};
    AcGePoint3d m_viewDirection{0, 0, 1};
    AcGePoint3d m_target{0, 0, 0};
    double m_height = 100.0;
    double m_aspect = 1.5;
    double m_lensLength = 50.0;
    double m_frontClip = 0.0;
    double m_backClip = 0.0;
    double m_snapRotation = 0.0;
    double m_twist = 0.0;
};

class AcDbViewTableRecord : public AcDbSymbolTableRecord
{
    ACRX_DECLARE_MEMBERS(AcDbViewTableRecord)
public:
    AcDbViewTableRecord() = default;
};

class AcDbDimStyleTableRecord : public AcDbSymbolTableRecord
{
    ACRX_DECLARE_MEMBERS(AcDbDimStyleTableRecord)
public:
    AcDbDimStyleTableRecord() = default;
};

// ---------------------------------------------------------------- tables

class AcDbSymbolTable : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(AcDbSymbolTable)
public:
    // The record of a name: a live one, or with getErasedRecord an erased
    // one when no live record has the name. eKeyNotFound when there is none.
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbObjectId& id, bool getErasedRecord = false) const;
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode,
                            bool openErasedRecord = false) const;
    bool has(const wchar_t* name) const;
    bool has(AcDbObjectId id) const;

    // Adds a new record at the end of the table: the table must be open for
    // write, the record of this table's kind, with a valid name that no
    // live record uses. The record becomes resident, open for write, for
    // the caller to close. Anonymous block names ("*U") are numbered.
    Acad::ErrorStatus add(AcDbSymbolTableRecord* rec);
    Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* rec);

    Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& it, bool atBeginning = true,
                                  bool skipDeleted = true) const;

    // The class of the records ("AcDbLayerTableRecord") and the name of the
    // table in drawing files ("LAYER").
    virtual AcRxClass* recordClass() const = 0;
    virtual const wchar_t* tableName() const = 0;
    std::wstring dxfTypeName() const override { return L"TABLE"; }

    // Records in table order, erased ones included.
    const std::vector<AcDbObjectId>& zhostRecordIds() const { return m_records; }
    int zhostLiveCount() const;
    // For the file reader: appends a record already resident in the
    // table's database (names as the file has them). eDuplicateRecordName
    // when a live record has the name already.
    Acad::ErrorStatus zhostAppendRecordId(AcDbObjectId id);
    // Kept up to date by the records when they are renamed.
    void zhostReindex(AcDbObjectId id, const std::wstring& oldName, const std::wstring& newName);
    // The live record of a name other than `except`, or null.
    AcDbObjectId zhostFind(const std::wstring& name, AcDbObjectId except = AcDbObjectId()) const;
    // For the xref model: lists a record of a referenced drawing under its
    // own ("X|WALL") name, its owner staying that drawing's table; and
    // takes such a record out of the list again.
    Acad::ErrorStatus zhostListDependent(AcDbObjectId id);
    void zhostUnlist(AcDbObjectId id);

private:
    AcDbObjectId findAny(const std::wstring& name, bool erasedToo) const;
    AcDbObjectId findInIndex(const std::wstring& name, AcDbObjectId except) const;
    std::vector<AcDbObjectId> m_records;
    std::unordered_multimap<std::wstring, AcDbObjectId> m_index;
    // The last names found, spelled as they were asked for: a drawing being
    // read asks for the same few names entity after entity, and folding and
    // hashing each of them costs more than the rest of the answer. An
    // answer stands while zhost::lookupEpoch() does.
    struct NameHit
    {
        std::wstring name;
        AcDbObjectId id;
        uint64_t epoch = 0;
    };
    mutable std::array<NameHit, 4> m_hits;
    mutable unsigned m_nextHit = 0;
};

template <class Rec, class Iter> class ZhostSymbolTableOf : public AcDbSymbolTable
{
public:
    using AcDbSymbolTable::getAt;
    using AcDbSymbolTable::newIterator;
    Acad::ErrorStatus getAt(const wchar_t* name, Rec*& rec, AcDb::OpenMode mode,
                            bool openErasedRecord = false) const
    {
        rec = nullptr;
        AcDbObjectId id;
        Acad::ErrorStatus es = getAt(name, id, openErasedRecord);
        if (es != Acad::eOk)
            return es;
        return acdbOpenObject(rec, id, mode, openErasedRecord);
    }
    Acad::ErrorStatus newIterator(Iter*& it, bool atBeginning = true, bool skipDeleted = true) const
    {
        it = new Iter(objectId());
        it->start(atBeginning, skipDeleted);
        return Acad::eOk;
    }
    AcRxClass* recordClass() const override { return Rec::desc(); }
};

// ---------------------------------------------------------------- iterators

class AcDbSymbolTableIterator
{
public:
    explicit AcDbSymbolTableIterator(AcDbObjectId table) : m_table(table) {}
    virtual ~AcDbSymbolTableIterator() = default;

    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
    Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode = AcDb::kForRead,
                                bool openErasedRecord = false) const;
    // Moves to a record of the table (eKeyNotFound when it is not one).
    Acad::ErrorStatus seek(AcDbObjectId id);

protected:
    const std::vector<AcDbObjectId>* records() const;
    bool skippable(int pos) const;
    AcDbObjectId m_table;
    int m_pos = 0;
};

template <class Rec> class ZhostSymbolTableIteratorOf : public AcDbSymbolTableIterator
{
public:
    using AcDbSymbolTableIterator::AcDbSymbolTableIterator;
    using AcDbSymbolTableIterator::getRecord;
    Acad::ErrorStatus getRecord(Rec*& rec, AcDb::OpenMode mode = AcDb::kForRead,
                                bool openErasedRecord = false) const
    {
        rec = nullptr;
        AcDbObjectId id;
        Acad::ErrorStatus es = getRecordId(id);
        if (es != Acad::eOk)
            return es;
        return acdbOpenObject(rec, id, mode, openErasedRecord);
    }
};

#define ZHOST_SYMBOL_TABLE(TABLE, REC, ITER, DXFTABLE)                                                       \
    class ITER : public ZhostSymbolTableIteratorOf<REC>                                                      \
    {                                                                                                        \
    public:                                                                                                  \
        using ZhostSymbolTableIteratorOf<REC>::ZhostSymbolTableIteratorOf;                                   \
    };                                                                                                       \
    class TABLE : public ZhostSymbolTableOf<REC, ITER>                                                       \
    {                                                                                                        \
        ACRX_DECLARE_MEMBERS(TABLE)                                                                          \
    public:                                                                                                  \
        TABLE() = default;                                                                                   \
        const wchar_t* tableName() const override { return DXFTABLE; }                                       \
    };

ZHOST_SYMBOL_TABLE(AcDbLayerTable, AcDbLayerTableRecord, AcDbLayerTableIterator, L"LAYER")
ZHOST_SYMBOL_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord, AcDbLinetypeTableIterator, L"LTYPE")
ZHOST_SYMBOL_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord, AcDbTextStyleTableIterator, L"STYLE")
ZHOST_SYMBOL_TABLE(AcDbBlockTable, AcDbBlockTableRecord, AcDbBlockTableIterator, L"BLOCK_RECORD")
ZHOST_SYMBOL_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord, AcDbRegAppTableIterator, L"APPID")
ZHOST_SYMBOL_TABLE(AcDbUCSTable, AcDbUCSTableRecord, AcDbUCSTableIterator, L"UCS")
ZHOST_SYMBOL_TABLE(AcDbViewportTable, AcDbViewportTableRecord, AcDbViewportTableIterator, L"VPORT")
ZHOST_SYMBOL_TABLE(AcDbViewTable, AcDbViewTableRecord, AcDbViewTableIterator, L"VIEW")
ZHOST_SYMBOL_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord, AcDbDimStyleTableIterator, L"DIMSTYLE")

#undef ZHOST_SYMBOL_TABLE

// Walks the entities of a block in order.
class AcDbBlockTableRecordIterator
{
public:
    explicit AcDbBlockTableRecordIterator(AcDbObjectId block) : m_block(block) {}
    ~AcDbBlockTableRecordIterator() = default;

    void start(bool atBeginning = true, bool skipDeleted = true);
    bool done() const;
    void step(bool forward = true, bool skipDeleted = true);
    Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
    Acad::ErrorStatus getEntity(AcDbEntity*& ent, AcDb::OpenMode mode = AcDb::kForRead,
                                bool openErasedEntity = false) const;

private:
    const std::vector<AcDbObjectId>* entities() const;
    bool skippable(int pos) const;
    AcDbObjectId m_block;
    int m_pos = 0;
};

// Registers an application name in the working database: RTNORM when it is
// added, RTERROR when it is already there or the name is refused.
int acdbRegApp(const wchar_t* appName);
// The same for a given database.
Acad::ErrorStatus zhostRegApp(AcDbDatabase* db, const wchar_t* appName);
