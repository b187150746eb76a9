#!/usr/bin/env python3
"""Checks the race colours as the star map, its legend and the standings page draw them.

The colours, the map's ground and the completed sectors' opacity are read from
src/report/race_palette.h and .cc; the page's grounds in its light and dark schemes from
src/report/standings_page.css. For normal vision and simulated protanopia and deuteranopia
(Machado, Oliveira and Fernandes 2009, severity 1; tritanopia too for the solid colours), prints
the smallest CIEDE2000 difference between:

  - the 11 race colours and the grey of unowned planets, solid (the planets' markers): at least 7;
  - the completed sectors' fills as drawn, each race colour at its opacity over the map's ground
    (the map keeps its dark ground in both of the page's schemes): at least 5 between any two,
    and at least 15 from the ground of a sector nobody completed.

And the contrasts: each colour against the map's ground (planets, the charts' lines) at least
4.5:1; the black text of a completed census cell on each race colour at least 4.5:1. Where a race
colour stands out less than 3:1 from the page's ground in a scheme (race 9's white in the light
one), the census cell and the swatch must carry an outline of their own, which the style sheet
is checked for. Fails when a figure falls short.
"""
import itertools
import math
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
REPORT = ROOT / "src" / "report"


def srgb(h): return [int(h[i:i + 2], 16) / 255 for i in (1, 3, 5)]
def lin(c): return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


M = {'normal': None,
     'protan': [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216], [-0.003882, -0.048116, 1.051998]],
     'deutan': [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413], [-0.011820, 0.042940, 0.968881]],
     'tritan': [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602], [0.004733, 0.691367, 0.303900]]}


def lab(h, kind):
    r, g, b = [lin(c) for c in srgb(h)]
    if M[kind]:
        m = M[kind]
        r, g, b = [min(1, max(0, m[i][0] * r + m[i][1] * g + m[i][2] * b)) for i in range(3)]
    X = 0.4124 * r + 0.3576 * g + 0.1805 * b
    Y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    Z = 0.0193 * r + 0.1192 * g + 0.9505 * b
    def f(t): return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116
    fx, fy, fz = f(X / 0.95047), f(Y), f(Z / 1.08883)
    return (116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz))


def de2000(l1, l2):
    L1, a1, b1 = l1
    L2, a2, b2 = l2
    C1 = math.hypot(a1, b1); C2 = math.hypot(a2, b2); Cb = (C1 + C2) / 2
    G = 0.5 * (1 - math.sqrt(Cb ** 7 / (Cb ** 7 + 25 ** 7)))
    a1p = (1 + G) * a1; a2p = (1 + G) * a2
    C1p = math.hypot(a1p, b1); C2p = math.hypot(a2p, b2)
    h1 = math.degrees(math.atan2(b1, a1p)) % 360; h2 = math.degrees(math.atan2(b2, a2p)) % 360
    dL = L2 - L1; dC = C2p - C1p
    dh = 0 if C1p * C2p == 0 else (h2 - h1 if abs(h2 - h1) <= 180 else (h2 - h1 - 360 if h2 > h1 else h2 - h1 + 360))
    dH = 2 * math.sqrt(C1p * C2p) * math.sin(math.radians(dh / 2))
    Lb = (L1 + L2) / 2; Cbp = (C1p + C2p) / 2
    if C1p * C2p == 0: hb = h1 + h2
    elif abs(h1 - h2) <= 180: hb = (h1 + h2) / 2
    else: hb = (h1 + h2 + 360) / 2 if h1 + h2 < 360 else (h1 + h2 - 360) / 2
    T = (1 - 0.17 * math.cos(math.radians(hb - 30)) + 0.24 * math.cos(math.radians(2 * hb))
         + 0.32 * math.cos(math.radians(3 * hb + 6)) - 0.20 * math.cos(math.radians(4 * hb - 63)))
    dth = 30 * math.exp(-((hb - 275) / 25) ** 2); RC = 2 * math.sqrt(Cbp ** 7 / (Cbp ** 7 + 25 ** 7))
    SL = 1 + 0.015 * (Lb - 50) ** 2 / math.sqrt(20 + (Lb - 50) ** 2); SC = 1 + 0.045 * Cbp; SH = 1 + 0.015 * Cbp * T
    RT = -math.sin(math.radians(2 * dth)) * RC
    return math.sqrt((dL / SL) ** 2 + (dC / SC) ** 2 + (dH / SH) ** 2 + RT * (dC / SC) * (dH / SH))


def lum(h):
    r, g, b = [lin(c) for c in srgb(h)]
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted([lum(a), lum(b)])
    return (lb + 0.05) / (la + 0.05)


def over(colour, opacity, ground):
    """The colour at `opacity` over `ground`, blended as browsers and renderers do (in sRGB)."""
    return "#" + "".join("%02X" % round(255 * (opacity * c + (1 - opacity) * g))
                         for c, g in zip(srgb(colour), srgb(ground)))


def smallest(colours, kinds):
    """The smallest difference between any two of `colours` (name -> colour), for each vision."""
    found = {}
    for kind in kinds:
        labs = {name: lab(colour, kind) for name, colour in colours.items()}
        found[kind] = min((de2000(labs[a], labs[b]), a, b) for a, b in itertools.combinations(labs, 2))
    return found


source = (REPORT / "race_palette.cc").read_text()
block = source[source.index("kRaceColours = {"):source.index("};", source.index("kRaceColours = {"))]
colours = re.findall(r'"(#[0-9A-Fa-f]{6})"', block)
assert len(colours) == 12, colours
header = (REPORT / "race_palette.h").read_text()
ground = re.search(r'kMapBackground = "(#[0-9A-Fa-f]{6})"', header).group(1)
opacity = float(re.search(r'kCompletedOpacity = "([0-9.]+)"', header).group(1))
style = (REPORT / "standings_page.css").read_text()
grounds = dict(zip(("light", "dark"), re.findall(r"--fondo:(#[0-9A-Fa-f]{6})", style)[:2]))
races = {f"race {n}": c for n, c in enumerate(colours[1:], 1)}

ok = True
def report(what, value, least, text):
    global ok
    good = value >= least
    ok = ok and good
    print(f"{'ok  ' if good else 'FAIL'} {what:34} {text}")


for kind, (d, a, b) in smallest({"unowned": colours[0], **races}, M).items():
    report(f"solid colours, {kind}", d, 7, f"smallest difference {d:5.1f} ({a} and {b})")
fills = {name: over(c, opacity, ground) for name, c in races.items()}
for kind, (d, a, b) in smallest(fills, ["normal", "protan", "deutan"]).items():
    report(f"completed fills at {opacity:g}, {kind}", d, 5,
           f"smallest difference {d:5.1f} ({a} {fills[a]} and {b} {fills[b]}, over {ground})")
for kind in ["normal", "protan", "deutan"]:
    d, name = min((de2000(lab(f, kind), lab(ground, kind)), n) for n, f in fills.items())
    report(f"fill against its ground, {kind}", d, 15, f"smallest difference {d:5.1f} ({name})")
for name, colour in races.items():
    report(f"{name} {colour} on the map", contrast(colour, ground), 4.5,
           f"contrast {contrast(colour, ground):4.1f}:1 on {ground}")
    report(f"{name} census cell", contrast(colour, "#000000"), 4.5,
           f"black text at {contrast(colour, '#000000'):4.1f}:1")
outlined = ("td.hecho{" in style and "box-shadow:inset 0 0 0 1px" in style.split("td.hecho{")[1].split("}")[0]
            and "border:1px solid" in style.split(".muestra{")[1].split("}")[0])
for scheme, page in grounds.items():
    faint = [name for name, colour in races.items() if contrast(colour, page) < 3]
    print(f"     {scheme} page ground {page}: outlined cells and swatches needed by "
          f"{', '.join(faint) or 'none'}")
    if faint and not outlined:
        ok = False
        print("FAIL the style sheet does not outline td.hecho and .muestra")
sys.exit(0 if ok else 1)
