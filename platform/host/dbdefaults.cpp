// The contents of a new drawing, and the working database of the session.
#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/layout.h"
#include "platform/host/symtab.h"

#include <vector>

namespace
{
// Everything made here stays open for write until the drawing is complete;
// the list closes it all at the end.
class Builder
{
public:
    // Only the pointer is kept. The Builder must not outlive db, and it never deletes it.
    explicit Builder(AcDbDatabase* db) : m_db(db) {}
    // Closes in creation order. Pointers handed out by the methods below are good for writing only
    // until the Builder goes out of scope.
    ~Builder()
    {
        for (AcDbObject* o : m_open)
            o->close();
    }

    // For objects that no table or dictionary takes in: the database itself makes them resident
    // and writes the new id to id.
    template <class T> T* object(AcDbObjectId& id)
    {
        T* o = new T();
        m_db->addAcDbObject(id, o);
        m_open.push_back(o);
        return o;
    }

    // Registers the table under which, the key setWellKnownId uses to fill the matching id member.
    template <class Table> Table* table(const wchar_t* which)
    {
        AcDbObjectId id;
        Table* t = object<Table>(id);
        m_db->setWellKnownId(which, id);
        return t;
    }

    // The name is set before add, so the table receives a record that can already be found by
    // name.
    template <class Rec> Rec* record(AcDbSymbolTable* table, const wchar_t* name, AcDbObjectId& id)
    {
        Rec* r = new Rec();
        r->zhostSetNameRaw(name);
        table->add(id, r);
        m_open.push_back(r);
        return r;
    }

    // Here setAt files the object in dict and gives back its id, so addAcDbObject is not called
    // for it as well.
    template <class T> T* entry(AcDbDictionary* dict, const wchar_t* name, AcDbObjectId& id)
    {
        T* o = new T();
        dict->setAt(name, o, id);
        m_open.push_back(o);
        return o;
    }

private:
    AcDbDatabase* m_db;
    std::vector<AcDbObject*> m_open;
};
} // namespace

// Builds in dependency order: whatever is referred to by id is made before the object that refers
// to it. The header ids are set last, while all the objects are still open, and the Builder closes
// them on return.
void zhostBuildDefaultDrawing(AcDbDatabase* db)
{
    if (!db)
        return;
    Builder b(db);

    AcDbObjectId nodId;
    AcDbDictionary* nod = b.object<AcDbDictionary>(nodId);
    db->setWellKnownId(L"NOD", nodId);

    // The plot style name dictionary comes before the layers, which take
    // its default.
    AcDbObjectId id;
    // The variable id is scratch space: later calls overwrite it wherever the new object's id is
    // not needed again.
    auto* plotStyles = b.entry<AcDbDictionaryWithDefault>(nod, L"ACAD_PLOTSTYLENAME", id);
    AcDbObjectId normalId;
    b.entry<AcDbPlaceHolder>(plotStyles, L"Normal", normalId);
    plotStyles->setDefaultId(normalId);

    auto* vports = b.table<AcDbViewportTable>(L"VPORT");
    auto* ltypes = b.table<AcDbLinetypeTable>(L"LTYPE");
    auto* layers = b.table<AcDbLayerTable>(L"LAYER");
    auto* styles = b.table<AcDbTextStyleTable>(L"STYLE");
    b.table<AcDbViewTable>(L"VIEW");
    b.table<AcDbUCSTable>(L"UCS");
    auto* apps = b.table<AcDbRegAppTable>(L"APPID");
    auto* dimstyles = b.table<AcDbDimStyleTable>(L"DIMSTYLE");
    auto* blocks = b.table<AcDbBlockTable>(L"BLOCK_RECORD");

    auto* active = b.record<AcDbViewportTableRecord>(vports, L"*Active", id);
    // The centre's y is half the height, so the view runs from 148.5 - 148.5 = 0 up to 297.
    active->setCenterPoint(AcGePoint2d(210.0, 148.5));
    active->setHeight(297.0);

    AcDbObjectId byBlock, byLayer, continuous;
    b.record<AcDbLinetypeTableRecord>(ltypes, L"ByBlock", byBlock);
    b.record<AcDbLinetypeTableRecord>(ltypes, L"ByLayer", byLayer);
    b.record<AcDbLinetypeTableRecord>(ltypes, L"Continuous", continuous)->setComments(L"Solid line");

    AcDbObjectId layerZero;
    auto* zero = b.record<AcDbLayerTableRecord>(layers, L"0", layerZero);
    zero->setColorIndex(7);
    // Needs the id of Continuous, which is why the line types are filled before the layers.
    zero->setLinetypeObjectId(continuous);

    AcDbObjectId standardStyle;
    auto* standard = b.record<AcDbTextStyleTableRecord>(styles, L"Standard", standardStyle);
    standard->setFileName(L"txt.shx");

    b.record<AcDbRegAppTableRecord>(apps, L"ACAD", id);
    b.record<AcDbDimStyleTableRecord>(dimstyles, L"Standard", id);

    AcDbObjectId modelSpace, paperSpace;
    auto* ms = b.record<AcDbBlockTableRecord>(blocks, L"*Model_Space", modelSpace);
    auto* ps = b.record<AcDbBlockTableRecord>(blocks, L"*Paper_Space", paperSpace);

    b.entry<AcDbDictionary>(nod, L"ACAD_GROUP", id);
    AcDbObjectId layoutsId;
    auto* layouts = b.entry<AcDbDictionary>(nod, L"ACAD_LAYOUT", layoutsId);
    b.entry<AcDbDictionary>(nod, L"ACAD_MLINESTYLE", id);
    b.entry<AcDbDictionary>(nod, L"ACAD_PLOTSETTINGS", id);
    b.entry<AcDbDictionary>(nod, L"ACAD_SCALELIST", id);

    AcDbObjectId modelLayout, paperLayout;
    // Layout and block record refer to each other by id. The block records exist by now, so each
    // layout can be given its block and the link back set straight after.
    auto* model = b.entry<AcDbLayout>(layouts, L"Model", modelLayout);
    model->setLayoutName(L"Model");
    model->setTabOrder(0);
    model->setBlockTableRecordId(modelSpace);
    ms->setLayoutId(modelLayout);
    auto* layout1 = b.entry<AcDbLayout>(layouts, L"Layout1", paperLayout);
    layout1->setLayoutName(L"Layout1");
    layout1->setTabOrder(1);
    layout1->setBlockTableRecordId(paperSpace);
    ps->setLayoutId(paperLayout);

    // All six arguments have the same type, so a swap would compile unnoticed. ByLayer comes first
    // here, although ByBlock was created first.
    db->setStandardIds(byLayer, byBlock, continuous, layerZero, modelSpace, paperSpace);
    db->setClayer(layerZero);
    db->setCeltype(byLayer);
    db->setTextstyle(standardStyle);
}

// ---------------------------------------------------------------- session

namespace
{
// Not owned: nothing here deletes the database it points to.
AcDbDatabase* g_working = nullptr;
// Made on first use when nobody has set a working database; kept for the
// life of the process.
AcDbDatabase* g_fallback = nullptr;
} // namespace

// Never returns null. The fallback is a complete default drawing, and later calls return that same
// one until a working database is set.
AcDbDatabase* AcDbHostApplicationServices::workingDatabase() const
{
    if (g_working)
        return g_working;
    if (!g_fallback)
        g_fallback = new AcDbDatabase(true, false);
    return g_fallback;
}

// Null is allowed and sends workingDatabase back to the fallback. The previous database is neither
// closed nor deleted.
void AcDbHostApplicationServices::setWorkingDatabase(AcDbDatabase* db)
{
    g_working = db;
}

// One shared object, built on the first call, which callers must not delete. It holds no data of
// its own, as the session state is in the two pointers above.
AcDbHostApplicationServices* acdbHostApplicationServices()
{
    static AcDbHostApplicationServices services;
    return &services;
}
