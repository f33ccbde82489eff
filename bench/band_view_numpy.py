#!/usr/bin/python3
"""The reference for bench_online's BM_RegulatorBandViewAndChange: numpy doing the same band
sums of a 25,601-line spectrum (0.5 Hz spacing) on the same machine, in readings per CPU
second. Run it beside the benchmark (the machine's load changes both):
    /usr/bin/python3 bench/band_view_numpy.py
"band sums" is np.sqrt(np.add.reduceat(x * x, edges)) alone; "band view" adds what the
view needs besides: the largest line against the threshold, the noise-bandwidth division of
bands with more than one line and the per-band maxima for the over bits."""
import math
import time

import numpy as np

LINES, SPACING, THRESHOLD, NOISE_BANDWIDTH = 25601, 0.5, 0.5, 1.5
READINGS, ROUNDS = 20000, 5


def band_edges(m, s):
    w2 = max(s, 4.0)
    n1 = 0
    while n1 < m and n1 * s <= 10.0:
        n1 += 1
    edges, v, k = [], n1, 0
    while k * w2 <= 1600.0 and v < m:
        e = min(max(math.floor((k * w2 + w2 / 2) / s + 0.5), v), m)
        edges.append(v)  # reduceat gives x[v] alone for an empty range, as the view does
        v, k = e, k + 1
    f = 3200.0
    while v < m:
        e = min(max(math.floor(f / s + 0.5), v), m - 1)
        edges.append(v)
        v, f = e + 1, f * 2
    return n1, np.array(edges)


def main():
    rng = np.random.default_rng(3)
    x = rng.random(LINES) * (0.9 + 0.2 * rng.random(LINES))
    n1, edges = band_edges(LINES, SPACING)
    widths = np.diff(np.append(edges, LINES))
    divisor = np.where(widths > 1, math.sqrt(NOISE_BANDWIDTH), 1.0)

    def sums():
        return np.sqrt(np.add.reduceat(x * x, edges))

    def view():
        t = THRESHOLD * 2.0 if x.max() / THRESHOLD > 5.0 else THRESHOLD
        values = np.concatenate((x[:n1], sums() / divisor))
        over = np.concatenate((x[:n1], np.maximum.reduceat(x, edges))) >= t
        return values, over

    for name, work in (("band sums", sums), ("band view", view)):
        rates = []
        for _ in range(ROUNDS):
            start = time.process_time()
            for _ in range(READINGS):
                work()
            rates.append(READINGS / (time.process_time() - start))
        print("%s: best %.1fk, median %.1fk readings per CPU second"
              % (name, max(rates) / 1000, sorted(rates)[ROUNDS // 2] / 1000))


if __name__ == "__main__":
    main()
