#!/usr/bin/env python3
"""Checks that the level elements stay apart for the three common colour-vision deficiencies.

usage: colour_check.py [--keep DIR] ASSETS_DIR SHOT.png ...
       colour_check.py --self-test ASSETS_DIR

Each screenshot (the game's --screenshot) is searched for the elements a player must tell apart:
the goal, death zones, portal entrances and exits, the pair marks 2 to 6 (1 is white, like the walls
and the ball: its single pip is its cue), unpressed and pressed buttons and the movers, each where
the screenshot's scene places it (LevelN: the level; NAME or NAME-played: a test scene). An
element is shown when at least MIN_PIXELS pixels lie closest to its colour (among the scene's
elements and the scenery: walls, ball, glass, sky) and within CLASSIFY_DE of it; its colour is the
median of those pixels, as rendered and lit.

Every pair of elements in one screenshot is then seen through protanopia, deuteranopia and
tritanopia (Machado, Oliveira and Fernandes 2009, severity 1, on linear sRGB). A pair passes when
its colours stay at least MIN_DE apart (CIE76 Delta E in CIELAB, D65), or when the two carry
different shapes, so colour is not the only cue: the death zones' hazard stripes, the movers'
band, the unpressed button's ring and the pressed one's check mark, the marks' pip counts, the
goal's box frame against a portal's round disc. Those
shapes are read from the prefabs under ASSETS_DIR, not assumed: a shape the prefab lost is no cue.

With --keep DIR each screenshot is also written as seen through each deficiency (NAME.protan.png,
...), for the designer to look at. Standard library only. Status 1 when a pair fails.

--self-test checks the check on drawn screenshots of a small scene, a death zone beside an
unpressed button (alike in colour under protanopia and deuteranopia): it passes with the shipped
prefabs, and with a copy of them without the death zone's stripes (the button's ring still tells
them apart), and fails once the ring is gone too.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contact_sheet import read_png, write_png  # noqa: E402

MIN_DE = 20.0
CLASSIFY_DE = 20.0
MIN_PIXELS = 15

# Machado et al. 2009, severity 1.0, rows acting on linear (R, G, B).
DEFICIENCIES = {
    "protan": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deutan": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritan": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}

# The elements, with their colours in the prefabs and pair marks (actors/pair_mark_behaviour.cpp).
ELEMENTS = {
    "goal": "#ffc94a",
    "death zone": "#ff5a5f",
    "entrance": "#ff9f1c",
    "exit": "#2ec4f1",
    "button up": "#e63946",
    "button down": "#52d273",
    "mover": "#3aa6a0",
    "mark 2": "#ffe066",
    "mark 3": "#ff70d1",
    "mark 4": "#a88cff",
    "mark 5": "#8ff0a3",
    "mark 6": "#ff9e8c",
}
# Everything else a level shows: pixels nearer these are no element's.
SCENERY = {
    "wall": "#e8ecf4",
    "ball": "#fff6e8",
    "frame": "#c9d6ea",
    "helper ball": "#b9a7ff",
    "door": "#7d8bb0",
    "sky top": "#1b1f3b",
    "sky bottom": "#2d3561",
    "entrance inside": "#3a2410",
    "exit inside": "#0e2a38",
    "button base": "#2a3150",
    "slate": "#5f6b8f",
    "hud panel": "#0f1226",
    "white": "#ffffff",
}


def mesh_renderers(prefab):
    """Every MeshRenderer in a prefab document, children included."""
    found = []

    def walk(node):
        renderer = node.get("components", {}).get("MeshRenderer")
        if renderer:
            found.append(renderer)
        for child in node.get("children", []):
            walk(child)

    walk(prefab)
    return found


def shapes(assets):
    """Each element's shape cues, as its prefab carries them."""
    def prefab(name):
        with open(os.path.join(assets, "prefabs", name + ".json")) as f:
            return json.load(f)

    def striped(name, stripe):
        return any(r.get("Stripe") == stripe for r in mesh_renderers(prefab(name)))

    cues = {name: set() for name in ELEMENTS}
    # The goal is an open box frame, a portal a round disc: told apart by their outline.
    if all(r.get("Mesh") == "Box" for r in mesh_renderers(prefab("GoalBox"))):
        cues["goal"].add("box frame")
    for portal, element in (("PortalOrange", "entrance"), ("PortalBlue", "exit")):
        if any(r.get("Mesh") == "Cylinder" for r in mesh_renderers(prefab(portal))):
            cues[element].add("round disc")
    if striped("DeathZone", "Hazard"):
        cues["death zone"].add("hazard stripes")
    if all(striped(name, "Band") for name in ("Slider", "RectangleMover", "Rocker", "Tumbler")):
        cues["mover"].add("band")
    def child(node, name):
        return next((c for c in node.get("children", []) if c.get("name") == name), None)

    button = prefab("Button")
    red, green = child(button, "RedPad"), child(button, "GreenPad")
    if red and child(red, "RedRing"):
        cues["button up"].add("ring")
    if green and child(green, "CheckShort") and child(green, "CheckLong"):
        cues["button down"].add("check mark")
    for mark in range(2, 7):
        cues["mark %d" % mark].add("%d pips" % mark)
    return cues


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(max(c, 0.0), 1.0)
    c = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return int(round(c * 255))


def lab(rgb):
    r, g, b = (to_linear(float(c)) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116

    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def delta_e(a, b):
    return sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5


def simulate(rgb, matrix):
    linear = [to_linear(float(c)) for c in rgb]
    return tuple(to_srgb(sum(m * v for m, v in zip(row, linear))) for row in matrix)


PREFAB_ELEMENTS = {
    "GoalBox": ["goal"],
    "DeathZone": ["death zone"],
    "PortalOrange": ["entrance"],
    "PortalBlue": ["exit"],
    "Button": ["button up", "button down"],
    "Slider": ["mover"],
    "RectangleMover": ["mover"],
    "Rocker": ["mover"],
    "Tumbler": ["mover"],
}


def scene_elements(assets, shot_name):
    """The elements a screenshot's scene places: LevelN, or a test scene (NAME or NAME-played)."""
    if shot_name.startswith("Level"):
        path = os.path.join(assets, "scenes", "Levels", shot_name + ".json")
    else:
        path = os.path.join(assets, "scenes", "Tests", shot_name.split("-")[0] + ".json")
    with open(path) as f:
        scene = json.load(f)
    found = set()

    def walk(node):
        for name in PREFAB_ELEMENTS.get(node.get("prefab"), []):
            found.add(name)
        mark = node.get("components", {}).get("PairMarkBehaviour", {}).get("Mark")
        if isinstance(mark, int) and 2 <= mark <= 6:
            found.add("mark %d" % mark)
        for child in node.get("objects", []) + node.get("children", []):
            walk(child)

    walk(scene)
    return found


_classified = {}


def classify(rgb, references):
    """The element a rendered colour shows, or None. Lightness counts half: shading moves it."""
    key = (rgb, id(references))
    if key not in _classified:
        l, a, b = lab(rgb)
        best, best_de = None, None
        for name, (rl, ra, rb), is_element in references:
            de = ((0.5 * (l - rl)) ** 2 + (a - ra) ** 2 + (b - rb) ** 2) ** 0.5
            if best_de is None or de < best_de:
                best, best_de = (name if is_element else None), de
        _classified[key] = best if best_de <= CLASSIFY_DE else None
    return _classified[key]


_references = {}


def references_for(elements):
    """The colours a pixel may show: the scene's elements and all the scenery."""
    key = tuple(sorted(elements))
    if key not in _references:
        colours = [(name, lab(hex_rgb(ELEMENTS[name])), True) for name in key]
        colours += [(name, lab(hex_rgb(colour)), False) for name, colour in SCENERY.items()]
        _references[key] = colours
    return _references[key]


def elements_in(rows, elements):
    """The scene's elements shown, each with the median of its pixels' colours."""
    references = references_for(elements)
    pixels = {}
    counts = {}
    for row in rows:
        for i in range(0, len(row), 3):
            rgb = (row[i], row[i + 1], row[i + 2])
            counts[rgb] = counts.get(rgb, 0) + 1
    for rgb, n in counts.items():
        name = classify(rgb, references)
        if name:
            pixels.setdefault(name, []).append((rgb, n))
    found = {}
    for name, colours in pixels.items():
        total = sum(n for _, n in colours)
        if total < MIN_PIXELS:
            continue
        median = []
        for channel in range(3):
            ordered = sorted(colours, key=lambda item: item[0][channel])
            seen = 0
            for rgb, n in ordered:
                seen += n
                if seen * 2 >= total:
                    median.append(rgb[channel])
                    break
        found[name] = (tuple(median), total)
    return found


def self_test(assets):
    import contextlib
    import io
    import shutil
    import tempfile

    work = tempfile.mkdtemp()
    try:
        for kind in ("prefabs", os.path.join("scenes", "Tests")):
            os.makedirs(os.path.join(work, kind))
        for name in os.listdir(os.path.join(assets, "prefabs")):
            shutil.copy(os.path.join(assets, "prefabs", name), os.path.join(work, "prefabs", name))
        with open(os.path.join(work, "scenes", "Tests", "Alike.json"), "w") as f:
            json.dump({"name": "Alike", "objects": [{"name": "D", "prefab": "DeathZone"},
                                                    {"name": "B", "prefab": "Button"}]}, f)
        # Two patches on the night sky, each a little lit and shaded as the renderer draws them.
        sky, width, height = hex_rgb(SCENERY["sky top"]), 60, 40
        rows = []
        for y in range(height):
            row = bytearray()
            for x in range(width):
                colour = sky
                if 5 <= y < 35 and 5 <= x < 25:
                    colour = hex_rgb(ELEMENTS["death zone"])
                elif 5 <= y < 35 and 35 <= x < 55:
                    colour = hex_rgb(ELEMENTS["button up"])
                shade = (y % 3) - 1
                row += bytes(min(255, max(0, c + shade)) for c in colour)
            rows.append(bytes(row))
        shot = os.path.join(work, "Alike.png")
        write_png(shot, width, height, rows)

        def run():
            with contextlib.redirect_stdout(io.StringIO()) as out:
                status = main([work, shot])
            return status, out.getvalue()

        status, out = run()
        if status != 0 or "button up (ring) and death zone (hazard stripes)" not in out:
            print("self-test: with their shapes a death zone and a button must pass, and be listed:\n" + out)
            return 1
        with open(os.path.join(work, "prefabs", "DeathZone.json")) as f:
            death = json.load(f)
        death["components"]["MeshRenderer"].pop("Stripe", None)
        with open(os.path.join(work, "prefabs", "DeathZone.json"), "w") as f:
            json.dump(death, f)
        status, out = run()
        if status != 0:
            print("self-test: the button's ring alone still tells it from a plain death zone:\n" + out)
            return 1
        with open(os.path.join(work, "prefabs", "Button.json")) as f:
            button = json.load(f)
        for pad in button["children"]:
            pad["children"] = [c for c in pad.get("children", []) if c.get("name") != "RedRing"]
        with open(os.path.join(work, "prefabs", "Button.json"), "w") as f:
            json.dump(button, f)
        status, out = run()
        if status != 1 or "FAIL protan: button up and death zone" not in out:
            print("self-test: a plain death zone beside a button without its ring must fail:\n" + out)
            return 1
        print("self-test passed")
        return 0
    finally:
        shutil.rmtree(work)


def main(argv):
    if len(argv) == 2 and argv[0] == "--self-test":
        return self_test(argv[1])
    keep = None
    if len(argv) > 1 and argv[0] == "--keep":
        keep, argv = argv[1], argv[2:]
    if len(argv) < 2:
        raise SystemExit(__doc__)
    assets, shots = argv[0], argv[1:]
    cues = shapes(assets)
    print("shape cues from the prefabs: " +
          "; ".join("%s: %s" % (name, ", ".join(sorted(c))) for name, c in cues.items() if c))
    print("a pair passes at Delta E >= %.0f under each deficiency, or with different shapes" % MIN_DE)
    failures = 0
    closest = {}
    by_shape = {}
    scene_colours = {}  # a scene's elements over all its screenshots (a button up, then down)
    together = {}

    def compare(pairs, where):
        failed = 0
        for kind, matrix in DEFICIENCIES.items():
            for a, colour_a, b, colour_b in pairs:
                de = delta_e(lab(simulate(colour_a, matrix)), lab(simulate(colour_b, matrix)))
                shaped = cues[a] != cues[b]
                key = (kind, a, b)
                if not shaped and (key not in closest or de < closest[key][0]):
                    closest[key] = (de, where)
                if shaped and de < MIN_DE and (key not in by_shape or de < by_shape[key][0]):
                    by_shape[key] = (de, where)
                if de < MIN_DE and not shaped:
                    failed += 1
                    print("  FAIL %s: %s and %s only %.1f apart, and alike in shape" % (kind, a, b, de))
        return failed

    for shot in shots:
        width, height, rows = read_png(shot)
        name = os.path.splitext(os.path.basename(shot))[0]
        found = elements_in(rows, scene_elements(assets, name))
        print("%s: %s" % (name, ", ".join("%s (%d px)" % (e, found[e][1]) for e in sorted(found)) or "no elements"))
        scene = name.split("-")[0]
        for element, (colour, _) in found.items():
            scene_colours.setdefault(scene, {}).setdefault(element, (colour, name))
        pairs = [(a, found[a][0], b, found[b][0]) for a in found for b in found if a < b]
        together.setdefault(scene, set()).update((a, b) for a, _, b, _ in pairs)
        failures += compare(pairs, name)
        for kind, matrix in DEFICIENCIES.items():
            if keep:
                os.makedirs(keep, exist_ok=True)
                cache = {}
                out_rows = []
                for row in rows:
                    line = bytearray(len(row))
                    for i in range(0, len(row), 3):
                        rgb = (row[i], row[i + 1], row[i + 2])
                        if rgb not in cache:
                            cache[rgb] = simulate(rgb, matrix)
                        line[i:i + 3] = bytes(cache[rgb])
                    out_rows.append(bytes(line))
                write_png(os.path.join(keep, "%s.%s.png" % (name, kind)), width, height, out_rows)
    # Elements a scene shows in different screenshots only, such as a button before and after.
    for scene, colours in scene_colours.items():
        pairs = [(a, colours[a][0], b, colours[b][0]) for a in colours for b in colours
                 if a < b and (a, b) not in together.get(scene, set())]
        if pairs:
            print("%s, across its screenshots: %s" % (scene, ", ".join("%s and %s" % (a, b) for a, _, b, _ in pairs)))
            failures += compare(pairs, scene + " (across)")
    print("closest pairs told apart by colour alone:")
    for (kind, a, b), (de, shot) in sorted(closest.items(), key=lambda item: item[1][0])[:8]:
        print("  %s: %s and %s %.1f (%s)" % (kind, a, b, de, shot))
    print("pairs colour alone would not tell apart, told apart by their shapes:")
    for (kind, a, b), (de, shot) in sorted(by_shape.items(), key=lambda item: item[1][0]):
        print("  %s: %s (%s) and %s (%s) %.1f (%s)" %
              (kind, a, ", ".join(sorted(cues[a])) or "no shape", b, ", ".join(sorted(cues[b])) or "no shape", de, shot))
    print("%d screenshots, %d failing pairs" % (len(shots), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
