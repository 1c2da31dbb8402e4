#!/usr/bin/python3
"""Writes data/DXFHEAD.SYS, the DXF header template the translator copies
into every DXF file between the $LIMMAX value and the first LAYER entry: the
rest of HEADER, the TABLES section with the nine line types and the STANDARD
text style, and the opening groups of the LAYER table. CR LF line ends."""
import pathlib

LINE_TYPES = [
    ("CONTINUOUS", "Solid line", []),
    ("DASHED", "Dashed __ __ __ __", [0.5, -0.25]),
    ("HIDDEN", "Hidden _ _ _ _ _ _", [0.25, -0.125]),
    ("CENTER", "Center ____ _ ____ _", [1.25, -0.25, 0.25, -0.25]),
    ("PHANTOM", "Phantom ____ _ _ ____", [1.25, -0.25, 0.25, -0.25, 0.25, -0.25]),
    ("DOT", "Dot . . . . . . . .", [0.0, -0.25]),
    ("DASHDOT", "Dash dot __ . __ . __", [0.5, -0.25, 0.0, -0.25]),
    ("BORDER", "Border __ __ . __ __ .", [0.5, -0.25, 0.5, -0.25, 0.0, -0.25]),
    ("DIVIDE", "Divide __ . . __ . .", [0.5, -0.25, 0.0, -0.25, 0.0, -0.25]),
]


def main():
    lines = []

    def group(code, value):
        lines.append("%3d" % code)
        lines.append(value)

    def integer(n):
        return "%6d" % n

    def real(x):
        return "%.4f" % x

    group(9, "$INSBASE"); group(10, real(0)); group(20, real(0)); group(30, real(0))
    group(9, "$LTSCALE"); group(40, real(1))
    group(9, "$TEXTSIZE"); group(40, real(1))
    group(9, "$TEXTSTYLE"); group(7, "STANDARD")
    group(9, "$CLAYER"); group(8, "0")
    group(0, "ENDSEC")
    group(0, "SECTION"); group(2, "TABLES")
    group(0, "TABLE"); group(2, "LTYPE"); group(70, integer(len(LINE_TYPES)))
    for name, description, pattern in LINE_TYPES:
        group(0, "LTYPE"); group(2, name); group(70, integer(0)); group(3, description)
        group(72, integer(65)); group(73, integer(len(pattern)))
        group(40, real(sum(abs(p) for p in pattern)))
        for element in pattern:
            group(49, real(element))
    group(0, "ENDTAB")
    group(0, "TABLE"); group(2, "STYLE"); group(70, integer(1))
    group(0, "STYLE"); group(2, "STANDARD"); group(70, integer(0)); group(40, real(0))
    group(41, real(1)); group(50, real(0)); group(71, integer(0)); group(42, real(1))
    group(3, "txt"); group(4, "")
    group(0, "ENDTAB")
    group(0, "TABLE"); group(2, "LAYER"); group(70, integer(21))
    target = pathlib.Path(__file__).resolve().parent.parent / "data" / "DXFHEAD.SYS"
    target.write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
