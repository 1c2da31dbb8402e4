"""Small DXF files of what today's CAD programs write and the import must
keep: entities drawn with plain lines and texts, thick lines seen from above,
dimensions without blocks, justified texts as dxflib writes them, hidden
layers, more blocks than the DOS program's table holds, long texts. Each is
made with Debian's python3-ezdxf, or written group by group where ezdxf
cannot make it. FIXTURES maps a name to its maker, which writes the file to
the path it is given.

    /usr/bin/python3 current_cad_fixtures.py FOLDER   writes every fixture into FOLDER
"""
import math
import pathlib
import struct
import sys

import ezdxf
from ezdxf.math import Vec2
from ezdxf.render import mleader


def thick_lines(path):
    """What laser-cutter files hold: a line, a polyline and a circle with a
    thickness; a face of two distinct corners; an upright face, which is a
    line seen from above."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"thickness": 3})
    msp.add_lwpolyline([(0, 5), (10, 5), (10, 10)], dxfattribs={"thickness": 2})
    msp.add_circle((20, 0), 2, dxfattribs={"thickness": 1})
    msp.add_3dface([(0, 20, 0), (10, 20, 0), (10, 20, 0), (0, 20, 0)])
    msp.add_3dface([(0, 30, 0), (10, 30, 0), (10, 30, 5), (0, 30, 5)])
    doc.saveas(path)


def multiline(path):
    """An open MLINE of three lines whose style closes both ends, and a closed one of the standard style."""
    doc = ezdxf.new("R2018")
    style = doc.mline_styles.new("THREE")
    style.elements.append(0.5, 1)
    style.elements.append(0.0, 3)
    style.elements.append(-0.5, 5)
    style.dxf.flags = style.START_SQUARE | style.END_SQUARE
    msp = doc.modelspace()
    msp.add_mline([(0, 0), (10, 0), (10, 10)], dxfattribs={"style_name": "THREE"})
    msp.add_mline([(20, 0), (30, 0), (30, 10), (20, 10)], close=True)
    doc.saveas(path)


def leaders(path):
    """A LEADER with the closed filled arrowhead of its style, and one along a spline with the
    open arrowhead of a style of its own."""
    doc = ezdxf.new("R2018", setup=True)
    style = doc.dimstyles.new("OPENSMALL", dxfattribs={"dimasz": 1.0})
    style.set_arrows(ldrblk="OPEN30")
    msp = doc.modelspace()
    msp.add_leader([(0, 0), (5, 5), (10, 5)])
    msp.add_leader([(20, 0), (25, 5), (30, 5)], dimstyle="OPENSMALL", dxfattribs={"path_type": 1})
    doc.saveas(path)


def multileaders(path):
    """A MULTILEADER with a paragraph text and two leader lines."""
    doc = ezdxf.new("R2018", setup=True)
    msp = doc.modelspace()
    builder = msp.add_multileader_mtext("Standard")
    builder.set_content("NOTE TEXT", char_height=1.0)
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(-10, -5)])
    builder.add_leader_line(mleader.ConnectionSide.left, [Vec2(-10, 5)])
    builder.build(insert=Vec2(0, 0))
    doc.saveas(path)


def tolerance(path):
    """A feature control frame: a position tolerance of 0.1 to datum A, and a second row."""
    doc = ezdxf.new("R2018", setup=True)
    msp = doc.modelspace()
    msp.new_entity("TOLERANCE", {"dimstyle": "Standard", "insert": (10, 20, 0),
                                 "content": "{\\Fgdt;j}%%v0.1%%vA^J{\\Fgdt;u}%%v0.05"})
    doc.saveas(path)


def table(path):
    """An ACAD_TABLE of two by two cells: its lines and texts lie in the anonymous block it names."""
    doc = ezdxf.new("R2018")
    block = doc.blocks.new_anonymous_block("T")
    for y in (0, -2, -4):
        block.add_line((0, y), (20, y))
    for x in (0, 10, 20):
        block.add_line((x, 0), (x, -4))
    for row, y in enumerate((-1, -3)):
        for column, x in enumerate((5, 15)):
            block.add_mtext(f"R{row}C{column}", dxfattribs={"insert": (x, y), "char_height": 0.8,
                                                            "attachment_point": 5})
    doc.saveas(path)
    insert_entity(path, table_groups(block.name, (100, 50, 0)))


def table_groups(block_name, insert):
    return ["0", "ACAD_TABLE", "5", "FFF0", "330", "1F", "100", "AcDbEntity", "8", "0",
            "100", "AcDbBlockReference", "2", block_name,
            "10", str(insert[0]), "20", str(insert[1]), "30", str(insert[2]),
            "100", "AcDbTable", "280", "0", "11", "1.0", "21", "0.0", "31", "0.0",
            "90", "22", "91", "2", "92", "2", "141", "2.0", "141", "2.0", "142", "10.0", "142", "10.0"]


def insert_entity(path, groups):
    """Puts an entity ezdxf cannot make at the end of the file's ENTITIES section."""
    lines = pathlib.Path(path).read_text(encoding="utf-8").split("\n")
    at = next(i for i in range(len(lines) - 1) if lines[i].strip() == "ENTITIES" and lines[i - 1].strip() == "2")
    end = next(i for i in range(at, len(lines)) if lines[i].strip() == "ENDSEC")
    lines[end - 1:end - 1] = groups
    pathlib.Path(path).write_text("\n".join(lines), encoding="utf-8")


def arc_dimensions(path):
    """An ARC_DIMENSION and a LARGE_RADIAL_DIMENSION (a jogged radius), each with its dimension block."""
    doc = ezdxf.new("R2018", setup=True)
    msp = doc.modelspace()
    msp.add_arc_dim_3p(base=(0, 12), center=(0, 0), p1=(10, 0), p2=(0, 10)).render()
    block = doc.blocks.new_anonymous_block("D")
    block.add_line((30, 0), (35, 3))
    block.add_line((35, 3), (34, 5))
    block.add_line((34, 5), (38, 8))
    block.add_text("R5", dxfattribs={"insert": (38, 8), "height": 0.5})
    jogged = msp.new_entity("LARGE_RADIAL_DIMENSION", {"geometry": block.name, "dimstyle": "Standard",
                                                       "defpoint": (30, 0, 0), "text_midpoint": (38, 8, 0)})
    jogged.dxf.dimtype = 9
    doc.saveas(path)


def proxy_graphics(data):
    """The proxy graphics of an entity: a header of the size and the count, then each command's
    size, type and data."""
    return struct.pack("<2L", 8 + sum(len(c) for c in data), len(data)) + b"".join(data)


def proxy_command(kind, payload):
    return struct.pack("<2L", 8 + len(payload), kind) + payload


def padded(text):
    data = text.encode("ascii") + b"\0"
    return data + b"\0" * (-len(data) % 4)


def proxy_entity(path):
    """An ACAD_PROXY_ENTITY whose graphics hold a polyline, a circle, an arc and a text."""
    polyline = proxy_command(6, struct.pack("<L", 3) + struct.pack("<9d", 0, 0, 0, 10, 0, 0, 10, 5, 0))
    circle = proxy_command(2, struct.pack("<7d", 20, 0, 0, 2, 0, 0, 1))
    arc = proxy_command(4, struct.pack("<11d", 30, 0, 0, 3, 0, 0, 1, 1, 0, 0, math.pi / 2) + struct.pack("<L", 0))
    text = proxy_command(10, struct.pack("<9d", 0, 10, 0, 0, 0, 1, 1, 0, 0) + struct.pack("<3d", 2, 1, 0)
                         + padded("PROXY TEXT"))
    graphics = proxy_graphics([polyline, circle, arc, text])
    chunks = [graphics[i:i + 127].hex().upper() for i in range(0, len(graphics), 127)]
    groups = ["0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC",
              "0", "SECTION", "2", "ENTITIES",
              "0", "ACAD_PROXY_ENTITY", "5", "2A", "100", "AcDbEntity", "8", "0", "100", "AcDbProxyEntity",
              "90", "498", "91", "500", "95", "0", "70", "0", "92", str(len(graphics))]
    for chunk in chunks:
        groups += ["310", chunk]
    groups += ["93", "0", "0", "ENDSEC", "0", "EOF"]
    pathlib.Path(path).write_text("\n".join(groups) + "\n")


def mesh(path):
    """A MESH of a cube's six faces."""
    doc = ezdxf.new("R2018")
    cube = doc.modelspace().add_mesh()
    with cube.edit_data() as data:
        data.vertices = [(0, 0, 0), (4, 0, 0), (4, 4, 0), (0, 4, 0), (0, 0, 4), (4, 0, 4), (4, 4, 4), (0, 4, 4)]
        data.faces = [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
    doc.saveas(path)


def dimensions_without_blocks(path):
    """Dimensions written without their blocks (no group 2): a horizontal, an aligned, an angular,
    a radius and a diameter dimension, and an ordinate one."""
    doc = ezdxf.new("R2018", setup=True)
    msp = doc.modelspace()
    msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0))
    msp.add_aligned_dim(p1=(20, 0), p2=(30, 10), distance=2)
    msp.add_angular_dim_2l(base=(45, 5), line1=((40, 0), (50, 0)), line2=((40, 0), (48, 8)))
    msp.add_radius_dim(center=(60, 0), radius=3, angle=45)
    msp.add_diameter_dim(center=(70, 0), radius=3, angle=30)
    msp.add_ordinate_x_dim(feature_location=(80, 2), offset=(0, 5), origin=(80, 0))
    for dimension in msp.query("DIMENSION"):
        dimension.dxf.discard("geometry")
    doc.saveas(path)


def dxflib_texts(path):
    """Centred, right and middle texts as programs built on dxflib write them: group 10 means nothing
    (here the origin), group 11 is where the text hangs."""
    doc = ezdxf.new("R12")
    msp = doc.modelspace()
    for text, halign, valign, align in [("CENTRED", 1, 0, (50, 20)), ("RIGHT", 2, 0, (80, 20)),
                                        ("MIDDLE", 4, 0, (50, 40)), ("TOP CENTRE", 1, 3, (80, 40))]:
        msp.add_text(text, dxfattribs={"height": 2.5, "insert": (0, 0), "align_point": align,
                                       "halign": halign, "valign": valign})
    msp.add_line((0, 0), (100, 50))
    doc.saveas(path)


def hidden_layers(path):
    """Lines on a layer that is off and on one that is frozen, beside a visible one; a block on the
    visible layer holds a line on the frozen layer and one on layer 0."""
    doc = ezdxf.new("R2000")
    doc.layers.add("SHOWN", color=3)
    doc.layers.add("OFF", color=1).off()
    doc.layers.add("FROZEN", color=5).freeze()
    block = doc.blocks.new("PART")
    block.add_line((0, 0), (1, 0), dxfattribs={"layer": "FROZEN"})
    block.add_line((0, 0), (0, 1), dxfattribs={"layer": "0"})
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "SHOWN"})
    msp.add_line((0, 2), (10, 2), dxfattribs={"layer": "OFF"})
    msp.add_circle((5, 5), 1, dxfattribs={"layer": "FROZEN"})
    msp.add_blockref("PART", (20, 0), dxfattribs={"layer": "SHOWN"})
    doc.saveas(path)


def many_blocks(path, count=240):
    """240 blocks, more than the 234 of the DOS program's table, each a line inserted once."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for i in range(count):
        doc.blocks.new(f"B{i}").add_line((0, 0), (0, 1))
        msp.add_blockref(f"B{i}", (i, 0))
    doc.saveas(path)


# Two bytes each in UTF-8, and letters the drawing's character set holds.
LONG_WORDS = ("Ωµ", "Ärger", "für", "Größe", "çà", "Übermaß", "Ñandú", "café", "Æsir", "año")


def long_texts(path):
    """A paragraph text of 300 characters in UTF-8, whose chunks of 250 characters are longer
    than 255 bytes, and a TEXT of 300 characters."""
    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    words = []
    while len(" ".join(words)) < 300:
        words.append(LONG_WORDS[len(words) % len(LONG_WORDS)] + str(len(words)))
    paragraph = " ".join(words)[:300].rsplit(" ", 1)[0]
    msp.add_mtext(paragraph, dxfattribs={"insert": (0, 50), "char_height": 1.0, "width": 60})
    line = " ".join(f"word{i}" for i in range(60))[:300].rsplit(" ", 1)[0]
    msp.add_text(line, dxfattribs={"insert": (0, 0), "height": 1.0})
    doc.saveas(path)


FIXTURES = {
    "thick_lines": thick_lines,
    "multiline": multiline,
    "leaders": leaders,
    "multileaders": multileaders,
    "tolerance": tolerance,
    "table": table,
    "arc_dimensions": arc_dimensions,
    "proxy_entity": proxy_entity,
    "mesh": mesh,
    "dimensions_without_blocks": dimensions_without_blocks,
    "dxflib_texts": dxflib_texts,
    "hidden_layers": hidden_layers,
    "many_blocks": many_blocks,
    "long_texts": long_texts,
}


def main(folder):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for name, make in FIXTURES.items():
        make(folder / (name + ".dxf"))


if __name__ == "__main__":
    main(sys.argv[1])
