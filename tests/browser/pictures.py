"""Pictures of one drawing by two renderers, and how far they agree.

plview's SVG is drawn by Chromium (headless, a screenshot); the DXF file
dxftrans exports from the same drawing is drawn by ezdxf's drawing add-on
with matplotlib. Both pictures have the SVG's viewBox as their extents and
the same size in pixels, on black. A pixel is drawn when it is clearly
brighter than the ground; the agreement of A with B is the share of A's
drawn pixels that have a drawn pixel of B within 2 pixels (across, down or
both).

    /usr/bin/python3 tests/browser/pictures.py DRAWING OUT_FOLDER

writes OUT_FOLDER/NAME.svg, NAME.dxf, NAME_chromium.png, NAME_ezdxf.png and
NAME_side_by_side.png and prints the two agreement figures.
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = pathlib.Path(os.environ.get("PLANCRAFT_BUILD_DIR", ROOT / "build"))
PLVIEW = BUILD / "plview"
DXFTRANS = BUILD / "dxftrans"
# The longer side of both pictures, in pixels.
PICTURE_SIDE = 1000
TOLERANCE = 2
# Brighter than this (of 255, in any channel) is a drawn pixel.
DRAWN = 64
CHROMIUM_SECONDS = 60


def chromium():
    """Chromium from the setting PLANCRAFT_CHROMIUM, else from PATH."""
    configured = os.environ.get("PLANCRAFT_CHROMIUM")
    if configured:
        return configured
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    return None


def view_box(svg_text):
    match = re.search(r'viewBox="([^"]+)"', svg_text)
    return tuple(float(v) for v in match.group(1).split())


def layer_ids(svg_text):
    """The label of every layer group, in order."""
    return re.findall(r'<g id="[^"]*" inkscape:label="([^"]*)" inkscape:groupmode="layer"', svg_text)


def picture_size(box):
    _, _, width, height = box
    if width >= height:
        return PICTURE_SIDE, max(1, round(PICTURE_SIDE * height / width))
    return max(1, round(PICTURE_SIDE * width / height)), PICTURE_SIDE


def run(command, **kwargs):
    return subprocess.run([str(c) for c in command], capture_output=True, text=True, timeout=300, **kwargs)


def export_dxf(drawing, dxf_path):
    result = run([DXFTRANS, "-q", "-o", dxf_path, drawing])
    if result.returncode != 0:
        raise RuntimeError(f"dxftrans {drawing}: {result.stderr}")


def write_svg(drawing, svg_path, *extra):
    result = run([PLVIEW, *extra, "-o", svg_path, drawing])
    if result.returncode != 0:
        raise RuntimeError(f"plview {drawing}: {result.stderr}")


def chromium_picture(svg_path, png_path, size):
    """A screenshot of the SVG alone, stretched to the window (which has its aspect)."""
    browser = chromium()
    if browser is None:
        raise RuntimeError("no chromium on PATH (scripts/install-deps.sh installs it)")
    width, height = size
    with tempfile.TemporaryDirectory(prefix="plview-chromium-") as folder:
        page = pathlib.Path(folder) / "page.html"
        # The SVG fills the page exactly: no margin, no scroll bars.
        page.write_text(
            "<!DOCTYPE html><html><body style=\"margin:0;background:#000\">"
            f"<img src=\"{pathlib.Path(svg_path).resolve().as_uri()}\" "
            f"style=\"display:block;width:{width}px;height:{height}px\"></body></html>")
        command = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--hide-scrollbars", "--allow-file-access-from-files",
                   f"--user-data-dir={folder}/profile", f"--window-size={width},{height}",
                   f"--screenshot={png_path}", page.as_uri()]
        # Chromium refuses to start as root with its sandbox; other users keep it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        result = subprocess.run(command, capture_output=True, text=True, timeout=CHROMIUM_SECONDS)
        if result.returncode != 0 or not pathlib.Path(png_path).exists():
            raise RuntimeError(f"chromium failed on {svg_path}: {result.stderr[-2000:]}")


def ezdxf_picture(dxf_path, png_path, box, size):
    import logging
    import ezdxf
    import matplotlib
    matplotlib.use("Agg")
    # The template's text style names the CAD font "txt", which matplotlib
    # does not have: it says so once a text, and draws its own face.
    logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)
    import matplotlib.pyplot as plt
    from ezdxf.addons.drawing import Frontend, RenderContext
    from ezdxf.addons.drawing.config import Configuration
    from ezdxf.addons.drawing.matplotlib import MatplotlibBackend

    doc = ezdxf.readfile(str(dxf_path))
    width, height = size
    dpi = 100
    figure = plt.figure(figsize=(width / dpi, height / dpi), dpi=dpi)
    axes = figure.add_axes([0, 0, 1, 1])
    backend = MatplotlibBackend(axes, adjust_figure=False)
    # ezdxf makes every element of a line pattern at least 0.1 units long,
    # which stretches the pattern; here a dot is (nearly) no length, as the
    # DXF file has it, and round line ends show it, as they do in the SVG.
    x, y, box_width, box_height = box
    config = Configuration.defaults().with_changes(min_dash_length=1e-6)
    matplotlib.rcParams["lines.solid_capstyle"] = "round"
    matplotlib.rcParams["lines.dash_capstyle"] = "round"
    Frontend(RenderContext(doc), backend, config=config).draw_layout(doc.modelspace(), finalize=True)
    # The SVG's viewBox, whose Y is the drawing's negated.
    axes.set_xlim(x, x + box_width)
    axes.set_ylim(-(y + box_height), -y)
    axes.set_aspect("auto")
    axes.set_facecolor("black")
    figure.set_facecolor("black")
    figure.savefig(str(png_path), dpi=dpi, facecolor="black")
    plt.close(figure)


def drawn_mask(png_path):
    import matplotlib.image
    pixels = matplotlib.image.imread(str(png_path))
    if pixels.dtype != "uint8":
        pixels = (pixels * 255).astype("uint8")
    return pixels[:, :, :3].max(axis=2) > DRAWN


def near(mask, tolerance=TOLERANCE):
    """The pixels within the tolerance of a drawn one."""
    import numpy
    grown = mask.copy()
    rows, columns = mask.shape
    for dy in range(-tolerance, tolerance + 1):
        for dx in range(-tolerance, tolerance + 1):
            shifted = numpy.zeros_like(mask)
            shifted[max(dy, 0):rows + min(dy, 0), max(dx, 0):columns + min(dx, 0)] = \
                mask[max(-dy, 0):rows + min(-dy, 0), max(-dx, 0):columns + min(-dx, 0)]
            grown |= shifted
    return grown


def agreement(a, b):
    """The share of a's drawn pixels near one of b's, and of b's near one of a's."""
    if a.shape != b.shape:
        raise ValueError(f"pictures of different sizes: {a.shape} and {b.shape}")
    def share(of, within):
        drawn = of.sum()
        return 1.0 if drawn == 0 else float((of & near(within)).sum()) / float(drawn)
    return share(a, b), share(b, a)


def compare(drawing, folder, *svg_options):
    """Makes both pictures of the drawing in the folder; their paths, the SVG and the two figures."""
    folder = pathlib.Path(folder)
    name = pathlib.Path(drawing).stem
    svg_path, dxf_path = folder / f"{name}.svg", folder / f"{name}.dxf"
    chromium_png, ezdxf_png = folder / f"{name}_chromium.png", folder / f"{name}_ezdxf.png"
    write_svg(drawing, svg_path, *svg_options)
    export_dxf(drawing, dxf_path)
    svg_text = svg_path.read_text(encoding="utf-8")
    box = view_box(svg_text)
    size = picture_size(box)
    chromium_picture(svg_path, chromium_png, size)
    ezdxf_picture(dxf_path, ezdxf_png, box, size)
    figures = agreement(drawn_mask(chromium_png), drawn_mask(ezdxf_png))
    return {"svg": svg_text, "dxf": dxf_path, "chromium": chromium_png, "ezdxf": ezdxf_png,
            "figures": figures}


def side_by_side(left_png, right_png, out_png):
    import matplotlib.image
    import numpy
    left, right = matplotlib.image.imread(str(left_png)), matplotlib.image.imread(str(right_png))
    if left.dtype != "uint8":
        left = (left * 255).astype("uint8")
    if right.dtype != "uint8":
        right = (right * 255).astype("uint8")
    gap = numpy.full((left.shape[0], 12, 3), 128, dtype="uint8")
    matplotlib.image.imsave(str(out_png), numpy.concatenate([left[:, :, :3], gap, right[:, :, :3]], axis=1))


if __name__ == "__main__":
    drawing, out = sys.argv[1], pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    made = compare(drawing, out)
    name = pathlib.Path(drawing).stem
    side_by_side(made["chromium"], made["ezdxf"], out / f"{name}_side_by_side.png")
    chromium_share, ezdxf_share = made["figures"]
    print(f"{drawing}: {chromium_share:.1%} of Chromium's drawn pixels lie within {TOLERANCE} pixels of ezdxf's, "
          f"{ezdxf_share:.1%} of ezdxf's within {TOLERANCE} of Chromium's")
