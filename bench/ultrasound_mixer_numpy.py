#!/usr/bin/env python3
# The reference for bench_engine's ultrasound mixer: the same 60 s of 196608 Hz in 4096-sample
# blocks through the high-pass and low-pass of the committed "HP.txt" and "LP.txt" (the
# sections the mixer picks for 30 and 50 kHz, read by the mixer's own key rule) with scipy's
# lfilter carrying the state between blocks, plus the numpy mixing. Prints signal seconds per
# CPU second. Needs numpy and scipy.
import os
import sys
import time

import numpy as np
from scipy import signal

RATE, BLOCK, SECONDS = 196608, 4096, 60
coef = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "KT7coef")


def section(name, corner):
    lines = [l for l in open(os.path.join(coef, name)).read().split("\n") if l.strip()]
    key = np.float32(65536.0 / RATE * corner)
    sections = [(np.float32(float(lines[i])), lines[i + 1:i + 9]) for i in range(0, len(lines), 9)]
    chosen = sections[-1][1]
    prev = None
    for k, body in sections:
        if k >= key:
            chosen = prev[1] if prev is not None and k != key and (k - key) > (key - prev[0]) else body
            break
        prev = (k, body)
    sos = np.array([[float(v) for v in l.split()] for l in chosen[:5]])
    sos[sos[:, 0] == 0, 0] = 1
    sos[sos[:, 3] == 0, 3] = 1
    return sos, float(chosen[6]), float(chosen[7])


def main():
    hp, hpin, hpout = section("HP.txt", 30000)
    lp, lpin, lpout = section("LP.txt", 50000)
    n = np.arange(RATE * SECONDS)
    rng = np.random.default_rng(7)
    x = np.sin(2 * np.pi * 40000 * n / RATE) + rng.normal(0, 0.1, n.size)
    zh = [np.zeros(2) for _ in range(5)]
    zl = [np.zeros(2) for _ in range(5)]
    phase = 0
    start = time.process_time()
    for at in range(0, x.size - BLOCK + 1, BLOCK):
        y = x[at:at + BLOCK] * hpin
        for s in range(5):
            y, zh[s] = signal.lfilter(hp[s, :3], hp[s, 3:], y, zi=zh[s])
        y = y * hpout * lpin
        for s in range(5):
            y, zl[s] = signal.lfilter(lp[s, :3], lp[s, 3:], y, zi=zl[s])
        y = y * lpout
        np.max(np.abs(y))
        np.sqrt(np.mean(y * y))
        mixed = np.sin(2 * np.pi * 35000 * (phase + np.arange(BLOCK)) / RATE) * y
        phase += BLOCK
    cpu = time.process_time() - start
    print("signal seconds per CPU second: %.1f" % (SECONDS / cpu))


if __name__ == "__main__":
    sys.exit(main())
