"""The drawing files the programs write, read back for the tests: one reader for every interoperability test.

A drawing is its header line, then records; a record header line gives the type and the count, and
the count says how many lines follow (point lines, names, settings lines), as the format defines:
a mesh header (32) has no point lines of its own, a settings block (20) runs to its "*" line, and
the text records (3, 15, 17, 22) have one text line after their points.
"""

TEXT_TYPES = {3, 15, 17, 22}
# Records whose count is a number of lines that carry no entity.
LINES_AFTER = {0, 40, 41, 42}
LAYER_SELECT, LAYER_NAMES, SETTINGS_BLOCK, MESH_HEADER = 21, 23, 20, 32


def read_drawing(path, encoding="latin-1"):
    """(header line, layer names, records) of a drawing that ends with its 0x1A mark after CR LF lines.

    Each record is a dict: type, count, layer (of the last layer select), line_type, colour (the
    record header's fields 5 and 6), points (the numbers of each point line, as written) and text
    (None for records without one).
    """
    lines = path.read_bytes().split(b"\r\n")
    assert lines[-1] == b"\x1a", "the drawing ends with its end mark"
    lines = [line.decode(encoding) for line in lines[:-1]]
    records, names, layer, at = [], [], 0, 1
    while at < len(lines):
        numbers = lines[at].split()
        at += 1
        kind, count = int(float(numbers[0])), int(float(numbers[1]))
        if kind in LINES_AFTER:
            at += count
        elif kind == SETTINGS_BLOCK:
            while at < len(lines) and lines[at] != "*":
                at += 1
            at += 1
        elif kind == LAYER_NAMES:
            names, at = lines[at:at + count], at + count
        elif kind == LAYER_SELECT:
            layer = count
        else:
            points = []
            if kind != MESH_HEADER:
                points = [tuple(float(v) for v in line.split()) for line in lines[at:at + count]]
                at += count
            text = None
            if kind in TEXT_TYPES:
                text, at = lines[at], at + 1
            records.append({"type": kind, "count": count, "layer": layer, "line_type": int(float(numbers[4])),
                            "colour": int(float(numbers[5])), "points": points, "text": text})
    return lines[0] if lines else "", names, records
