"""A DXF file through dxftrans and back: DXF -> three-dimensional drawing ->
DXF, then every primitive of ezdxf's exploded reference of the first file
is looked for in the second.

The reference is ezdxf's own reading of the input: its block references
(arrays too) and dimensions expanded as recursive_decompose expands them,
curves flattened by make_primitive. A primitive is kept when each of its flattened vertices,
and the middle of each of its segments, lies within the tolerance of some
segment of the round trip's output; the tolerance is 1e-3 of the
reference's largest extent. A text is kept when the output holds a text of
the same string whose insertion point lies within the tolerance of the
reference's. The output is taken as our export writes it: POLYLINE
vertices in order (mesh rows and columns), LINEs, ARCs and CIRCLEs
flattened, 3DFACE outlines and TEXT.

    /usr/bin/python3 round_trip.py [FILE.dxf ...]   prints the share per file
"""
import collections
import logging
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile

import corpus
import ezdxf
from ezdxf import disassemble, recover
from ezdxf.entities import Insert
from ezdxf.path import make_path
from ezdxf.protocols import SupportsVirtualEntities, virtual_entities

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", ROOT / "build"))

# ezdxf tells what it recovers and which fonts it lacks for its text outlines.
logging.getLogger("ezdxf").setLevel(logging.ERROR)
logging.getLogger("matplotlib").setLevel(logging.ERROR)

RELATIVE_TOLERANCE = 1e-3
TEXT_TYPES = {"TEXT", "ATTRIB", "ATTDEF"}
# The DXF entities the import reads (after block references and dimensions
# are expanded into what they hold). MTEXT is read too, but as one text a
# line of its wrapped paragraph, which no single primitive of the reference
# stands for: its own tests check it (test_ezdxf_modern.py).
READ_TYPES = {"LINE", "POINT", "TRACE", "SOLID", "3DFACE", "ARC", "CIRCLE", "POLYLINE", "LWPOLYLINE", "ELLIPSE", "SPLINE",
              "HATCH", "ACAD_TABLE", "ARC_DIMENSION", "LARGE_RADIAL_DIMENSION", "MESH",
              "ACAD_PROXY_ENTITY", "MLINE", "LEADER", "MULTILEADER"} | TEXT_TYPES


def dxftrans(*arguments, cwd):
    result = subprocess.run([str(BUILD / "dxftrans"), "-q", "--large", *arguments], cwd=cwd, capture_output=True,
                            stdin=subprocess.DEVNULL, timeout=300)
    if result.returncode != 0:
        raise AssertionError(result.stderr.decode("utf-8", "replace"))


def read_document(path):
    """ezdxf's reading of a file; None when even its recovering reader fails."""
    try:
        return ezdxf.readfile(path)
    except Exception:  # the reader is strict; the recovering one reads what it can
        pass
    try:
        return recover.readfile(path)[0]
    except Exception:
        return None


class SegmentGrid:
    """Segments in space, bucketed in cubes, for the distance of a point to the nearest."""

    def __init__(self, cell):
        self.cell = cell
        self.cells = collections.defaultdict(list)
        self.texts = collections.defaultdict(list)

    def key(self, p):
        return tuple(math.floor(c / self.cell) for c in p)

    def add_segment(self, a, b):
        length = math.dist(a, b)
        steps = max(1, min(int(length / (self.cell / 2)) + 1, 100000))
        keys = {self.key([a[i] + (b[i] - a[i]) * s / steps for i in range(3)]) for s in range(steps + 1)}
        for k in keys:
            self.cells[k].append((a, b))

    def add_chain(self, points, closed=False):
        points = [tuple(p) for p in points]
        if len(points) == 1:
            self.add_segment(points[0], points[0])
        for a, b in zip(points, points[1:]):
            self.add_segment(a, b)
        if closed and len(points) > 2:
            self.add_segment(points[-1], points[0])

    def add_text(self, text, point):
        self.texts[comparable_text(text)].append(tuple(point))

    def near(self, p, tolerance):
        kx, ky, kz = self.key(p)
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    for a, b in self.cells.get((kx + dx, ky + dy, kz + dz), ()):
                        if point_segment_distance(p, a, b) <= tolerance:
                            return True
        return False


def comparable_text(text):
    """Texts compared in ASCII: the drawing's character set and the DXF file's code page
    decide how other characters come back, so each of them (or its \\U+XXXX escape) is one "?"."""
    text = re.sub(r"\\U\+[0-9A-Fa-f]{4}", "?", text.strip())
    return "".join(c if " " <= c <= "~" else "?" for c in text)


def point_segment_distance(p, a, b):
    ab = [b[i] - a[i] for i in range(3)]
    ap = [p[i] - a[i] for i in range(3)]
    square = sum(c * c for c in ab)
    t = 0.0 if square == 0 else max(0.0, min(1.0, sum(ab[i] * ap[i] for i in range(3)) / square))
    return math.dist(p, [a[i] + t * ab[i] for i in range(3)])


def expanded(entity):
    """What ezdxf draws an entity with, as (entities, label); None for an entity
    it does not expand; raises what ezdxf raises when it cannot build them."""
    if isinstance(entity, Insert):
        if entity.mcount > 1:
            return list(entity.multi_insert()), None
        return [*entity.attribs, *virtual_entities(entity)], None
    if isinstance(entity, SupportsVirtualEntities):
        kind = entity.dxftype()
        return list(virtual_entities(entity)), None if kind == "DIMENSION" else kind
    return None


def decompose(entities, label=None, skipped=None):
    """(entity, the DXF type it counts under) for everything the entities draw,
    as ezdxf's recursive_decompose gives it: block references (arrays too)
    and dimensions become what their blocks hold, each counted as itself;
    the parts of other entities that ezdxf draws with simpler ones (LEADER,
    MLINE, ACAD_TABLE, ...) count under that entity's type. An entity that
    ezdxf cannot expand (a proxy's graphics it cannot read, a leader of one
    vertex) is passed over alone and counted in `skipped` by its type."""
    for entity in entities:
        try:
            parts = expanded(entity)
        except Exception:  # ezdxf's own limits: no reference for this entity
            if skipped is not None:
                skipped[entity.dxftype()] += 1
            continue
        if parts is None:
            yield entity, label or entity.dxftype()
            continue
        children, kind = parts
        yield from decompose(children, label or kind, skipped)


def is_mesh(entity):
    return entity.dxftype() == "POLYLINE" and (entity.is_polygon_mesh or entity.is_poly_face_mesh)


def fitted_points(polyline):
    """A spline-fit polyline is drawn through its fitted vertices; ezdxf's own path also runs through the frame."""
    ocs = polyline.ocs()
    return [ocs.to_wcs(v.dxf.location) for v in polyline.vertices if not v.dxf.flags & 16]


def text_anchor(text):
    """Where a TEXT's baseline is fixed, in world terms: its start (group 10) for a
    left, aligned or fitted text; for the others the alignment point (group 11),
    moved down to the baseline (a middle text by half its height, a top one by
    its height; the drawing's characters have no descenders, so a bottom text
    stands on it), and the middle of the baseline for a centred text, its end
    for a right one. Programs built on dxflib write a meaningless group 10 for
    these."""
    dxf = text.dxf
    halign, valign = dxf.get("halign", 0), dxf.get("valign", 0)
    if halign in (3, 5) or (halign == 0 and valign == 0) or not dxf.hasattr("align_point"):
        return text.ocs().to_wcs(dxf.insert)
    if halign == 4:
        valign = 2  # middle: across as well as along
    rotation = math.radians(dxf.get("rotation", 0.0))
    drop = {2: 0.5, 3: 1.0}.get(valign, 0.0) * dxf.get("height", 1.0)
    x, y, z = dxf.align_point
    return text.ocs().to_wcs((x + drop * math.sin(rotation), y - drop * math.cos(rotation), z))


def text_words(text):
    return text.split()


def shown_text(text):
    """A text of the output as a reader that knows \\U+XXXX escapes shows it (the R12 form writes a
    character its code page lacks so)."""
    return re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def output_words(text):
    """The words of an output text; an ATTDEF's tag comes back as "tag: default", its colon no part of
    the word."""
    return [w[:-1] if w.endswith(":") and len(w) > 1 else w for w in text_words(shown_text(text))]


def path_points(path, flattening):
    """The vertices of each closed loop or open stretch of a path and the middles of its segments;
    a path of several loops (a hatch) is not joined across them."""
    points = []
    for part in path.sub_paths():
        vertices = [tuple(v) for v in part.flattening(flattening or 1.0)]
        points += vertices + [tuple((a[i] + b[i]) / 2 for i in range(3)) for a, b in zip(vertices, vertices[1:])]
    return points


class Reference:
    """ezdxf's exploded reading of a document: primitives (DXF type, points to find,
    text or None, words or None), the texts' words, and what ezdxf could not expand."""

    def __init__(self, doc, flattening):
        self.primitives = []
        self.words = []
        self.skipped = collections.Counter()
        for entity, kind in decompose(doc.modelspace(), skipped=self.skipped):
            try:
                self.add(entity, kind, flattening)
            except Exception:  # a primitive ezdxf itself cannot build is no reference
                self.skipped[entity.dxftype()] += 1

    def add(self, entity, kind, flattening):
        dxftype = entity.dxftype()
        if dxftype in TEXT_TYPES:
            text = entity.dxf.tag if dxftype == "ATTDEF" else entity.plain_text()
            if not text.strip():
                return  # draws nothing
            self.words += text_words(shown_text(text))
            self.primitives.append((kind, [tuple(text_anchor(entity))], comparable_text(text), None))
            return
        if dxftype == "MTEXT":
            text = entity.plain_text()
            if not text.strip():
                return
            self.words += text_words(text)
            box = disassemble.make_primitive(entity).path
            self.primitives.append((kind, [tuple(v) for v in box.control_vertices()], None,
                                    [comparable_text(w) for w in text_words(text)]))
            return
        if dxftype == "POLYLINE" and not is_mesh(entity) and entity.dxf.flags & 4:
            points = [tuple(v) for v in fitted_points(entity)]
        elif dxftype in ("POLYLINE", "LWPOLYLINE") and not is_mesh(entity):
            # Widths are not drawn: the line itself, which ezdxf draws as a filled outline.
            points = path_points(make_path(entity), flattening)
        else:
            primitive = disassemble.make_primitive(entity, flattening)
            if primitive.mesh is not None:
                mesh = primitive.mesh
                points = [tuple(v) for v in mesh.vertices]
                for face in mesh.faces:
                    for i, j in zip(face, list(face[1:]) + [face[0]]):
                        points.append(tuple((mesh.vertices[i] + mesh.vertices[j]) / 2))
            elif dxftype in ("HATCH", "MPOLYGON"):
                points = path_points(primitive.path, flattening)
            else:
                points = [tuple(v) for v in primitive.vertices()]
        if points:
            self.primitives.append((kind, points, None, None))


def output_geometry(doc, cell, flattening):
    grid = SegmentGrid(cell)
    for entity in doc.modelspace():
        kind = entity.dxftype()
        if kind == "POLYLINE":
            if entity.is_polygon_mesh:
                rows, columns = entity.dxf.m_count, entity.dxf.n_count
                points = [tuple(v.dxf.location) for v in entity.vertices]
                grid_rows = [points[r * columns:(r + 1) * columns] for r in range(rows)]
                for row in grid_rows:
                    grid.add_chain(row)
                for c in range(columns):
                    grid.add_chain([row[c] for row in grid_rows if c < len(row)])
            else:
                grid.add_chain([tuple(v.dxf.location) for v in entity.vertices], entity.is_closed)
        elif kind == "LINE":
            grid.add_chain([entity.dxf.start, entity.dxf.end])
        elif kind in ("ARC", "CIRCLE"):
            # ezdxf cannot flatten an arc smaller than the flattening distance: it is its centre.
            radius = entity.dxf.radius
            points = entity.flattening(flattening) if radius > flattening else [entity.dxf.center]
            grid.add_chain([tuple(p) for p in points])
        elif kind == "3DFACE":
            grid.add_chain([tuple(p) for p in entity.wcs_vertices()], closed=True)
        elif kind == "TEXT":
            # The start and the end of its baseline, and its middle.
            text = entity.plain_text()
            start = tuple(entity.dxf.insert)
            grid.add_text(text, start)
            if entity.dxf.hasattr("align_point"):
                end = tuple(entity.dxf.align_point)
                grid.add_text(text, end)
                grid.add_text(text, tuple((a + b) / 2 for a, b in zip(start, end)))
    return grid


def flat(points):
    return [(p[0], p[1], 0.0) for p in points]


def projected(primitives):
    """The primitives seen from above, as a two-dimensional drawing holds them."""
    return [(kind, flat(points), text, words) for kind, points, text, words in primitives]


def robust_extent(primitives):
    """The largest extent of the drawing along X, Y or Z, leaving out the outlying
    primitives: the 2nd to the 98th percentile of their lower and upper bounds,
    so that a stray point far away does not widen the tolerance."""
    boxes = [[(min(p[i] for p in ps), max(p[i] for p in ps)) for i in range(3)] for _, ps, _, _ in primitives if ps]
    if not boxes:
        return 1.0
    size = 0.0
    for axis in range(3):
        lows = sorted(box[axis][0] for box in boxes)
        highs = sorted(box[axis][1] for box in boxes)
        low = lows[int(0.02 * (len(lows) - 1))]
        high = highs[math.ceil(0.98 * (len(highs) - 1))]
        size = max(size, high - low)
    return size if size > 0 else 1.0


def near_texts(grid, corners, margin):
    """The words of the output's texts that start, end or have their middle within the box
    of the corners grown by the margin."""
    low = [min(c[i] for c in corners) - margin for i in range(3)]
    high = [max(c[i] for c in corners) + margin for i in range(3)]
    words = collections.Counter()
    for text, points in grid.texts.items():
        for p in points:
            if all(low[i] <= p[i] <= high[i] for i in range(3)):
                words.update(text_words(text))
                break
    return words


class Comparison:
    """counts: {DXF type: (primitives, kept)}; words: (words of the reference's texts, kept);
    skipped: what ezdxf could not expand, by type."""

    def __init__(self, counts, words, skipped):
        self.counts, self.words, self.skipped = counts, words, skipped


def compare(reference_doc, output_dxf, three_d=True):
    """The reference document against the output file; in two dimensions both seen from above."""
    adapt = (lambda primitives: primitives) if three_d else projected
    size = robust_extent(adapt(Reference(reference_doc, None).primitives))
    tolerance = RELATIVE_TOLERANCE * size
    reference = Reference(reference_doc, tolerance / 4)
    primitives = adapt(reference.primitives)
    output = read_document(output_dxf)
    # An output ezdxf cannot read keeps nothing. Without a primitive to look
    # for, the output's geometry is not needed (and a reference without
    # extents would grid it in cells of its fallback size: minutes of work).
    grid = SegmentGrid(1.0) if output is None or not primitives else output_geometry(
        output, max(size / 256, tolerance * 2), tolerance / 4)
    if not three_d:
        grid.texts = {text: flat(points) for text, points in grid.texts.items()}
        flat_grid = SegmentGrid(grid.cell)
        for segments in grid.cells.values():
            for a, b in segments:
                flat_grid.add_segment(*flat([a, b]))
        flat_grid.texts = grid.texts
        grid = flat_grid
    counts = collections.defaultdict(lambda: [0, 0])
    for kind, points, text, words in primitives:
        if words is not None:
            # A paragraph text: its words among the output's texts around it (its box grown by its
            # own size, as ezdxf's box is a guess of its lines' extents).
            extent_of_box = max(max(p[i] for p in points) - min(p[i] for p in points) for i in range(3))
            found = near_texts(grid, points, max(tolerance, extent_of_box))
            kept = all(found[w] > 0 for w in words) if words else True
        elif text is not None:
            # An ATTDEF is drawn by its tag; the import keeps "tag: default". A text longer than
            # the 255 characters a drawing text holds starts with its first piece.
            candidates = [p for t, ps in grid.texts.items()
                          if t == text or (kind == "ATTDEF" and t.startswith(text + ":"))
                          or (len(text) > 255 and len(t) > 0 and text.startswith(t))
                          for p in ps]
            kept = any(math.dist(points[0], p) <= tolerance for p in candidates)
        else:
            kept = all(grid.near(p, tolerance) for p in points)
        counts[kind][0] += 1
        counts[kind][1] += kept
    found_words = collections.Counter()
    if output is not None:
        for entity in output.modelspace().query("TEXT"):
            found_words.update(output_words(entity.plain_text()))
    words_kept = 0
    for word in reference.words:
        if found_words[word] > 0:
            found_words[word] -= 1
            words_kept += 1
    return Comparison({kind: tuple(c) for kind, c in counts.items()}, (len(reference.words), words_kept),
                      reference.skipped)


def dxftrans_supports(option):
    result = subprocess.run([str(BUILD / "dxftrans"), "--help"], capture_output=True, stdin=subprocess.DEVNULL,
                            timeout=60)
    return option in result.stdout.decode("utf-8", "replace")


def round_trip(source, folder, three_d=True, export_options=()):
    """Imports source (three- or two-dimensional), exports the drawing again and compares;
    None when ezdxf cannot read the source."""
    folder = pathlib.Path(folder)
    reference = read_document(source)
    if reference is None:
        return None
    drawing = folder / ("TRIP.PL3" if three_d else "TRIP.PL2")
    dxftrans(*(["--3d"] if three_d else []), "-o", str(drawing), str(source), cwd=folder)
    dxftrans(*export_options, "-o", str(folder / "TRIP.DXF"), str(drawing), cwd=folder)
    return compare(reference, folder / "TRIP.DXF", three_d)


def shares(counts, types=None):
    total = sum(n for kind, (n, _) in counts.items() if types is None or kind in types)
    kept = sum(k for kind, (_, k) in counts.items() if types is None or kind in types)
    return total, kept


def main(arguments):
    """round_trip.py [--2d | --3d] [--dxf R12] [FILE.dxf ...]: both forms unless one is named."""
    forms = [form for form in ("--3d", "--2d") if form in arguments] or ["--3d", "--2d"]
    export_options = []
    if "--dxf" in arguments:
        export_options = ["--dxf", arguments[arguments.index("--dxf") + 1]]
    files = [pathlib.Path(f) for f in arguments if f.lower().endswith(".dxf")] or corpus.dxf_files()
    with tempfile.TemporaryDirectory(prefix="dxf-round-trip-") as folder:
        for form in forms:
            all_total = all_kept = read_total = read_kept = words_total = words_kept = 0
            for source in files:
                comparison = round_trip(source.resolve(), folder, form == "--3d", export_options)
                if comparison is None:
                    print(f"{form} {source.name}: ezdxf cannot read it")
                    continue
                counts = comparison.counts
                total, kept = shares(counts)
                rtotal, rkept = shares(counts, READ_TYPES)
                all_total, all_kept, read_total, read_kept = (all_total + total, all_kept + kept, read_total + rtotal,
                                                              read_kept + rkept)
                words_total, words_kept = words_total + comparison.words[0], words_kept + comparison.words[1]
                lost = {kind: n - k for kind, (n, k) in sorted(counts.items()) if n != k}
                skipped = f"; ezdxf cannot expand {dict(comparison.skipped)}" if comparison.skipped else ""
                print(f"{form} {source.name}: {kept}/{total} kept, types read {rkept}/{rtotal}, "
                      f"words {comparison.words[1]}/{comparison.words[0]}; lost {lost}{skipped}")
            print(f"{form} all: {all_kept}/{all_total} = {all_kept / max(all_total, 1):.4f}; "
                  f"types read: {read_kept}/{read_total} = {read_kept / max(read_total, 1):.4f}; "
                  f"words: {words_kept}/{words_total} = {words_kept / max(words_total, 1):.4f}")


if __name__ == "__main__":
    main(sys.argv[1:])
