#!/usr/bin/python3
"""The measuring road's independent check.

    oracle.py grid  FAMILY DIR   writes DIR/cases.json: the definitions and signals of a grid
    oracle.py check FAMILY DIR   reads DIR/cases.json and DIR/results.json (what the buffers
                                 stored) and compares every stored value with the number
                                 worked out here; exit 1 on a disagreement

The numbers come from the measuring rules alone, written out again here with numpy: the
standard ranges and line tables, the hub's rate path (decimators by 3 first, then by 2, with
the shipped FIR tables of data/fir), the high-pass, integrating and low-pass stages with the
shipped coefficient files of data/KT7coef (section chosen by the corner scaled to 65536 Hz,
input and output gains, the integrators' rate compensation), the time windows, the transform
scaled by 1/N, the spectrum's peak factor, the units' factors and the overall values'
detections. A signal is a sum of tones (amplitude in g, frequency, phase), DC and white
noise, defined by the case and made sample by sample by the C++ side; the expected values
are never taken from the code.

Every row says why its tolerance is what it is. Rows listed in EXPECTED_TO_FAIL_UNTIL_MERGED
are known departures of the code while they are mended: they are reported (XFAIL, or XPASS
once mended) but do not fail the check; a row comes off the list once the code is mended. With
ORACLE_STRICT=1 in the environment the list is ignored; ORACLE_VERBOSE=1 prints every row;
ORACLE_KEEP=folder keeps the cases and the stored values.
"""

import json
import math
import os
import sys

import numpy as np

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BASE_RATE = 65536
# Board codes: 6.9 V over 2^22; the C++ side's sensors give 100 mV per g, and rounds to codes.
G_PER_CODE = 6.9 / 4194304 / 0.1

# Rows that give the measuring rules' values where the code is known to depart, while it is
# being mended: reported (XFAIL, or XPASS once mended) without failing the check. Keys are
# row-name prefixes. None at present.
EXPECTED_TO_FAIL_UNTIL_MERGED = {}

# ---------------------------------------------------------------------------------------
# Tables of the measurement definitions

STD_RANGES = [12.5 * 2 ** k for k in range(12)]          # 12.5 .. 25600 Hz
STD_RATES = [32 * 2 ** k for k in range(12)]             # 32 .. 65536 Hz


def standard_range(x):
    """The smallest table range holding x and its rate; above 25600 Hz 90000 Hz at 196608."""
    if x == 0:
        return 0.0, 0
    for r, s in zip(STD_RANGES, STD_RATES):
        if r >= x:
            return r, s
    return 90000.0, 196608


def fft_samples_for_lines(lines):
    """Block length of the first line-table entry (25 .. 3276800 lines) holding the lines."""
    for k in range(18):
        if 25 * 2 ** k >= lines:
            return 64 * 2 ** k
    return 8388608


def unit_factor(unit):
    """|factor| from the sensor's g to the measured unit, and the integration order."""
    return {"g": (1.0, 0), "mm/s": (9.80665 * 1000.0, 1), "um": (9.80665 * 1e6, 2)}[unit]


def window_weights(kind, n):
    i = np.arange(n)
    if kind == 1:
        return np.ones(n)
    if kind == 4:
        x = 2 * np.pi * i / (n - 1)
        return (1 - 1.93 * np.cos(x) + 1.29 * np.cos(2 * x) - 0.388 * np.cos(3 * x)
                + 0.0322 * np.cos(4 * x))
    return 1 - np.cos(2 * np.pi * i / (n - 1))


def noise_bandwidth(kind):
    return {0: 1.5, 4: 3.769369943247079}.get(kind, 1.0)


# ---------------------------------------------------------------------------------------
# Filter stages from the shipped files

_fir_cache = {}


def fir_taps(factor):
    if factor not in _fir_cache:
        name = "lowpass_by_3.txt" if factor == 3 else "lowpass_by_2.txt"
        _fir_cache[factor] = np.loadtxt(os.path.join(ROOT, "data", "fir", name))
    return _fir_cache[factor]


_coef_cache = {}


def _numbers(line):
    out, cur = [], ""
    for ch in line:
        if ch.isdigit() or ch in "+-." and (ch != "." or cur):
            cur += ch
        else:
            if cur and cur not in "+-":
                out.append(float(cur))
            cur = ""
    if cur and cur not in "+-":
        out.append(float(cur))
    return out


def coefficient_sections(name):
    """(key, 30 coefficients, input gain, output gain) of every section of a file."""
    if name not in _coef_cache:
        with open(os.path.join(ROOT, "data", "KT7coef", name), encoding="latin-1") as f:
            lines = [l.rstrip("\n") for l in f if l.strip() and l[0] not in " \t\n"]
        sections = []
        i = 0
        while i + 8 < len(lines) + 0 and i < len(lines):
            key = _numbers(lines[i])[0]
            body = lines[i + 1:i + 9]
            coefs = [c for row in body[:5] for c in _numbers(row)[:6]]
            sections.append((key, coefs, _numbers(body[6])[0], _numbers(body[7])[0]))
            i += 9
        _coef_cache[name] = sections
    return _coef_cache[name]


def choose_section(name, x):
    """The section for the key x: the nearer of the two keys around it (a tie: the later);
    below the first key the first, above the last the last."""
    sections = coefficient_sections(name)
    p = 0.0
    prev = None
    for s in sections:
        k = s[0]
        if k == x:
            return s
        if p <= x <= k:
            if p == 0:
                return s
            if k - x > x - p:
                return prev
            return s
        p = k
        prev = s
    return sections[-1]


def band_stage_response(name, key, f, rate):
    """Complex response at f (Hz) of a five-biquad stage at the rate, with its gains."""
    _, c, gin, gout = choose_section(name, key)
    z = np.exp(-2j * np.pi * np.asarray(f, dtype=float) / rate)
    h = np.ones_like(z) * gin * gout
    for s in range(5):
        b0, b1, b2, a0, a1, a2 = c[6 * s:6 * s + 6]
        h = h * (b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z)
    return h


def rate_path(rate_from, rate_to):
    """Decimation factors from a rate down to another: all 3s first, then all 2s."""
    q, rest = divmod(rate_from, rate_to)
    assert rest == 0, (rate_from, rate_to)
    factors = []
    while q % 3 == 0:
        factors.append(3)
        q //= 3
    while q % 2 == 0:
        factors.append(2)
        q //= 2
    assert q == 1
    return factors


def chain_response(f, rate, f1, f2, integration, base=BASE_RATE):
    """The hub's main path for a request (rate, f1, f2, integration), without the unit factor:
    the decimators, the high-pass (or integrating high-pass) and the low-pass stage. Returns
    the complex response and a text naming the stages."""
    f = np.asarray(f, dtype=float)
    h = np.ones(f.shape, dtype=complex)
    stages = []
    r = base
    for factor in rate_path(base, rate):
        taps = fir_taps(factor)
        z = np.exp(-2j * np.pi * f / r)
        h = h * np.polyval(taps[::-1], z)
        r //= factor
        stages.append("dec%d" % factor)
    if integration in (1, 2):
        f1 = min(max(f1, 1.0), 12800.0)
    if f1 != 0 or integration != 0:
        name = {0: "HP.txt", 1: "IHP.txt", 2: "IIHP.txt"}[integration]
        key = np.float32(65536.0 / rate * f1)
        g = band_stage_response(name, float(key), f, rate)
        if integration == 1:
            g = g * 65536.0 / rate
        elif integration == 2:
            g = g * (65536.0 / rate) ** 2
        h = h * g
        stages.append("%s@%g" % (name, f1))
    if f2 != 0 and f2 < rate / 2.5:
        key = np.float32(65536.0 / rate * f2)
        h = h * band_stage_response("LP.txt", float(key), f, rate)
        stages.append("LP@%g" % f2)
    return h, stages


# ---------------------------------------------------------------------------------------
# Spectra


def spectrum_plan(d):
    """Rate, block length, line count, step, request corners and unit of a spectrum cell."""
    rng, rate = standard_range(d["range"])
    n = fft_samples_for_lines(d["lines"])
    # In the 196608 Hz mode the lines run in steps of rate / N up to the range.
    b = math.trunc(d["range"] / (rate / n)) if d["range"] > 25600 else d["lines"]
    count = min(b, n // 2 - 1) + 1
    factor, order = unit_factor(d.get("unit", "g"))
    return dict(rate=rate, n=n, count=count, step=rate / n, f1=d.get("highpass", 0.0),
                f2=d["range"] if d["range"] != 0 else rate, factor=factor, order=order,
                window=d.get("window", 0))


def kernel(w, nu):
    """(1/N) sum w[n] exp(+j 2 pi nu n / N) for each nu."""
    n = len(w)
    idx = np.arange(n)
    return (np.exp(2j * np.pi * np.outer(nu, idx) / n) @ w) / n


def kernel_lines(w, delta, count):
    """kernel(w, delta - k) for the lines k = 0 .. count - 1, by one transform."""
    n = len(w)
    return np.fft.fft(w * np.exp(2j * np.pi * delta * np.arange(n) / n))[:count] / n


def expected_spectrum(case):
    """Per line: the dominant term and the bound of everything else, in the stored unit."""
    d, sig = case["def"], case["signal"]
    p = spectrum_plan(d)
    n, count, step = p["n"], p["count"], p["step"]
    w = window_weights(p["window"], n)
    k = np.arange(count)
    scale = np.where(k == 0, 1.0, math.sqrt(2.0)) * p["factor"]
    terms = []
    for a, f, _ in sig.get("tones", []):
        g, stages = chain_response([f], p["rate"], p["f1"], p["f2"], p["order"],
                                   base=case.get("base", BASE_RATE))
        amp = a * abs(g[0]) / 2.0
        terms.append(amp * np.abs(kernel_lines(w, f / step, count)))
        terms.append(amp * np.abs(kernel_lines(w, -f / step, count)))
    if sig.get("dc", 0.0):
        g, _ = chain_response([0.0], p["rate"], p["f1"], p["f2"], p["order"],
                                   base=case.get("base", BASE_RATE))
        terms.append(abs(sig["dc"] * g[0].real) * np.abs(kernel_lines(w, 0.0, count)))
    if not terms:
        terms = [np.zeros(count)]
    t = np.array(terms)
    main = t.max(axis=0)
    rest = t.sum(axis=0) - main
    return p, main * scale, rest * scale


def check_spectrum(case, res, rows):
    p, main, rest = expected_spectrum(case)
    amp = np.array(res["amplitude"])
    tag = case["id"]
    if len(amp) != p["count"]:
        rows.append((tag + " line count", False,
                     "%d lines stored, %d due" % (len(amp), p["count"])))
        return
    # Stop band of the decimation filters (at least 97 dB below the pass band) and the rounding
    # of the codes: a floor of 2e-5 of the largest line, and five times the codes' rounding
    # noise on a line, through the line's stages and the unit.
    fk = np.arange(p["count"]) * p["step"]
    path, _ = chain_response(fk, p["rate"], p["f1"], p["f2"], p["order"],
                             base=case.get("base", BASE_RATE))
    floor = (2e-5 * main.max()
             + 5 * G_PER_CODE * p["factor"] * np.abs(path) / math.sqrt(p["n"]))
    # The FIR and IIR stages are computed from the shipped taps, so what is left is the
    # stop-band aliasing and the double arithmetic: 1e-4 of the value.
    lo = np.maximum(main - rest, 0.0) * (1 - 1e-4) - floor
    hi = (main + rest) * (1 + 1e-4) + floor
    bad = np.nonzero((amp < lo) | (amp > hi))[0]
    # Rows: the tones' own lines and neighbours, and all the other lines together.
    peak_lines = []
    for a, f, _ in case["signal"].get("tones", []):
        c = int(round(f / p["step"]))
        peak_lines += [i for i in (c, c - 1, c + 1, c - 2, c + 2)
                       if 0 <= i < p["count"] and i not in peak_lines]
    for line in peak_lines:
        ok = line not in bad
        rows.append(("%s line %d (%.4g Hz)" % (tag, line, line * p["step"]), ok,
                     "stored %.6g, due %.6g..%.6g (dominant term %.6g; window kernel and "
                     "shipped filter taps, 1e-4 + stop-band floor)" % (amp[line], lo[line],
                                                                        hi[line],
                                                                        main[line])))
    others = [i for i in bad if i not in peak_lines]
    detail = ", ".join("%d: %.4g not in %.4g..%.4g" % (i, amp[i], lo[i], hi[i]) for i in others[:4])
    rows.append(("%s other lines" % tag, not others,
                 "%d of %d outside the leakage bound%s" % (len(others), p["count"],
                                                           (": " + detail) if detail else "")))


def check_noise(case, res, rows):
    """White noise: the mean power of the lines inside the pass band against the noise's
    density through the chain; statistical tolerance from the count of averaged lines."""
    d, sig = case["def"], case["signal"]
    p = spectrum_plan(d)
    amp = np.array(res["amplitude"])
    n, step = p["n"], p["step"]
    w = window_weights(p["window"], n)
    k = np.arange(p["count"])
    fk = k * step
    band = (fk >= 0.1 * d["range"]) & (fk <= 0.8 * d["range"])
    g, _ = chain_response(fk[band], p["rate"], p["f1"], p["f2"], p["order"],
                                   base=case.get("base", BASE_RATE))
    sigma = sig["noise"]
    due = (2.0 * (sigma ** 2 / BASE_RATE) * np.abs(g) ** 2 * p["rate"] * np.sum(w * w) / n ** 2
           * p["factor"] ** 2)
    stored = amp[band] ** 2
    avg = d.get("averages", 1)
    m = int(band.sum())
    if d.get("averaging", 0) == 1:
        # Peak hold of the power of avg independent blocks: a line's power is exponential, so
        # its maximum has the mean H(avg) (the harmonic number) and the standard deviation
        # sqrt(sum 1 / i^2) times the mean power.
        want = sum(1.0 / i for i in range(1, avg + 1))
        spread = math.sqrt(sum(1.0 / i ** 2 for i in range(1, avg + 1))) / want
        tol = 5.0 * spread / math.sqrt(max(m / 2.0, 1.0))
        what = "peak hold of %d blocks: H(%d) = %.4f" % (avg, avg, want)
    else:
        # Each averaged line power is a chi-square of 2 averages degrees of freedom (the
        # exponential average is the running mean up to its count); neighbouring lines of a
        # weighted window are correlated, so count half of them: 5 standard deviations.
        want = 1.0
        tol = 5.0 / math.sqrt(max(m * avg / 2.0, 1.0))
        what = "%d averages" % avg
    ratio = stored.mean() / due.mean() / want
    rows.append(("%s noise power" % case["id"], abs(ratio - 1) <= tol,
                 "mean stored / due %.4f of the %s (tolerance %.3f: 5 sigma over %d lines)"
                 % (ratio, what, tol, m)))


# ---------------------------------------------------------------------------------------
# Zoom spectra


def zoom_plan(d):
    """The zoomed band of a spectrum cell: centre on the line grid and inside 0 .. 90000 Hz,
    the acquisition rate of its upper edge, the I/Q rate of half the range, the complex
    block of half the samples of the line table's entry for the stored lines."""
    r, lines = d["range"], d["lines"]
    step = r / lines
    half = ((lines + 1) // 2) * step
    c = math.trunc(np.float32(d["centre"]) / step + 0.5) * step
    if c - half < 0:
        c = half
    elif c - half + lines * step > 90000:
        c = 90000 - half
    start = c - step * ((lines + 1) // 2)
    _, rate = standard_range(r + start)
    _, zoom_rate = standard_range(r / 2)
    n_real = fft_samples_for_lines(lines)
    count = min(lines, n_real // 2 - 1) + 1
    s_samples = fft_samples_for_lines(count - 1)
    n = s_samples // 2
    factor, order = unit_factor(d.get("unit", "g"))
    return dict(rate=rate, zoom_rate=zoom_rate, centre=c, start=start, step=step, count=count, n=n,
                h=count // 2, factor=factor, order=order, window=d.get("window", 0))


def check_zoom(case, res, rows):
    """Each tone a cos(2 pi f t) mixed down by the centre is a complex tone of a / 2 at f - c,
    low-passed by the I and Q decimators (shipped taps) from the acquisition rate to the I/Q
    rate; the complex transform (1/N) puts it on bin (f - c) / step, the bins are re-ordered
    so that the centre is line H, and the lines are integrated by |2 pi f| per step of the
    unit and scaled by sqrt 2 and the unit's factor."""
    d, sig = case["def"], case["signal"]
    p = zoom_plan(d)
    amp = np.array(res["amplitude"])
    tag = case["id"]
    if len(amp) != p["count"]:
        rows.append((tag + " line count", False,
                     "%d lines stored, %d due" % (len(amp), p["count"])))
        return
    n, count, h, step = p["n"], p["count"], p["h"], p["step"]
    w = window_weights(p["window"], n)
    line = np.arange(count)
    # Line i holds bin i - H (negative bins wrap), that is the frequency start + i x step.
    bins = line - h
    freq = p["start"] + line * step
    terms = []
    for a, f, _ in sig["tones"]:
        g, _ = chain_response([f], p["rate"], 0.0, 0.0, 0)  # acquisition path to the mixer
        delta = f - p["centre"]
        hz = np.ones(1, dtype=complex)
        r = p["rate"]
        for factor in rate_path(p["rate"], p["zoom_rate"]):
            z = np.exp(-2j * np.pi * delta / r)
            hz = hz * np.polyval(fir_taps(factor)[::-1], z)
            r //= factor
        on_lines = np.roll(kernel_lines(w, delta / step, n), h)[:count]
        terms.append(a / 2 * abs(g[0]) * abs(hz[0]) * np.abs(on_lines))
    t = np.array(terms)
    main = t.max(axis=0)
    rest = t.sum(axis=0) - main
    wf = np.abs(2 * np.pi * freq)
    conv = wf ** (-p["order"]) if p["order"] else np.ones(count)
    scale = math.sqrt(2.0) * p["factor"] * conv
    main, rest = main * scale, rest * scale
    floor = 2e-5 * main.max()
    lo = np.maximum(main - rest, 0.0) * (1 - 1e-4) - floor
    hi = (main + rest) * (1 + 1e-4) + floor
    bad = np.nonzero((amp < lo) | (amp > hi))[0]
    peak_lines = []
    for a, f, _ in sig["tones"]:
        c = int(round((f - p["start"]) / step))
        peak_lines += [i for i in (c, c - 1, c + 1) if 0 <= i < count and i not in peak_lines]
    for i in peak_lines:
        rows.append(("%s line %d (%.6g Hz)" % (tag, i, freq[i]), i not in bad,
                     "stored %.6g, due %.6g..%.6g (complex tone through the I/Q decimators, window "
                     "kernel; 1e-4 + stop-band floor)" % (amp[i], lo[i], hi[i])))
    others = [i for i in bad if i not in peak_lines]
    detail = ", ".join("%d: %.4g not in %.4g..%.4g" % (i, amp[i], lo[i], hi[i]) for i in others[:4])
    rows.append(("%s other lines" % tag, not others,
                 "%d of %d outside the leakage bound%s" % (len(others), count,
                                                           (": " + detail) if detail else "")))


def grid_zoom(cases):
    for rng, lines, centre, window in ((400, 400, 6400, 0), (1600, 800, 10000, 1),
                                       (800, 1600, 1234, 4), (100, 400, 150, 0)):
        d = dict(type=4, range=rng, lines=lines, zoom=True, centre=centre, window=window)
        p = zoom_plan(d)
        on = p["centre"] + 37 * p["step"]
        between = p["centre"] - 61.5 * p["step"]
        edge = p["start"] + (p["count"] - 8) * p["step"]
        block = p["n"] / p["zoom_rate"]
        reading = int(math.ceil(0.05 / block)) + 2
        for name, tones in (("on-line", [(1.0, on, 0.0)]), ("between", [(0.7, between, 0.4)]),
                            ("two tones", [(1.0, p["centre"], 0.0), (0.1, edge, 1.0)])):
            cid = "zoom r%g l%d c%g w%d %s" % (rng, lines, centre, window, name)
            cases.append({"id": cid, "def": d,
                          "signal": {"tones": [list(t) for t in tones]}, "reading": reading,
                          "max_seconds": block * (reading + 2) + 5})
    d = dict(type=4, range=400, lines=400, zoom=True, centre=6400, window=0, unit="mm/s")
    p = zoom_plan(d)
    cases.append({"id": "zoom mm/s r400 l400 c6400", "def": d,
                  "signal": {"tones": [[1.0, p["centre"] + 50 * p["step"], 0.0]]}, "reading": 3,
                  "max_seconds": 10})


# ---------------------------------------------------------------------------------------
# Envelope spectra


def fir_decimate(x, rate_from, rate_to):
    """The decimators of the rate path with the shipped taps: causal FIR, then every
    factor-th sample from the first."""
    for factor in rate_path(rate_from, rate_to):
        x = np.convolve(x, fir_taps(factor))[:len(x)][::factor]
    return x


def band_stage_filter(name, key, x, gain=1.0):
    from scipy.signal import sosfilt
    _, c, gin, gout = choose_section(name, key)
    sos = np.array(c).reshape(5, 6)
    return sosfilt(sos, x * gin) * gout * gain


def envelope_plan(d):
    band, rate = standard_range(d["lowpass_env"])
    _, env_rate = standard_range(d["range"])
    # The carrier's upper edge is the envelope band, except where that band is the standard
    # range of its rate: the cell then answers with the rate itself, no low-pass stage.
    f2 = 0.0 if d["lowpass_env"] == band else d["lowpass_env"]
    env_f2 = float(env_rate)
    if d["range"] != 0 and d["range"] != standard_range(env_rate / 2.56)[0]:
        env_f2 = d["range"]
    n = fft_samples_for_lines(d["lines"])
    factor, order = unit_factor(d.get("unit", "g"))
    return dict(rate=rate, env_rate=env_rate, env_f2=env_f2, n=n, count=d["lines"] + 1,
                step=d["range"] / d["lines"], f1=d.get("highpass_env", 0.0), f2=f2,
                factor=factor, window=d.get("window", 0))


def simulate_envelope(case, seconds):
    """The envelope road sample by sample: the signal at the acquisition rate (the same
    formula as the C++ side), the carrier's high- and low-pass stages, the peak hold with its
    4.7 ms release, the decimators to the envelope rate and the envelope's low-pass stage."""
    d, sig = case["def"], case["signal"]
    p = envelope_plan(d)
    rate = p["rate"]
    t = np.arange(int(seconds * BASE_RATE)) / BASE_RATE
    x = np.zeros(len(t))
    for a, f, ph in sig["tones"]:
        x += a * np.cos(2 * np.pi * np.mod(f * t, 1.0) + ph)
    x = np.round(x / G_PER_CODE) * G_PER_CODE
    x = fir_decimate(x, BASE_RATE, rate)
    if p["f1"]:
        x = band_stage_filter("HP.txt", float(np.float32(65536.0 / rate * p["f1"])), x)
    if p["f2"] and p["f2"] < rate / 2.5:
        x = band_stage_filter("LP.txt", float(np.float32(65536.0 / rate * p["f2"])), x)
    decay = math.exp(-212.7659574468085 / rate)
    y = np.empty(len(x))
    level = 0.0
    for i, v in enumerate(x.tolist()):
        if v > level:
            level = v
        else:
            level *= decay
        y[i] = level
    y = fir_decimate(y, rate, p["env_rate"])
    if p["env_f2"] < p["env_rate"] / 2.5:
        y = band_stage_filter("LP.txt", float(np.float32(65536.0 / p["env_rate"] * p["env_f2"])), y)
    return p, y


def check_envelope(case, res, rows):
    """The stored spectrum against the spectra of the simulated envelope's blocks from every
    start within a modulation period after the stages have settled."""
    d = case["def"]
    n_blocks_time = case["reading"] + 2
    p0 = envelope_plan(d)
    p, y = simulate_envelope(case, p0["n"] / p0["env_rate"] * n_blocks_time + 0.1)
    n = p["n"]
    w = window_weights(p["window"], n)
    first = int(0.1 * p["env_rate"])
    starts = np.linspace(first, len(y) - n - 1, 24).astype(int)
    spectra = []
    for s0 in starts:
        z = np.fft.rfft(w * y[s0:s0 + n]) / n
        a = np.abs(z[:p["count"]]) * p["factor"]
        a[1:] *= math.sqrt(2.0)
        spectra.append(a)
    spectra = np.array(spectra)
    amp = np.array(res["amplitude"])
    tag = case["id"]
    if len(amp) != p["count"]:
        rows.append((tag + " line count", False,
                     "%d lines stored, %d due" % (len(amp), p["count"])))
        return
    floor = 2e-5 * spectra.max()
    lo = spectra.min(axis=0) * (1 - 2e-4) - floor
    hi = spectra.max(axis=0) * (1 + 2e-4) + floor
    bad = np.nonzero((amp < lo) | (amp > hi))[0]
    fm = case["modulation"]
    lines = [0] + [int(round(k * fm / p["step"])) for k in (1, 2)]
    for i in lines:
        rows.append(("%s line %d (%.5g Hz)" % (tag, i, i * p["step"]), i not in bad,
                     "stored %.6g, due %.6g..%.6g (simulated envelope road, blocks from 24 starts; "
                     "2e-4 + floor)" % (amp[i], lo[i], hi[i])))
    others = [i for i in bad if i not in lines]
    detail = ", ".join("%d: %.4g not in %.4g..%.4g" % (i, amp[i], lo[i], hi[i]) for i in others[:4])
    rows.append(("%s other lines" % tag, not others,
                 "%d of %d outside the simulated range%s" % (len(others), p["count"],
                                                             (": " + detail) if detail else "")))


def am_tones(a, fc, fm, m):
    """a (1 + m cos(2 pi fm t)) cos(2 pi fc t) as three tones."""
    return [[a, fc, 0.0], [a * m / 2, fc + fm, 0.0], [a * m / 2, fc - fm, 0.0]]


def grid_envelope(cases):
    # A carrier on whole samples of the acquisition rate (16 per period) modulated on a line,
    # an envelope band below the standard band (its low-pass stage in every reading).
    for rng, lines, fm, window, band in ((1600, 400, 100.0, 0, 20000.0),
                                         (800, 400, 62.5, 1, 12000.0),
                                         (400, 800, 37.5, 4, 20000.0)):
        d = dict(type=13, highpass_env=0.0, lowpass_env=band, highpass=0.0, range=rng, lines=lines,
                 window=window)
        p = envelope_plan(d)
        block = p["n"] / p["env_rate"]
        reading = int(math.ceil(0.15 / block)) + 1
        cid = "envelope band %g r%g l%d fm%g w%d" % (band, rng, lines, fm, window)
        cases.append({"id": cid, "def": d,
                      "signal": {"tones": am_tones(0.5, 4096.0, fm, 0.6)}, "modulation": fm,
                      "reading": reading, "max_seconds": block * (reading + 2) + 5})
    # The standard band of 25600 Hz: the one carrier band without a low-pass stage, so a
    # carrier near the band's top reaches the peak hold whole.
    for fc in (4096.0, 25400.0):
        d = dict(type=13, highpass_env=0.0, lowpass_env=25600.0, highpass=0.0, range=1600,
                 lines=400, window=0)
        cases.append({"id": "envelope standard band 25600 carrier %g" % fc, "def": d,
                      "signal": {"tones": am_tones(0.5, fc, 100.0, 0.6)}, "modulation": 100.0,
                      "reading": 2, "max_seconds": 10})


# ---------------------------------------------------------------------------------------
# Octave and fractional-octave bands

OCTAVE_RANGES = {0: (65536, 11), 1: (4096, 11), 2: (8192, 11), 3: (16384, 11), 4: (32768, 11),
                 5: (2048, 10), 6: (1024, 9), 7: (512, 8), 8: (256, 7)}
TOP_OCTAVE = {1: [16000.0], 3: [20158.7, 16000.0, 12699.2]}


def octave_centres(rate, b, total):
    """Centres of every band, ascending: the top octave's list, halved per octave, and for a
    rate below 65536 halved once more per halving of the rate."""
    top = list(TOP_OCTAVE[b])
    while rate < 65536:
        top = [f / 2 for f in top]
        rate *= 2
    out = [0.0] * total
    i = total - 1
    while i >= 0:
        for f in top:
            if i < 0:
                break
            out[i] = f
            i -= 1
        top = [f / 2 for f in top]
    return out


def weighting_factor(w, f):
    """The A, B, C or D weighting's linear factor at f (1 for any other code)."""
    f2 = f * f
    if w == 1:
        r = 12200 ** 2 * f2 * f2 / ((f2 + 20.6 ** 2) * math.sqrt((f2 + 107.7 ** 2)
                                                               * (f2 + 737.9 ** 2))
                                   * (f2 + 12200 ** 2))
        off = 2.0
    elif w == 2:
        r = 12200 ** 2 * f2 * f / ((f2 + 20.6 ** 2) * math.sqrt(f2 + 158.5 ** 2)
                                   * (f2 + 12200 ** 2))
        off = 0.17
    elif w == 3:
        r, off = 12200 ** 2 * f2 / ((f2 + 20.6 ** 2) * (f2 + 12200 ** 2)), 0.06
    elif w == 4:
        h = ((1037918.48 - f2) ** 2 + 1080768.16 * f2) / ((9837328 - f2) ** 2 + 11723776 * f2)
        r, off = f / 6.8966888496476e-5 * math.sqrt(h / ((f2 + 79919.29) * (f2 + 1345600))), 0.0
    else:
        return 1.0
    return 10 ** ((20 * math.log10(r) + off) / 20)


def check_octave(case, res, rows):
    """A tone at a band's centre: that band holds its RMS (unit gain at the centre, the
    halving FIRs of the octaves below the top as shipped) within 1 % for the band-pass
    design, which is the implementer's, plus the RMS of a tone over the band's few samples
    per bank block; the total is that band's level and the neighbours' leakage."""
    d, sig = case["def"], case["signal"]
    rate, octaves = OCTAVE_RANGES[d["octave_range"]]
    b = {0: 1, 1: 3, 2: 12, 3: 24}[d["resolution"]]
    count = b * octaves
    bands = np.array(res["bands"])
    tag = case["id"]
    if len(bands) != count:
        rows.append((tag + " band count", False, "%d bands stored, %d due" % (len(bands), count)))
        return
    centres = octave_centres(rate, b, count)
    factor, _ = unit_factor(d.get("unit", "g"))
    a, f, _ = sig["tones"][0]
    j = int(np.argmin(np.abs(np.log(np.array(centres) / f))))
    octave_down = (count - 1 - j) // b
    g = abs(chain_response([f], rate, 0.0, 0.0, 0)[0][0])  # the hub's decimators to the bank's rate
    r = rate
    for _ in range(octave_down):
        g *= abs(np.polyval(fir_taps(2)[::-1], np.exp(-2j * np.pi * f / r)))
        r //= 2
    # The bank block: max(2^(octaves - 1), the samples of one cycle at the rate).
    block = max(2 ** (octaves - 1), 2048 * rate // BASE_RATE)
    n = block // 2 ** octave_down
    wobble = 1.0 / (n * abs(math.sin(2 * np.pi * f / r)))
    due = a / math.sqrt(2) * g * factor
    weight = weighting_factor(d.get("weighting", 0), centres[j])
    lo, hi = due * weight * (0.99 - wobble), due * weight * (1.01 + wobble)
    rows.append(("%s band %d (%.5g Hz)" % (tag, j, centres[j]), lo <= bands[j] <= hi,
                 "stored %.6g, due %.6g..%.6g (unit gain at the centre: 1 %% for the design; "
                 "%.2g for the tone's RMS over %d samples)" % (bands[j], lo, hi, wobble, n)))
    total, weighted = res["totals"][0], res["totals"][1]
    unweighted_band = bands[j] / weight
    rows.append(("%s total" % tag, unweighted_band * 0.9999 <= total <= unweighted_band * 1.02,
                 "total %.6g against the tone's unweighted band %.6g (neighbours a band away are "
                 "30 dB down for a tenth-order band-pass: up to 2 %%)" % (total, unweighted_band)))
    if d.get("weighting", 0):
        rows.append(("%s weighted total" % tag, bands[j] * 0.9999 <= weighted <= bands[j] * 1.02,
                     "weighted total %.6g against the tone's weighted band %.6g (weight %.5f at "
                     "%.5g Hz)" % (weighted, bands[j], weight, centres[j])))


def grid_octave(cases):
    for resolution, b in ((0, 1), (1, 3)):
        for code in (0, 3):
            rate, octaves = OCTAVE_RANGES[code]
            centres = octave_centres(rate, b, b * octaves)
            for j in (len(centres) - 1, len(centres) - 2 - b, len(centres) - 1 - 4 * b):
                cases.append({"id": "octave 1/%d range %d tone %.5g Hz" % (b, code, centres[j]),
                              "def": dict(type=19, resolution=resolution, octave_range=code,
                                          unit="g"),
                              "signal": {"tones": [[1.0, centres[j], 0.0]]}, "reading": 4,
                              "max_seconds": 20})
    # Frequency weightings: the stored bands are weighted, the first total is not.
    for weighting, f in ((1, 125.0), (2, 4000.0), (3, 31.25), (4, 8000.0)):
        cases.append({"id": "octave 1/1 range 0 weighting %d tone %g Hz" % (weighting, f),
                      "def": dict(type=19, resolution=0, octave_range=0, unit="g",
                                  weighting=weighting),
                      "signal": {"tones": [[1.0, f, 0.0]]}, "reading": 4, "max_seconds": 20})


# ---------------------------------------------------------------------------------------
# Frequency response


def check_fresp(case, res, rows):
    """Channel 2 is channel 1's tones with a gain and a phase per tone; both channels take the
    same path through the hub, so at a tone's line H1 = H2 = Hv = the gain, the phase is the
    tone's phase difference (negated under the instrument's phase-sign option), the coherence
    is 1; the amplitude spectra are the tones' RMS through the window and the path. Tones on
    lines with a Hann window: the neighbours' and the images' leakage stays below 1e-6."""
    d = case["def"]
    tag = case["id"]
    _, rate = standard_range(d["range"])
    n = fft_samples_for_lines(d["lines"])
    step = rate / n
    count = d["lines"] + 1
    # The stored real and imaginary parts are the magnitude (or amplitude) and the phase.
    re_, im_ = np.array(res["re"]), np.array(res["im"])
    mag = np.hypot(re_, im_)
    res = dict(res, phase=np.degrees(np.arctan2(im_, re_)))
    if len(mag) != count:
        rows.append((tag + " line count", False, "%d lines stored, %d due" % (len(mag), count)))
        return
    sign = -1.0 if res.get("phase_sign") else 1.0
    w = window_weights(d.get("window", 0), n)
    w2 = window_weights(d.get("window2", 0), n)
    for (a, f, ph), (b, _, ph2) in zip(case["signal"]["tones"], case["signal2"]["tones"]):
        k = int(round(f / step))
        g = abs(chain_response([f], rate, 0.0, 0.0, 0)[0][0])
        gain = b / a * abs(kernel(w2, [0.0])[0]) / abs(kernel(w, [0.0])[0])
        ax = a / math.sqrt(2) * g * abs(kernel(w, [0.0])[0])
        ay = b / math.sqrt(2) * g * abs(kernel(w2, [0.0])[0])
        due_mag = ay if d.get("result", 0) == 3 else gain
        due_phase = sign * math.degrees(ph2 - ph)
        due_phase = (due_phase + 180) % 360 - 180
        checks = [("magnitude", mag[k], due_mag, 1e-4 * due_mag),
                  ("phase", res["phase"][k], due_phase, 0.01),
                  ("coherence", res["coherence"][k], 1.0, 1e-6),
                  ("amplitude x", res["amplitude_x"][k], ax, 1e-4 * ax),
                  ("amplitude y", res["amplitude_y"][k], ay, 1e-4 * ay)]
        if d.get("result", 0) == 3:
            # That kind's buffer keeps one amplitude spectrum column; the response's amplitude
            # is its magnitude column, checked above.
            checks.pop()
        for name, got, due, tol in checks:
            diff = got - due
            if name == "phase":
                diff = (diff + 180) % 360 - 180
            rows.append(("%s line %d %s" % (tag, k, name), abs(diff) <= tol,
                         "stored %.7g, due %.7g +- %.2g" % (got, due, tol)))
    rows.append(("%s line 0" % tag, mag[0] == 0 and res["coherence"][0] == 0,
                 "DC removed: magnitude %g, coherence %g" % (mag[0], res["coherence"][0])))


def grid_fresp(cases):
    for rng, lines, result, window, window2 in ((1600, 400, 0, 0, 0), (3200, 800, 1, 0, 0),
                                                (800, 800, 2, 0, 0), (1600, 400, 3, 0, 0),
                                                (1600, 400, 0, 1, 0)):
        _, rate = standard_range(rng)
        step = rate / fft_samples_for_lines(lines)
        f1, f2 = 37 * step, 211 * step
        d = dict(type=11, range=rng, lines=lines, result=result, window=window, window2=window2,
                 averages=2)
        cases.append({"id": "fresp r%g l%d kind %d w%d/%d" % (rng, lines, result, window, window2),
                      "def": d, "signal": {"tones": [[0.5, f1, 0.2], [0.3, f2, 1.0]]},
                      "signal2": {"tones": [[1.0, f1, 0.2 + 0.7], [0.15, f2, 1.0 - 2.0]]},
                      "reading": 2, "max_seconds": 30})


# ---------------------------------------------------------------------------------------
# Cepstra


def cepstrum_codes(case, folder):
    """Seeded white noise as codes (written for the C++ side to play round), long enough that
    it does not wrap before the reading."""
    rng = np.random.default_rng(case["seed"])
    n = case["samples"]
    codes = np.zeros((n, 4), dtype="<i4")
    codes[:, 0] = np.round(rng.normal(0, case["sigma"] / G_PER_CODE, n))
    sub = os.path.join(folder, "case%d" % case["index"])
    os.makedirs(sub, exist_ok=True)
    codes.tofile(os.path.join(sub, "codes.bin"))
    case["codes_dir"] = sub


def simulate_road(codes, d, base=BASE_RATE):
    """A channel's codes through the hub's main path: the decimators (shipped taps, phase 0
    from the first sample), the high-pass and the low-pass stage of the request."""
    x = codes.astype(float) * G_PER_CODE
    _, rate = standard_range(d["range"])
    x = fir_decimate(x, base, rate)
    factor, order = unit_factor(d.get("unit", "g"))
    f1 = d.get("highpass", 0.0)
    if order:
        f1 = min(max(f1, 1.0), 12800.0)
    if f1 or order:
        name = {0: "HP.txt", 1: "IHP.txt", 2: "IIHP.txt"}[order]
        x = band_stage_filter(name, float(np.float32(65536.0 / rate * f1)), x,
                              (65536.0 / rate) ** order)
    f2 = d["range"]
    if f2 and f2 < rate / 2.5:
        x = band_stage_filter("LP.txt", float(np.float32(65536.0 / rate * f2)), x)
    return x, rate, factor


def check_cepstrum(case, res, rows):
    """The cepstrum of the same noise through the simulated road: window x unit factor,
    complex transform / N, magnitudes, decimal logarithm, inverse transform, quefrency 0
    replaced by quefrency 1. The block's start is not known: every start of the simulated
    stream is tried and the nearest must agree within 1e-6 of the largest value."""
    d = case["def"]
    codes = np.fromfile(os.path.join(case["codes_dir"], "codes.bin"), dtype="<i4")
    codes = codes.reshape(-1, 4)[:, 0]
    x, rate, factor = simulate_road(codes, d)
    n = fft_samples_for_lines(d["lines"])
    count = n // 2
    stored = np.array(res["cepstrum"])
    tag = case["id"]
    if len(stored) != count:
        rows.append((tag + " length", False, "%d values stored, %d due" % (len(stored), count)))
        return
    w = window_weights(d.get("window", 0), n) * factor
    starts = np.arange(0, len(x) - n)
    blocks = np.lib.stride_tricks.sliding_window_view(x, n)[starts] * w
    mag = np.abs(np.fft.fft(blocks, axis=1) / n)
    logs = np.log10(np.where(mag > 0, mag, 1e-6))
    ceps = np.fft.ifft(logs, axis=1) * n
    ceps[:, 0] = ceps[:, 1]
    cands = np.abs(ceps[:, :count])
    err = np.max(np.abs(cands - stored), axis=1)
    best = int(np.argmin(err))
    scale = np.max(np.abs(stored))
    rows.append(("%s cepstrum" % tag, err[best] <= 1e-6 * scale,
                 "nearest simulated block (start %d of %d) differs by %.3g, largest value %.4g "
                 "(1e-6 of it allowed: the same arithmetic on the same codes)"
                 % (best, len(starts), err[best], scale)))
    rows.append(("%s quefrency 0" % tag, stored[0] == stored[1],
                 "quefrency 0 %.6g, quefrency 1 %.6g" % (stored[0], stored[1])))


def grid_cepstrum(cases):
    # A cepstrum's range is a standard one, so every cepstrum meets the low-pass stage at the
    # standard band, which today's code drops (without that stage the simulated road
    # reproduces its cepstra to 2e-11): all these rows wait for that fix.
    for rng, lines, window in ((1600, 400, 0), (3200, 800, 1), (400, 400, 4)):
        _, rate = standard_range(rng)
        n = fft_samples_for_lines(lines)
        reading = 3
        samples = (reading + 2) * n * BASE_RATE // rate
        cases.append({"id": "lp_at_standard_band cepstrum r%g l%d w%d" % (rng, lines, window),
                      "def": dict(type=22, range=rng, lines=lines, window=window, highpass=0.0,
                                  unit="g"),
                      "signal": {"tones": []}, "seed": 3 + len(cases), "sigma": 0.3,
                      "samples": samples,
                      "reading": reading, "max_seconds": 30})


# ---------------------------------------------------------------------------------------
# Order spectra at a constant speed


def order_block_revolutions(lines, orders):
    q = np.float32(lines) / np.float32(orders)
    r = 4096
    while q < r:
        if r < 10:
            return 4
        r //= 2
    return r


def resample_response(f, band):
    """The hub's resample path of an order request: decimation to the standard rate S of the
    band, then interpolation up to 8 S, each interpolator by 2 being zero insertion x 2 and
    the FIR table at the higher rate."""
    _, s_rate = standard_range(band)
    h, _ = chain_response([f], s_rate, 0.0, 0.0, 0)
    g = abs(h[0])
    r = s_rate
    for factor in (2, 2, 2):
        r *= factor
        g *= abs(np.polyval(fir_taps(factor)[::-1], np.exp(-2j * np.pi * f / r)))
    return g


def check_orders(case, res, rows):
    """One tacho pulse per revolution at a constant speed and tones locked to the rotation:
    the block of R revolutions puts order k on line k x R; the resampled block is
    Hann-weighted, transformed / N and scaled by sqrt 2, so a tone of amplitude a reads
    a / sqrt 2 x (N - 1) / N x the resample path's response. Whole input samples per
    revolution and per output sample leave the resampler's linear interpolation exact but
    for rounding: 1e-4 allowed. The speed is the pulses' rate."""
    d, sig = case["def"], case["signal"]
    tag = case["id"]
    r = order_block_revolutions(d["lines"], d["orders"])
    amp = np.array(res["amplitude"])
    count = d["lines"] + 1
    if len(amp) != count:
        rows.append((tag + " line count", False, "%d lines stored, %d due" % (len(amp), count)))
        return
    speed = case["speed"]
    rows.append(("%s speed" % tag, abs(res["speed"] - speed) <= 1e-6 * speed,
                 "stored %.9g Hz, due %.9g Hz" % (res["speed"], speed)))
    # The resampler's block: the line table's length for R x band / speed lines.
    needed = math.trunc(r * standard_range(d["range"])[0] / speed)
    n = 64
    lines = 25
    while lines < needed:
        lines *= 2
        n *= 2
    hann_mean = (n - 1) / n
    for a, f, _ in sig["tones"]:
        k = int(round(f / speed * r))
        g = resample_response(f, d["range"])
        due = a / math.sqrt(2) * hann_mean * g
        rows.append(("%s order %g line %d" % (tag, f / speed, k), abs(amp[k] - due) <= 1e-4 * due,
                     "stored %.6g, due %.6g (Hann mean %.6f, resample path %.6f; 1e-4 for the "
                     "resampler's interpolation)" % (amp[k], due, hann_mean, g)))
    others = [i for i in range(1, count)
              if all(abs(i - f / speed * r) > 1.5 for _, f, _ in sig["tones"])]
    worst = max(amp[others]) if others else 0.0
    top = max(a for a, _, _ in sig["tones"]) / math.sqrt(2)
    rows.append(("%s other lines" % tag, worst <= 1e-3 * top,
                 "largest line away from the tones %.3g (1e-3 of the largest tone allowed: "
                 "leakage of tones locked to the rotation)" % worst))


def grid_orders(cases):
    for lines, orders, speed, tones in ((400, 25, 25.6, [(1.0, 3.0), (0.2, 7.5)]),
                                        (800, 12.5, 51.2, [(0.5, 1.0), (0.5, 4.25)]),
                                        (1600, 50, 12.8, [(1.0, 2.0), (0.3, 33.0)])):
        d = dict(type=29, lines=lines, orders=orders, range=3200.0, unit="g")
        r = order_block_revolutions(lines, orders)
        block_seconds = (r + 2) / speed
        cases.append({"id": "orders l%d o%g speed %g" % (lines, orders, speed), "def": d,
                      "signal": {"tones": [[a, k * speed, 0.0] for a, k in tones]},
                      "tacho_period": int(round(BASE_RATE / speed)), "speed": speed,
                      "reading": 3, "max_seconds": block_seconds * 5 + 5})


# ---------------------------------------------------------------------------------------
# Amplitude and phase of an order, and the phase shift between two channels


def check_aps(case, res, rows):
    """The order's vector by the Goertzel filter at bin R x k of the Hann-weighted block of R
    revolutions (resampled through the order request's path: decimation to the standard rate
    of an eighth of the input range, interpolation back up): amplitude a / sqrt 2 x (N - 1) / N
    x the path's response; the phase is the tone's phase at the tacho pulse (the tones start
    at a pulse with their phase), negated under the phase-sign option. The phase shift of
    two channels is the second's phase minus the first's, their ratio the amplitudes' ratio,
    coherence 1."""
    d, sig = case["def"], case["signal"]
    tag = case["id"]
    speed = case["speed"]
    r = d["revolutions"]
    band = 3200.0  # an eighth of the 25600 Hz range of 65536 Hz
    needed = math.trunc(r * band / speed)
    n, lines = 64, 25
    while lines < needed:
        lines *= 2
        n *= 2
    a, f, ph = sig["tones"][0]
    sign = -1.0 if res.get("phase_sign") else 1.0
    if d["type"] == 10:
        due = a / math.sqrt(2) * (n - 1) / n * resample_response(f, band)
        rows.append(("%s amplitude" % tag, abs(res["aps_amplitude"] - due) <= 1e-4 * due,
                     "stored %.7g, due %.7g (Hann mean of %d samples, resample path; 1e-4)"
                     % (res["aps_amplitude"], due, n)))
        due_phase = (sign * math.degrees(ph) + 180) % 360 - 180
        diff = (res["aps_phase"] - due_phase + 180) % 360 - 180
        rows.append(("%s phase" % tag, abs(diff) <= 0.05,
                     "stored %.5f, due %.5f degrees (0.05: the linear-phase stages' delays are "
                     "those of the marks)" % (res["aps_phase"], due_phase)))
    else:
        b, _, ph2 = case["signal2"]["tones"][0]
        ratio = b / a
        shift = (sign * math.degrees(ph2 - ph) + 180) % 360 - 180
        rows.append(("%s ratio" % tag, abs(res["ratio"] - ratio) <= 1e-4 * ratio,
                     "stored %.7g, due %.7g" % (res["ratio"], ratio)))
        diff = (res["shift"] - shift + 180) % 360 - 180
        rows.append(("%s shift" % tag, abs(diff) <= 0.01,
                     "stored %.5f, due %.5f degrees (both channels take one path)"
                     % (res["shift"], shift)))
        rows.append(("%s coherence" % tag, abs(res["coherence"] - 1) <= 1e-9,
                     "stored %.12g" % res["coherence"]))


def grid_aps(cases):
    for speed, order, revolutions, phase in ((25.6, 1.0, 4, 0.7), (51.2, 3.0, 8, -2.0),
                                             (12.8, 2.0, 16, 2.9)):
        f = order * speed
        base = {"tacho_period": int(round(BASE_RATE / speed)), "speed": speed, "reading": 3,
                "max_seconds": 30}
        cases.append(dict(base, id="aps order %g speed %g R%d" % (order, speed, revolutions),
                          **{"def": dict(type=10, order=order, revolutions=revolutions, unit="g"),
                             "signal": {"tones": [[0.8, f, phase], [0.2, 7.5 * speed, 0.0]]}}))
        cid = "phase shift order %g speed %g R%d" % (order, speed, revolutions)
        cases.append(dict(base, id=cid,
                          **{"def": dict(type=24, order=order, revolutions=revolutions),
                             "signal": {"tones": [[0.8, f, phase]]},
                             "signal2": {"tones": [[0.3, f, phase + 1.1]]}}))


# ---------------------------------------------------------------------------------------
# Overall values


def overall_plan(d):
    rng, rate = standard_range(d["lowpass"])
    if d.get("fs", 0) > rate:
        rate = int(d["fs"])
    factor, order = unit_factor(d.get("unit", "g"))
    return dict(rate=rate, f1=d.get("highpass", 0.0), f2=d["lowpass"] if d["lowpass"] else rate,
                factor=factor, order=order, block=d["samples"])


def overall_value(x, kind, factor):
    rms = math.sqrt(np.mean(x * x))
    peak = max(abs(x.min()), abs(x.max()))
    return {0: rms * factor, 1: peak * factor, 2: (x.max() - x.min()) * factor,
            3: peak / rms, 4: np.mean(x ** 4) / np.mean(x * x) ** 2, 5: np.mean(np.abs(x)) * factor,
            6: rms * factor * math.sqrt(2), 7: rms * factor * 2 * math.sqrt(2)}[kind]


def check_overall(case, res, rows):
    """The block's statistics over every start phase of the steady tones (the block's start
    is not known): the stored value must lie in the range they span."""
    d, sig = case["def"], case["signal"]
    p = overall_plan(d)
    t = np.arange(p["block"]) / p["rate"]
    comps = []
    for a, f, _ in sig["tones"]:
        g, _ = chain_response([f], p["rate"], p["f1"], p["f2"], p["order"],
                                   base=case.get("base", BASE_RATE))
        comps.append((a * abs(g[0]), f))
    rng = np.random.default_rng(5)
    values = []
    for j in range(96):
        x = np.zeros(len(t))
        for i, (a, f) in enumerate(comps):
            phase = 2 * np.pi * j / 96 if i == 0 else rng.uniform(0, 2 * np.pi)
            x += a * np.cos(2 * np.pi * f * t + phase)
        values.append(overall_value(x, d["detection"], p["factor"]))
    lo, hi = min(values), max(values)
    # Pass-band and stop-band details of the shipped stages are in the response; the rest is
    # the codes' rounding and the decimators' aliasing: 2e-4 of the value.
    lo, hi = lo * (1 - 2e-4), hi * (1 + 2e-4)
    v = res["value"]
    rows.append(("%s value" % case["id"], lo <= v <= hi,
                 "stored %.7g, due %.7g..%.7g (block start phase unknown; 2e-4 for rounding "
                 "and aliasing)" % (v, lo, hi)))


# ---------------------------------------------------------------------------------------
# Grids


def settle_reading(block_seconds, f1, order, rate, extra=0.0):
    """The first finished reading whose block starts after the stages have settled: the FIR
    delays (a few hundred base samples) and a margin, and for a high-pass stage 12 / f1: its
    ten poles near the corner ring for several times the 3 / f1 that the device waits, and
    12 / f1 takes the rest below the rows' floor of 2e-5."""
    settle = 0.02 + extra
    if f1 or order:
        settle += 12.0 / max(f1, 1.0)
    return int(math.ceil(settle / block_seconds)) + 1


def spectrum_case(cases, cid, tones=(), dc=0.0, noise=0.0, **d):
    d.setdefault("type", 4)
    p = spectrum_plan(d)
    block = p["n"] / p["rate"]
    reading = settle_reading(block, p["f1"], p["order"], p["rate"]) + d.get("averages", 1) - 1
    if d.get("averages", 1) > 1:
        reading = settle_reading(block, p["f1"], p["order"], p["rate"])
    cases.append({"id": cid, "def": d,
                  "signal": dict(tones=[list(t) for t in tones], dc=dc, noise=noise, seed=7),
                  "reading": reading,
                  "max_seconds": block * (reading + d.get("averages", 1) + 2) * 2 + 5})


def lp_tag(range_hz, f):
    """The rows that meet the low-pass stage at a standard band (see the list above)."""
    std = standard_range(range_hz)[0] == range_hz
    return std and f > 0.85 * range_hz


def grid_spectra(cases):
    # Ranges at the standard band (the rate 2.56 x range), lines, windows, tones on a line,
    # between two lines, two tones, DC; one tone high in the band meets the low-pass stage.
    for rng, lines in ((25600, 1600), (3200, 400), (400, 400), (1600, 3200)):
        _, rate = standard_range(rng)
        step = rate / fft_samples_for_lines(lines)
        for window in (0, 1, 4):
            on = round(0.25 * rng / step) * step
            between = (round(0.37 * rng / step) + 0.5) * step
            spectrum_case(cases, "spec r%g l%d w%d on-line" % (rng, lines, window),
                          tones=[(1.0, on, 0.3)], range=rng, lines=lines, window=window)
            spectrum_case(cases, "spec r%g l%d w%d between-lines" % (rng, lines, window),
                          tones=[(0.5, between, 1.1)], range=rng, lines=lines, window=window)
        spectrum_case(cases, "spec r%g l%d two-tones+dc" % (rng, lines),
                      tones=[(0.8, round(0.12 * rng / step) * step, 0.0),
                             (0.05, (round(0.61 * rng / step) + 0.25) * step, 2.0)],
                      dc=0.2, range=rng, lines=lines, window=0)
        high = round(0.95 * rng / step) * step
        spectrum_case(cases, "lp_at_standard_band spec r%g l%d top-tenth" % (rng, lines),
                      tones=[(1.0, high, 0.0)], range=rng, lines=lines, window=0)


def grid_high_rate(cases):
    # The 196608 Hz mode: the 90000 Hz range without decimation (no low-pass: 90000 is above
    # the rate / 2.5), and lower ranges reached through a decimator by 3 (130 taps) first.
    for rng, lines in ((90000, 3200), (90000, 800), (25600, 1600), (3200, 800)):
        _, rate = standard_range(rng)
        step = rate / fft_samples_for_lines(lines)
        tones = [(1.0, round(0.23 * rng / step) * step, 0.0),
                 (0.3, (round(0.57 * rng / step) + 0.5) * step, 1.0)]
        for window in (0, 4):
            spectrum_case(cases, "spec 196608 r%g l%d w%d" % (rng, lines, window), tones=tones,
                          range=rng, lines=lines, window=window)
            cases[-1].update(source_rate=196608, base=196608, block_length8=192)
    # Integration at 196608 Hz: the integrating high-pass stages' gain compensation by
    # 65536 / rate (a third) and its square.
    for unit in ("mm/s", "um"):
        for rng, lines in ((90000, 3200), (25600, 1600)):
            _, rate = standard_range(rng)
            step = rate / fft_samples_for_lines(lines)
            tones = [(1.0, (round(0.01 * rng / step) + 0.5) * step, 0.0),
                     (1.0, round(0.3 * rng / step) * step, 0.0)]
            spectrum_case(cases, "spec 196608 %s hp10 r%g l%d" % (unit, rng, lines), tones=tones,
                          range=rng, lines=lines, window=0, unit=unit, highpass=10.0)
            cases[-1].update(source_rate=196608, base=196608, block_length8=192)
    rng, lines = 90000, 3200
    step = 196608 / fft_samples_for_lines(lines)
    spectrum_case(cases, "spec 196608 r90000 l3200 tone at 0.95 range",
                  tones=[(1.0, round(0.95 * rng / step) * step, 0.0)], range=rng, lines=lines,
                  window=0)
    cases[-1].update(source_rate=196608, base=196608, block_length8=192)


def grid_spectra_low(cases):
    # Ranges below the standard band: the low-pass stage at the range, inside the rate of
    # the next standard range; and a high-pass.
    for rng, lines in ((1000, 800), (5000, 1600), (20000, 3200)):
        _, rate = standard_range(rng)
        step = rate / fft_samples_for_lines(lines)
        for frac in (0.3, 0.9, 0.98, 1.05):
            f = (round(frac * rng / step) + 0.5) * step
            spectrum_case(cases, "spec r%g l%d tone %.2f range" % (rng, lines, frac),
                          tones=[(1.0, f, 0.0)], range=rng, lines=lines, window=0)
    for f1 in (2.0, 10.0, 50.0):
        for f in (f1 * 0.7, f1 * 1.5, f1 * 4):
            spectrum_case(cases, "spec r1600 l800 hp%g tone %g Hz" % (f1, f), tones=[(1.0, f, 0.0)],
                          range=1000, lines=800, window=0, highpass=f1)


def grid_spectra_units(cases):
    # Units: velocity (one integration) and displacement (two) from a g sensor, through the
    # integrating high-pass stages at their rate's compensation.
    for unit in ("mm/s", "um"):
        for rng, lines in ((1000, 400), (3200, 800), (400, 400)):
            _, rate = standard_range(rng)
            step = rate / fft_samples_for_lines(lines)
            for frac in (0.05, 0.3, 0.7):
                f = (round(frac * rng / step) + 0.5) * step
                cid = "spec %s r%g l%d hp10 tone %.2f range" % (unit, rng, lines, frac)
                spectrum_case(cases, cid, tones=[(1.0, f, 0.0)], range=rng, lines=lines, window=0,
                              highpass=10.0, unit=unit)


def check_synchronous(case, res, rows):
    """Time-synchronous averaging: every block starts at a tacho pulse and the blocks (not
    their spectra) are averaged. A tone locked to the rotation keeps its line (as a single
    block gives it); a tone that advances by a quarter period from one block to the next
    cancels over four blocks, on its own line and in its leakage, down to the floor."""
    d, sig = case["def"], case["signal"]
    p = spectrum_plan(d)
    amp = np.array(res["amplitude"])
    tag = case["id"]
    locked, free = sig["tones"]
    single = dict(case, signal={"tones": [locked]})
    _, main, rest = expected_spectrum(single)
    k = int(round(locked[1] / p["step"]))
    lo, hi = (main[k] - rest[k]) * (1 - 1e-4), (main[k] + rest[k]) * (1 + 1e-4)
    rows.append(("%s locked tone line %d" % (tag, k), lo <= amp[k] <= hi,
                 "stored %.6g, due %.6g..%.6g (one block's value; 1e-4)" % (amp[k], lo, hi)))
    j = int(round(free[1] / p["step"]))
    floor = 2e-5 * locked[0] / math.sqrt(2) + 3 * G_PER_CODE / math.sqrt(p["n"])
    near = amp[j - 3:j + 4]
    rows.append(("%s free tone lines %d..%d" % (tag, j - 3, j + 3), near.max() <= floor,
                 "largest %.3g, at most %.3g (four blocks a quarter period apart cancel)"
                 % (near.max(), floor)))
    rows.append(("%s averages" % tag, res["averages"] == d["averages"],
                 "%d averages, %d asked" % (res["averages"], d["averages"])))


def grid_synchronous(cases):
    # 32 Hz rotation (2048 samples per revolution), blocks of 0.25 s at 4096 Hz: eight
    # revolutions, so each block starts at the pulse that ends the last one.
    d = dict(type=4, range=1600, lines=400, window=0, averages=4, averaging=3)
    for window in (0, 1):
        cases.append({"id": "spec synchronous average w%d" % window, "def": dict(d, window=window),
                      "signal": {"tones": [[0.6, 3 * 32.0, 0.4], [0.4, 501.0, 1.0]]},
                      "tacho_period": 2048, "reading": 2, "max_seconds": 20})


def grid_spectra_noise(cases):
    # White noise, linear averages of power: the mean level inside the band.
    for rng, lines, avg, window in ((25600, 800, 8, 0), (3200, 400, 16, 4), (1000, 400, 8, 1)):
        spectrum_case(cases, "spec noise r%g l%d avg%d w%d" % (rng, lines, avg, window),
                      noise=0.5, range=rng, lines=lines, averages=avg, window=window)
    # Peak hold (averaging kind 1).
    spectrum_case(cases, "spec noise r3200 l800 avg8 w0 peak hold", noise=0.5, range=3200,
                  lines=800, averages=8, window=0, averaging=1)


def grid_overall(cases):
    # Every detection over a tone, a tone with a second one, in g, mm/s and um; the low-pass
    # stage below the standard band and a high-pass of 10 Hz.
    for unit in ("g", "mm/s", "um"):
        for det in (0, 1, 2, 3, 4, 5, 6, 7):
            for tones in (((1.0, 159.0, 0.0),), ((1.0, 80.0, 0.0), (0.3, 611.0, 0.0))):
                d = dict(type=1, detection=det, highpass=10.0, lowpass=1000.0, samples=4096,
                         unit=unit)
                p = overall_plan(d)
                cid = "overall %s det%d %s" % (unit, det, "+".join("%g" % t[1] for t in tones))
                reading = settle_reading(p["block"] / p["rate"], 10.0, p["order"], p["rate"])
                cases.append({"id": cid, "def": d, "signal": {"tones": [list(t) for t in tones]},
                              "reading": reading, "max_seconds": 20})
    # Four blocks combined by each statistic (RMS or mean, maximum, minimum, median): over
    # steady tones every block's value lies in the range of the start phases, so does theirs.
    for statistic in (0, 1, 2, 3):
        for det in (0, 2):
            d = dict(type=1, detection=det, highpass=10.0, lowpass=1000.0, samples=4096, unit="g",
                     averages=4, statistic=statistic)
            cases.append({"id": "overall det%d 4 averages statistic %d" % (det, statistic), "def": d,
                          "signal": {"tones": [[1.0, 80.0, 0.0], [0.3, 611.0, 0.0]]},
                          "reading": 2, "max_seconds": 30})
    # The low-pass stage at the standard band: the overall value keeps it (its request's f2
    # is the range, below rate / 2.5).
    for lp in (1600.0, 6400.0):
        d = dict(type=1, detection=0, highpass=10.0, lowpass=lp, samples=8192, unit="g")
        cases.append({"id": "overall lp%g (standard band) tone 0.97" % lp, "def": d,
                      "signal": {"tones": [[1.0, 0.97 * lp, 0.0]]}, "reading": 3,
                      "max_seconds": 20})


# ---------------------------------------------------------------------------------------
# The whole engine on the demo source

DEMO_MV = 1414.213562373095     # the demo's amplitude 1 in mV peak


def demo_amplitude(g):
    """The demo file's amplitude for a tone of g peak on a 100 mV/g sensor."""
    return g * 100.0 / DEMO_MV


def readings_of(blocks):
    """The stored blocks split into readings (a reading ends with its finished block)."""
    out, cur = [], []
    for b in blocks:
        cur.append(b)
        if b["finished"]:
            out.append(cur)
            cur = []
    return out


def shared_samples(a, b):
    """The largest k for which b starts with the last k samples of a (exactly)."""
    a, b = np.asarray(a), np.asarray(b)
    n = len(a)
    for k in range(n - 1, 0, -1):
        if np.array_equal(a[n - k:], b[:k]):
            return k
    return 0


def check_engine(case, res, rows):
    d = case["def"]
    tag = case["id"]
    readings = readings_of(res["blocks"])
    if len(readings) <= case["skip"]:
        rows.append((tag + " readings", False, "%d readings stored" % len(readings)))
        return
    mode = case.get("mode", 0)
    for r_index in range(case["skip"], len(readings)):
        blocks = readings[r_index]
        last = blocks[-1]
        want = d.get("averages", 1)
        rows.append(("%s reading %d averages" % (tag, r_index), last["averages"] == want,
                     "%d averages in the finished reading, %d asked" % (last["averages"], want)))
        if d["type"] == 4:
            check_spectrum(dict(case, id="%s reading %d" % (tag, r_index)),
                           {"amplitude": last["amplitude"]}, rows)
            # Overlap: consecutive blocks of one reading share N x overlap / 100 samples in the
            # processing modes 0, 1 and 2, none in the others.
            n = fft_samples_for_lines(d["lines"])
            effective = d.get("overlap", 0) if mode in (0, 1, 2) else 0
            due = n * effective // 100
            for i in range(len(blocks) - 1):
                k = shared_samples(blocks[i]["time"], blocks[i + 1]["time"])
                name = "%s reading %d blocks %d-%d overlap" % (tag, r_index, i, i + 1)
                rows.append((name, k == due,
                             "the next block starts with %d samples of the last, %d due (overlap "
                             "%d %% in mode %d: %d %%)"
                             % (k, due, d.get("overlap", 0), mode, effective)))
            # Above mode 2 every block waits for its own trigger (a rising crossing of the level):
            # a steady tone then starts every block at one phase, give or take the step of one
            # sample of the block's rate, where the trigger mark lands.
            tones = case["signal"]["tones"]
            if mode > 2 and len(tones) == 1:
                rate = spectrum_plan(d)["rate"]
                f = tones[0][1]
                t = np.arange(n) / rate
                phases = []
                for b in blocks:
                    x = np.asarray(b["time"])
                    phases.append(math.degrees(math.atan2(-np.dot(x, np.sin(2 * np.pi * f * t)),
                                                          np.dot(x, np.cos(2 * np.pi * f * t)))))
                jumps = [((phases[i + 1] - phases[i] + 180) % 360) - 180
                         for i in range(len(phases) - 1)]
                limit = 360.0 * f / rate + 2.0
                worst = max(abs(j) for j in jumps) if jumps else 0.0
                name = "%s reading %d blocks start at the trigger" % (tag, r_index)
                rows.append((name, worst <= limit,
                             "the tone's phase at the blocks' starts moves by up to %.1f degrees, "
                             "at most %.1f due (one sample at %d Hz)" % (worst, limit, rate)))
        else:
            check_overall(dict(case, id="%s reading %d" % (tag, r_index)),
                          {"value": last["value"]}, rows)


def engine_case(cases, cid, tones, skip=1, readings=3, mode=0, level=0.0, **d):
    main = "0 %r %r" % (tones[0][1], demo_amplitude(tones[0][0]))
    demo = {"main": main}
    if len(tones) > 1:
        demo["second"] = "0 %r %r" % (tones[1][1], demo_amplitude(tones[1][0]))
    blocks = (skip + readings) * d.get("averages", 1)
    # The demo source runs at the first of 32768, 65536 and 196608 Hz that is not below the
    # rate the module's measurements ask for.
    rate = spectrum_plan(d)["rate"] if d["type"] == 4 else overall_plan(d)["rate"]
    base = next(r for r in (32768, 65536, 196608) if r >= rate)
    cases.append({"id": cid, "def": d, "demo": demo, "mode": mode, "level": level, "skip": skip,
                  "blocks": blocks, "base": base,
                  "signal": {"tones": [[a, f, 0.0] for a, f in tones]}})


def generator_case(cases, cid, tones, skip=1, readings=3, **d):
    """The generator source: sines in mV on a 100 mV/g sensor (its file's "AC1")."""
    engine_case(cases, cid, tones, skip=skip, readings=readings, **d)
    case = cases[-1]
    del case["demo"]
    case["generator"] = {"AC1": {"type": "sum", "generators": [
        {"type": "sine", "ampl": a * 100.0, "freq": f, "phase": 0.0} for a, f in tones]}}


def grid_engine(cases):
    # Free running, with and without overlap; the external trigger (the demo's tacho bits at
    # the rising zero crossings) keeps the overlap; the level trigger (mode 3) starts every
    # block at a trigger, so its overlap is 0 whatever the cell says.
    spec = dict(type=4, range=1600, lines=400, window=0, averages=4)
    engine_case(cases, "engine free run ov0", [(0.5, 300.0)], overlap=0, **spec)
    engine_case(cases, "engine free run ov50", [(0.5, 300.0)], overlap=50, **spec)
    engine_case(cases, "engine free run ov75 two tones", [(0.5, 300.0), (0.2, 1234.5)], overlap=75,
                **spec)
    engine_case(cases, "engine external trigger ov50", [(0.5, 300.0)], mode=1, overlap=50, **spec)
    engine_case(cases, "engine level trigger ov0", [(0.5, 300.0)], mode=3, level=0.1, overlap=0,
                **spec)
    engine_case(cases, "overlap_in_mode_3_4 engine level trigger ov50", [(0.5, 300.0)], mode=3,
                level=0.1, overlap=50, **spec)
    # A tone between lines: blocks that start at the trigger have one magnitude; a block
    # whose first half is the last block's tail has a phase jump in its middle.
    engine_case(cases, "engine level trigger ov0 between lines", [(0.5, 301.3)], mode=3, level=0.1,
                overlap=0, **spec)
    engine_case(cases, "overlap_in_mode_3_4 engine level trigger ov50 between lines",
                [(0.5, 301.3)], mode=3, level=0.1, overlap=50, **spec)
    generator_case(cases, "engine generator free run ov50 two tones", [(0.5, 300.0), (0.2, 1234.5)],
                   overlap=50, **spec)
    generator_case(cases, "engine generator overall rms", [(0.5, 300.0)], skip=2, readings=2,
                   type=1, detection=0, highpass=10.0, lowpass=1000.0, samples=4096, unit="g")
    engine_case(cases, "engine overall rms", [(0.5, 300.0)], skip=2, readings=2,
                type=1, detection=0, highpass=10.0, lowpass=1000.0, samples=4096, unit="g")


def grid_triggered(cases):
    # The processors alone in the level-trigger mode 3 (rising crossings of 0.1 g), a tone on
    # a line and one between lines, overlap 0 and 50 %: the same rules as through the engine.
    spec = dict(type=4, range=1600, lines=400, window=0, averages=4)
    for f in (300.0, 301.3):
        for ov in (0, 50):
            cid = "%sroad level trigger ov%d %g Hz" % ("overlap_in_mode_3_4 " if ov else "", ov, f)
            cases.append({"id": cid, "def": dict(spec, overlap=ov), "mode": 3, "level": 0.1,
                          "skip": 1, "blocks": 16, "reading": 1, "max_seconds": 30,
                          "signal": {"tones": [[0.5, f, 0.0]]}})


GRIDS = {
    "spectra": (grid_spectra, check_spectrum),
    "spectra_low": (grid_spectra_low, check_spectrum),
    "high_rate": (grid_high_rate, check_spectrum),
    "spectra_units": (grid_spectra_units, check_spectrum),
    "spectra_noise": (grid_spectra_noise, check_noise),
    "overall": (grid_overall, check_overall),
    "zoom": (grid_zoom, check_zoom),
    "envelope": (grid_envelope, check_envelope),
    "octave": (grid_octave, check_octave),
    "fresp": (grid_fresp, check_fresp),
    "cepstrum": (grid_cepstrum, check_cepstrum),
    "orders": (grid_orders, check_orders),
    "aps": (grid_aps, check_aps),
    "synchronous": (grid_synchronous, check_synchronous),
    "engine": (grid_engine, check_engine),
    "triggered": (grid_triggered, check_engine),
}


def main():
    what, family, folder = sys.argv[1], sys.argv[2], sys.argv[3]
    make, check = GRIDS[family]
    if what == "grid":
        cases = []
        make(cases)
        for i, case in enumerate(cases):
            if "sigma" in case:
                case["index"] = i
                cepstrum_codes(case, folder)
        with open(os.path.join(folder, "cases.json"), "w") as f:
            json.dump(cases, f)
        return 0
    if os.environ.get("ORACLE_KEEP"):
        import shutil
        shutil.copytree(folder, os.path.join(os.environ["ORACLE_KEEP"], family), dirs_exist_ok=True)
    with open(os.path.join(folder, "cases.json")) as f:
        cases = json.load(f)
    with open(os.path.join(folder, "results.json")) as f:
        results = {r["id"]: r for r in json.load(f)}
    rows = []
    for case in cases:
        res = results.get(case["id"])
        if res is None or "error" in res:
            rows.append((case["id"], False, "no reading: %s" % (res or {}).get("error", "missing")))
            continue
        if "factor" in res and abs(res["factor"] / G_PER_CODE - 1) > 1e-9:
            rows.append((case["id"] + " code scale", False, "decoder %.9g g per code, due %.9g"
                         % (res["factor"], G_PER_CODE)))
        check(case, res, rows)
    # A case on the list of known departures is one XFAIL when any of its rows fails, and one
    # XPASS (to take off the list) when all of them pass; every other row counts alone.
    failed = passed = 0
    known_cases = {}
    for name, ok, detail in rows:
        known = next((k for k in EXPECTED_TO_FAIL_UNTIL_MERGED if name.startswith(k)), None)
        if os.environ.get("ORACLE_STRICT"):
            known = None  # every row counts: the list's rows fail today
        if known:
            case_id = max((c["id"] for c in cases if name.startswith(c["id"])), key=len)
            entry = known_cases.setdefault(case_id, [known, []])
            if os.environ.get("ORACLE_VERBOSE"):
                print("%s (known departure) %s: %s" % ("ok" if ok else "bad", name, detail))
            if not ok:
                entry[1].append("%s: %s" % (name, detail))
        elif not ok:
            failed += 1
            print("FAIL %s: %s" % (name, detail))
        else:
            passed += 1
            if os.environ.get("ORACLE_VERBOSE"):
                print("ok %s: %s" % (name, detail))
    xfail = xpass = 0
    for case_id, (known, bad) in known_cases.items():
        if bad:
            xfail += 1
            print("XFAIL [%s] %s" % (EXPECTED_TO_FAIL_UNTIL_MERGED[known], bad[0]))
            for more in bad[1:3]:
                print("      %s" % more)
        else:
            xpass += 1
            print("XPASS [%s] %s: every row agrees now; take it off the list" % (known, case_id))
    print("%s: %d rows, %d passed, %d failed; known departures: %d cases fail (xfail), %d pass "
          "(xpass)" % (family, len(rows), passed, failed, xfail, xpass))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
