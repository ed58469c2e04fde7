#!/usr/bin/python3
"""Trains Zelvaron's three saturation models and exports them.

Each model is a one-layer LSTM with 40 units and a dense output layer, run as
lin(rec(x)) + x, trained at 96 kHz to imitate one reference circuit written
below:

  A  op-amp clipper followed by a second clipper on the low band ("tuned for
     the low end")
  B  tube stage, smooth and mostly third harmonic, flat over the spectrum
  C  transformer whose core saturates more as the frequency falls, followed
     by a high-frequency lift and a small exciter

Run from the repository root:

    /usr/bin/python3 tools/modeltrainer/train_models.py

It writes resources/{A,B,C}_96.json and tests/fixtures/{A,B,C}_golden.json and
prints the error and harmonic figures. Everything is seeded, so a second run
on the same machine reproduces the same files.
"""

import argparse
import json
import math
import os
import random
import re
import sys
import time

# One BLAS thread per worker: the three models train side by side and the
# machine is shared with compile jobs.
os.environ.setdefault("OMP_NUM_THREADS", "1")
os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("MKL_NUM_THREADS", "1")

import numpy as np
import torch
import torch.multiprocessing as mp

FS = 96000
HIDDEN = 40
MODEL_NAMES = ("A", "B", "C")
DATA_SEED = 20240611
HELD_OUT_SEED = 777001
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


# ---------------------------------------------------------------------------
# Linear building blocks (float64, exact first-order sections)
# ---------------------------------------------------------------------------

def bilinear1(b1, b0, a1, a0):
    """Digital first-order section for the analogue H(s) = (b1 s + b0) / (a1 s + a0)."""
    k = 2.0 * FS
    nb0, nb1 = b1 * k + b0, b0 - b1 * k
    na0, na1 = a1 * k + a0, a0 - a1 * k
    return (nb0 / na0, nb1 / na0), na1 / na0


def impulse_response(section):
    (b0, b1), a1 = section
    pole = -a1
    length = 2 if pole == 0.0 else int(math.ceil(math.log(1e-14) / math.log(abs(pole)))) + 2
    h = np.empty(length)
    h[0] = b0
    h[1] = b1 - a1 * b0
    h[2:] = h[1] * pole ** np.arange(1, length - 1)
    return h


def fft_convolve(x, h, block=1 << 18):
    """Causal convolution truncated to len(x), block by block to keep memory small."""
    n = len(x)
    out = np.zeros(n + len(h))
    size = 1 << int(math.ceil(math.log2(block + len(h))))
    hf = np.fft.rfft(h, size)
    for start in range(0, n, block):
        seg = x[start:start + block]
        y = np.fft.irfft(np.fft.rfft(seg, size) * hf, size)[:len(seg) + len(h) - 1]
        out[start:start + len(y)] += y
    return out[:n]


def apply_section(x, section):
    return fft_convolve(np.asarray(x, dtype=np.float64), impulse_response(section))


def lowpass1(fc):
    wc = 2 * math.pi * fc
    return bilinear1(0.0, wc, 1.0, wc)


def highpass1(fc):
    wc = 2 * math.pi * fc
    return bilinear1(1.0, 0.0, 1.0, wc)


# ---------------------------------------------------------------------------
# Reference circuits
# ---------------------------------------------------------------------------

def opamp_clip(u, neg_rail, p):
    """Op-amp output stage: linear up to a fairly sharp knee, slightly lower negative rail."""
    rail = np.where(u >= 0.0, 1.0, neg_rail)
    return u / (1.0 + (np.abs(u) / rail) ** p) ** (1.0 / p)


def biased_tanh(u, bias):
    """tanh around an operating point, with unity slope and no offset at rest."""
    t0 = math.tanh(bias)
    return (np.tanh(u + bias) - t0) / (1.0 - t0 * t0)


def soft_limit(u, pos_limit, neg_limit):
    """Gentle magnetic-style limiting, u / sqrt(1 + (u / limit)^2), with unequal limits
    so that even harmonics grow with level but vanish for small signals."""
    lim = np.where(u >= 0.0, pos_limit, neg_limit)
    return u / np.sqrt(1.0 + (u / lim) ** 2)


class OpAmpLowEnd:
    """Model A: an op-amp stage that clips the whole band at its rails, followed by a
    second clipper fed by the low band. A first-order crossover at 800 Hz splits the
    first stage's output; the low band drives the second clipper hard and is restored
    at the output, the band above passes beside it. Bass clips first and hardest, with
    the op-amp's rich odd harmonics; small signals pass at unity."""
    first_drive = 3.0
    drive = 24.0
    corner = 800.0
    knee = 2.6
    neg_rail = 0.86

    def __call__(self, x):
        x = np.asarray(x, dtype=np.float64)
        g1, g = self.first_drive, self.drive
        x = opamp_clip(g1 * x, self.neg_rail, self.knee) / g1
        low = apply_section(x, lowpass1(self.corner))
        return x - low + opamp_clip(g * low, self.neg_rail, self.knee) / g


class TubeThirdHarmonic:
    """Model B: a memoryless triode-like curve, rounded and dominated by the third
    harmonic, with a small operating-point offset for a touch of second."""
    drive = 7.5
    bias = 0.02

    def __call__(self, x):
        return biased_tanh(self.drive * np.asarray(x, dtype=np.float64), self.bias) / self.drive


class TransformerExcited:
    """Model C: a transformer driven from a source impedance. The core flux is the
    integral of the input (first-order, corner 1 kHz), so it grows as the frequency
    falls; the flux saturates asymmetrically and the lost magnetising current takes the
    difference from the output. Nearly clean in the top octaves, fully saturated in the
    bass. The highs are then lifted by a shelf and excited by even harmonics generated
    from the band above 3 kHz."""
    drive = 10.0
    neg_limit = 0.75
    flux_corner = 1000.0
    lift_corner = 7000.0
    lift = 0.45
    exciter_corner = 3000.0
    exciter_drive = 6.0
    exciter_amount = 0.5

    def __call__(self, x):
        x = np.asarray(x, dtype=np.float64)
        phi = apply_section(x, lowpass1(self.flux_corner))
        g = self.drive
        core = x - phi + soft_limit(g * phi, 1.0, self.neg_limit) / g
        highs = x - apply_section(x, lowpass1(self.lift_corner))
        band = x - apply_section(x, lowpass1(self.exciter_corner))
        ge = self.exciter_drive
        excite = soft_limit(ge * band, 1.0, 0.5) / ge - band
        return core + self.lift * highs + self.exciter_amount * excite


CIRCUITS = {"A": OpAmpLowEnd(), "B": TubeThirdHarmonic(), "C": TransformerExcited()}


# ---------------------------------------------------------------------------
# Training material
# ---------------------------------------------------------------------------

def log_uniform(rng, lo, hi):
    return math.exp(rng.uniform(math.log(lo), math.log(hi)))


def level(rng):
    """Peak levels from near silence to full scale, weighted toward the useful range."""
    r = rng.uniform()
    if r < 0.15:
        return log_uniform(rng, 0.001, 0.01)
    if r < 0.85:
        return log_uniform(rng, 0.01, 0.5)
    return log_uniform(rng, 0.5, 1.0)


def fades(n, ms=3.0):
    env = np.ones(n)
    k = min(n // 2, int(ms * 1e-3 * FS))
    if k > 0:
        ramp = 0.5 - 0.5 * np.cos(np.linspace(0.0, math.pi, k))
        env[:k] = ramp
        env[n - k:] = ramp[::-1]
    return env


def normalise(x, peak):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def random_frequency(rng):
    return log_uniform(rng, 20.0, 40000.0 if rng.uniform() < 0.1 else 20000.0)


def seg_sweep(rng):
    n = int(rng.uniform(0.3, 1.5) * FS)
    f0, f1 = log_uniform(rng, 20.0, 200.0), log_uniform(rng, 8000.0, 40000.0)
    if rng.uniform() < 0.5:
        f0, f1 = f1, f0
    t = np.arange(n) / FS
    dur = n / FS
    r = math.log(f1 / f0)
    phase = 2 * math.pi * f0 * dur / r * (np.exp(t / dur * r) - 1.0)
    return level(rng) * np.sin(phase) * fades(n)


def seg_level_steps(rng):
    f = random_frequency(rng)
    steps = rng.integers(3, 7)
    parts = []
    for _ in range(steps):
        parts.append(np.full(int(rng.uniform(0.03, 0.15) * FS), level(rng)))
    env = np.concatenate(parts)
    k = int(0.002 * FS)
    env = np.convolve(env, np.ones(k) / k, mode="same")
    n = len(env)
    return env * np.sin(2 * math.pi * f * np.arange(n) / FS + rng.uniform(0, 2 * math.pi)) * fades(n)


def seg_noise(rng):
    n = int(rng.uniform(0.03, 0.4) * FS)
    x = rng.standard_normal(n)
    if rng.uniform() < 0.5:
        # Darker noise: one or two first-order low passes.
        for _ in range(rng.integers(1, 3)):
            fc = log_uniform(rng, 100.0, 10000.0)
            x = apply_section(x, bilinear1(0.0, 2 * math.pi * fc, 1.0, 2 * math.pi * fc))
    if rng.uniform() < 0.3:
        x = apply_section(x, highpass1(log_uniform(rng, 50.0, 5000.0)))
    t = np.arange(n) / FS
    env = np.exp(-t / rng.uniform(0.02, 0.5)) if rng.uniform() < 0.6 else np.ones(n)
    return normalise(x * env * fades(n, 1.0), level(rng))


def harmonic_tone(rng, f0, n, decay=True):
    t = np.arange(n) / FS
    x = np.zeros(n)
    tilt = rng.uniform(0.7, 2.0)
    base_decay = rng.uniform(0.1, 1.0)
    for k in range(1, 40):
        fk = f0 * k
        if fk > 20000.0:
            break
        amp = k ** -tilt * rng.uniform(0.5, 1.0)
        env = np.exp(-t * k ** 0.7 / base_decay) if decay else 1.0
        x += amp * env * np.sin(2 * math.pi * fk * t + rng.uniform(0, 2 * math.pi))
    return x


def seg_pluck(rng):
    n = int(rng.uniform(0.2, 1.2) * FS)
    x = harmonic_tone(rng, log_uniform(rng, 30.0, 1500.0), n)
    a = int(0.002 * FS)
    x[:a] += rng.standard_normal(a) * np.linspace(1, 0, a) * 0.3 * np.max(np.abs(x))
    return normalise(x * fades(n, 0.5), level(rng))


def seg_chord(rng):
    n = int(rng.uniform(0.3, 1.2) * FS)
    root = log_uniform(rng, 40.0, 600.0)
    chords = ([0, 4, 7], [0, 3, 7], [0, 4, 7, 11], [0, 7, 12], [0, 5, 7, 10])
    intervals = chords[rng.integers(0, len(chords))]
    x = np.zeros(n)
    sustain = rng.uniform() < 0.5
    for semis in intervals:
        x += harmonic_tone(rng, root * 2 ** (semis / 12.0), n, decay=not sustain)
    return normalise(x * fades(n), level(rng))


def seg_transient(rng):
    n = int(rng.uniform(0.05, 0.4) * FS)
    t = np.arange(n) / FS
    kind = rng.integers(0, 4)
    if kind == 0:      # kick: falling pitch, fast decay
        f = 45.0 + 120.0 * np.exp(-t / 0.03)
        x = np.sin(2 * math.pi * np.cumsum(f) / FS) * np.exp(-t / rng.uniform(0.05, 0.3))
    elif kind == 1:    # snare: tone plus noise
        x = (np.sin(2 * math.pi * 190.0 * t) * np.exp(-t / 0.05)
             + rng.standard_normal(n) * np.exp(-t / rng.uniform(0.03, 0.15)))
    elif kind == 2:    # clicks
        x = np.zeros(n)
        for _ in range(rng.integers(1, 6)):
            p = rng.integers(0, n - 8)
            x[p:p + rng.integers(1, 8)] = rng.choice([-1.0, 1.0])
    else:              # hand-clap style bursts
        x = np.zeros(n)
        for b in range(3):
            p = int(b * 0.01 * FS)
            m = min(n - p, int(0.03 * FS))
            x[p:p + m] += rng.standard_normal(m) * np.exp(-np.arange(m) / FS / 0.008)
    return normalise(x, level(rng))


def seg_silence(rng):
    n = int(rng.uniform(0.02, 0.2) * FS)
    if rng.uniform() < 0.3:
        return rng.standard_normal(n) * 1e-5
    return np.zeros(n)


SEGMENTS = [(seg_sweep, 0.12), (seg_level_steps, 0.2), (seg_noise, 0.14), (seg_pluck, 0.16),
            (seg_chord, 0.14), (seg_transient, 0.12), (seg_silence, 0.12)]


def make_material(seed, seconds):
    rng = np.random.default_rng(seed)
    kinds = [s[0] for s in SEGMENTS]
    weights = np.array([s[1] for s in SEGMENTS])
    weights /= weights.sum()
    parts, total = [], 0
    while total < seconds * FS:
        seg = kinds[rng.choice(len(kinds), p=weights)](rng)
        parts.append(seg)
        parts.append(np.zeros(int(rng.uniform(0.002, 0.02) * FS)))
        total += len(seg) + len(parts[-1])
    x = np.concatenate(parts)
    return np.clip(x, -1.0, 1.0)


def make_pieces(seed, count, seconds):
    """Independent pieces, each starting from rest, for held-out scoring."""
    return [make_material(seed + i, seconds) for i in range(count)]


# ---------------------------------------------------------------------------
# The network
# ---------------------------------------------------------------------------

class SaturationModel(torch.nn.Module):
    def __init__(self):
        super().__init__()
        self.rec = torch.nn.LSTM(1, HIDDEN)
        self.lin = torch.nn.Linear(HIDDEN, 1)

    def forward(self, x, state=None):
        # x: (time, batch, 1)
        h, state = self.rec(x, state)
        return self.lin(h) + x, state


def run_model(model, x, chunk=65536):
    """Runs 1-D or (batch, time) input from zero state; returns float32 numpy output."""
    x = np.asarray(x, dtype=np.float32)
    squeeze = x.ndim == 1
    if squeeze:
        x = x[None, :]
    xt = torch.from_numpy(np.ascontiguousarray(x.T))[:, :, None]
    outs, state = [], None
    with torch.no_grad():
        for start in range(0, xt.shape[0], chunk):
            y, state = model(xt[start:start + chunk], state)
            outs.append(y[:, :, 0])
    y = torch.cat(outs, 0).T.numpy()
    return y[0] if squeeze else y


def esr(target, output):
    target = np.asarray(target, dtype=np.float64)
    output = np.asarray(output, dtype=np.float64)
    return float(np.sum((output - target) ** 2) / np.sum(target ** 2))


def pieces_esr(model, circuit, pieces):
    n = max(len(p) for p in pieces)
    x = np.zeros((len(pieces), n))
    for i, p in enumerate(pieces):
        x[i, :len(p)] = p
    target = np.stack([circuit(row) for row in x])
    return esr(target, run_model(model, x))


# ---------------------------------------------------------------------------
# Harmonic measurement
# ---------------------------------------------------------------------------

SETTLE = 19200          # 0.2 s at 96 kHz before the analysis window
WINDOW = 48000          # 0.5 s: every integer frequency falls on a bin


def sine(freq, amp):
    t = np.arange(SETTLE + WINDOW) / FS
    return amp * np.sin(2 * math.pi * freq * t)


def harmonics(y, freq):
    """Amplitudes of harmonics 1.. up to Nyquist over the analysis window."""
    spectrum = np.abs(np.fft.rfft(np.asarray(y[SETTLE:], dtype=np.float64))) * 2.0 / WINDOW
    bin_hz = FS / WINDOW
    out = []
    k = 1
    while freq * k < FS / 2:
        out.append(spectrum[int(round(freq * k / bin_hz))])
        k += 1
    return np.array(out)


def thd(h):
    return float(np.sqrt(np.sum(h[1:] ** 2)) / h[0])


def measure(process, conditions):
    """process maps a (batch, time) array to outputs; conditions are (freq, amp) pairs."""
    x = np.stack([sine(f, a) for f, a in conditions])
    y = process(x)
    return [harmonics(y[i], f) for i, (f, _) in enumerate(conditions)]


THD_LEVELS = (0.01, 0.1, 0.5)
TABLE_FREQS = (100, 1000, 5000)
TABLE_AMPS = (0.03, 0.1, 0.3)


def harmonic_report(process):
    conds = [(1000, a) for a in THD_LEVELS] + [(f, a) for f in TABLE_FREQS for a in TABLE_AMPS]
    hs = measure(process, conds)
    thds = {a: thd(hs[i]) for i, a in enumerate(THD_LEVELS)}
    table = {}
    for i, (f, a) in enumerate(conds[len(THD_LEVELS):]):
        h = hs[len(THD_LEVELS) + i]
        db = []
        for k in range(1, 5):
            db.append(20 * math.log10(max(h[k], 1e-12) / h[0]) if k < len(h) else None)
        table[(f, a)] = db
    gain_1k = float(hs[0][0] / THD_LEVELS[0])
    return thds, table, gain_1k


def circuit_process(circuit):
    return lambda x: np.stack([circuit(row) for row in x])


def model_process(model):
    return lambda x: run_model(model, x)


def format_table(name, table):
    lines = ["Model %s, harmonics in dB relative to the fundamental:" % name, "",
             "| frequency | amplitude | H2 | H3 | H4 | H5 |",
             "|---|---|---|---|---|---|"]
    for f in TABLE_FREQS:
        for a in TABLE_AMPS:
            cells = ["%.1f" % v if v is not None else "above Nyquist" for v in table[(f, a)]]
            lines.append("| %d Hz | %.2f | %s |" % (f, a, " | ".join(cells)))
    return "\n".join(lines)


# ---------------------------------------------------------------------------
# Training
# ---------------------------------------------------------------------------

def seed_everything(seed):
    random.seed(seed)
    np.random.seed(seed % (2 ** 32))
    torch.manual_seed(seed)


def train_one(name, args, log):
    torch.set_num_threads(args.threads)
    torch.use_deterministic_algorithms(True)
    seed_everything(1000 + MODEL_NAMES.index(name))
    circuit = CIRCUITS[name]

    t0 = time.time()
    x_train = make_material(DATA_SEED, args.train_seconds)
    y_train = circuit(x_train)
    val_pieces = make_pieces(HELD_OUT_SEED + 500, 6, 0.5)
    log("%s: %.1f s of material ready in %.1f s" % (name, len(x_train) / FS, time.time() - t0))

    xs = torch.from_numpy(x_train.astype(np.float32))
    ys = torch.from_numpy(y_train.astype(np.float32))

    model = SaturationModel()
    with torch.no_grad():
        # The knee sits near 0.1 at the input, so the input weights start large enough
        # for the gates to see it; the output starts close to the skip path alone.
        model.rec.weight_ih_l0.uniform_(-args.init_scale, args.init_scale)
        model.lin.weight.mul_(0.1)
        model.lin.bias.zero_()
    opt = torch.optim.Adam(model.parameters(), lr=args.lr)
    total = args.updates
    sched = torch.optim.lr_scheduler.LambdaLR(
        opt, lambda step: 0.02 + 0.98 * 0.5 * (1 + math.cos(math.pi * min(step, total) / total)))
    gen = torch.Generator().manual_seed(5000 + MODEL_NAMES.index(name))

    warm, chunk, chunks = args.warmup, args.chunk, args.chunks_per_batch
    seq = warm + chunk * chunks
    floor = 1e-5
    best, best_state = float("inf"), None
    step = 0
    t0 = time.time()
    while step < total:
        starts = torch.randint(0, len(xs) - seq, (args.batch,), generator=gen)
        idx = starts[None, :] + torch.arange(seq)[:, None]
        xb = xs[idx][:, :, None]
        yb = ys[idx][:, :, None]
        with torch.no_grad():
            _, state = model(xb[:warm])
        for c in range(chunks):
            if step >= total:
                break
            sl = slice(warm + c * chunk, warm + (c + 1) * chunk)
            out, state = model(xb[sl], state)
            state = (state[0].detach(), state[1].detach())
            err = (out - yb[sl]).pow(2).sum(0)
            energy = yb[sl].pow(2).sum(0)
            # Half global error-to-signal ratio, half per-sequence, so that quiet
            # passages and silence count as much as the loud ones.
            loss = 0.5 * err.sum() / (energy.sum() + floor) \
                + 0.5 * (err / (energy + floor * chunk)).mean()
            opt.zero_grad()
            loss.backward()
            torch.nn.utils.clip_grad_norm_(model.parameters(), 1.0)
            opt.step()
            sched.step()
            step += 1
            if step % args.eval_every == 0 or step == total:
                v = pieces_esr(model, circuit, val_pieces)
                if v < best:
                    best = v
                    best_state = {k: t.clone() for k, t in model.state_dict().items()}
                log("%s: step %d/%d loss %.5f val ESR %.5f (best %.5f) lr %.2e %.0f s"
                    % (name, step, total, loss.item(), v, best, sched.get_last_lr()[0],
                       time.time() - t0))
    model.load_state_dict(best_state)
    return model


# ---------------------------------------------------------------------------
# Export
# ---------------------------------------------------------------------------

def float_text(v):
    """A float32 value as Python writes the double it widens to."""
    return repr(float(np.float32(v)))


def number_list(values):
    return "[" + ", ".join(float_text(v) for v in values) + "]"


def model_json(model):
    sd = model.state_dict()
    def mat(key):
        return "[" + ", ".join(number_list(row) for row in sd[key].numpy()) + "]"
    def vec(key):
        return number_list(sd[key].numpy())
    model_data = ('{"model": "SimpleRNN", "input_size": 1, "skip": 1, "output_size": 1, '
                  '"unit_type": "LSTM", "num_layers": 1, "hidden_size": 40, "bias_fl": true}')
    state = ", ".join([
        '"rec.weight_ih_l0": ' + mat("rec.weight_ih_l0"),
        '"rec.weight_hh_l0": ' + mat("rec.weight_hh_l0"),
        '"rec.bias_ih_l0": ' + vec("rec.bias_ih_l0"),
        '"rec.bias_hh_l0": ' + vec("rec.bias_hh_l0"),
        '"lin.weight": ' + mat("lin.weight"),
        '"lin.bias": ' + vec("lin.bias"),
    ])
    return '{"model_data": ' + model_data + ', "state_dict": {' + state + '}}'


NUMBER = re.compile(r"-?\d+\.\d+(e[-+]\d+)?|-?\d(\.\d+)?e[-+]\d+")

EXPECTED_MODEL_DATA = [("model", "SimpleRNN"), ("input_size", 1), ("skip", 1), ("output_size", 1),
                       ("unit_type", "LSTM"), ("num_layers", 1), ("hidden_size", 40),
                       ("bias_fl", True)]
EXPECTED_SHAPES = [("rec.weight_ih_l0", (160, 1)), ("rec.weight_hh_l0", (160, 40)),
                   ("rec.bias_ih_l0", (160,)), ("rec.bias_hh_l0", (160,)),
                   ("lin.weight", (1, 40)), ("lin.bias", (1,))]


def check_model_text(text, model):
    """Re-reads an exported text and checks its layout against the loader's expectations."""
    assert text.isascii() and "\n" not in text and "\t" not in text and "\r" not in text
    stripped = text.replace(", ", "").replace(": ", "")
    assert " " not in stripped, "stray white space"
    assert ",," not in text and text.count(",") == text.count(", ")
    assert text.count(":") == text.count(": ")
    doc = json.loads(text, object_pairs_hook=lambda pairs: pairs)
    assert [k for k, _ in doc] == ["model_data", "state_dict"]
    assert [(k, v) for k, v in doc[0][1]] == EXPECTED_MODEL_DATA
    assert all(type(v) is type(e) for (_, v), (_, e) in zip(doc[0][1], EXPECTED_MODEL_DATA))
    state = doc[1][1]
    assert [k for k, _ in state] == [k for k, _ in EXPECTED_SHAPES]
    sd = model.state_dict()
    count = 0
    for (key, value), (_, shape) in zip(state, EXPECTED_SHAPES):
        arr = np.array(value, dtype=np.float64)
        assert arr.shape == shape, (key, arr.shape)
        assert np.array_equal(arr.astype(np.float32), sd[key].numpy()), key
        count += arr.size
    assert count == 6921
    body = re.sub(r'"[^"]*"', "", text.split('"state_dict"', 1)[1])
    tokens = re.findall(r"[-\d.e+]+", body)
    assert len(tokens) == 6921
    for tok in tokens:
        assert NUMBER.fullmatch(tok), tok
        assert tok == float_text(float(tok)), tok
        if abs(float(tok)) < 1e-4 and float(tok) != 0.0:
            assert "e-" in tok, tok
        else:
            assert "e" not in tok, tok


def golden_input():
    """4096 samples that visit silence, clean and driven sines, a pluck and noise."""
    rng = np.random.default_rng(4096)
    n = np.arange
    parts = [
        np.zeros(256),
        0.02 * np.sin(2 * math.pi * 1000 * n(384) / FS) * fades(384, 1.0),
        0.5 * np.sin(2 * math.pi * 150 * n(1024) / FS) * fades(1024, 1.0),
        0.25 * np.sin(2 * math.pi * 5000 * n(384) / FS) * fades(384, 1.0),
        np.zeros(128),
        0.4 * np.exp(-n(896) / 250.0) * (np.sin(2 * math.pi * 220 * n(896) / FS)
                                          + 0.5 * np.sin(2 * math.pi * 440 * n(896) / FS)),
        0.15 * rng.standard_normal(256) * fades(256, 0.5),
        np.zeros(768),
    ]
    x = np.concatenate(parts)
    assert len(x) == 4096
    return np.clip(x, -1.0, 1.0).astype(np.float32)


def golden_json(name, model):
    x = golden_input()
    with torch.no_grad():
        xt = torch.from_numpy(x)[:, None, None]
        h, _ = model.rec(xt)
        y = (model.lin(h) + xt)[:, 0, 0].numpy()
    return ('{"model": "%s", "input": %s, "output": %s}'
            % (name, number_list(x), number_list(y)))


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="") as f:
        f.write(text)


# ---------------------------------------------------------------------------
# Driver
# ---------------------------------------------------------------------------

def worker(name, args, queue):
    def log(msg):
        queue.put(("log", msg))
    try:
        model = train_one(name, args, log)
        torch.save(model.state_dict(), os.path.join(args.work, "%s_state.pt" % name))
        queue.put(("done", name))
    except Exception as e:          # hand the failure to the parent so the run stops
        import traceback
        queue.put(("error", "%s: %s\n%s" % (name, e, traceback.format_exc())))


def evaluate_and_export(name, model, args):
    circuit = CIRCUITS[name]
    held_out = make_pieces(HELD_OUT_SEED, args.held_out_pieces, 1.0)
    e = pieces_esr(model, circuit, held_out)
    m_thd, m_table, m_gain = harmonic_report(model_process(model))
    c_thd, c_table, c_gain = harmonic_report(circuit_process(circuit))
    text = model_json(model)
    check_model_text(text, model)
    write_text(os.path.join(REPO, "resources", "%s_96.json" % name), text)
    write_text(os.path.join(REPO, "tests", "fixtures", "%s_golden.json" % name),
               golden_json(name, model))
    return {"esr": e, "thd": m_thd, "table": m_table, "gain": m_gain,
            "circuit_thd": c_thd, "circuit_table": c_table, "circuit_gain": c_gain,
            "bytes": len(text)}


def print_report(results, seconds):
    print()
    print("Run time: %.1f min" % (seconds / 60.0))
    print()
    print("| model | held-out ESR | 1 kHz gain at 0.01 | THD 0.01 | THD 0.1 | THD 0.5 | bytes |")
    print("|---|---|---|---|---|---|---|")
    for name, r in results.items():
        print("| %s | %.3f %% | %.3f | %.3f %% | %.2f %% | %.1f %% | %d |"
              % (name, 100 * r["esr"], r["gain"], 100 * r["thd"][0.01], 100 * r["thd"][0.1],
                 100 * r["thd"][0.5], r["bytes"]))
    print()
    print("Reference circuits: 1 kHz gain at 0.01 and THD at 0.01 / 0.1 / 0.5:")
    for name, r in results.items():
        print("  %s: %.3f, %.3f %% / %.2f %% / %.1f %%"
              % (name, r["circuit_gain"], 100 * r["circuit_thd"][0.01],
                 100 * r["circuit_thd"][0.1], 100 * r["circuit_thd"][0.5]))
    for name, r in results.items():
        print()
        print(format_table(name, r["table"]))
        print()
        print("(reference circuit %s: %s)" % (name, "; ".join(
            "%d Hz %.2f: %s" % (f, a, " ".join("%.1f" % v for v in r["circuit_table"][(f, a)]))
            for f in TABLE_FREQS for a in TABLE_AMPS)))
    for name, r in results.items():
        problems = []
        if r["esr"] >= 0.01:
            problems.append("ESR %.3f %% is not below 1 %%" % (100 * r["esr"]))
        if r["thd"][0.01] >= 0.003:
            problems.append("THD at 0.01 is %.3f %%" % (100 * r["thd"][0.01]))
        if r["thd"][0.1] < 0.03:
            problems.append("THD at 0.1 is %.2f %%" % (100 * r["thd"][0.1]))
        for p in problems:
            print("WARNING model %s: %s" % (name, p))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--updates", type=int, default=12000, help="optimiser steps per model")
    p.add_argument("--batch", type=int, default=32)
    p.add_argument("--chunk", type=int, default=512, help="samples per truncated-BPTT step")
    p.add_argument("--chunks-per-batch", type=int, default=4)
    p.add_argument("--warmup", type=int, default=1000, help="samples run without gradient first")
    p.add_argument("--lr", type=float, default=5e-3)
    p.add_argument("--init-scale", type=float, default=5.0, help="range of the initial input weights")
    p.add_argument("--train-seconds", type=float, default=120.0)
    p.add_argument("--held-out-pieces", type=int, default=24)
    p.add_argument("--eval-every", type=int, default=500)
    p.add_argument("--threads", type=int, default=1, help="torch threads per model (3 models run at once)")
    p.add_argument("--models", default="ABC")
    p.add_argument("--work", default="/tmp/zelvaron-modeltrainer", help="scratch folder for checkpoints")
    p.add_argument("--export-only", action="store_true", help="export the checkpoints in --work without training")
    p.add_argument("--circuits-only", action="store_true", help="print the reference circuits' figures and stop")
    args = p.parse_args()
    torch.set_num_threads(max(1, min(4, args.threads * len(args.models))))

    names = [n for n in MODEL_NAMES if n in args.models]
    if args.circuits_only:
        for name in names:
            t, table, g = harmonic_report(circuit_process(CIRCUITS[name]))
            print("%s: gain %.4f THD %s" % (name, g, ", ".join("%g: %.3f %%" % (a, 100 * v) for a, v in t.items())))
            print(format_table(name, table))
        return

    os.makedirs(args.work, exist_ok=True)
    started = time.time()
    if not args.export_only:
        train_all(names, args)
    torch.set_num_threads(min(4, len(names)))
    results = {}
    for name in names:
        model = SaturationModel()
        model.load_state_dict(torch.load(os.path.join(args.work, "%s_state.pt" % name)))
        model.eval()
        results[name] = evaluate_and_export(name, model, args)
        print("%s exported and checked" % name, flush=True)
    print_report(results, time.time() - started)


def train_all(names, args):
    ctx = mp.get_context("spawn")
    queue = ctx.Queue()
    procs = [ctx.Process(target=worker, args=(n, args, queue)) for n in names]
    for pr in procs:
        pr.start()
    pending = set(names)
    while pending:
        kind, msg = queue.get()
        if kind == "log":
            print(msg, flush=True)
        elif kind == "done":
            pending.discard(msg)
        else:
            for pr in procs:
                pr.terminate()
            sys.exit("training failed: " + msg)
    for pr in procs:
        pr.join()


if __name__ == "__main__":
    main()
