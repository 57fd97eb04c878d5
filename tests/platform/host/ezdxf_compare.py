#!/usr/bin/python3
"""Compares two DXF files entity by entity as ezdxf reads them.

    ezdxf_compare.py BEFORE AFTER [BEFORE AFTER ...]

Every entity is listed by where it stands (its block or layout and its place
there) and must keep the handle the file gave it when no other record had it
too; every other object is listed by handle, each with its DXF attributes and the
data ezdxf keeps beside them (vertices, hatch paths and pattern lines, text).
References are listed as what they name (its type and name), so that a
renumbered handle is no difference but a reference to nothing is. Both lists
must be equal except for the differences ALLOWED names (and two that are
the outside reader's own: the data of an object whose owner the input leaves
out, which ezdxf does not read, and an entity whose handle another record of
the input has, which ezdxf leaves out and the host keeps renumbered). One line
per difference; exit code 0 when there is none, 1 otherwise, 3 without ezdxf.
"""
import math
import sys

try:
    import ezdxf
    from ezdxf import recover
    from ezdxf.math import Vec2, Vec3
except ImportError:
    print("ezdxf is not installed for", sys.executable)
    sys.exit(3)

# Names compared without regard to case (the host keeps a record's name as
# its table holds it).
NAME_ATTRIBS = {"layer", "linetype", "style", "dimstyle", "name", "text_style", "pattern_name"}
# Attributes that say where an object stands rather than what it is: the
# comparison does that itself.
PLACE_ATTRIBS = {"handle", "owner"}


def is_ref_code(code):
    return 330 <= code <= 369 or 390 <= code <= 399 or 480 <= code <= 481 or code == 1005


def close(a, b):
    return a == b or math.isclose(a, b, rel_tol=1e-9, abs_tol=1e-9)


def equal(a, b):
    if a is None or b is None:
        return a is b
    if isinstance(a, (int, float)) and isinstance(b, (int, float)):
        return close(float(a), float(b))
    if isinstance(a, (Vec2, Vec3)) and isinstance(b, (Vec2, Vec3)):
        a, b = Vec3(a), Vec3(b)
        return close(a.x, b.x) and close(a.y, b.y) and close(a.z, b.z)
    if isinstance(a, (list, tuple)) and isinstance(b, (list, tuple)):
        return len(a) == len(b) and all(equal(x, y) for x, y in zip(a, b))
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(equal(a[k], b[k]) for k in a)
    return a == b


def name_of(obj):
    return str(obj.dxf.get("name", "")) if obj.dxf.is_supported("name") else ""


def describe(doc, handle):
    """What a reference names: its type and name, or that it names nothing."""
    if handle in (None, "", "0"):
        return "none"
    obj = doc.entitydb.get(handle)
    if obj is None:
        # A reference of the input that names nothing is written as none.
        return "none" if doc in BEFORE else "MISSING %s" % handle
    name = name_of(obj)
    if not name:
        # Unnamed objects are told apart by their owner and their own type.
        own = doc.entitydb.get(obj.dxf.get("owner", "0"))
        if own is not None and own is not obj:
            name = "in %s %s" % (own.dxftype(), name_of(own))
    return "%s %s" % (obj.dxftype(), name.upper())


def attribs(doc, obj):
    out = {}
    defs = type(obj).DXFATTRIBS
    for key, value in obj.dxf.all_existing_dxf_attribs().items():
        if key in PLACE_ATTRIBS:
            continue
        d = defs.get(key)
        if d is not None and is_ref_code(d.code):
            value = describe(doc, value)
        elif key in NAME_ATTRIBS and isinstance(value, str):
            value = value.upper()
        out[key] = value
    return out


def default(obj, key):
    d = type(obj).DXFATTRIBS.get(key)
    return None if d is None else d.default


def extra(obj):
    """The data ezdxf keeps outside the attribute namespace."""
    t = obj.dxftype()
    out = {}
    if t == "LWPOLYLINE":
        out["points"] = [tuple(p) for p in obj.get_points("xyseb")]
    elif t == "SPLINE":
        out["control"] = [tuple(p) for p in obj.control_points]
        out["fit"] = [tuple(p) for p in obj.fit_points]
        out["knots"] = list(obj.knots)
        out["weights"] = list(obj.weights)
    elif t == "MTEXT":
        out["text"] = obj.text
    elif t in ("HATCH", "MPOLYGON"):
        paths = []
        for p in obj.paths:
            kind = type(p).__name__
            if kind == "PolylinePath":
                paths.append((kind, p.path_type_flags, [tuple(v) for v in p.vertices], p.is_closed))
            else:
                edges = []
                for e in p.edges:
                    edges.append((type(e).__name__, {k: v for k, v in vars(e).items() if not k.startswith("_")}))
                paths.append((kind, p.path_type_flags, edges))
        out["paths"] = paths
        if obj.pattern is not None and not obj.dxf.get("solid_fill", 0):
            out["pattern"] = [(l.angle, tuple(l.base_point), tuple(l.offset), list(l.dash_length_items))
                              for l in obj.pattern.lines]
        out["seeds"] = [tuple(s) for s in obj.seeds]
    elif t in ("IMAGE", "WIPEOUT"):
        out["boundary"] = [tuple(p) for p in obj.boundary_path]
    if obj.xdata is not None:
        out["xdata"] = {app: [(t.code, describe(obj.doc, t.value) if t.code == 1005 else t.value)
                              for t in tags] for app, tags in obj.xdata.data.items()}
    return out


def own_content(path):
    """The handles the file itself gives its objects and the names of the
    blocks it defines (ezdxf makes the objects and blocks an older file
    lacks, with handles of its own)."""
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").splitlines()
    handles, blocks, ownerless, section, record, current, owned = set(), set(), set(), None, None, None, True
    # Each record's own handle (its first 5, or 105 for a dimension style).
    seen, twice, in_entities, has_handle = set(), set(), set(), False
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1].strip()
        if code == "0":
            has_handle = False
        elif code in ("5", "105") and section != "HEADER" and not has_handle:
            has_handle = True
            if value.upper() in seen:
                twice.add(value.upper())
            seen.add(value.upper())
            if section in ("ENTITIES", "BLOCKS"):
                in_entities.add(value.upper())
        if code == "0":
            if not owned:
                ownerless.add(current)
            record, current, owned = value, None, True
        elif code == "2" and record == "SECTION":
            section = value
        elif code == "5" and section == "OBJECTS":
            handles.add(value.upper())
            current, owned = value.upper(), False
        elif code in ("330", "100") and current is not None and not owned:
            owned = True
            if code == "100":
                ownerless.add(current)
        elif code == "2" and record == "BLOCK":
            blocks.add(value.upper())
    return handles, blocks, ownerless, in_entities - twice, len(twice)


# The documents read as the input of a round trip.
BEFORE = []


def listing(path, strict):
    if strict:
        doc = ezdxf.readfile(path)
    else:
        # Files from elsewhere that break a rule ezdxf's loader checks are
        # read as its recovery reads them.
        try:
            doc = ezdxf.readfile(path)
        except ezdxf.DXFError:
            doc, _ = recover.readfile(path)
    entities = {}
    containers = [(("LAYOUT", l.name.upper()), l) for l in doc.layouts]
    own_handles, own_blocks, ownerless, unique, repeated = own_content(path)
    containers += [(("BLOCK", b.name.upper()), b) for b in doc.blocks
                   if not b.is_any_layout and b.name.upper() in own_blocks]
    for key, space in containers:
        for i, e in enumerate(space):
            entities[(key, i)] = e
            for j, sub in enumerate(getattr(e, "attribs", [])):
                entities[(key, i, "ATTRIB", j)] = sub
            if e.dxftype() == "POLYLINE":
                for j, v in enumerate(e.vertices):
                    entities[(key, i, "VERTEX", j)] = v
    placed = {id(e) for e in entities.values()}
    objects = {}
    for e in doc.objects:
        if id(e) not in placed and e.dxf.handle in own_handles:
            objects[e.dxf.handle] = e
    return doc, entities, objects, ownerless, unique, repeated


# The differences that are allowed, each a test of (attribute, before, after,
# the object before) that says whether it is one of them.
def is_default(obj, key, value):
    d = default(obj, key)
    if d is None or value is None:
        return False
    if key in NAME_ATTRIBS and isinstance(d, str):
        d = d.upper()
    return equal(value, d)


# Defaults the host writes that ezdxf does not declare.
HOST_DEFAULTS = {("MTEXT", "defined_height"): 0.0, ("DIMENSION", "line_spacing_factor"): 1.0}


def turns_apart(a, b, turn):
    k = round((b - a) / turn)
    return k != 0 and close(a + k * turn, b)


def aligned(obj):
    return obj.dxf.get("halign", 0) != 0 or obj.dxf.get("valign", 0) != 0


ALLOWED = [
    # A value the writer adds where the input left it to its default, or
    # leaves out where the input gave the default.
    ("default written or left out",
     lambda key, a, b, obj: (a is None and is_default(obj, key, b)) or (b is None and is_default(obj, key, a))
     or ((obj.dxftype(), key) in HOST_DEFAULTS and equal(a if b is None else b, HOST_DEFAULTS[(obj.dxftype(), key)]))),
    # The alignment point of a text that is not aligned, which no reader uses.
    ("alignment point of an unaligned text",
     lambda key, a, b, obj: key == "align_point" and a is None and obj.dxftype() in ("TEXT", "ATTRIB", "ATTDEF")
     and not aligned(obj)),
    # Measured values the writer adds for other readers: a paragraph text's
    # size, the kind flag of a vertex that its polyline implies.
    ("measured or implied value written",
     lambda key, a, b, obj: a is None and ((obj.dxftype() == "MTEXT" and key in ("rect_width", "rect_height"))
                                           or (obj.dxftype() == "DIMENSION" and key == "actual_measurement")
                                           or (obj.dxftype() == "VERTEX" and key == "flags"))),
    # The end of an arc or an elliptical arc given as the same angle a turn apart.
    ("angle a full turn apart",
     lambda key, a, b, obj: isinstance(a, float) and isinstance(b, float)
     and ((key in ("start_param", "end_param") and turns_apart(a, b, 2 * math.pi))
          or (key in ("start_angle", "end_angle") and turns_apart(a, b, 360.0)))),
]


def compare_one(before_doc, before, after_doc, after, where, problems):
    if before.dxftype() != after.dxftype():
        problems.append("%s: type %s became %s" % (where, before.dxftype(), after.dxftype()))
        return
    a, b = attribs(before_doc, before), attribs(after_doc, after)
    a.update(extra(before))
    b.update(extra(after))
    for key in sorted(set(a) | set(b)):
        va, vb = a.get(key), b.get(key)
        if equal(va, vb):
            continue
        if any(test(key, va, vb, before) for _, test in ALLOWED):
            continue
        problems.append("%s %s: %s: %r became %r" % (where, before.dxftype(), key, va, vb))


def compare(before_path, after_path):
    problems = []
    try:
        bdoc, bents, bobjs, ownerless, unique, repeated = listing(before_path, False)
        BEFORE[:] = [bdoc]
        adoc, aents, aobjs, _, _, _ = listing(after_path, True)
    except Exception as exc:
        return ["cannot read: %s: %s" % (type(exc).__name__, exc)]
    for key in bents:
        if key not in aents:
            problems.append("%s %s: lost" % (key, bents[key].dxftype()))
            continue
        # An entity keeps the handle the file gave it, unless another record had it too.
        handle = bents[key].dxf.get("handle")
        if handle in unique and aents[key].dxf.get("handle") != handle:
            problems.append("%s %s: handle %s became %s" % (key, bents[key].dxftype(), handle,
                                                            aents[key].dxf.get("handle")))
        compare_one(bdoc, bents[key], adoc, aents[key], str(key), problems)
    # ezdxf leaves out an entity whose handle another record of the file has;
    # the host keeps it with a new handle.
    added = [key for key in aents if key not in bents]
    for key in added[repeated:]:
        problems.append("%s %s: added" % (key, aents[key].dxftype()))
    for handle, obj in bobjs.items():
        other = aobjs.get(handle)
        if other is None:
            problems.append("object %s %s: lost" % (handle, obj.dxftype()))
            continue
        if handle in ownerless:
            # ezdxf does not read the data of an object whose owner the file
            # leaves out; its type is compared.
            if obj.dxftype() != other.dxftype():
                problems.append("object %s: type %s became %s" % (handle, obj.dxftype(), other.dxftype()))
            continue
        compare_one(bdoc, obj, adoc, other, "object " + handle, problems)
    return problems


def main(args):
    if len(args) % 2:
        print("give pairs of files")
        return 2
    failed = 0
    for before, after in zip(args[0::2], args[1::2]):
        problems = compare(before, after)
        if problems:
            failed += 1
            print("DIFF", before, after, "(%d)" % len(problems))
            for p in problems[:40]:
                print("   ", p)
        else:
            print("same", before)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
