// Old-style polylines (2D and 3D) with their vertex objects, and the
// choice of class for an entity read from a drawing file.
#include "platform/host/entities.h"

#include "platform/host/database.h"
#include "platform/host/dxfattr.h"
#include "platform/host/entprotocol.h"

#include <cmath>
#include <cwctype>

using namespace dxfattr;

// Keeps 2D and 3D polylines whose vertices are objects of their own. A polyline holds new vertices
// by pointer in m_pending while it has no database; subSetDatabaseDefaults then hands them over,
// and from there on m_vertexIds names them. vertices() and points() gather both lists, resident
// vertices first, skipping erased ones. The 2D kind answers geometry questions by building a
// temporary AcDbPolyline, asking it and deleting it, while the 3D kind works straight from its
// points. The tables near the end tie fields to DXF groups, and entityClassForDxf picks the class
// a record is read into.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbVertex, AcDbEntity)
ACRX_DXF_DEFINE_MEMBERS(AcDb2dVertex, AcDbVertex, L"VERTEX")
ACRX_CONS_DEFINE_MEMBERS(AcDb3dPolylineVertex, AcDbVertex)
ACRX_DXF_DEFINE_MEMBERS(AcDb2dPolyline, AcDbCurve, L"POLYLINE")
ACRX_CONS_DEFINE_MEMBERS(AcDb3dPolyline, AcDbCurve)

namespace
{
// Runs change on the object behind id with write access, opening and closing it only when needed.
// An id without an object is passed over in silence, so callers can walk m_vertexIds without
// checking each entry first.
template <class F> void withWriteAccess(AcDbObjectId id, F change)
{
    AcDbObject* o = zhost::peekObject(id);
    if (!o)
        return;
    // Somebody already has the object open for write, so it is used as it is and left open;
    // closing it here would end that other caller's access.
    if (o->isWriteEnabled())
    {
        change(o);
        return;
    }
    // The last argument lets erased vertices be opened too, so they move along with the polyline
    // and still fit it if they are unerased later.
    AcDbObject* opened = nullptr;
    if (acdbOpenAcDbObject(opened, id, AcDb::kForWrite, true) == Acad::eOk)
    {
        change(opened);
        opened->close();
    }
}

// Makes held vertices resident in the polyline's database, owned by it.
template <class V>
void makeResident(AcDbEntity* owner, AcDbDatabase* db, std::vector<V*>& pending,
                  std::vector<AcDbObjectId>& ids)
{
    // Without a database the vertices simply stay held, and a later call can still make them
    // resident.
    if (!db)
        return;
    for (V* v : pending)
    {
        // A vertex that was given no layer takes the polyline's properties; one with a layer of
        // its own keeps what it has.
        if (!v->zhostLayerRef().isSet())
            v->setPropertiesFrom(owner);
        AcDbObjectId id;
        if (db->addAcDbObject(id, v) != Acad::eOk)
        {
            // The held list is emptied below, so a vertex the database refused would have no owner
            // left. It is deleted here and gets no id in the list.
            delete v;
            continue;
        }
        v->setOwnerId(owner->objectId());
        // Adding an object leaves it open for write. Nobody outside holds this pointer as an open
        // object, so it is closed here, unlike in appendVertexTo.
        v->close();
        ids.push_back(id);
    }
    // The pointers are dropped without deleting: each one now belongs to the database or is
    // already gone. Left in the list, they would be deleted again by the polyline's destructor.
    pending.clear();
}

// Appends a vertex to a polyline that may not be in a database yet: held
// until the polyline becomes resident, else added at once and owned by it.
template <class V>
Acad::ErrorStatus appendVertexTo(AcDbEntity* owner, V* vertex, AcDbObjectId& id, std::vector<V*>& pending,
                                 std::vector<AcDbObjectId>& ids)
{
    AcDbDatabase* db = owner->database();
    if (!db)
    {
        // From here the polyline owns the vertex and its destructor deletes it. The caller's id
        // stays null, since a held vertex has none yet.
        pending.push_back(vertex);
        return Acad::eOk;
    }
    if (!vertex->zhostLayerRef().isSet())
        vertex->setPropertiesFrom(owner);
    Acad::ErrorStatus es = db->addAcDbObject(id, vertex);
    // On failure the vertex was not taken into either list, so it is still the caller's to delete.
    if (es != Acad::eOk)
        return es;
    vertex->setOwnerId(owner->objectId());
    ids.push_back(id);
    // The vertex is still open at this point, and the caller closes it. This differs from the held
    // case, where there is nothing to close.
    return Acad::eOk;
}

// The vertices by id once resident, else the held ones.
template <class V>
AcDbObjectIterator* newVertexIterator(const std::vector<V*>& pending, const std::vector<AcDbObjectId>& ids)
{
    AcDbObjectIterator* it = nullptr;
    // Ids win when both lists have entries. A polyline with no vertices at all also takes this
    // branch and gets an iterator over nothing, not a null pointer. The caller deletes the
    // iterator.
    if (!ids.empty() || pending.empty())
        it = new AcDbObjectIterator(ids);
    else
        it = new AcDbObjectIterator(std::vector<AcDbEntity*>(pending.begin(), pending.end()));
    it->start();
    return it;
}
} // namespace

// ---------------------------------------------------------------- vertices

AcDb2dVertex::AcDb2dVertex(const AcGePoint3d& position, double bulge, double startWidth, double endWidth,
                           double tangent)
    : m_position(position), m_bulge(bulge), m_startWidth(startWidth), m_endWidth(endWidth), m_tangent(tangent)
{
}

// Derives the type from the DXF flag bits, the spline frame bit first. The order settles combined
// flags: 24 (16 + 8) is a control vertex, and 9 (8 + 1) is a spline fit vertex, not a curve fit
// one.
AcDb2dVertex::VertexType AcDb2dVertex::vertexType() const
{
    if (m_flags & 16)
        return k2dSplineCtlVertex;
    if (m_flags & 8)
        return k2dSplineFitVertex;
    if (m_flags & 1)
        return k2dCurveFitVertex;
    return k2dVertex;
}

Acad::ErrorStatus AcDb2dVertex::transformBy(const AcGeMatrix3d& xform)
{
    // A vertex alone moves in its plane's terms (its polyline moves it
    // properly); the plane is that of the usual normal here.
    ZHOST_WRITE();
    m_position = xform * m_position;
    return Acad::eOk;
}

// The position is held in world coordinates, so the matrix applies directly, with no plane to go
// through. AcDb3dPolyline::transformBy does the same to its vertices without calling this method.
Acad::ErrorStatus AcDb3dPolylineVertex::transformBy(const AcGeMatrix3d& xform)
{
    ZHOST_WRITE();
    m_position = xform * m_position;
    return Acad::eOk;
}

// ---------------------------------------------------------------- AcDb2dPolyline

AcDb2dPolyline::AcDb2dPolyline(Poly2dType type, const AcGePoint3dArray& vertices, double elevation,
                               bool closed, double defStartWidth, double defEndWidth,
                               const AcGeDoubleArray* bulges)
    : m_defStartWidth(defStartWidth), m_defEndWidth(defEndWidth), m_elevation(elevation)
{
    // The closed bit is set before setPolyType, which clears and sets bits 2 and 4 alone and so
    // leaves it standing.
    m_flags = closed ? 1 : 0;
    setPolyType(type);
    for (int i = 0; i < vertices.length(); ++i)
    {
        // The bulge array may be null or shorter than the points; vertices beyond its end get 0, a
        // straight segment. The z of the given points is dropped for the elevation: (5, 5, 9) with
        // elevation 2 is stored as (5, 5, 2).
        double b = bulges && i < bulges->length() ? (*bulges)[i] : 0.0;
        m_pending.push_back(new AcDb2dVertex(AcGePoint3d(vertices[i].x, vertices[i].y, elevation), b,
                                             defStartWidth, defEndWidth));
    }
}

// Deletes the held vertices only. Resident ones belong to the database and outlive this object in
// memory.
AcDb2dPolyline::~AcDb2dPolyline()
{
    for (AcDb2dVertex* v : m_pending)
        delete v;
}

// Records the type in two places that must agree: flag bits 2 and 4, and the curve type. Both are
// reset first so nothing of the former type remains. A cubic spline gives bit 4 with curve type 6,
// a fit curve gives bit 2 with 0. The vertices are not recomputed.
Acad::ErrorStatus AcDb2dPolyline::setPolyType(Poly2dType type)
{
    ZHOST_WRITE();
    m_flags &= ~(2 | 4);
    m_curveType = 0;
    if (type == k2dFitCurvePoly)
        m_flags |= 2;
    else if (type == k2dQuadSplinePoly || type == k2dCubicSplinePoly)
    {
        m_flags |= 4;
        m_curveType = type == k2dQuadSplinePoly ? 5 : 6;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::makeClosed()
{
    ZHOST_WRITE();
    m_flags |= 1;
    return Acad::eOk;
}

// The elevation is stored in the polyline and again as z in its vertices, so both lists are walked
// to keep the copies equal. Infinite and NaN values are turned down before anything changes.
Acad::ErrorStatus AcDb2dPolyline::setElevation(double z)
{
    if (!std::isfinite(z))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_elevation = z;
    for (AcDb2dVertex* v : m_pending)
        v->m_position.z = z;
    for (const AcDbObjectId& id : m_vertexIds)
        withWriteAccess(id,
                        [z](AcDbObject* o)
                        {
                            if (auto* v = AcDb2dVertex::cast(o))
                                v->m_position.z = z;
                        });
    return Acad::eOk;
}

// Vertices are kept in the plane's own coordinates and are not converted here, so a new normal
// swings the whole polyline in space. AcDbText::setNormal differs: it holds its points in place.
// The stored normal has unit length.
Acad::ErrorStatus AcDb2dPolyline::setNormal(const AcGeVector3d& n)
{
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_normal = n.normal();
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::setThickness(double t)
{
    ZHOST_WRITE();
    m_thickness = t;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::appendVertex(AcDb2dVertex* vertex)
{
    // For callers that do not want the id. It is lost here, but stays reachable through
    // vertexIterator once the vertex is resident.
    AcDbObjectId id;
    return appendVertex(id, vertex);
}

Acad::ErrorStatus AcDb2dPolyline::appendVertex(AcDbObjectId& id, AcDb2dVertex* vertex)
{
    // Cleared first, so that a refused vertex and one that is merely held both leave the caller
    // with a null id instead of an old value.
    id = AcDbObjectId();
    if (!vertex)
        return Acad::eNullObjectPointer;
    // A vertex that already has an id belongs to a database. Holding it here as well would give it
    // two owners, and the destructor would delete a resident object.
    if (!vertex->objectId().isNull())
        return Acad::eAlreadyInDb;
    ZHOST_WRITE();
    return appendVertexTo(this, vertex, id, m_pending, m_vertexIds);
}

AcDbObjectIterator* AcDb2dPolyline::vertexIterator() const
{
    return newVertexIterator(m_pending, m_vertexIds);
}

Acad::ErrorStatus AcDb2dPolyline::openVertex(AcDb2dVertex*& vertex, AcDbObjectId id, AcDb::OpenMode mode,
                                             bool openErased) const
{
    return acdbOpenObject(vertex, id, mode, openErased);
}

// Collects borrowed pointers in drawing order without opening the objects. They are good for
// immediate reading; a caller must not delete them or keep them past a change to the polyline.
std::vector<const AcDb2dVertex*> AcDb2dPolyline::vertices() const
{
    std::vector<const AcDb2dVertex*> out;
    for (const AcDbObjectId& id : m_vertexIds)
        if (auto* v = AcDb2dVertex::cast(zhost::peekObject(id)); v && !v->isErased())
            out.push_back(v);
    for (const AcDb2dVertex* v : m_pending)
        out.push_back(v);
    return out;
}

// Counts spline frame vertices too, but not erased ones, so the number can differ from the vertex
// count of zhostAsLightweight().
int AcDb2dPolyline::zhostNumVertices() const
{
    return static_cast<int>(vertices().size());
}

// Lists a vertex that is already resident and makes this polyline its owner. The type test also
// covers an id with no object behind it, which is why the second peekObject result can be used
// unchecked.
Acad::ErrorStatus AcDb2dPolyline::zhostAppendVertexId(AcDbObjectId id)
{
    if (!AcDb2dVertex::cast(zhost::peekObject(id)))
        return Acad::eWrongObjectType;
    m_vertexIds.push_back(id);
    zhost::peekObject(id)->setOwnerId(objectId());
    return Acad::eOk;
}

// Builds a stand-alone AcDbPolyline with the same shape, which the caller must delete. The
// geometry methods below go through it, so arcs and widths are worked out in one place.
AcDbPolyline* AcDb2dPolyline::zhostAsLightweight() const
{
    auto* pl = new AcDbPolyline();
    pl->setPropertiesFrom(this);
    pl->setNormal(m_normal);
    pl->setElevation(m_elevation);
    pl->setThickness(m_thickness);
    pl->setClosed(isClosed());
    pl->setPlinegen(isLinetypeGenerationOn());
    // Counts the vertices copied, not those visited. With two frame vertices ahead of the curve,
    // the third vertex still becomes number 0, leaving no gap in the indices.
    unsigned i = 0;
    for (const AcDb2dVertex* v : vertices())
    {
        // The frame of a splined polyline is not part of its curve.
        if (v->vertexType() == AcDb2dVertex::k2dSplineCtlVertex)
            continue;
        AcGePoint3d p = v->position();
        pl->addVertexAt(i++, AcGePoint2d(p.x, p.y), v->bulge(), v->startWidth(), v->endWidth());
    }
    return pl;
}

namespace
{
// The way back from zhostAsLightweight: shape and widths come from lw, class and entity properties
// from like. Creating through isA() keeps a derived class. The result has no database, so its
// vertices are held ones, and the caller owns it.
AcDb2dPolyline* fromLightweight(const AcDbPolyline& lw, const AcDb2dPolyline& like)
{
    auto* p = AcDb2dPolyline::cast(like.isA()->create());
    p->setPropertiesFrom(&like);
    p->setNormal(lw.normal());
    p->setElevation(lw.elevation());
    p->setThickness(lw.thickness());
    if (lw.isClosed())
        p->makeClosed();
    for (unsigned i = 0; i < lw.numVerts(); ++i)
    {
        AcGePoint2d pt;
        double b = 0, sw = 0, ew = 0;
        lw.getPointAt(i, pt);
        lw.getBulgeAt(i, b);
        lw.getWidthsAt(i, sw, ew);
        p->appendVertex(new AcDb2dVertex(AcGePoint3d(pt.x, pt.y, lw.elevation()), b, sw, ew));
    }
    return p;
}
} // namespace

// Parameters in the result are those of the light-weight polyline, so they count vertices without
// the spline frame.
bool AcDb2dPolyline::zhostCurveGeom(zhost::CurveGeom& geom) const
{
    AcDbPolyline* lw = zhostAsLightweight();
    bool ok = lw->zhostCurveGeom(geom);
    delete lw;
    return ok;
}

Acad::ErrorStatus AcDb2dPolyline::getGeomExtents(AcDbExtents& extents) const
{
    AcDbPolyline* lw = zhostAsLightweight();
    Acad::ErrorStatus es = lw->getGeomExtents(extents);
    delete lw;
    return es;
}

Acad::ErrorStatus AcDb2dPolyline::transformBy(const AcGeMatrix3d& xform)
{
    double scale = 1.0;
    bool uniform = zhost::inPlaneUniform(xform, m_normal, scale);
    std::vector<const AcDb2dVertex*> vs = vertices();
    // A bulge describes a circular arc, and uneven scaling in the plane would make it an ellipse,
    // which a bulge cannot express. The test runs before the first write, so a refusal leaves the
    // polyline untouched. Straight polylines accept uneven scaling.
    for (const AcDb2dVertex* v : vs)
        if (!uniform && v->bulge() != 0.0)
            return Acad::eCannotScaleNonUniformly;
    ZHOST_WRITE();
    // Vertices live in the plane's coordinates, so each point goes out to world, through xform,
    // and back into the plane of the new normal. Both frames must be fixed before m_normal is
    // replaced at the end.
    AcGeMatrix3d toWorld = zhost::ocsToWorld(m_normal);
    AcGeVector3d n = zhost::transformNormal(xform, m_normal);
    AcGeMatrix3d back = zhost::worldToOcs(n);
    double oldElevation = m_elevation;
    // This value serves a polyline without vertices; otherwise the first moved vertex replaces it.
    // With normal Z, elevation 5 and a shift of 3 along Z it gives 8.
    double elevation = (back * (xform * (toWorld * AcGePoint3d(0, 0, m_elevation)))).z;
    bool first = true;
    auto move = [&](AcDb2dVertex* v)
    {
        // The polyline's former elevation stands in for the vertex's own z, so a vertex whose z
        // strayed from it is brought back into the plane.
        AcGePoint3d q =
            back * (xform * (toWorld * AcGePoint3d(v->m_position.x, v->m_position.y, oldElevation)));
        if (first)
        {
            elevation = q.z;
            first = false;
        }
        v->m_position = AcGePoint3d(q.x, q.y, q.z);
        // Widths have one scale for the whole plane, so they follow only an even scaling;
        // otherwise no single factor would be right for them.
        if (uniform)
        {
            v->m_startWidth *= scale;
            v->m_endWidth *= scale;
        }
    };
    for (const AcDbObjectId& id : m_vertexIds)
        withWriteAccess(id,
                        [&](AcDbObject* o)
                        {
                            if (auto* v = AcDb2dVertex::cast(o))
                                move(v);
                        });
    for (AcDb2dVertex* v : m_pending)
        move(v);
    m_elevation = elevation;
    m_normal = n;
    if (uniform)
    {
        m_defStartWidth *= scale;
        m_defEndWidth *= scale;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2dPolyline::explode(AcDbVoidPtrArray& entitySet) const
{
    AcDbPolyline* lw = zhostAsLightweight();
    Acad::ErrorStatus es = lw->explode(entitySet);
    delete lw;
    return es;
}

Acad::ErrorStatus AcDb2dPolyline::getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const
{
    AcDbPolyline* lw = zhostAsLightweight();
    AcDbVoidPtrArray tmp;
    // The pieces arrive as light-weight polylines and leave as this entity's class, so a caller
    // gets back the kind it started with.
    Acad::ErrorStatus es = lw->getOffsetCurves(offsetDist, tmp);
    delete lw;
    // Runs whatever the status is, so pieces delivered along with an error are handed on and their
    // light-weight forms freed.
    for (void* p : tmp)
    {
        offsetCurves.append(fromLightweight(*static_cast<AcDbPolyline*>(p), *this));
        delete static_cast<AcDbPolyline*>(p);
    }
    return es;
}

Acad::ErrorStatus AcDb2dPolyline::getSplitCurves(const AcGeDoubleArray& params,
                                                 AcDbVoidPtrArray& curveSegments) const
{
    // The parameters are passed on unchanged and therefore refer to the vertices of the
    // light-weight form, where spline frame vertices are not counted.
    AcDbPolyline* lw = zhostAsLightweight();
    AcDbVoidPtrArray tmp;
    Acad::ErrorStatus es = lw->getSplitCurves(params, tmp);
    delete lw;
    for (void* p : tmp)
    {
        curveSegments.append(fromLightweight(*static_cast<AcDbPolyline*>(p), *this));
        delete static_cast<AcDbPolyline*>(p);
    }
    return es;
}

Acad::ErrorStatus AcDb2dPolyline::getArea(double& area) const
{
    AcDbPolyline* lw = zhostAsLightweight();
    Acad::ErrorStatus es = lw->getArea(area);
    delete lw;
    return es;
}

// Replaces the vertices with clones held by pointer, even where the source's are resident, so no
// vertex is shared by two polylines. The clones become resident when subSetDatabaseDefaults runs
// with a database. Erased source vertices are left behind, as vertices() skips them.
Acad::ErrorStatus AcDb2dPolyline::copyFrom(const AcRxObject* other)
{
    Acad::ErrorStatus es = AcDbCurve::copyFrom(other);
    if (es != Acad::eOk)
        return es;
    const auto* src = AcDb2dPolyline::cast(other);
    for (AcDb2dVertex* v : m_pending)
        delete v;
    m_pending.clear();
    m_vertexIds.clear();
    for (const AcDb2dVertex* v : src->vertices())
        if (auto* c = zhost::cloneOf(v))
            m_pending.push_back(c);
    return Acad::eOk;
}

// Held vertices have no id and are not reported; the polyline itself is responsible for them.
void AcDb2dPolyline::ownedObjects(std::vector<AcDbObjectId>& ids) const
{
    ids.insert(ids.end(), m_vertexIds.begin(), m_vertexIds.end());
}

void AcDb2dPolyline::subSetDatabaseDefaults(AcDbDatabase* db)
{
    // The base step goes first because makeResident copies this entity's properties to vertices
    // without a layer, and they should be the settled ones.
    AcDbCurve::subSetDatabaseDefaults(db);
    makeResident(this, db, m_pending, m_vertexIds);
}

// ---------------------------------------------------------------- AcDb3dPolyline

AcDb3dPolyline::AcDb3dPolyline(const AcGePoint3dArray& vertices, bool closed)
{
    // Bit 8 marks the polyline as 3D and stays set; closed gives 9, open 8. entityClassForDxf
    // looks at the same bit to choose this class.
    m_flags = 8 | (closed ? 1 : 0);
    for (const AcGePoint3d& p : vertices)
        m_pending.push_back(new AcDb3dPolylineVertex(p));
}

AcDb3dPolyline::~AcDb3dPolyline()
{
    for (AcDb3dPolylineVertex* v : m_pending)
        delete v;
}

// Gives copies of the world positions in drawing order. The 3D methods below work on this list
// instead of on the vertex objects.
std::vector<AcGePoint3d> AcDb3dPolyline::points() const
{
    std::vector<AcGePoint3d> out;
    for (const AcDbObjectId& id : m_vertexIds)
        if (auto* v = AcDb3dPolylineVertex::cast(zhost::peekObject(id)); v && !v->isErased())
            out.push_back(v->position());
    for (const AcDb3dPolylineVertex* v : m_pending)
        out.push_back(v->position());
    return out;
}

int AcDb3dPolyline::zhostNumVertices() const
{
    return static_cast<int>(points().size());
}

Acad::ErrorStatus AcDb3dPolyline::zhostAppendVertexId(AcDbObjectId id)
{
    if (!AcDb3dPolylineVertex::cast(zhost::peekObject(id)))
        return Acad::eWrongObjectType;
    m_vertexIds.push_back(id);
    zhost::peekObject(id)->setOwnerId(objectId());
    return Acad::eOk;
}

// Makes one line per segment, with segment i covering parameters i to i + 1. Four points give
// three lines when open and four when closed, the last running from point 3 to point 0 over 3 to
// 4. One point gives a line of no length, and no points give no pieces, which still counts as
// success.
bool AcDb3dPolyline::zhostCurveGeom(zhost::CurveGeom& geom) const
{
    std::vector<AcGePoint3d> pts = points();
    size_t n = pts.size();
    geom.closed = isClosed() && n > 1;
    if (n == 1)
        geom.pieces.push_back(zhost::CurvePiece::line(pts[0], pts[0], 0, 0));
    size_t count = n < 2 ? 0 : (isClosed() ? n : n - 1);
    for (size_t i = 0; i < count; ++i)
        geom.pieces.push_back(zhost::CurvePiece::line(pts[i], pts[(i + 1) % n], double(i), double(i + 1)));
    return true;
}

Acad::ErrorStatus AcDb3dPolyline::getGeomExtents(AcDbExtents& extents) const
{
    return AcDbCurve::getGeomExtents(extents);
}

// Needs no check on the matrix, as straight segments stay straight under uneven scaling too.
Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& xform)
{
    ZHOST_WRITE();
    for (const AcDbObjectId& id : m_vertexIds)
        withWriteAccess(id,
                        [&](AcDbObject* o)
                        {
                            if (auto* v = AcDb3dPolylineVertex::cast(o))
                                v->m_position = xform * v->m_position;
                        });
    for (AcDb3dPolylineVertex* v : m_pending)
        v->m_position = xform * v->m_position;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::explode(AcDbVoidPtrArray& entitySet) const
{
    zhost::CurveGeom g;
    zhostCurveGeom(g);
    for (const zhost::CurvePiece& c : g.pieces)
    {
        // Repeated points and the single-point case would give lines of no length, so they add
        // nothing to the result. The lines that are added belong to the caller.
        if (c.a.isEqualTo(c.b))
            continue;
        auto* l = new AcDbLine(c.a, c.b);
        l->setPropertiesFrom(this);
        entitySet.append(l);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3dPolyline::getSplitCurves(const AcGeDoubleArray& params,
                                                 AcDbVoidPtrArray& curveSegments) const
{
    std::vector<AcGePoint3d> pts = points();
    if (pts.size() < 2)
        return Acad::eDegenerateGeometry;
    // As a light-weight polyline cannot hold 3D points, the pieces are made
    // directly from the vertex list.
    double end = isClosed() ? double(pts.size()) : double(pts.size() - 1);
    std::vector<double> cuts;
    for (double p : params)
    {
        // One bad parameter rejects the whole call before a piece is made, so curveSegments is
        // unchanged. The margin of 1e-9 lets through rounding errors at the two ends.
        if (!std::isfinite(p) || p < -1e-9 || p > end + 1e-9)
            return Acad::eInvalidInput;
        // Cuts at the start or end are dropped here, because 0 and end are added below as fixed
        // outer limits.
        if (p > 1e-9 && p < end - 1e-9)
            cuts.push_back(p);
    }
    // Parameters may come in any order. With four open points and a cut at 1.5 the list becomes 0,
    // 1.5, 3, giving two pieces.
    std::sort(cuts.begin(), cuts.end());
    cuts.insert(cuts.begin(), 0.0);
    cuts.push_back(end);
    auto at = [&](double t)
    {
        // At the very end floor(t) would name a segment past the last one, so it is held to end -
        // 1. For end 3 and t 3 this gives segment 2 with u = 1, its far end point.
        size_t i = std::min(static_cast<size_t>(std::floor(t)), static_cast<size_t>(end) - 1);
        double u = t - i;
        const AcGePoint3d& a = pts[i % pts.size()];
        const AcGePoint3d& b = pts[(i + 1) % pts.size()];
        return a + (b - a) * u;
    };
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
    {
        // Equal or nearly equal parameters would leave a piece of no length between them.
        if (cuts[k + 1] - cuts[k] <= 1e-9)
            continue;
        AcGePoint3dArray v;
        v.append(at(cuts[k]));
        // Adds the vertices lying strictly inside the piece. From 1.5 to 3 that is vertex 2 alone;
        // the margin keeps vertex 3 out, since at() supplies it as the end point.
        for (double t = std::floor(cuts[k]) + 1; t < cuts[k + 1] - 1e-9; t += 1)
            v.append(pts[static_cast<size_t>(t) % pts.size()]);
        v.append(at(cuts[k + 1]));
        // Pieces are open even when the source is closed. A closed polyline is also parted at its
        // first vertex, so one cut at 1.5 gives two pieces.
        auto* p = new AcDb3dPolyline(v, false);
        p->setPropertiesFrom(this);
        curveSegments.append(p);
    }
    return Acad::eOk;
}

// Rebuilds the vertices from their positions alone, where AcDb2dPolyline::copyFrom clones the
// vertex objects. The new ones are held until a database takes them.
Acad::ErrorStatus AcDb3dPolyline::copyFrom(const AcRxObject* other)
{
    Acad::ErrorStatus es = AcDbCurve::copyFrom(other);
    if (es != Acad::eOk)
        return es;
    const auto* src = AcDb3dPolyline::cast(other);
    for (AcDb3dPolylineVertex* v : m_pending)
        delete v;
    m_pending.clear();
    m_vertexIds.clear();
    for (const AcGePoint3d& p : src->points())
        m_pending.push_back(new AcDb3dPolylineVertex(p));
    return Acad::eOk;
}

void AcDb3dPolyline::ownedObjects(std::vector<AcDbObjectId>& ids) const
{
    ids.insert(ids.end(), m_vertexIds.begin(), m_vertexIds.end());
}

void AcDb3dPolyline::subSetDatabaseDefaults(AcDbDatabase* db)
{
    AcDbCurve::subSetDatabaseDefaults(db);
    makeResident(this, db, m_pending, m_vertexIds);
}

// ---------------------------------------------------------------- DXF

struct ZhostPolyDecls
{
    static DxfClassDecl poly2d()
    {
        using C = AcDb2dPolyline;
        DxfSection s;
        s.marker = L"AcDb2dPolyline";
        // Written as the constant 1, announcing that vertex records follow, and not kept when
        // read.
        s.attrs.push_back(writtenNotRead<C>(66, DxfType::Int, [](const C&) { return int64_t(1); }));
        s.attrs.push_back(getSet<C>(
            10, DxfType::Point3d, [](const C& c) { return AcGePoint3d(0, 0, c.m_elevation); },
            [](C& c, const DxfGroup& g)
            {
                if (!g.isPoint())
                    return Acad::eInvalidInput;
                // Group 10 carries nothing but the elevation, in z; x and y are written as 0 and
                // ignored here. The vertices bring their own positions in their records.
                c.m_elevation = g.asPoint().z;
                return Acad::eOk;
            }));
        s.attrs.push_back(nonDefault(39, DxfType::Real, &C::m_thickness, 0.0));
        s.attrs.push_back(member(70, DxfType::Int, &C::m_flags));
        s.attrs.push_back(nonDefault(40, DxfType::Real, &C::m_defStartWidth, 0.0));
        s.attrs.push_back(nonDefault(41, DxfType::Real, &C::m_defEndWidth, 0.0));
        s.attrs.push_back(nonDefault(75, DxfType::Int, &C::m_curveType, 0));
        s.attrs.push_back(normal(210, &C::m_normal));
        return declare(std::move(s));
    }

    static DxfClassDecl poly3d()
    {
        using C = AcDb3dPolyline;
        DxfSection s;
        s.marker = L"AcDb3dPolyline";
        s.attrs.push_back(writtenNotRead<C>(66, DxfType::Int, [](const C&) { return int64_t(1); }));
        s.attrs.push_back(
            writtenNotRead<C>(10, DxfType::Point3d, [](const C&) { return AcGePoint3d(0, 0, 0); }));
        s.attrs.push_back(getSet<C>(
            70, DxfType::Int, [](const C& c) { return int64_t(c.m_flags | 8); },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g))
                    return Acad::eInvalidInput;
                // Bit 8 is forced on reading and writing alike, so a written polyline is
                // recognised as 3D again by entityClassForDxf.
                c.m_flags = static_cast<int>(g.asInt()) | 8;
                return Acad::eOk;
            }));
        return declare(std::move(s));
    }

    // The class has no groups of its own, yet its marker must be declared, as vertex records carry
    // it ahead of the marker of the derived class.
    static DxfClassDecl vertex()
    {
        DxfSection s;
        s.marker = L"AcDbVertex";
        return declare(std::move(s));
    }

    static DxfClassDecl vertex2d()
    {
        using C = AcDb2dVertex;
        DxfSection s;
        s.marker = L"AcDb2dVertex";
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_position));
        s.attrs.push_back(nonDefault(40, DxfType::Real, &C::m_startWidth, 0.0));
        s.attrs.push_back(nonDefault(41, DxfType::Real, &C::m_endWidth, 0.0));
        s.attrs.push_back(nonDefault(42, DxfType::Real, &C::m_bulge, 0.0));
        s.attrs.push_back(member(70, DxfType::Int, &C::m_flags));
        // The last function limits writing to vertices with flag 2 set, the sign that a tangent
        // was given. Reading takes the angle regardless of the flag.
        s.attrs.push_back(getSet<C>(
            50, DxfType::Angle, [](const C& c) { return c.m_tangent; },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g))
                    return Acad::eInvalidInput;
                c.m_tangent = g.asReal();
                return Acad::eOk;
            },
            [](const C& c) { return (c.m_flags & 2) != 0; }));
        return declare(std::move(s));
    }

    static DxfClassDecl vertex3d()
    {
        using C = AcDb3dPolylineVertex;
        DxfSection s;
        s.marker = L"AcDb3dPolylineVertex";
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_position));
        s.attrs.push_back(getSet<C>(
            70, DxfType::Int, [](const C& c) { return int64_t(c.m_flags | 32); },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g))
                    return Acad::eInvalidInput;
                // Bit 32 is added even when the record lacks it, so a vertex recognised by its
                // owner alone is marked as 3D from then on.
                c.m_flags = static_cast<int>(g.asInt()) | 32;
                return Acad::eOk;
            }));
        return declare(std::move(s));
    }
};

namespace
{
// The declarations stand before kRegister, which points to them: within a file, objects are
// initialised in the order written. They must last as long as the program does.
const DxfClassDecl kPoly2dDecl = ZhostPolyDecls::poly2d();
const DxfClassDecl kPoly3dDecl = ZhostPolyDecls::poly3d();
const DxfClassDecl kVertexDecl = ZhostPolyDecls::vertex();
const DxfClassDecl kVertex2dDecl = ZhostPolyDecls::vertex2d();
const DxfClassDecl kVertex3dDecl = ZhostPolyDecls::vertex3d();
const Registrar kRegister[] = {{AcDb2dPolyline::desc(), &kPoly2dDecl},
                               {AcDb3dPolyline::desc(), &kPoly3dDecl},
                               {AcDbVertex::desc(), &kVertexDecl},
                               {AcDb2dVertex::desc(), &kVertex2dDecl},
                               {AcDb3dPolylineVertex::desc(), &kVertex3dDecl}};

// Finds the first group with the code; later ones with the same code do not count. It serves to
// look at a record before an object exists to read it.
int64_t firstInt(const DxfGroupList& groups, int code, int64_t fallback)
{
    for (const DxfGroup& g : groups)
    {
        if (g.code >= 1000)
            break; // extended data follows
        if (g.code == code)
            return g.asInt(fallback);
    }
    return fallback;
}
} // namespace

// ---------------------------------------------------------------- class choice

AcRxClass* zhost::entityClassForDxf(const std::wstring& dxfType, const DxfGroupList& groups,
                                    AcRxClass* ownerClass)
{
    // The type name is compared in capitals, on a copy, so "Insert" and "INSERT" lead to the same
    // class.
    std::wstring t = dxfType;
    for (wchar_t& c : t)
        c = static_cast<wchar_t>(std::towupper(c));
    if (t == L"INSERT")
    {
        // Column and row counts default to 1 when absent. A single count above 1 makes it an
        // array: 3 columns and no row count give AcDbMInsertBlock, 1 by 1 a plain reference.
        if (firstInt(groups, 70, 1) > 1 || firstInt(groups, 71, 1) > 1)
            return AcDbMInsertBlock::desc();
        return AcDbBlockReference::desc();
    }
    if (t == L"POLYLINE")
    {
        int64_t f = firstInt(groups, 70, 0);
        // Polygon meshes (16) and polyface meshes (64) share the POLYLINE name but are neither of
        // the two classes here, so no class is returned.
        if (f & (16 | 64))
            return nullptr;
        // AcDb3dPolyline is registered without a DXF name, so looking up the name could not find
        // it. A closed 3D polyline, flags 9, is chosen here through bit 8.
        return (f & 8) ? AcDb3dPolyline::desc() : AcDb2dPolyline::desc();
    }
    if (t == L"VERTEX")
    {
        int64_t f = firstInt(groups, 70, 0);
        // Vertices of meshes. This comes before the owner test, so such a vertex gets no class
        // under any polyline.
        if (f & (64 | 128))
            return nullptr;
        // Under its polyline the polyline's kind decides: other writers leave
        // flag 32 off the vertices of a 3D polyline (and may set it under a
        // 2D one). Spline frame and fit points (flags 16, 8) stay vertices,
        // as they do when flag 32 is there.
        if (ownerClass && ownerClass->isDerivedFrom(AcDb3dPolyline::desc()))
            return AcDb3dPolylineVertex::desc();
        if (ownerClass && ownerClass->isDerivedFrom(AcDb2dPolyline::desc()))
            return AcDb2dVertex::desc();
        // With no polyline known as owner, flag 32 is all there is to go by.
        return (f & 32) ? AcDb3dPolylineVertex::desc() : AcDb2dVertex::desc();
    }
    if (t == L"DIMENSION")
    {
        // The low three bits hold the kind and the higher ones are separate flags: 33 is 32 + 1,
        // so the kind is 1, an aligned dimension. Kinds 2 to 7 share the general class.
        int64_t kind = firstInt(groups, 70, 0) & 7;
        if (kind == 0)
            return AcDbRotatedDimension::desc();
        if (kind == 1)
            return AcDbAlignedDimension::desc();
        return AcDbDimension::desc();
    }
    AcRxClass* cls = acrxFindClassByDxfName(t.c_str());
    // The lookup also knows classes that are not entities, and those must not come back as the
    // class of an entity record.
    if (!cls || !cls->isDerivedFrom(AcDbEntity::desc()))
        return nullptr;
    return cls;
}
