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
              "HATCH"} | TEXT_TYPES


def dxftrans(*arguments, cwd):
    result = subprocess.run([str(BUILD / "dxftrans"), "-q", *arguments], cwd=cwd, capture_output=True,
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


def decompose(entities, label=None):
    """(entity, the DXF type it counts under) for everything the entities draw,
    as ezdxf's recursive_decompose gives it: block references (arrays too)
    and dimensions become what their blocks hold, each counted as itself;
    the parts of other entities that ezdxf draws with simpler ones (LEADER,
    MLINE, ACAD_TABLE, ...) count under that entity's type."""
    for entity in entities:
        if isinstance(entity, Insert):
            if entity.mcount > 1:
                yield from decompose(entity.multi_insert(), label)
                continue
            for attrib in entity.attribs:
                yield attrib, label or "ATTRIB"
            yield from decompose(virtual_entities(entity), label)
        elif isinstance(entity, SupportsVirtualEntities):
            kind = entity.dxftype()
            yield from decompose(virtual_entities(entity), label or (None if kind == "DIMENSION" else kind))
        else:
            yield entity, label or entity.dxftype()


def is_mesh(entity):
    return entity.dxftype() == "POLYLINE" and (entity.is_polygon_mesh or entity.is_poly_face_mesh)


def fitted_points(polyline):
    """A spline-fit polyline is drawn through its fitted vertices; ezdxf's own path also runs through the frame."""
    ocs = polyline.ocs()
    return [ocs.to_wcs(v.dxf.location) for v in polyline.vertices if not v.dxf.flags & 16]


def reference_primitives(doc, flattening):
    """(DXF type, points to find, text) for every primitive of the reference; text is None but for texts."""
    primitives = []
    for entity, kind in decompose(doc.modelspace()):
        if entity.dxftype() in TEXT_TYPES:
            text = entity.dxf.tag if entity.dxftype() == "ATTDEF" else entity.dxf.text
            if not text.strip():
                continue  # draws nothing
            insert = entity.ocs().to_wcs(entity.dxf.insert)
            primitives.append((kind, [tuple(insert)], comparable_text(text)))
            continue
        try:
            if entity.dxftype() == "POLYLINE" and not is_mesh(entity) and entity.dxf.flags & 4:
                points = [tuple(v) for v in fitted_points(entity)]
            elif entity.dxftype() in ("POLYLINE", "LWPOLYLINE") and not is_mesh(entity):
                # Widths are not drawn: the line itself, which ezdxf draws as a filled outline.
                vertices = [tuple(v) for v in make_path(entity).flattening(flattening or 1.0)]
                points = vertices + [tuple((a[i] + b[i]) / 2 for i in range(3)) for a, b in zip(vertices, vertices[1:])]
            else:
                primitive = disassemble.make_primitive(entity, flattening)
                if primitive.mesh is not None:
                    mesh = primitive.mesh
                    points = [tuple(v) for v in mesh.vertices]
                    for face in mesh.faces:
                        for i, j in zip(face, list(face[1:]) + [face[0]]):
                            points.append(tuple((mesh.vertices[i] + mesh.vertices[j]) / 2))
                else:
                    vertices = [tuple(v) for v in primitive.vertices()]
                    points = vertices + [tuple((a[i] + b[i]) / 2 for i in range(3))
                                         for a, b in zip(vertices, vertices[1:])]
        except Exception:  # a primitive ezdxf itself cannot build is no reference
            continue
        if points:
            primitives.append((kind, points, None))
    return primitives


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
            grid.add_text(entity.dxf.text, entity.dxf.insert)
            if entity.dxf.hasattr("align_point"):
                grid.add_text(entity.dxf.text, entity.dxf.align_point)
    return grid


def extent(primitives):
    points = [p for _, ps, _ in primitives for p in ps]
    if not points:
        return 1.0
    size = max(max(p[i] for p in points) - min(p[i] for p in points) for i in range(3))
    return size if size > 0 else 1.0


def compare(reference, output_dxf):
    """{DXF type: (primitives, kept)} of the reference document against the output file."""
    size = extent(reference_primitives(reference, None) or [("", [(0, 0, 0)], None)])
    tolerance = RELATIVE_TOLERANCE * size
    primitives = reference_primitives(reference, tolerance / 4)
    output = read_document(output_dxf)
    # An output ezdxf cannot read keeps nothing.
    grid = SegmentGrid(1.0) if output is None else output_geometry(output, max(size / 256, tolerance * 2),
                                                                   tolerance / 4)
    counts = collections.defaultdict(lambda: [0, 0])
    for kind, points, text in primitives:
        if text is not None:
            # An ATTDEF is drawn by its tag; the import keeps "tag: default".
            candidates = [p for t, ps in grid.texts.items() if t == text or (kind == "ATTDEF" and t.startswith(text + ":"))
                          for p in ps]
            kept = any(math.dist(points[0], p) <= tolerance for p in candidates)
        else:
            kept = all(grid.near(p, tolerance) for p in points)
        counts[kind][0] += 1
        counts[kind][1] += kept
    return {kind: tuple(c) for kind, c in counts.items()}


def round_trip(source, folder):
    """Imports source (three-dimensional), exports the drawing again and compares;
    None when ezdxf cannot read the source."""
    folder = pathlib.Path(folder)
    reference = read_document(source)
    if reference is None:
        return None
    dxftrans("--3d", "-o", str(folder / "TRIP.PL3"), str(source), cwd=folder)
    dxftrans("-o", str(folder / "TRIP.DXF"), str(folder / "TRIP.PL3"), cwd=folder)
    return compare(reference, folder / "TRIP.DXF")


def shares(counts, types=None):
    total = sum(n for kind, (n, _) in counts.items() if types is None or kind in types)
    kept = sum(k for kind, (_, k) in counts.items() if types is None or kind in types)
    return total, kept


def main(files):
    files = [pathlib.Path(f) for f in files] or corpus.dxf_files()
    all_total = all_kept = read_total = read_kept = 0
    with tempfile.TemporaryDirectory(prefix="dxf-round-trip-") as folder:
        for source in files:
            counts = round_trip(source.resolve(), folder)
            if counts is None:
                print(f"{source.name}: ezdxf cannot read it")
                continue
            total, kept = shares(counts)
            rtotal, rkept = shares(counts, READ_TYPES)
            all_total, all_kept, read_total, read_kept = (all_total + total, all_kept + kept, read_total + rtotal,
                                                          read_kept + rkept)
            lost = {kind: n - k for kind, (n, k) in sorted(counts.items()) if n != k}
            print(f"{source.name}: {kept}/{total} kept, types read {rkept}/{rtotal}; lost {lost}")
    print(f"all: {all_kept}/{all_total} = {all_kept / max(all_total, 1):.4f}; "
          f"types read: {read_kept}/{read_total} = {read_kept / max(read_total, 1):.4f}")


if __name__ == "__main__":
    main(sys.argv[1:])
