#!/usr/bin/env python3
"""Writes measures.dat and measures-data.dat, slot B of the diagram docs/measures.png.

The measures of slot A's graph are drawn by a second slot whose frame is the diagram's border:
its axes run in page millimetres (y negated, so that it grows downwards), the dimension lines
are its series and their names its legend labels, stacked down from the frame's top one pitch
apart. The positions are those of graph.dat (frame 55..115 x 30..70 mm, numbers at size 4,
titles at size 5). Run it here after changing either; then see README.md in this folder."""

LEFT, TOP, RIGHT, BOTTOM = 15, 6, 200, 100
LEGEND_SIZE = 5
PITCH = 1.5 * 1.5 * LEGEND_SIZE / (56.69291 / 15)  # mm between legend rows at 96 dpi

DIMS = [  # points in page mm, line type
    ([(20, 10), (200, 10)], 2),  # the row's top
    ([(25, 6.5), (25, 99.5)], 2),  # the slot's edge
    ([(25, 16.5), (25, 15.5), (55, 15.5), (55, 16.5)], 0),  # FrameLeftOffset
    ([(117, 10), (118, 10), (118, 30), (117, 30)], 0),  # FrameTopOffset
    ([(55, 27), (55, 26), (115, 26), (115, 27)], 0),  # XAxisLength
    ([(121, 30), (122, 30), (122, 70), (121, 70)], 0),  # YAxisLength
    ([(125, 70), (126, 70), (126, 74.23), (125, 74.23)], 0),  # X numbers
    ([(129, 74.23), (130, 74.23), (130, 79.39), (129, 79.39)], 0),  # X title
    ([(45, 77), (45, 78), (55, 78), (55, 77)], 0),  # comment indent
    ([(40.58, 85), (40.58, 86), (45.34, 86), (45.34, 85)], 0),  # Y title
    ([(45.34, 87), (45.34, 88), (55, 88), (55, 87)], 0),  # Y numbers
]
LABELS = [  # text, x, y of the cell's middle
    ("RowTop: the row's top", 135, 8.4),
    ("FrameLeftOffset", 27, 12.5),
    ("FrameTopOffset", 120, 17.9),
    ("XAxisLength", 74, 23.0),
    ("YAxisLength", 124, 51.2),
    ("X numbers: 1.06 x XNumberSize", 128, 71.5),
    ("10 mm", 41, 74.4),
    ("X title: 1.03 x XTitleSize", 132, 77.4),
    ("Y title: 0.95 x YTitleSize", 27, 92.3),
    ("Y numbers: widest + half a 0; a digit 0.69 x YNumberSize", 45, 95.3),
    ("slot edge: 25 mm (A, C, E), 120 mm (B, D, F)", 27, 98.3),
]

fmt = [
    "The measures of one graph, drawn over it by slot B (see make-measures.py)",
    "",
    "",
    f"{RIGHT - LEFT}, {LEFT}, {RIGHT}, 0, {LEFT - 120}, {LEGEND_SIZE}, 0, 0",
    "",
    f"{BOTTOM - TOP}, {-BOTTOM}, {-TOP}, 0, {TOP - 10}",
    "",
    "",
    "0, 0, 1, 0",
    "",
    "0, 0, 1, 0",
    "",
    "",
    "0, 0, ",
    "",
    "0, 0, ",
    "",
    "",
]
num = []
inside = ["1", f"{LEFT + 1}, {-(BOTTOM - 1)}"]  # a point no one sees
for pts, ltp in DIMS:
    fmt.append(f"9, 0, 1, {ltp}, 0, 0, 0, ")
    num += [str(len(pts))] + [f"{x}, {-y}" for x, y in pts]
row = 0
for text, x, y in sorted(LABELS, key=lambda l: l[2]):
    k = round((y - TOP) / PITCH)
    assert k > row, f"{text}: row {k} is taken"
    while row + 1 < k:  # an empty row
        row += 1
        fmt.append("9, 0, 0, 5, 0, 2, 0, ")
        num += inside
    row = k
    # The label starts 10 mm (the line sample) + the marker size + 1 mm right of the offset.
    fmt.append(f'9, 0.01, 0, 5, 0, 2, {round(x - LEFT - 11.01, 2)}, "{text}"')
    num += inside
open("measures.dat", "w").write("\n".join(fmt) + "\n")
open("measures-data.dat", "w").write("\n".join(num) + "\n")
