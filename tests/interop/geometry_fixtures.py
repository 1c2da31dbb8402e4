"""Small DXF files, each of one thing the import must draw where the file
puts it: made with Debian's python3-ezdxf, or written by hand where ezdxf
cannot make them. FIXTURES maps a name to (maker, whether the drawing is
three-dimensional); a maker writes the file to the path it is given."""
import ezdxf

from test_dxf_import_corpus import UNITS


def save(doc, path):
    doc.saveas(path)


def extrusions(path):
    """An arc, a text and a block reference in planes whose Z points down, and
    a 2-D polyline in the plane whose Z is world X."""
    doc = ezdxf.new("R12")
    doc.blocks.new("B").add_line((0, 0), (1, 0))
    msp = doc.modelspace()
    msp.add_arc((10, 5), 1, 0, 90, dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_text("T", dxfattribs={"height": 6, "insert": (1, 2), "extrusion": (0, 0, -1)})
    msp.add_blockref("B", (10, 3), dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_polyline2d([(0, 0), (2, 0), (2, 2)], dxfattribs={"extrusion": (1, 0, 0)})
    save(doc, path)


def reversed_corners(path):
    """A 3DFACE whose corners come last to first, as some programs write
    them; ezdxf always writes them in order, so the file is written here."""
    groups = ["0", "SECTION", "2", "ENTITIES", "0", "3DFACE", "8", "0"]
    for corner, (x, y) in reversed(list(enumerate([(0, 0), (1, 0), (1, 1), (0, 1)]))):
        groups += [str(10 + corner), str(x), str(20 + corner), str(y), str(30 + corner), "0"]
    groups += ["0", "ENDSEC", "0", "EOF"]
    path.write_text("\n".join(groups) + "\n")


def closed_and_bulged(path):
    """A closed triangle; a polyline whose first segment is a half circle below
    its chord; a spline-fit polyline with its frame."""
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    msp.add_polyline2d([(0, 0), (4, 0), (4, 3)], close=True)
    msp.add_polyline2d([(0, 10, 0, 0, 1), (4, 10, 0, 0, 0), (4, 14, 0, 0, 0)], format="xyseb")
    fitted = msp.add_polyline2d([], dxfattribs={"flags": 4})
    for x, y, flags in [(0, 20, 16), (0, 20, 8), (1, 21, 8), (2, 20, 8), (1, 25, 16), (2, 20, 16)]:
        fitted.append_vertex((x, y), dxfattribs={"flags": flags})
    save(doc, path)


def polyline_style(path):
    """A green polyline on layer 0 whose vertices name the red layer."""
    doc = ezdxf.new("R12")
    doc.layers.add("RED", color=1)
    polyline = doc.modelspace().add_polyline2d([], dxfattribs={"color": 3})
    polyline.append_vertices([(0, 0), (1, 0)], dxfattribs={"layer": "RED"})
    save(doc, path)


def insert_array(path):
    """A block inserted as 2 rows of 3 columns, 5 and 10 apart, turned by 90 degrees."""
    doc = ezdxf.new("R12")
    doc.blocks.new("B").add_line((0, 0), (1, 0))
    doc.modelspace().add_blockref("B", (0, 0), dxfattribs={"rotation": 90}).grid(size=(2, 3), spacing=(5, 10))
    save(doc, path)


def polyface(path):
    """A square folded along its diagonal as a polyface mesh of two triangles."""
    doc = ezdxf.new("R12")
    mesh = doc.modelspace().add_polyface()
    mesh.append_faces([[(0, 0, 0), (1, 0, 0), (1, 1, 1)], [(0, 0, 0), (1, 1, 1), (0, 1, 0)]])
    save(doc, path)


def by_block(path):
    """A block of a line drawn BYBLOCK and one BYLAYER, inserted on the green
    dashed layer and, in blue, on layer 0."""
    doc = ezdxf.new("R12")
    doc.layers.add("DOORS", color=3, linetype="DASHED")
    block = doc.blocks.new("B")
    block.add_line((0, 0), (1, 0), dxfattribs={"color": 0, "linetype": "BYBLOCK"})
    block.add_line((0, 5), (1, 5), dxfattribs={"color": 256})
    msp = doc.modelspace()
    msp.add_blockref("B", (0, 0), dxfattribs={"layer": "DOORS"})
    msp.add_blockref("B", (20, 0), dxfattribs={"color": 5})
    save(doc, path)


def many_inserts(path):
    """10000 references to a block of two lines, with a name of 30 characters."""
    doc = ezdxf.new("R12")
    name = "WINDOW_FRAME_WITH_A_LONG_NAME_"
    block = doc.blocks.new(name)
    block.add_line((0, 0), (1, 0))
    block.add_line((0, 0), (0, 1))
    msp = doc.modelspace()
    for i in range(10000):
        msp.add_blockref(name, (i % 100 * 2, i // 100 * 2))
    save(doc, path)


def unequal_scales(path):
    """A circle of radius 1 inserted twice as wide as high."""
    doc = ezdxf.new("R12")
    doc.blocks.new("ROUND").add_circle((0, 0), 1)
    doc.modelspace().add_blockref("ROUND", (0, 0), dxfattribs={"xscale": 2})
    save(doc, path)


def light_polyline(path):
    """A closed LWPOLYLINE with a bulged segment, an elevation and its plane's Z down."""
    doc = ezdxf.new("R2000")
    doc.modelspace().add_lwpolyline([(0, 0, 0), (4, 0, 1), (4, 4, 0)], format="xyb", close=True,
                                    dxfattribs={"elevation": 2, "extrusion": (0, 0, -1)})
    save(doc, path)


def heavy_polyline(path):
    """The drawing of light_polyline as an R12 POLYLINE."""
    doc = ezdxf.new("R12")
    doc.modelspace().add_polyline2d([(0, 0, 0, 0, 0), (4, 0, 0, 0, 1), (4, 4, 0, 0, 0)], format="xyseb", close=True,
                                    dxfattribs={"elevation": (0, 0, 2), "extrusion": (0, 0, -1)})
    save(doc, path)


def colours(path):
    """Lines of colours 1, 20, 140 and 250, and of true colours blue and grey 128."""
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    for i, colour in enumerate([1, 20, 140, 250]):
        msp.add_line((0, i), (1, i), dxfattribs={"color": colour})
    for i, rgb in enumerate([(0, 0, 255), (128, 128, 128)]):
        msp.add_line((0, 10 + i), (1, 10 + i)).rgb = rgb
    save(doc, path)


FIXTURES = {
    "extrusions": (extrusions, True),
    "reversed_corners": (reversed_corners, True),
    "closed_and_bulged": (closed_and_bulged, False),
    "polyline_style": (polyline_style, False),
    "insert_array": (insert_array, False),
    "polyface": (polyface, True),
    "by_block": (by_block, False),
    "many_inserts": (many_inserts, False),
    "unequal_scales": (unequal_scales, False),
    "light_polyline": (light_polyline, True),
    "heavy_polyline": (heavy_polyline, True),
    "colours": (colours, False),
}


def scaled(*points):
    return [tuple(UNITS * c for c in point) for point in points]
