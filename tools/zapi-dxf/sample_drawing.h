// The project's sample drawing, built in code: a small floor plan with
// layers with Chinese names, walls, a door block with attributes, texts, a
// hatch, a dimension, extended data and an extended record. Used by
// zapi-sample and by the tests of the drawing files.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/win/codepage.h"

#include <cmath>

namespace zapisample
{
// Fills a database in dependency order: build first adds the linetype, layers, text style and
// application name, then the entities that refer to them. The small helpers open a table or block,
// add one object, close both and hand back an id, so that build passes ids around and not open
// pointers. A null id stands for a table or block that could not be opened. Entities enter their
// block through append, whether that block is model space, the door or the dimension's own block.
constexpr double kPi = 3.14159265358979323846;

inline AcDbObjectId addLayer(AcDbDatabase& db, const wchar_t* name, int color,
                             AcDbObjectId linetype = AcDbObjectId())
{
    AcDbLayerTable* layers = nullptr;
    AcDbObjectId id;
    if (db.getLayerTable(layers, AcDb::kForWrite) != Acad::eOk)
        return id;
    auto* rec = new AcDbLayerTableRecord();
    rec->setName(name);
    rec->setColorIndex(color);
    if (!linetype.isNull())
        rec->setLinetypeObjectId(linetype);
    // Once add succeeds the record belongs to the table and is only closed; a refused record still
    // belongs to this function and is deleted. addDashed, addStyle and newBlock keep the same
    // rule.
    if (layers->add(id, rec) == Acad::eOk)
        rec->close();
    else
        delete rec;
    layers->close();
    return id;
}

inline AcDbObjectId addDashed(AcDbDatabase& db)
{
    AcDbLinetypeTable* lts = nullptr;
    AcDbObjectId id;
    if (db.getLinetypeTable(lts, AcDb::kForWrite) != Acad::eOk)
        return id;
    auto* lt = new AcDbLinetypeTableRecord();
    lt->setName(L"DASHED");
    lt->setComments(L"__ __ __ __");
    lt->setNumDashes(2);
    // A positive length is a stroke and a negative one a gap. The pattern length below is the sum
    // of their sizes, 12.7 + 6.35 = 19.05, and has to change along with them.
    lt->setDashLengthAt(0, 12.7);
    lt->setDashLengthAt(1, -6.35);
    lt->setPatternLength(19.05);
    if (lts->add(id, lt) == Acad::eOk)
        lt->close();
    else
        delete lt;
    lts->close();
    return id;
}

inline AcDbObjectId addStyle(AcDbDatabase& db)
{
    AcDbTextStyleTable* styles = nullptr;
    AcDbObjectId id;
    if (db.getTextStyleTable(styles, AcDb::kForWrite) != Acad::eOk)
        return id;
    auto* st = new AcDbTextStyleTableRecord();
    st->setName(L"汉字");
    st->setFileName(L"tssdeng.shx");
    st->setBigFontFileName(L"hztxt.shx");
    st->setXScale(0.7);
    if (styles->add(id, st) == Acad::eOk)
        st->close();
    else
        delete st;
    styles->close();
    return id;
}

// Appends to a block, puts the entity on a layer of the drawing and closes
// it; the id comes back.
inline AcDbObjectId append(AcDbObjectId block, AcDbEntity* ent, const wchar_t* layer)
{
    AcDbBlockTableRecord* btr = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(btr, block, AcDb::kForWrite) != Acad::eOk)
    {
        // The entity is taken over whatever happens: it is appended and closed, or deleted here or
        // below. Callers can pass a fresh object without a check, but must not use the pointer
        // afterwards.
        delete ent;
        return id;
    }
    if (btr->appendAcDbEntity(id, ent) == Acad::eOk)
    {
        // Set after the append, when the entity belongs to the drawing in which the layer's name
        // is to be found.
        if (layer)
            ent->setLayer(layer);
        ent->close();
    }
    else
        delete ent;
    btr->close();
    return id;
}

inline AcDbObjectId newBlock(AcDbDatabase& db, const wchar_t* name,
                             const AcGePoint3d& origin = AcGePoint3d(0, 0, 0))
{
    AcDbBlockTable* bt = nullptr;
    AcDbObjectId id;
    if (db.getBlockTable(bt, AcDb::kForWrite) != Acad::eOk)
        return id;
    auto* btr = new AcDbBlockTableRecord();
    btr->setName(name);
    btr->setOrigin(origin);
    if (bt->add(id, btr) == Acad::eOk)
        btr->close();
    else
        delete btr;
    bt->close();
    return id;
}

// The door: a leaf, its swing and two attribute definitions.
inline AcDbObjectId doorBlock(AcDbDatabase& db, AcDbObjectId style)
{
    AcDbObjectId door = newBlock(db, L"门");
    // Block contents on layer "0" take on the layer of the reference that shows them, so the leaf
    // and the swing follow 门窗, the layer insertDoor gives the reference.
    append(door, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 900, 0)), L"0");
    append(door, new AcDbArc(AcGePoint3d(0, 0, 0), 900, 0, kPi / 2), L"0");
    auto* number = new AcDbAttributeDefinition(AcGePoint3d(100, 300, 0), L"M1", L"编号", L"门编号", style);
    number->setHeight(250);
    append(door, number, L"0");
    auto* width = new AcDbAttributeDefinition(AcGePoint3d(100, 0, 0), L"900", L"宽度", L"门宽", style);
    width->setHeight(200);
    width->setInvisible(true);
    append(door, width, L"0");
    return door;
}

inline void insertDoor(AcDbDatabase& db, AcDbObjectId door, const AcGePoint3d& at, double rotation,
                       const wchar_t* number)
{
    auto* ref = new AcDbBlockReference(at, door);
    ref->setRotation(rotation);
    // append closes the reference, so it is opened again by its id below to receive the
    // attributes.
    AcDbObjectId refId = append(db.modelSpaceId(), ref, L"门窗");
    AcDbBlockReference* open = nullptr;
    if (acdbOpenObject(open, refId, AcDb::kForWrite) != Acad::eOk)
        return;
    AcDbBlockTableRecord* def = nullptr;
    if (acdbOpenObject(def, door, AcDb::kForRead) == Acad::eOk)
    {
        AcDbBlockTableRecordIterator* it = nullptr;
        def->newIterator(it);
        for (; it && !it->done(); it->step())
        {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent) != Acad::eOk)
                continue;
            if (auto* ad = AcDbAttributeDefinition::cast(ent))
            {
                auto* attr = new AcDbAttribute();
                // The transform carries the reference's position and rotation, so both must be set
                // by now. For the door at (6000, 1000) turned by 90 degrees, the definition point
                // (100, 300) lands at (5700, 1100).
                attr->setAttributeFromBlock(ad, open->blockTransform());
                // The tag must be spelled as in doorBlock. The attribute with the other tag stays
                // as setAttributeFromBlock left it.
                if (ad->tag() == L"编号")
                    attr->setTextString(number);
                if (open->appendAttribute(attr) == Acad::eOk)
                {
                    attr->setLayer(L"门窗");
                    attr->close();
                }
                else
                    delete attr;
            }
            ent->close();
        }
        delete it;
        def->close();
    }
    open->close();
}

inline void dimension(AcDbDatabase& db, const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& line)
{
    auto* dim = new AcDbRotatedDimension();
    dim->setXLine1Point(a);
    dim->setXLine2Point(b);
    dim->setDimLinePoint(line);
    // The text goes midway between the measured points and 100 above the dimension line: for
    // points at x = 0 and x = 6000 and a line at y = -400 that is (3000, -300).
    dim->setTextPosition(AcGePoint3d((a.x + b.x) / 2, line.y + 100, 0));
    // The pieces the dimension is drawn with go into its anonymous block,
    // as the host keeps them.
    AcDbObjectId block = newBlock(db, L"*D");
    AcDbVoidPtrArray pieces;
    // Needs the points set above. The pieces come back as bare pointers, and append either puts
    // each one into the block or deletes it, so nothing is left to free here.
    dim->zhostBuildPieces(pieces);
    for (int i = 0; i < pieces.length(); ++i)
        append(block, static_cast<AcDbEntity*>(pieces[i]), L"0");
    dim->setDimBlockId(block);
    append(db.modelSpaceId(), dim, L"标注");
}

// Fills a database made with its default contents.
inline void build(AcDbDatabase& db)
{
    // Comes before the layers because the axis layer takes its id. The layers in turn come before
    // the entities, since append refers to them by name.
    AcDbObjectId dashed = addDashed(db);
    addLayer(db, L"墙体", 1);
    addLayer(db, L"门窗", 4);
    addLayer(db, L"标注", 3);
    addLayer(db, L"文字", 7);
    addLayer(db, L"轴线", 1, dashed);
    AcDbObjectId style = addStyle(db);
    zhostRegApp(&db, L"ZAPI_SAMPLE");
    const AcDbObjectId ms = db.modelSpaceId();

    // Walls of a 6 m by 4 m room, one carrying extended data.
    const AcGePoint3d corners[] = {{0, 0, 0}, {6000, 0, 0}, {6000, 4000, 0}, {0, 4000, 0}};
    // The remainder closes the outline: for i = 3 the wall runs from (0, 4000) back to corner 0.
    for (int i = 0; i < 4; ++i)
    {
        AcDbObjectId wall = append(ms, new AcDbLine(corners[i], corners[(i + 1) % 4]), L"墙体");
        if (i != 0)
            continue;
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, wall, AcDb::kForWrite) == Acad::eOk)
        {
            // 1001 names the application, registered above, and must come first; 1000 is a text,
            // 1070 a 16-bit integer, 1040 a real, and the final 0 ends the list. The values go
            // through a variable argument list, so a real has to be written as one, as 3.5 here or
            // 100.0 below.
            resbuf* xd = acutBuildList(1001, L"ZAPI_SAMPLE", 1000, L"外墙", 1070, 240, 1040, 3.5, 0);
            ent->setXData(xd);
            acutRelRb(xd);
            ent->close();
        }
    }
    // The axis lines.
    append(ms, new AcDbLine(AcGePoint3d(-500, 2000, 0), AcGePoint3d(6500, 2000, 0)), L"轴线");
    // A column and a bay window with bulges.
    append(ms, new AcDbCircle(AcGePoint3d(3000, 2000, 0), AcGeVector3d(0, 0, 1), 200), L"墙体");
    auto* bay = new AcDbPolyline();
    bay->addVertexAt(0, AcGePoint2d(2000, 4000), 0.0, 50, 50);
    // A bulge belongs to the segment that starts at its vertex and is the tangent of a quarter of
    // the arc's angle, negative for clockwise. Here -0.4142 is about -tan(22.5 degrees), a quarter
    // circle to (4000, 4500); the 1.0 of vertex 3 makes the closing segment a half circle of
    // radius 250.
    bay->addVertexAt(1, AcGePoint2d(4000, 4000), -0.4142, 50, 50);
    bay->addVertexAt(2, AcGePoint2d(4000, 4500), 0.0, 0, 0);
    bay->addVertexAt(3, AcGePoint2d(2000, 4500), 1.0, 0, 0);
    bay->setClosed(true);
    append(ms, bay, L"墙体");
    append(ms, new AcDbArc(AcGePoint3d(6000, 2000, 0), 500, kPi / 2, 3 * kPi / 2), L"墙体");

    // Texts.
    auto* room = new AcDbText(AcGePoint3d(1000, 1000, 0), L"客厅 Living room", style, 300, 0);
    append(ms, room, L"文字");
    auto* note = new AcDbMText();
    note->setContents(L"说明：\\P墙厚 240，门宽 900。");
    note->setLocation(AcGePoint3d(0, -800, 0));
    note->setTextHeight(200);
    note->setWidth(3000);
    note->setTextStyle(style);
    append(ms, note, L"文字");

    // Doors.
    AcDbObjectId door = doorBlock(db, style);
    insertDoor(db, door, AcGePoint3d(1000, 0, 0), 0.0, L"M1");
    insertDoor(db, door, AcGePoint3d(6000, 1000, 0), kPi / 2, L"M2");

    // A solid hatch in the bay.
    auto* hatch = new AcDbHatch();
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    AcGePoint2dArray loop;
    loop.append(AcGePoint2d(2000, 4000));
    loop.append(AcGePoint2d(4000, 4000));
    loop.append(AcGePoint2d(4000, 4500));
    loop.append(AcGePoint2d(2000, 4500));
    hatch->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, loop, AcGeDoubleArray());
    append(ms, hatch, L"墙体");

    dimension(db, AcGePoint3d(0, 0, 0), AcGePoint3d(6000, 0, 0), AcGePoint3d(0, -400, 0));

    // The project's own record in the named-object dictionary.
    AcDbDictionary* nod = nullptr;
    if (db.getNamedObjectsDictionary(nod, AcDb::kForWrite) == Acad::eOk)
    {
        auto* rec = new AcDbXrecord();
        const ads_point origin = {0, 0, 0};
        // An extended record has no application name in front: 1 is a text, 40 a real, 70 a 16-bit
        // integer and 10 a point, passed as an ads_point array. The list is released here once the
        // record has been filled from it.
        resbuf* data = acutBuildList(1, L"样例图纸", 40, 100.0, 70, 3, 10, origin, 0);
        rec->setFromRbChain(data);
        acutRelRb(data);
        AcDbObjectId recId;
        if (nod->setAt(L"ZAPI_SAMPLE", rec, recId) == Acad::eOk)
            rec->close();
        else
            delete rec;
        nod->close();
    }
    // Comes last so that the extents take in everything appended above.
    db.updateExt();
}
} // namespace zapisample
