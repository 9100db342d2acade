#!/usr/bin/env python3
"""Draws the level skies of Gravity Rover as seamless SVG tiles.

Each sky is a 1024 x 1024 tile: a base colour, soft nebula clouds, one
feature of its own (gas streaks, a spiral galaxy, ring nebulae, lightning
filaments, dust lanes or aurora curtains) and a sprinkle of stars. Every
shape is drawn nine times, shifted by a whole tile, so the picture wraps in
x and y. The output is deterministic (each sky has its own seed), so running
the script again rewrites the same files.

    tools/art/make-sky.py content/art            # writes every sky
    tools/art/make-sky.py content/art jade rose  # only these
"""
import math
import random
import sys
from pathlib import Path

SIZE = 1024

SKIES = {
    "jade": dict(title="Jade space background", seed=13, base="#081f1b",
                 clouds=["#1f8f74", "#2bb39a", "#6fcf5b", "#1d6f8a"], feature="streaks", accent="#9ff0c8"),
    "abyss": dict(title="Abyss space background", seed=16, base="#040818",
                  clouds=["#1b3b8f", "#1fa0c8", "#3a2a9a", "#12607a"], feature="galaxy", accent="#bfe4ff"),
    "rose": dict(title="Rose space background", seed=19, base="#230820",
                 clouds=["#d8457f", "#ff7aa8", "#f08a4b", "#8a2a8f"], feature="rings", accent="#ffd0e0"),
    "storm": dict(title="Storm space background", seed=22, base="#08121d",
                  clouds=["#3b5a7a", "#2f7ea8", "#59d1ff", "#4a4f8a"], feature="filaments", accent="#c8f2ff"),
    "dusk": dict(title="Dusk space background", seed=25, base="#1c1007",
                 clouds=["#c46a1f", "#e0a040", "#1f7a7a", "#8f3a1f"], feature="dust", accent="#ffe0a8"),
    "aurora": dict(title="Aurora space background", seed=28, base="#060b17",
                   clouds=["#2a6f8f", "#5a3fa0", "#1f8f5a", "#3a2f7a"], feature="curtains", accent="#7dffb0"),
}

OFFSETS = [(dx, dy) for dx in (-SIZE, 0, SIZE) for dy in (-SIZE, 0, SIZE)]


def f(v):
    return f"{v:.1f}"


def tiled(shape):
    """Nine copies of `shape(dx, dy)` so the tile wraps."""
    return "\n".join(shape(dx, dy) for dx, dy in OFFSETS)


def gradient(gid, colour, opacity):
    return (f'<radialGradient id="{gid}" cx="0.5" cy="0.5" r="0.5">\n'
            f'  <stop offset="0" stop-color="{colour}" stop-opacity="{opacity:.3f}"/>\n'
            f'  <stop offset="0.45" stop-color="{colour}" stop-opacity="{opacity * 0.55:.3f}"/>\n'
            f'  <stop offset="0.8" stop-color="{colour}" stop-opacity="{opacity * 0.12:.3f}"/>\n'
            f'  <stop offset="1" stop-color="{colour}" stop-opacity="0"/>\n'
            f'</radialGradient>')


def clouds(name, sky, rnd, defs, body):
    for i, colour in enumerate(sky["clouds"]):
        gid = f"{name}-cloud{i}"
        defs.append(gradient(gid, colour, 0.42 - 0.06 * i))
        for _ in range(6):
            x, y = rnd.uniform(0, SIZE), rnd.uniform(0, SIZE)
            rx = rnd.uniform(160, 300)
            ry = rx * rnd.uniform(0.5, 0.9)
            angle = rnd.uniform(0, 180)
            body.append(tiled(lambda dx, dy, x=x, y=y, rx=rx, ry=ry, a=angle, g=gid:
                              f'<ellipse cx="{f(x + dx)}" cy="{f(y + dy)}" rx="{f(rx)}" ry="{f(ry)}" '
                              f'transform="rotate({f(a)} {f(x + dx)} {f(y + dy)})" fill="url(#{g})"/>'))


def wave_path(rnd, x0, y0, length, amplitude, steps, angle, waves=None):
    """A smooth wavy line starting at (x0, y0), `length` long, heading `angle` degrees."""
    phase = rnd.uniform(0, math.tau)
    waves = waves if waves is not None else rnd.uniform(1.0, 2.5)
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    points = []
    for i in range(steps + 1):
        s = length * i / steps
        o = amplitude * math.sin(phase + waves * math.tau * i / steps)
        points.append((x0 + s * ca - o * sa, y0 + s * sa + o * ca))
    return points


def polyline(points, dx, dy):
    return " ".join(f"{f(x + dx)},{f(y + dy)}" for x, y in points)


def streaks(name, sky, rnd, defs, body):
    # Long thin gas streaks drifting across the tile.
    for _ in range(14):
        pts = wave_path(rnd, rnd.uniform(0, SIZE), rnd.uniform(0, SIZE), rnd.uniform(400, 800),
                        rnd.uniform(20, 60), 24, rnd.uniform(-25, 25))
        colour = rnd.choice(sky["clouds"] + [sky["accent"]])
        width = rnd.uniform(6, 26)
        opacity = rnd.uniform(0.08, 0.2)
        body.append(tiled(lambda dx, dy, p=pts, c=colour, w=width, o=opacity:
                          f'<polyline points="{polyline(p, dx, dy)}" fill="none" stroke="{c}" '
                          f'stroke-width="{f(w)}" stroke-linecap="round" opacity="{o:.2f}"/>'))


def galaxy(name, sky, rnd, defs, body):
    # A spiral galaxy: a glowing core and two arms of ellipses.
    cx, cy = 620.0, 380.0
    defs.append(gradient(f"{name}-core", sky["accent"], 0.8))
    for arm in range(2):
        for i in range(120):
            t = i / 119
            r = 20 + 300 * t
            a = arm * math.pi + t * 3.4 * math.pi / 2 * 1.6
            x, y = cx + r * math.cos(a), cy + 0.55 * r * math.sin(a)
            size = 34 * (1 - 0.6 * t)
            colour = sky["clouds"][(i // 20) % len(sky["clouds"])]
            op = 0.16 * (1 - 0.6 * t)
            body.append(tiled(lambda dx, dy, x=x, y=y, s=size, c=colour, o=op:
                              f'<circle cx="{f(x + dx)}" cy="{f(y + dy)}" r="{f(s)}" fill="{c}" '
                              f'opacity="{o:.2f}"/>'))
    body.append(tiled(lambda dx, dy: f'<ellipse cx="{f(cx + dx)}" cy="{f(cy + dy)}" rx="120" ry="70" '
                                     f'fill="url(#{name}-core)"/>'))


def rings(name, sky, rnd, defs, body):
    # Ring nebulae: soft concentric shells around a bright star.
    for _ in range(3):
        x, y = rnd.uniform(0, SIZE), rnd.uniform(0, SIZE)
        r0 = rnd.uniform(70, 150)
        squash = rnd.uniform(0.7, 1.0)
        angle = rnd.uniform(0, 180)
        for k in range(4):
            colour = sky["clouds"][k % len(sky["clouds"])]
            r = r0 * (1 + 0.18 * k)
            body.append(tiled(lambda dx, dy, x=x, y=y, r=r, c=colour, k=k, q=squash, a=angle:
                              f'<ellipse cx="{f(x + dx)}" cy="{f(y + dy)}" rx="{f(r)}" ry="{f(r * q)}" '
                              f'transform="rotate({f(a)} {f(x + dx)} {f(y + dy)})" fill="none" stroke="{c}" '
                              f'stroke-width="{f(22 - 4 * k)}" opacity="{0.3 - 0.05 * k:.2f}"/>'))
        body.append(tiled(lambda dx, dy, x=x, y=y:
                          f'<circle cx="{f(x + dx)}" cy="{f(y + dy)}" r="5" fill="{sky["accent"]}"/>'))


def filaments(name, sky, rnd, defs, body):
    # Jagged bright filaments, like lightning frozen in the gas.
    for _ in range(9):
        x, y = rnd.uniform(0, SIZE), rnd.uniform(0, SIZE)
        heading = rnd.uniform(0, 360)
        pts = [(x, y)]
        for _ in range(14):
            heading += rnd.uniform(-40, 40)
            step = rnd.uniform(18, 42)
            x += step * math.cos(math.radians(heading))
            y += step * math.sin(math.radians(heading))
            pts.append((x, y))
        for width, opacity, colour in ((10, 0.1, sky["clouds"][2]), (2.5, 0.45, sky["accent"])):
            body.append(tiled(lambda dx, dy, p=pts, w=width, o=opacity, c=colour:
                              f'<polyline points="{polyline(p, dx, dy)}" fill="none" stroke="{c}" '
                              f'stroke-width="{w}" stroke-linejoin="round" opacity="{o}"/>'))


def dust(name, sky, rnd, defs, body):
    # Dark dust lanes in front of warm glowing gas.
    for _ in range(7):
        pts = wave_path(rnd, rnd.uniform(0, SIZE), rnd.uniform(0, SIZE), rnd.uniform(500, 900),
                        rnd.uniform(30, 80), 30, rnd.uniform(-35, 35))
        width = rnd.uniform(18, 40)
        body.append(tiled(lambda dx, dy, p=pts, w=width:
                          f'<polyline points="{polyline(p, dx, dy)}" fill="none" stroke="{sky["base"]}" '
                          f'stroke-width="{f(w)}" stroke-linecap="round" opacity="0.4"/>'))
        body.append(tiled(lambda dx, dy, p=pts, w=width:
                          f'<polyline points="{polyline(p, dx, dy - w * 0.6)}" fill="none" '
                          f'stroke="{sky["accent"]}" stroke-width="3" stroke-linecap="round" opacity="0.12"/>'))


def curtains(name, sky, rnd, defs, body):
    # Aurora curtains: tall translucent bands that hang from wavy tops.
    colours = [sky["accent"], "#4fd0ff", "#b07dff"]
    for i in range(5):
        # A whole number of waves across the tile, so a curtain meets itself at the edges.
        pts = wave_path(rnd, 0, rnd.uniform(80, 900), SIZE, rnd.uniform(30, 70), 48, 0, waves=rnd.choice((2, 3)))
        colour = colours[i % len(colours)]
        gid = f"{name}-curtain{i}"
        defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">\n'
                    f'  <stop offset="0" stop-color="{colour}" stop-opacity="0.42"/>\n'
                    f'  <stop offset="1" stop-color="{colour}" stop-opacity="0"/>\n'
                    f'</linearGradient>')
        height = rnd.uniform(120, 220)

        def shape(dx, dy, p=pts, h=height, g=gid):
            top = " ".join(f"{f(x + dx)},{f(y + dy)}" for x, y in p)
            bottom = " ".join(f"{f(x + dx)},{f(y + dy + h)}" for x, y in reversed(p))
            return f'<polygon points="{top} {bottom}" fill="url(#{g})"/>'

        body.append(tiled(shape))


FEATURES = dict(streaks=streaks, galaxy=galaxy, rings=rings, filaments=filaments, dust=dust, curtains=curtains)


def stars(sky, rnd, body):
    for _ in range(90):
        x, y = rnd.uniform(0, SIZE), rnd.uniform(0, SIZE)
        r = rnd.uniform(0.8, 2.2)
        o = rnd.uniform(0.4, 0.95)
        body.append(tiled(lambda dx, dy, x=x, y=y, r=r, o=o:
                          f'<circle cx="{f(x + dx)}" cy="{f(y + dy)}" r="{f(r)}" fill="#ffffff" opacity="{o:.2f}"/>'))
    for _ in range(10):
        x, y = rnd.uniform(0, SIZE), rnd.uniform(0, SIZE)
        s = rnd.uniform(6, 11)

        def sparkle(dx, dy, x=x, y=y, s=s):
            cx, cy, t = x + dx, y + dy, s * 0.18
            pts = [(cx, cy - s), (cx + t, cy - t), (cx + s, cy), (cx + t, cy + t),
                   (cx, cy + s), (cx - t, cy + t), (cx - s, cy), (cx - t, cy - t)]
            return f'<polygon points="{" ".join(f"{f(a)},{f(b)}" for a, b in pts)}" fill="{sky["accent"]}"/>'

        body.append(tiled(sparkle))


def draw(name, sky):
    rnd = random.Random(sky["seed"])
    defs, body = [], []
    # Gas is soft: the clouds and the feature are blurred, the stars stay sharp.
    defs.append(f'<filter id="{name}-soft" x="-10%" y="-10%" width="120%" height="120%">'
                f'<feGaussianBlur stdDeviation="{sky.get("blur", 6)}"/></filter>')
    body.append(f'<g filter="url(#{name}-soft)">')
    clouds(name, sky, rnd, defs, body)
    FEATURES[sky["feature"]](name, sky, rnd, defs, body)
    body.append("</g>")
    stars(sky, rnd, body)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">\n'
            f'<title>{sky["title"]}</title>\n<defs>\n' + "\n".join(defs) + "\n</defs>\n"
            f'<rect x="0" y="0" width="{SIZE}" height="{SIZE}" fill="{sky["base"]}"/>\n<g>\n'
            + "\n".join(body) + "\n</g>\n</svg>\n")


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = Path(argv[1])
    names = argv[2:] or list(SKIES)
    for name in names:
        if name not in SKIES:
            print(f"make-sky: no sky named {name!r} (skies: {', '.join(SKIES)})", file=sys.stderr)
            return 2
        (out / f"background-{name}.svg").write_text(draw(name, SKIES[name]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
