#!/usr/bin/env python3
"""Draws the towers' backdrops and interiors into data/sprites/building/: a sky and a skyline for
each tower's hour (dusk, rain, dawn; the night ones are the original sky.svg and skyline.svg) and
the extra back walls the floor bands use. Flat shapes, one gentle vertical shade, the house palette.
The skylines are seeded, so running this again draws the same pictures."""

import os
import random

OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data/sprites/building")

SKIES = {
    # name: (top colour, bottom colour, extra shapes)
    "dusk": ("#2a1f4e", "#e0805a", "sun"),
    "rain": ("#1c2431", "#3e4b5e", "rain"),
    "dawn": ("#5f7fb8", "#f3c98f", "dawnsun"),
}

SKYLINES = {
    # name: (far towers, near towers, window colour, window opacity, seed)
    "dusk": ("#3a2a55", "#2a1e40", "#f6c46a", 0.8, 11),
    "rain": ("#2a3444", "#1e2633", "#c8d6e8", 0.45, 23),
    "dawn": ("#6b7fa8", "#4d5f88", "#fde9b8", 0.35, 37),
}


def sky(name, top, bottom, extra):
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="4400" height="1600" viewBox="0 0 4400 1600">',
        f'  <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
        f'<stop offset="1" stop-color="{bottom}"/></linearGradient></defs>',
        '  <rect width="4400" height="1600" fill="url(#g)"/>',
    ]
    if extra == "sun":
        parts.append('  <circle cx="3100" cy="1250" r="260" fill="#f7b267" opacity="0.9"/>')
        parts.append('  <circle cx="3100" cy="1250" r="200" fill="#fbd38d"/>')
        for y, w in ((980, 900), (1080, 1300), (1180, 700)):
            parts.append(f'  <rect x="{3100 - w // 2}" y="{y}" width="{w}" height="26" rx="13" fill="#f4a47a" opacity="0.6"/>')
    elif extra == "dawnsun":
        parts.append('  <circle cx="900" cy="1420" r="300" fill="#fbe3a6" opacity="0.85"/>')
        parts.append('  <circle cx="900" cy="1420" r="230" fill="#fff1c9"/>')
        for x, y in ((2300, 420), (3300, 300), (1500, 260)):
            parts.append(f'  <rect x="{x}" y="{y}" width="520" height="70" rx="35" fill="#ffffff" opacity="0.55"/>')
            parts.append(f'  <rect x="{x + 120}" y="{y - 40}" width="300" height="70" rx="35" fill="#ffffff" opacity="0.55"/>')
    elif extra == "rain":
        rnd = random.Random(5)
        parts.append('  <g fill="#4a5568" opacity="0.7">')
        for x, y in ((400, 160), (1600, 90), (2800, 200), (3800, 120)):
            parts.append(f'    <rect x="{x}" y="{y}" width="900" height="180" rx="90"/>')
        parts.append('  </g>')
        parts.append('  <g stroke="#a9b8cc" stroke-width="6" stroke-linecap="round" opacity="0.45">')
        for _ in range(260):
            x, y = rnd.randrange(0, 4400), rnd.randrange(0, 1600)
            parts.append(f'    <line x1="{x}" y1="{y}" x2="{x - 30}" y2="{y + 90}"/>')
        parts.append('  </g>')
    parts.append('</svg>')
    with open(os.path.join(OUT, f"sky_{name}.svg"), "w") as f:
        f.write("\n".join(parts) + "\n")


def skyline(name, far, near, window, opacity, seed):
    rnd = random.Random(seed)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="4400" height="3000" viewBox="0 0 4400 3000">']
    x = -100
    while x < 4400:
        w = rnd.randrange(260, 520)
        top = rnd.randrange(140, 760)
        parts.append(f'<rect x="{x}" y="{top}" width="{w}" height="{3000 - top}" fill="{far}" opacity="0.9"/>')
        x += w + rnd.randrange(10, 60)
    x = -100
    while x < 4400:
        w = rnd.randrange(260, 500)
        top = rnd.randrange(440, 1000)
        parts.append(f'<rect x="{x}" y="{top}" width="{w}" height="{3000 - top}" fill="{near}"/>')
        for wy in range(top + 60, 2950, 110):
            for wx in range(x + 30, x + w - 40, 70):
                if rnd.random() < 0.3:
                    parts.append(f'<rect x="{wx}" y="{wy}" width="34" height="50" rx="4" fill="{window}" opacity="{opacity}"/>')
        x += w + rnd.randrange(120, 600)
    parts.append('</svg>')
    with open(os.path.join(OUT, f"skyline_{name}.svg"), "w") as f:
        f.write("\n".join(parts) + "\n")


def wall(name, base, top_band, dado, dado_line, skirting, pattern):
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="1480" height="258" viewBox="0 0 1480 258" preserveAspectRatio="none">',
        f'  <rect width="1480" height="258" fill="{base}"/>',
        f'  <rect width="1480" height="14" fill="{top_band}"/>',
    ]
    if pattern == "stripes":
        parts.append(f'  <g fill="{top_band}" opacity="0.45">')
        parts += [f'    <rect x="{x}" y="14" width="22" height="166"/>' for x in range(30, 1480, 74)]
        parts.append('  </g>')
    elif pattern == "windows":
        parts.append('  <g fill="#9fb3d9" opacity="0.55">')
        parts += [f'    <rect x="{x}" y="40" width="120" height="96" rx="6"/>' for x in range(70, 1400, 260)]
        parts.append('  </g>')
        parts.append(f'  <g fill="{dado_line}">')
        parts += [f'    <rect x="{x + 57}" y="40" width="6" height="96"/>' for x in range(70, 1400, 260)]
        parts.append('  </g>')
    elif pattern == "rivets":
        parts.append(f'  <g fill="{dado_line}" opacity="0.5">')
        parts += [f'    <rect x="{x}" y="14" width="6" height="166"/>' for x in range(0, 1480, 185)]
        parts += [f'    <circle cx="{x}" cy="{y}" r="5"/>' for x in range(40, 1480, 185) for y in (40, 150)]
        parts.append('  </g>')
    parts += [
        f'  <rect y="180" width="1480" height="78" fill="{dado}"/>',
        f'  <rect y="176" width="1480" height="6" fill="{dado_line}"/>',
        f'  <rect y="246" width="1480" height="12" fill="{skirting}"/>',
        '</svg>',
    ]
    with open(os.path.join(OUT, f"wall_{name}.svg"), "w") as f:
        f.write("\n".join(parts) + "\n")


def main():
    for name, (top, bottom, extra) in SKIES.items():
        sky(name, top, bottom, extra)
    for name, args in SKYLINES.items():
        skyline(name, *args)
    # Lobby: warm cream with tall tan stripes; office: tan with windows onto the corridor;
    # vault: the cooler, darker cream of the floors near the street, riveted panels.
    wall("lobby", "#f0e2c0", "#d9c08e", "#b98e5c", "#7d5634", "#5e3f26", "stripes")
    wall("office", "#e2cda2", "#c9ad7a", "#a98156", "#6e4c30", "#573a22", "windows")
    wall("vault", "#d8cdb4", "#b9a88a", "#8f7a5e", "#5d4a36", "#463624", "rivets")
    print("wrote the theme art to", os.path.relpath(OUT))


if __name__ == "__main__":
    main()
