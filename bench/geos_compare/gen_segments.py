#!/usr/bin/env python3
"""Writes a segment curve file (count, then four n/d coordinates per segment) for the comparison.

  gen_segments.py random N SEED   N segments in a square of side 100000, each at most 10 % of it long
  gen_segments.py grid N K SEED   N segments between random points of a K x K lattice (overlaps, common points)
  gen_segments.py sparse N SEED   N short segments, one per cell of a square grid: no two meet
"""
import random
import sys


def main():
    kind, n = sys.argv[1], int(sys.argv[2])
    segs = []
    if kind == "random":
        rng = random.Random(int(sys.argv[3]))
        side, reach = 100000, 10000
        while len(segs) < n:
            x, y = rng.randint(0, side), rng.randint(0, side)
            dx, dy = rng.randint(-reach, reach), rng.randint(-reach, reach)
            if dx or dy:
                segs.append((x, y, x + dx, y + dy))
    elif kind == "grid":
        k, rng = int(sys.argv[3]), random.Random(int(sys.argv[4]))
        step = 1000
        while len(segs) < n:
            a = (rng.randrange(k) * step, rng.randrange(k) * step)
            b = (rng.randrange(k) * step, rng.randrange(k) * step)
            if a != b:
                segs.append(a + b)
    elif kind == "sparse":
        rng = random.Random(int(sys.argv[3]))
        cols = max(1, int(n ** 0.5))
        cell = 100
        for i in range(n):
            ox, oy = (i % cols) * cell, (i // cols) * cell
            x, y = ox + rng.randint(0, 40), oy + rng.randint(0, 40)
            dx, dy = rng.randint(1, 50), rng.randint(-40, 40)
            segs.append((x, y, x + dx, y + dy))
    else:
        sys.exit(__doc__)
    out = sys.stdout
    out.write("%d\n" % len(segs))
    for s in segs:
        out.write("%d/1 %d/1 %d/1 %d/1\n" % s)


if __name__ == "__main__":
    main()
