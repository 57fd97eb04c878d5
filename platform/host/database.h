// The drawing database: the object table (handles, ids, ownership of the
// objects), the well-known tables and dictionaries, header variables, and
// the drawing file functions.
#pragma once

#include "platform/host/acarray.h"
#include "platform/host/dbobject.h"
#include "platform/host/geometry.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using AcDbObjectIdArray = AcArray<AcDbObjectId>;

class AcDbSymbolTable;
class AcDbLayerTable;
class AcDbLinetypeTable;
class AcDbTextStyleTable;
class AcDbBlockTable;
class AcDbRegAppTable;
class AcDbUCSTable;
class AcDbViewportTable;
class AcDbViewTable;
class AcDbDimStyleTable;
class AcDbIdMapping;
class AcDbDictionary;

class AcDbDatabase : public AcRxObject
{
    ACRX_DECLARE_MEMBERS(AcDbDatabase)
public:
    // With buildDefaultDrawing the database holds what a new drawing holds:
    // layer "0"; line types "ByBlock", "ByLayer", "Continuous"; text style
    // "Standard"; blocks "*Model_Space" and "*Paper_Space"; APPID "ACAD";
    // the named-object dictionary with its standard entries. Without it the
    // database is empty, ready to be read into.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~AcDbDatabase() override;
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    // ---- object table
    // Makes obj resident with a new handle (or the given one when it is
    // free): the object stays open for write, the caller closes it.
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* obj);
    Acad::ErrorStatus addAcDbObjectWithHandle(AcDbObjectId& id, AcDbObject* obj, AcDbHandle wanted);
    // The id of a handle; with createIfNotFound a reference to an object not
    // yet read is made (drawing files refer forward).
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle);
    AcDbHandle handseed() const { return m_nextHandle; }
    void setHandseed(AcDbHandle h)
    {
        if (m_nextHandle < h)
            m_nextHandle = h;
    }
    // Every id with an object, in handle order.
    std::vector<AcDbObjectId> allObjectIds() const;
    size_t objectCount() const;
    // Room for count more objects with handles up to top, for a reader that
    // knows them before it makes them: the tables are not copied as they
    // grow.
    void zhostExpectObjects(size_t count, AcDbHandle top);

    // ---- well-known objects
    AcDbObjectId layerTableId() const { return m_layerTable; }
    AcDbObjectId linetypeTableId() const { return m_linetypeTable; }
    AcDbObjectId textStyleTableId() const { return m_textStyleTable; }
    AcDbObjectId blockTableId() const { return m_blockTable; }
    AcDbObjectId regAppTableId() const { return m_regAppTable; }
    AcDbObjectId UCSTableId() const { return m_ucsTable; }
    AcDbObjectId viewportTableId() const { return m_viewportTable; }
    AcDbObjectId viewTableId() const { return m_viewTable; }
    AcDbObjectId dimStyleTableId() const { return m_dimStyleTable; }
    AcDbObjectId namedObjectsDictionaryId() const { return m_namedObjectsDict; }
    // The database's table and dictionary ids are set by whoever builds its
    // contents (the defaults or the file reader).
    void setWellKnownId(const wchar_t* which, AcDbObjectId id);

    Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbLinetypeTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbTextStyleTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbRegAppTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbUCSTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbViewportTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbViewTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getSymbolTable(AcDbDimStyleTable*& t, AcDb::OpenMode mode);
    Acad::ErrorStatus getLayerTable(AcDbLayerTable*& t, AcDb::OpenMode mode)
    {
        return getSymbolTable(t, mode);
    }
    Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& t, AcDb::OpenMode mode)
    {
        return getSymbolTable(t, mode);
    }
    Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& t, AcDb::OpenMode mode)
    {
        return getSymbolTable(t, mode);
    }
    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& t, AcDb::OpenMode mode)
    {
        return getSymbolTable(t, mode);
    }
    Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& t, AcDb::OpenMode mode)
    {
        return getSymbolTable(t, mode);
    }
    Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& d, AcDb::OpenMode mode);

    // ---- header variables
    AcDbObjectId clayer() const { return m_clayer; }
    Acad::ErrorStatus setClayer(AcDbObjectId layer);
    AcDbObjectId textstyle() const { return m_textstyle; }
    Acad::ErrorStatus setTextstyle(AcDbObjectId style);
    AcDbObjectId celtype() const { return m_celtype; }
    Acad::ErrorStatus setCeltype(AcDbObjectId linetype);
    AcDbObjectId byLayerLinetype() const { return m_ltByLayer; }
    AcDbObjectId byBlockLinetype() const { return m_ltByBlock; }
    AcDbObjectId continuousLinetype() const { return m_ltContinuous; }
    AcDbObjectId layerZero() const { return m_layerZero; }
    AcDbObjectId currentSpaceId() const { return m_currentSpace; }
    Acad::ErrorStatus setCurrentSpaceId(AcDbObjectId blockRecord);
    AcDbObjectId modelSpaceId() const { return m_modelSpace; }
    AcDbObjectId paperSpaceId() const { return m_paperSpace; }
    void setStandardIds(AcDbObjectId ltByLayer, AcDbObjectId ltByBlock, AcDbObjectId ltContinuous,
                        AcDbObjectId layerZero, AcDbObjectId modelSpace, AcDbObjectId paperSpace);

    AcGePoint3d insbase() const { return m_insbase; }
    Acad::ErrorStatus setInsbase(const AcGePoint3d& p)
    {
        m_insbase = p;
        return Acad::eOk;
    }
    AcGePoint3d extmin() const { return m_extmin; }
    AcGePoint3d extmax() const { return m_extmax; }
    void setExtmin(const AcGePoint3d& p) { m_extmin = p; }
    void setExtmax(const AcGePoint3d& p) { m_extmax = p; }
    // Recomputes extmin/extmax from the entities of model space (what ZOOM E does).
    Acad::ErrorStatus updateExt(bool bExact = false);
    double ltscale() const { return m_ltscale; }
    Acad::ErrorStatus setLtscale(double s);
    double textsize() const { return m_textsize; }
    void setTextsize(double s) { m_textsize = s; }

    // Header variables this stand-in does not interpret, kept from reading
    // a drawing and written back ("$ACADVER" and the others are written by
    // the writer itself).
    std::vector<std::pair<std::wstring, DxfGroupList>>& otherHeaderVars() { return m_headerVars; }
    // DXF CLASSES section entries and other raw file sections, kept verbatim.
    std::vector<DxfGroupList>& rawClasses() { return m_rawClasses; }

    // ---- files (drawing files are DXF text whatever their extension)
    // Reads a drawing into this database, replacing what it holds. A file
    // that cannot be read or parsed leaves the database as it was.
    Acad::ErrorStatus readDwgFile(const wchar_t* fileName, int shareMode = 0x40,
                                  bool allowCPConversion = false, const wchar_t* password = nullptr);
    // Writes the drawing; with bakAndRename an existing file is kept as
    // NAME.bak first.
    Acad::ErrorStatus saveAs(const wchar_t* fileName, bool bakAndRename = false,
                             int version = AcDb::kDHL_CURRENT, const void* security = nullptr);
    Acad::ErrorStatus getFilename(const wchar_t*& name) const
    {
        name = m_fileName.c_str();
        return Acad::eOk;
    }
    void setFilename(const std::wstring& name) { m_fileName = name; }
    // What the last readDwgFile said beside its status: the line where a
    // refused file stops being readable (0 when unknown), and for a file
    // that was read, one line for each cause of what it lost.
    size_t zhostReadFailLine() const { return m_readFailLine; }
    const std::vector<std::wstring>& zhostReadNotes() const { return m_readNotes; }

    // How many hard references each of the ids has: for a layer, the
    // entities on it in every block record and the current layer; for a
    // line type, the entities and layers using it. Erased objects do not
    // count. counts must hold ids.length() values.
    Acad::ErrorStatus countHardReferences(const AcDbObjectIdArray& ids, uint32_t* counts) const;

    // Loads line types from a .lin file (see linetypefile.h for the file,
    // the name rules and the results).
    Acad::ErrorStatus loadLineTypeFile(const wchar_t* ltName, const wchar_t* fileName);

    // Copies the model space of src into a new block named name of this
    // database; blockId is the new block. The other blocks of src come
    // along (a name this drawing uses already gets a "$n" suffix); layers,
    // line types, text styles and applications are merged by name, this
    // drawing's record winning. With preserveSourceDatabase src is left as it was. eDuplicateRecordName
    // when this drawing has the block already, eInvalidSymbolTableName for
    // a bad name, eSelfReference for src itself; these refusals add nothing.
    // An xref of src stays an xref (of the same file) here. Without
    // preserveSourceDatabase src is left empty, as the host leaves it: its
    // entities erased, its blocks other than the spaces gone.
    Acad::ErrorStatus insert(AcDbObjectId& blockId, const wchar_t* name, AcDbDatabase* src,
                             bool preserveSourceDatabase = true);

    // External references (xref.h): reads the drawings of the xref records
    // again; binds them, each record becoming a plain block that holds a
    // copy of its drawing's model space, its dependent records copied under
    // "X$0$name" (insertBind is taken as false). Ids that are no resolved
    // xref of this database are refused with eInvalidInput; the others are
    // still done. quiet: this host never asks.
    Acad::ErrorStatus reloadXrefs(const AcDbObjectIdArray& xrefBlockIds, bool quiet = false);
    Acad::ErrorStatus bindXrefs(const AcDbObjectIdArray& xrefBlockIds, bool insertBind = false,
                                bool quiet = false);

    // Writes entities of this database into a new database (outDb, the
    // caller's to delete) with every record they draw with: layers, line
    // types, text and dimension styles, nested and dimension blocks. base
    // becomes the new drawing's origin. eInvalidInput for an empty list,
    // eWrongDatabase for an id of another database, eWasErased for an
    // erased one, eIllegalEntityType for what is no entity; outDb stays null.
    Acad::ErrorStatus wblock(AcDbDatabase*& outDb, const AcDbObjectIdArray& ids, const AcGePoint3d& base);
    // Copies objects of this database under an owner in another: blocks
    // into its block table, entities into one of its block records, other
    // objects into one of its dictionaries (under their names here). The
    // records they use come along; a block of the same name is replaced
    // with kDrcReplace and kept otherwise. idMap gets every pair, the ids
    // asked for marked primary.
    Acad::ErrorStatus wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                         AcDbIdMapping& idMap, AcDb::DuplicateRecordCloning drc,
                                         bool deferXlation = false);
    // Copies the entities into the block owner (of this database): each
    // copy is appended to owner and the pair recorded in idMap. Ids that
    // are not entities of this database, or an owner that is no block,
    // give eWrongObjectType / eInvalidInput and copy nothing; a copy the
    // block refuses ends the call with that status, the pairs copied so far
    // staying recorded. deferXlation is taken as false.
    Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner, AcDbIdMapping& idMap,
                                       bool deferXlation = false);

    // Moves the contents of other into this database (other is left
    // empty); ids handed out for other's objects now name objects of this
    // database. Used to read into a temporary database and take it only
    // when the whole file parsed.
    void takeContentsOf(AcDbDatabase& other);
    bool noDocument() const { return m_noDocument; }

    // The change count kept by zhost::bumpDatabaseRevision (selindex.h).
    uint64_t zhostRevision() const { return m_revision; }
    void zhostSetRevision(uint64_t revision) const { m_revision = revision; }

private:
    AcDbStub* newStub(AcDbHandle h);
    // The table indexed by handle takes handles below n.
    void growHandleTable(size_t n);
    void destroyContents();

    AcDbStub* findStub(AcDbHandle h) const;

    // Every close of an object moves it on: kept here, not looked up.
    mutable uint64_t m_revision = 0;

    // Stubs in handle order once sorted (a stub made with a lower handle than
    // the last one leaves them to be sorted at the next walk); handles are
    // looked up in a table indexed by handle while they are dense, in a hash
    // map beyond it.
    mutable std::vector<AcDbStub*> m_stubs;
    mutable bool m_stubsSorted = true;
    std::vector<AcDbStub*> m_stubByHandle;
    std::unordered_map<uint64_t, AcDbStub*> m_sparseStubs;
    AcDbHandle m_nextHandle{1};
    bool m_noDocument = false;
    std::wstring m_fileName;
    size_t m_readFailLine = 0;
    std::vector<std::wstring> m_readNotes;

    AcDbObjectId m_layerTable, m_linetypeTable, m_textStyleTable, m_blockTable, m_regAppTable, m_ucsTable,
        m_viewportTable, m_viewTable, m_dimStyleTable, m_namedObjectsDict;
    AcDbObjectId m_clayer, m_textstyle, m_celtype, m_ltByLayer, m_ltByBlock, m_ltContinuous, m_layerZero,
        m_currentSpace, m_modelSpace, m_paperSpace;
    AcGePoint3d m_insbase{0, 0, 0};
    AcGePoint3d m_extmin{1e20, 1e20, 1e20};
    AcGePoint3d m_extmax{-1e20, -1e20, -1e20};
    double m_ltscale = 1.0;
    double m_textsize = 2.5;
    std::vector<std::pair<std::wstring, DxfGroupList>> m_headerVars;
    std::vector<DxfGroupList> m_rawClasses;
};

// Builds the contents of a new drawing into an empty database (used by the
// constructor with buildDefaultDrawing; defined with the symbol tables).
void zhostBuildDefaultDrawing(AcDbDatabase* db);
// Whether an application name is registered in the database's APPID table
// (defined with the symbol tables).
bool zhostRegAppExists(AcDbDatabase* db, const wchar_t* appName);

class AcDbHostApplicationServices
{
public:
    AcDbDatabase* workingDatabase() const;
    void setWorkingDatabase(AcDbDatabase* db);
};
AcDbHostApplicationServices* acdbHostApplicationServices();
