// Block references and multiple inserts.
#include "platform/host/entities.h"

#include "platform/host/database.h"
#include "platform/host/dxfattr.h"
#include "platform/host/entprotocol.h"
#include "platform/host/symtab.h"

#include <algorithm>
#include <cmath>

using namespace dxfattr;
using zhost::kPi;

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, L"INSERT")
ACRX_CONS_DEFINE_MEMBERS(AcDbMInsertBlock, AcDbBlockReference)

namespace
{
// Deepest nesting that extentsUnder and placePiece follow. It ends the recursion when blocks are
// nested too deeply or contain themselves: depths 0 to 16 are handled and 17 is turned away.
constexpr int kMaxDepth = 16;

bool isIdentity(const AcGeMatrix3d& m)
{
    return m.isEqualTo(AcGeMatrix3d::kIdentity, AcGeTol(1e-14, 1e-14));
}

// Changes an object the caller may or may not hold open: opened for write
// here when it is closed, changed in place when it is open for write.
template <class F> void withWriteAccess(AcDbObjectId id, F change)
{
    // An id without an object is skipped silently. So is one that can't be opened, and the caller
    // is told of neither.
    AcDbObject* o = zhost::peekObject(id);
    if (!o)
        return;
    if (o->isWriteEnabled())
    {
        change(o);
        return;
    }
    AcDbObject* opened = nullptr;
    // The last argument lets erased objects be opened too, so they are changed along with the
    // others.
    if (acdbOpenAcDbObject(opened, id, AcDb::kForWrite, true) == Acad::eOk)
    {
        change(opened);
        opened->close();
    }
}
} // namespace

namespace zhost
{
// Grows ext by the bounds of ent under xform and returns whether anything was added. ext is never
// reset here, so a caller can gather several entities in one box. Block references recurse into
// their definitions; other entities take the cheapest of several routes, down to a transformed
// copy or exploded pieces.
bool extentsUnder(const AcDbEntity* ent, const AcGeMatrix3d& xform, AcDbExtents& ext, int depth)
{
    if (!ent || depth > kMaxDepth)
        return false;
    if (const auto* ref = AcDbBlockReference::cast(ent))
    {
        // The definition's entities measured in place, without copies.
        std::vector<AcGeMatrix3d> cells;
        if (const auto* mi = AcDbMInsertBlock::cast(ref))
        {
            // dc and dr are the column and row directions, turned by the reference's rotation
            // within the plane of its normal. With 2 rows, 3 columns, column spacing 10 and row
            // spacing 5, the last cell is moved by 20 along dc and 5 along dr.
            AcGeVector3d x, y;
            zhost::ocsAxes(mi->normal(), x, y);
            AcGeVector3d dc = x * std::cos(mi->rotation()) + y * std::sin(mi->rotation());
            AcGeVector3d dr = x * -std::sin(mi->rotation()) + y * std::cos(mi->rotation());
            for (int r = 0; r < mi->rows(); ++r)
                for (int c = 0; c < mi->columns(); ++c)
                    cells.push_back(AcGeMatrix3d::translation(dc * (c * mi->columnSpacing()) +
                                                              dr * (r * mi->rowSpacing())));
        }
        else
            cells.push_back(AcGeMatrix3d::kIdentity);
        bool any = false;
        auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(ref->blockTableRecord()));
        for (const AcGeMatrix3d& cell : cells)
        {
            if (btr)
            {
                // Read from right to left: the block transform places the definition, the cell
                // offset moves it to its place in the grid, and xform applies whatever encloses
                // the reference.
                AcGeMatrix3d m = xform * cell * ref->blockTransform();
                for (const AcDbObjectId& id : btr->zhostEntityIds())
                {
                    auto* e = AcDbEntity::cast(zhost::peekObject(id));
                    // The call stands before || any so that it runs for each entity. The other way
                    // round, the first success would skip the rest of the block.
                    if (e && !e->isErased())
                        any = extentsUnder(e, m, ext, depth + 1) || any;
                }
            }
            // Attributes already stand in the space of the reference, so they take the cell offset
            // and xform but not the block transform. Unlike the block's entities, they are left
            // out when invisible.
            for (const AcDbObjectId& id : ref->zhostAttributeIds())
            {
                auto* a = AcDbAttribute::cast(zhost::peekObject(id));
                if (a && !a->isErased() && !a->isInvisible())
                    any = extentsUnder(a, xform * cell, ext, depth + 1) || any;
            }
        }
        return any;
    }
    AcDbExtents e;
    // With no matrix to apply, the entity measures itself. Block references never get this far,
    // which matters because their getGeomExtents calls this function.
    if (isIdentity(xform))
    {
        if (ent->getGeomExtents(e) != Acad::eOk)
            return false;
        ext.addExt(e);
        return true;
    }
    // Curves of lines and arcs under a matrix that keeps circles circles:
    // their pieces are moved instead of the entity being copied.
    if (const auto* curve = AcDbCurve::cast(ent); curve && xform.isUniScaledOrtho())
    {
        // A curve that gives no pieces falls through to the general routes below.
        zhost::CurveGeom g;
        if (curve->zhostCurveGeom(g))
        {
            if (g.empty())
                return false;
            for (zhost::CurvePiece c : g.pieces)
            {
                // One unbounded piece makes the whole curve unmeasurable. The pieces gather in e,
                // so ext has not been touched yet.
                if (c.isUnbounded())
                    return false;
                if (c.kind == zhost::CurvePiece::kLine)
                {
                    c.a = xform * c.a;
                    c.b = xform * c.b;
                }
                else
                {
                    // The matrix scales all directions alike, so the length of one moved axis is
                    // the factor for the radius: scaling by 2 turns radius 3 into 6. The axes are
                    // brought back to unit length, and moving both of them carries a mirror into
                    // the arc's direction.
                    AcGeVector3d mx = xform * c.xAxis, my = xform * c.yAxis;
                    double s = mx.length();
                    c.center = xform * c.center;
                    c.radius *= s;
                    c.xAxis = mx / s;
                    c.yAxis = my / s;
                }
                addPieceExtents(c, e);
            }
            ext.addExt(e);
            return true;
        }
    }
    if (const auto* text = AcDbText::cast(ent))
    {
        // The four corners of the text's box are moved instead of copying the text.
        AcGePoint3d box[4];
        text->zhostBox(box);
        for (const AcGePoint3d& p : box)
            ext.addPoint(xform * p);
        return true;
    }
    AcDbEntity* copy = nullptr;
    if (ent->getTransformedCopy(xform, copy) != Acad::eOk || !copy)
    {
        // What cannot be transformed as a whole is measured by its pieces.
        AcDbVoidPtrArray pieces;
        bool any = false;
        if (ent->explode(pieces) == Acad::eOk)
            for (void* p : pieces)
                any = extentsUnder(static_cast<AcDbEntity*>(p), xform, ext, depth + 1) || any;
        // The exploded pieces were made only for measuring and are freed here whether or not any
        // of them had extents.
        deleteEntities(pieces);
        return any;
    }
    bool ok = copy->getGeomExtents(e) == Acad::eOk;
    if (ok)
        ext.addExt(e);
    delete copy;
    return ok;
}
} // namespace zhost

// ---------------------------------------------------------------- AcDbBlockReference

AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord)
    : m_position(position)
{
    // A null id leaves the block unset. The position is stored as given, without the conversion
    // that setPosition makes.
    if (!blockTableRecord.isNull())
        m_block.setId(blockTableRecord);
}

// Attributes appended while the reference is outside a database belong to it until
// subSetDatabaseDefaults hands them over and empties this list.
AcDbBlockReference::~AcDbBlockReference()
{
    for (AcDbAttribute* a : m_heldAttributes)
        delete a;
}

AcDbObjectId AcDbBlockReference::blockTableRecord() const
{
    return m_block.id(database());
}

// The id must name a block table record. A reference that is in a database accepts only blocks of
// that database; one that is in none accepts a block from any.
Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId block)
{
    if (block.isNull())
        return Acad::eNullObjectId;
    if (!AcDbBlockTableRecord::cast(zhost::peekObject(block)))
        return Acad::eWrongObjectType;
    if (database() && block.database() != database())
        return Acad::eWrongDatabase;
    ZHOST_WRITE();
    m_block.setId(block);
    return Acad::eOk;
}

// The position is kept in the normal's coordinate system, as DXF has it.
AcGePoint3d AcDbBlockReference::position() const
{
    return zhost::ocsToWorld(m_normal) * m_position;
}

Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_position = zhost::worldToOcs(m_normal) * p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& s)
{
    // A zero factor would flatten the block, and decompose could not recover a placement from such
    // a matrix.
    if (s.sx == 0.0 || s.sy == 0.0 || s.sz == 0.0 || !std::isfinite(s.sx) || !std::isfinite(s.sy) ||
        !std::isfinite(s.sz))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_scale = s;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setRotation(double a)
{
    if (!std::isfinite(a))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_rotation = zhost::normalizeAngle(a);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& n)
{
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    // The world position is read under the old normal and stored again under the new one, so the
    // insertion point stays put while the plane turns around it.
    AcGePoint3d p = position();
    m_normal = n.normal();
    m_position = zhost::worldToOcs(m_normal) * p;
    return Acad::eOk;
}

// Read from right to left: the block's base point goes to the origin, then come scale, rotation
// about Z, the move to the stored position, and the turn into world coordinates. With base point
// (1,0,0), scale 2, no rotation, a Z normal and position (10,0,0), the block's point (3,0,0)
// becomes 2, then 4, then 14 on X. If the block can't be found, the base point counts as the
// origin.
AcGeMatrix3d AcDbBlockReference::blockTransform() const
{
    AcGePoint3d origin(0, 0, 0);
    if (auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(blockTableRecord())))
        origin = btr->origin();
    return zhost::ocsToWorld(m_normal) * AcGeMatrix3d::translation(m_position.asVector()) *
           AcGeMatrix3d::rotation(m_rotation, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(m_scale) *
           AcGeMatrix3d::translation(-origin.asVector());
}

namespace
{
// The placement fields of a block reference as decompose recovers them. They are gathered here
// first so that a matrix that fails changes nothing in the reference.
struct Placement
{
    AcGePoint3d positionOcs;
    AcGeScale3d scale;
    double rotation = 0.0;
    AcGeVector3d normal;
};

// The reverse of blockTransform. It fails if an axis collapses or if the axes are no longer
// perpendicular, since a scale, a rotation and a normal can't express shear.
bool decompose(const AcGeMatrix3d& m, const AcGePoint3d& origin, Placement& out)
{
    AcGeVector3d xw = m * AcGeVector3d::kXAxis, yw = m * AcGeVector3d::kYAxis, zw = m * AcGeVector3d::kZAxis;
    double lx = xw.length(), ly = yw.length(), lz = zw.length();
    if (!(lx > 0) || !(ly > 0) || !(lz > 0))
        return false;
    const double tol = 1e-9;
    // Comparing with the product of the lengths makes this a test on the cosine of the angle, so
    // it works alike for large and small scales.
    if (std::fabs(xw.dotProduct(yw)) > tol * lx * ly || std::fabs(xw.dotProduct(zw)) > tol * lx * lz ||
        std::fabs(yw.dotProduct(zw)) > tol * ly * lz)
        return false;
    // The normal follows the image of Z, so the Z factor comes out positive and any mirroring ends
    // up in X.
    out.normal = zw.normal();
    AcGeMatrix3d toOcs = zhost::worldToOcs(out.normal);
    AcGeVector3d xo = toOcs * xw, yo = toOcs * yw;
    double det = xo.x * yo.y - xo.y * yo.x;
    if (det >= 0)
    {
        out.rotation = zhost::normalizeAngle(std::atan2(xo.y, xo.x));
        out.scale = AcGeScale3d(lx, ly, lz);
    }
    else
    {
        // A mirror: kept as a negative X scale, the Y axis giving the turn.
        out.rotation = zhost::normalizeAngle(std::atan2(yo.y, yo.x) - kPi / 2);
        out.scale = AcGeScale3d(-lx, ly, lz);
    }
    // The position is the image of the base point, not the matrix's own translation. With base
    // point (1,0,0), scale 2 and position 10 on X, the translation is 8, but the base point lands
    // on 10.
    out.positionOcs = toOcs * (m * origin);
    return true;
}
} // namespace

// Replaces the whole placement, or returns an error with nothing changed. Attributes stay where
// they are, unlike in transformBy.
Acad::ErrorStatus AcDbBlockReference::setBlockTransform(const AcGeMatrix3d& xform)
{
    AcGePoint3d origin(0, 0, 0);
    if (auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(blockTableRecord())))
        origin = btr->origin();
    Placement p;
    if (!decompose(xform, origin, p))
        return Acad::eCannotScaleNonUniformly;
    // The four fields belong together: the position is expressed in the system of the normal
    // stored with it.
    ZHOST_WRITE();
    m_position = p.positionOcs;
    m_scale = p.scale;
    m_rotation = p.rotation;
    m_normal = p.normal;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* attr)
{
    AcDbObjectId id;
    return appendAttribute(id, attr);
}

// Outside a database the attribute is held by pointer, the reference takes ownership and id stays
// null. In a database the attribute is added there, gets this reference as owner and is listed by
// id. An attribute that already has an id is refused in both cases.
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& id, AcDbAttribute* attr)
{
    id = AcDbObjectId();
    if (!attr)
        return Acad::eNullObjectPointer;
    AcDbDatabase* db = database();
    if (!db)
    {
        if (!attr->objectId().isNull())
            return Acad::eAlreadyInDb;
        // Holding the same pointer twice would make the destructor delete it twice, so a repeated
        // call is accepted without adding it again.
        if (std::find(m_heldAttributes.begin(), m_heldAttributes.end(), attr) == m_heldAttributes.end())
            m_heldAttributes.push_back(attr);
        return Acad::eOk;
    }
    ZHOST_WRITE();
    Acad::ErrorStatus es = attr->objectId().isNull() ? db->addAcDbObject(id, attr) : Acad::eAlreadyInDb;
    if (es != Acad::eOk)
        return es;
    attr->setOwnerId(objectId());
    m_attributes.push_back(id);
    return Acad::eOk;
}

// Walks the held attributes if there are any, and otherwise the resident ones by id. The iterator
// is already started, and the caller must delete it.
AcDbObjectIterator* AcDbBlockReference::attributeIterator() const
{
    if (!m_heldAttributes.empty())
    {
        auto* held = new AcDbObjectIterator(
            std::vector<AcDbEntity*>(m_heldAttributes.begin(), m_heldAttributes.end()));
        held->start();
        return held;
    }
    auto* it = new AcDbObjectIterator(m_attributes);
    it->start();
    return it;
}

Acad::ErrorStatus AcDbBlockReference::openAttribute(AcDbAttribute*& attr, AcDbObjectId id,
                                                    AcDb::OpenMode mode, bool openErased)
{
    attr = nullptr;
    // Only ids listed by this reference are opened; an attribute of another reference gives
    // eKeyNotFound.
    if (std::find(m_attributes.begin(), m_attributes.end(), id) == m_attributes.end())
        return Acad::eKeyNotFound;
    return acdbOpenObject(attr, id, mode, openErased);
}

// Lists an attribute that is already in a database and makes this reference its owner. Repeated
// ids are not filtered out, so each id should be passed once.
Acad::ErrorStatus AcDbBlockReference::zhostAppendAttributeId(AcDbObjectId id)
{
    if (id.isNull())
        return Acad::eNullObjectId;
    if (!AcDbAttribute::cast(zhost::peekObject(id)))
        return Acad::eWrongObjectType;
    m_attributes.push_back(id);
    if (AcDbObject* o = zhost::peekObject(id))
        o->setOwnerId(objectId());
    return Acad::eOk;
}

void AcDbBlockReference::ownedObjects(std::vector<AcDbObjectId>& ids) const
{
    ids.insert(ids.end(), m_attributes.begin(), m_attributes.end());
}

void AcDbBlockReference::subSetDatabaseDefaults(AcDbDatabase* db)
{
    AcDbEntity::subSetDatabaseDefaults(db);
    // A block id from another database is replaced by the block's name, which can then be looked
    // up in the new database.
    AcDbObjectId id = m_block.id(nullptr);
    if (!id.isNull() && id.database() != db)
        m_block.setName(zhost::symbolName(id));
    m_block.id(db);
    // Held attributes become resident with the reference.
    if (!db)
        return;
    // Each held attribute either passes to the database or is deleted if it can't be added, so no
    // pointer in the list is still owned when the list is cleared. An added attribute is left open
    // by the database and has to be closed here.
    for (AcDbAttribute* a : m_heldAttributes)
    {
        AcDbObjectId id;
        if (db->addAcDbObject(id, a) != Acad::eOk)
        {
            delete a;
            continue;
        }
        a->setOwnerId(objectId());
        a->close();
        m_attributes.push_back(id);
    }
    m_heldAttributes.clear();
}

Acad::ErrorStatus AcDbBlockReference::copyFrom(const AcRxObject* other)
{
    Acad::ErrorStatus es = AcDbEntity::copyFrom(other);
    if (es != Acad::eOk)
        return es;
    // The block by id: a copy outside the database still knows its block.
    const auto* src = AcDbBlockReference::cast(other);
    takeRef(m_block, src->m_block, src->database());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::getGeomExtents(AcDbExtents& extents) const
{
    // Measured into a local box, so the caller's extents are kept if nothing in the block can be
    // measured.
    AcDbExtents e;
    if (!zhost::extentsUnder(this, AcGeMatrix3d::kIdentity, e))
        return Acad::eInvalidExtents;
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& xform)
{
    AcGePoint3d origin(0, 0, 0);
    if (auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(blockTableRecord())))
        origin = btr->origin();
    Placement p;
    // The combined matrix is tested before anything moves, so a refused transform leaves the
    // reference and its attributes together where they were.
    if (!decompose(xform * blockTransform(), origin, p))
        return Acad::eCannotScaleNonUniformly;
    ZHOST_WRITE();
    m_position = p.positionOcs;
    m_scale = p.scale;
    m_rotation = p.rotation;
    m_normal = p.normal;
    // The attributes go with the reference.
    for (AcDbAttribute* a : m_heldAttributes)
        a->transformBy(xform);
    // Resident attributes are separate objects that the caller may have open already, hence
    // withWriteAccess.
    for (const AcDbObjectId& id : m_attributes)
        withWriteAccess(id,
                        [&](AcDbObject* o)
                        {
                            if (auto* a = AcDbAttribute::cast(o))
                                a->transformBy(xform);
                        });
    return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const
{
    return AcDbEntity::getTransformedCopy(xform, copy);
}

Acad::ErrorStatus AcDbBlockReference::explode(AcDbVoidPtrArray& entitySet) const
{
    // Attributes are left out of the result.
    return zhostExplodeUnder(AcGeMatrix3d::kIdentity, entitySet, false);
}

namespace
{
// A piece of a definition placed by a matrix; what cannot take the matrix
// whole is placed by its own pieces.
void placePiece(const AcDbEntity* ent, const AcGeMatrix3d& m, AcDbVoidPtrArray& out, int depth)
{
    if (depth > kMaxDepth)
        return;
    // A nested reference stays a reference if its new matrix still splits into scale, rotation and
    // normal. One turned by 45° inside a block scaled (2,1,1) gets oblique axes, so it is replaced
    // by its pieces.
    if (const auto* ref = AcDbBlockReference::cast(ent))
    {
        AcDbBlockReference* copy = zhost::cloneOf(ref);
        if (copy && copy->setBlockTransform(m * ref->blockTransform()) == Acad::eOk)
        {
            // A nested reference comes out with its attributes, as it is seen.
            for (const AcDbObjectId& aid : ref->zhostAttributeIds())
            {
                auto* a = AcDbAttribute::cast(zhost::peekObject(aid));
                AcDbEntity* placed = nullptr;
                if (a && !a->isErased() && a->getTransformedCopy(m, placed) == Acad::eOk)
                {
                    // Once appended, the attribute belongs to the copy, so continue passes over
                    // the delete. One that was not accepted is freed here.
                    if (auto* pa = AcDbAttribute::cast(placed); pa && copy->appendAttribute(pa) == Acad::eOk)
                        continue;
                    delete placed;
                }
            }
            out.append(copy);
            return;
        }
        delete copy;
        AcDbVoidPtrArray pieces;
        ref->zhostExplodeUnder(m, pieces, false);
        out.append(pieces);
        return;
    }
    AcDbEntity* copy = nullptr;
    if (ent->getTransformedCopy(m, copy) == Acad::eOk && copy)
    {
        out.append(copy);
        return;
    }
    // The entity is exploded where it stands and its pieces are placed one level deeper.
    // placePiece puts new objects into out, so these temporary pieces are deleted afterwards.
    AcDbVoidPtrArray pieces;
    if (ent->explode(pieces) == Acad::eOk)
        for (void* p : pieces)
            placePiece(static_cast<AcDbEntity*>(p), m, out, depth + 1);
    zhost::deleteEntities(pieces);
}
} // namespace

// Appends the block's entities to entitySet, placed by the block transform and then by xform. An
// MInsert passes the offset of a grid cell as xform, and placePiece passes the matrix of the
// enclosing reference.
Acad::ErrorStatus AcDbBlockReference::zhostExplodeUnder(const AcGeMatrix3d& xform,
                                                        AcDbVoidPtrArray& entitySet,
                                                        bool withAttributes) const
{
    auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(blockTableRecord()));
    if (!btr)
        return Acad::eInvalidInput;
    AcGeMatrix3d m = xform * blockTransform();
    // Dimensions come out without the reference's translation (the
    // module's callers move them themselves, as with the host).
    AcGeMatrix3d noMove = m;
    // The fourth column holds the translation, so clearing it keeps the rotation and scale.
    noMove(0, 3) = noMove(1, 3) = noMove(2, 3) = 0.0;
    for (const AcDbObjectId& id : btr->zhostEntityIds())
    {
        auto* ent = AcDbEntity::cast(zhost::peekObject(id));
        if (!ent || ent->isErased())
            continue;
        placePiece(ent, AcDbDimension::cast(ent) ? noMove : m, entitySet, 0);
    }
    // Attributes take xform alone, because they are already placed in the reference's own space.
    if (withAttributes)
        for (const AcDbObjectId& id : m_attributes)
        {
            auto* a = AcDbAttribute::cast(zhost::peekObject(id));
            if (a && !a->isErased() && !a->isInvisible())
                placePiece(a, xform, entitySet, 0);
        }
    return Acad::eOk;
}

// Explodes the reference into the block that owns it. The reference itself is neither erased nor
// changed, so removing it is left to the caller.
Acad::ErrorStatus AcDbBlockReference::explodeToOwnerSpace(AcDbObjectIdArray* newIds) const
{
    AcDbObject* owner = zhost::peekObject(ownerId());
    auto* btr = AcDbBlockTableRecord::cast(owner);
    if (!btr)
        return Acad::eNotInDatabase;
    AcDbVoidPtrArray pieces;
    Acad::ErrorStatus es = explode(pieces);
    if (es != Acad::eOk)
        return es;
    bool opened = false;
    // An owner that the caller already has open for write is used as it is and stays open.
    // Otherwise it is opened here and closed again at the end.
    if (!btr->isWriteEnabled())
    {
        AcDbBlockTableRecord* w = nullptr;
        es = acdbOpenObject(w, ownerId(), AcDb::kForWrite);
        if (es != Acad::eOk)
        {
            // The pieces are in no database yet, so they must be freed before leaving.
            zhost::deleteEntities(pieces);
            return es;
        }
        opened = true;
    }
    for (void* p : pieces)
    {
        auto* ent = static_cast<AcDbEntity*>(p);
        AcDbObjectId id;
        // A piece that was appended belongs to the database and is only closed; one that was
        // refused is still ours to delete. newIds therefore lists just the pieces that got in.
        if (btr->appendAcDbEntity(id, ent) == Acad::eOk)
        {
            if (newIds)
                newIds->append(id);
            ent->close();
        }
        else
            delete ent;
    }
    if (opened)
        btr->close();
    return Acad::eOk;
}

// ---------------------------------------------------------------- AcDbMInsertBlock

AcDbMInsertBlock::AcDbMInsertBlock(const AcGePoint3d& position, AcDbObjectId blockTableRecord, int columns,
                                   int rows, double columnSpacing, double rowSpacing)
    : AcDbBlockReference(position, blockTableRecord), m_columns(std::max(1, columns)),
      m_rows(std::max(1, rows)), m_columnSpacing(columnSpacing), m_rowSpacing(rowSpacing)
{
}

Acad::ErrorStatus AcDbMInsertBlock::getGeomExtents(AcDbExtents& extents) const
{
    AcDbExtents e;
    if (!zhost::extentsUnder(this, AcGeMatrix3d::kIdentity, e))
        return Acad::eInvalidExtents;
    extents = e;
    return Acad::eOk;
}

// Explodes the block once for each cell, row by row, so 2 rows and 3 columns give six sets of
// pieces. The offsets are built as in extentsUnder, and the two must agree or the extents would
// not match the pieces.
Acad::ErrorStatus AcDbMInsertBlock::explode(AcDbVoidPtrArray& entitySet) const
{
    AcGeVector3d x, y;
    zhost::ocsAxes(normal(), x, y);
    AcGeVector3d dc = x * std::cos(rotation()) + y * std::sin(rotation());
    AcGeVector3d dr = x * -std::sin(rotation()) + y * std::cos(rotation());
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
        {
            AcGeMatrix3d cell =
                AcGeMatrix3d::translation(dc * (c * m_columnSpacing) + dr * (r * m_rowSpacing));
            Acad::ErrorStatus es = zhostExplodeUnder(cell, entitySet, false);
            if (es != Acad::eOk)
                return es;
        }
    return Acad::eOk;
}

// ---------------------------------------------------------------- DXF

struct ZhostBlockDecls
{
    // Describes plain references and multiple inserts in one section, since DXF uses the same
    // marker for the data of both.
    static DxfClassDecl insert()
    {
        using C = AcDbBlockReference;
        DxfSection s;
        s.marker = L"AcDbBlockReference";
        // Group 66 announces that attributes follow. It is written as 1 when there are resident
        // attributes; on reading, the list is not rebuilt from it.
        s.attrs.push_back(writtenNotRead<C>(
            66, DxfType::Int, [](const C&) { return int64_t(1); },
            [](const C& c) { return !c.m_attributes.empty(); }));
        s.attrs.push_back(getSet<C>(
            2, DxfType::String, [](const C& c) { return c.m_block.name(); },
            [](C& c, const DxfGroup& g)
            {
                if (!g.isString() || g.asString().empty())
                    return Acad::eInvalidInput;
                // The block is stored by name, and then looked up in the reference's database.
                c.m_block.setName(g.asString());
                c.m_block.id(c.database());
                return Acad::eOk;
            }));
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_position));
        for (int k = 0; k < 3; ++k)
            s.attrs.push_back(getSet<C>(
                41 + k, DxfType::Real, [k](const C& c) { return c.m_scale[k]; },
                [k](C& c, const DxfGroup& g)
                {
                    // The same limits as in setScaleFactors, checked one factor at a time.
                    if (!isNumber(g) || g.asReal() == 0.0 || !std::isfinite(g.asReal()))
                        return Acad::eInvalidInput;
                    c.m_scale[k] = g.asReal();
                    return Acad::eOk;
                }));
        s.attrs.push_back(getSet<C>(
            50, DxfType::Angle, [](const C& c) { return c.m_rotation; },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g) || !std::isfinite(g.asReal()))
                    return Acad::eInvalidInput;
                c.m_rotation = zhost::normalizeAngle(g.asReal());
                return Acad::eOk;
            }));
        // The grid of a multiple insert, in the same section (as DXF has it).
        auto grid = [&s](int code, DxfType type, auto get, auto set, double def)
        {
            // get, set and def are captured by value because the accessors outlive this helper.
            // The last function limits the group to multiple inserts, which get relies on when it
            // dereferences the cast.
            s.attrs.push_back(getSet<C>(
                code, type,
                [get](const C& c)
                {
                    const auto* m = AcDbMInsertBlock::cast(&c);
                    return get(*m);
                },
                [set, def](C& c, const DxfGroup& g)
                {
                    if (!isNumber(g))
                        return Acad::eInvalidInput;
                    auto* m = AcDbMInsertBlock::cast(&c);
                    // A plain reference has nowhere to keep a grid, so it accepts a group only if
                    // it holds the default: 1 column passes and 3 columns is an error.
                    if (!m)
                        return g.asReal() == def ? Acad::eOk : Acad::eInvalidInput;
                    return set(*m, g);
                },
                [](const C& c) { return AcDbMInsertBlock::cast(&c) != nullptr; }));
        };
        grid(
            70, DxfType::Int, [](const AcDbMInsertBlock& m) { return int64_t(m.m_columns); },
            [](AcDbMInsertBlock& m, const DxfGroup& g)
            {
                // Counts below 1 are raised to 1, as in the constructor, so the grid has at least
                // one cell.
                m.m_columns = std::max<int>(1, static_cast<int>(g.asInt()));
                return Acad::eOk;
            },
            1.0);
        grid(
            71, DxfType::Int, [](const AcDbMInsertBlock& m) { return int64_t(m.m_rows); },
            [](AcDbMInsertBlock& m, const DxfGroup& g)
            {
                m.m_rows = std::max<int>(1, static_cast<int>(g.asInt()));
                return Acad::eOk;
            },
            1.0);
        grid(
            44, DxfType::Real, [](const AcDbMInsertBlock& m) { return m.m_columnSpacing; },
            [](AcDbMInsertBlock& m, const DxfGroup& g)
            {
                m.m_columnSpacing = g.asReal();
                return Acad::eOk;
            },
            0.0);
        grid(
            45, DxfType::Real, [](const AcDbMInsertBlock& m) { return m.m_rowSpacing; },
            [](AcDbMInsertBlock& m, const DxfGroup& g)
            {
                m.m_rowSpacing = g.asReal();
                return Acad::eOk;
            },
            0.0);
        s.attrs.push_back(normal(210, &C::m_normal));
        return declare(std::move(s));
    }
};

namespace
{
// Must stay above the registrar, which keeps its address.
const DxfClassDecl kInsertDecl = ZhostBlockDecls::insert();
const Registrar kRegister(AcDbBlockReference::desc(), &kInsertDecl);
} // namespace

void AcDbBlockReference::zhostUsedRecords(
    std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const
{
    AcDbEntity::zhostUsedRecords(out);
    // A reference without a block adds nothing of its own to the list.
    if (m_block.isSet())
        out.emplace_back(m_block.table(), m_block.name());
}
