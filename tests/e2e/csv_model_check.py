#!/usr/bin/env python3
"""The CSV of ulpscope --csv, read with Python's csv module and float(), against
a model of the run's arithmetic written here from its rules.

Usage: csv_model_check.py ULPSCOPE [ARGUMENT...]   (the command that starts the tool)

For a dialogue of ranges chosen for their edges (integers around 2^53, values
around 1 by one ulp, ranges through zero, subnormal starts, 1e300 up to
infinity), the tool runs twice, with and without --csv. The results files and
the consoles must be the same bytes; every value of every CSV row must have
the bits the model gives.

The one fact to know: Python's floats are binary64 with gradual underflow and
no flush-to-zero, so the model applies the two modes by hand: a subnormal
operand counts as zero of its sign (denormals-are-zero), a subnormal result
becomes zero of its sign (flush-to-zero). Every subnormal result in these
sweeps is exact (a sum or difference of doubles that lands below 2^-1022 is,
and so is a power of two halved), which the model checks, so no rounding
subtlety at the edge of the normals decides anything here.
"""

import csv
import math
import os
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction

SMALLEST_NORMAL = 2.0 ** -1022
INT32_MIN = -(2 ** 31)

# The ranges, one answer each; the comments say what each one reaches.
RANGES = [
    "9007199254740990 9007199254740996 1",  # x + 1 is a tie at 2^53 and rounds back: x sticks
    "9007199254741000 9007199254740980 -3",  # odd steps across 2^53, downwards
    "0.9999999999999996 1.0000000000000007 1.1102230246251565e-16",  # by 2^-53 below 1, sticking at 1
    "0.9999999999999998 1.000000000000001 2.220446049250313e-16",  # by 2^-52 across 1
    "-1 1 0.25",  # through zero
    "-4.5e-308 4.5e-308 2.2250738585072014e-308",  # through zero at the edge: -5e-310 flushes to -0
    "1e-310 1e-300 1e-301",  # a subnormal start counts as zero
    "-5e-324 3e-307 1e-307",  # the smallest subnormal, negative
    "1e-300 1.0000000000000002e-300 1e-316",  # a subnormal step counts as 0: nothing swept
    "1e300 1.0000000000000006e300 1.4821387422376473e284",  # by one ulp at 1e300
    "1e300 1e300 1",  # 1e300 + 1 - 1e300 = 0: nothing swept
    "1.7976931348623151e308 1.7976931348623155e308 1.1975041857208318e292",  # on to infinity
    "inf 1 1",  # an infinite start: nothing swept
]
ANSWERS = "m\n" + "y\n".join(r + "\n" for r in RANGES) + "n\n"


def bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def is_subnormal(value):
    return math.isfinite(value) and value != 0 and abs(value) < SMALLEST_NORMAL


def operand(value):
    """Denormals-are-zero."""
    return math.copysign(0.0, value) if is_subnormal(value) else value


def result(value, exact):
    """Flush-to-zero, for results whose exact value is known to be what `value` holds."""
    if is_subnormal(value):
        assert exact is not None and Fraction(value) == exact, "an inexact subnormal result"
        return math.copysign(0.0, value)
    return value


def exact_of(a, b, op):
    if not (math.isfinite(a) and math.isfinite(b)):
        return None
    return op(Fraction(a), Fraction(b))


def add(a, b):
    a, b = operand(a), operand(b)
    return result(a + b, exact_of(a, b, lambda p, q: p + q))


def subtract(a, b):
    a, b = operand(a), operand(b)
    return result(a - b, exact_of(a, b, lambda p, q: p - q))


def multiply(a, b):
    a, b = operand(a), operand(b)
    return result(a * b, exact_of(a, b, lambda p, q: p * q))


def divide(a, b):
    a, b = operand(a), operand(b)
    if b == 0:
        if a == 0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    quotient = a / b
    # A subnormal quotient truncates to 0 either way; no exactness to check.
    return math.copysign(0.0, quotient) if is_subnormal(quotient) else quotient


def compare(probe, x):
    probe, x = operand(probe), operand(x)
    if math.isnan(probe) or math.isnan(x):
        return "unordered"
    if probe == x:
        return "equal"
    return "greater" if probe > x else "less"


def truncate_to_int32(q):
    if not math.isfinite(q):
        return INT32_MIN
    t = math.trunc(q)
    return t if INT32_MIN <= t < 2 ** 31 else INT32_MIN


def biased_exponent(x):
    return (bits(x) >> 52) & 0x7FF


def exponent(x):
    e = biased_exponent(x)
    return 0 if e in (0, 0x7FF) else e - 1022


def fraction(x):
    if exponent(x) == 0:
        return x  # zero, subnormal, infinity, NaN (whose sign and payload the CSV does not carry)
    b = (bits(x) & ~(0x7FF << 52)) | (1022 << 52)
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def ulp(x):
    return math.ldexp(1.0, exponent(x) - 53)  # exact: exponent(x) - 53 >= -1074


def model_rows():
    """The rows the run must write, from the answers."""
    rows = []
    for number, answer in enumerate(RANGES, start=1):
        x_start, x_end, x_step = (float(v) for v in answer.split())
        count = truncate_to_int32(divide(subtract(add(x_end, x_step), x_start), x_step))
        x = x_start
        for _ in range(count):
            u = ulp(x)
            probes = [add(u, x), add(multiply(u, 0.5), x), add(multiply(u, 0.25), x)]
            row = [number, x_start, x_end, x_step, x, fraction(x), exponent(x), u]
            for p in probes:
                row += [p, compare(p, x), subtract(p, x)]
            rows.append(row)
            x = add(x, x_step)
    return rows


COLUMNS = ("range,xStart,xEnd,xStep,x,fraction,exponent,ulp,"
           "x1,x1_vs_x,x1_minus_x,x2,x2_vs_x,x2_minus_x,x3,x3_vs_x,x3_minus_x").split(",")
WORD_COLUMNS = {9, 12, 15}
INTEGER_COLUMNS = {0, 6}


def same(expected, text):
    if isinstance(expected, str):
        return text == expected
    if isinstance(expected, int):
        return text == str(expected)
    value = float(text)
    if math.isnan(expected):
        return math.isnan(value) and text == "nan"
    return bits(value) == bits(expected)


def run(command, folder):
    os.mkdir(folder)
    done = subprocess.run(command, input=ANSWERS.encode(), cwd=folder, capture_output=True,
                          start_new_session=True, check=False)
    return done.returncode, done.stdout, done.stderr


def main():
    if len(sys.argv) < 2:
        print(__doc__.splitlines()[3], file=sys.stderr)
        return 2
    tool = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory(prefix="ulpscope-csv-") as scratch:
        plain = run(tool, os.path.join(scratch, "plain"))
        with_csv = run(tool + ["--csv"], os.path.join(scratch, "csv"))
        if plain[0] != 0 or with_csv[0] != 0:
            print(f"statuses {plain[0]} and {with_csv[0]}: {plain[2]!r} {with_csv[2]!r}", file=sys.stderr)
            return 1
        if plain[1:] != with_csv[1:]:
            failures.append("the console differs with --csv")
        with open(os.path.join(scratch, "plain", "m.rez"), "rb") as a, \
                open(os.path.join(scratch, "csv", "m.rez"), "rb") as b:
            rez = a.read()
            if rez != b.read():
                failures.append("m.rez differs with --csv")
        if os.path.exists(os.path.join(scratch, "plain", "m.csv")):
            failures.append("a run without --csv wrote m.csv")
        with open(os.path.join(scratch, "csv", "m.csv"), "rb") as raw:
            if b"\r" in raw.read():
                failures.append("a CSV line ends with CR LF")
        with open(os.path.join(scratch, "csv", "m.csv"), newline="") as f:
            table = list(csv.reader(f))

    expected = model_rows()
    x_records = rez.count(b"\r\nx: ")
    if table[0] != COLUMNS:
        failures.append(f"header {table[0]}")
    if len(table) - 1 != len(expected) or x_records != len(expected):
        failures.append(f"{len(table) - 1} rows, {x_records} x records, the model has {len(expected)}")
    for line, (want, got) in enumerate(zip(expected, table[1:]), start=2):
        if len(got) != len(COLUMNS):
            failures.append(f"line {line}: {len(got)} columns")
            continue
        for column, (value, text) in enumerate(zip(want, got)):
            if not same(value, text):
                failures.append(f"line {line}, {COLUMNS[column]}: {text!r}, the model gives {value!r}")
    for failure in failures[:20]:
        print(failure, file=sys.stderr)
    if failures:
        return 1
    kinds = {"infinite x": sum(math.isinf(r[4]) for r in expected),
             "subnormal x": sum(is_subnormal(r[4]) for r in expected),
             "negative zero x": sum(r[4] == 0 and math.copysign(1, r[4]) < 0 for r in expected)}
    print(f"{len(expected)} rows, {len(expected) * 15} doubles, the same bits as the model; "
          f"{len(RANGES)} ranges; " + ", ".join(f"{n} {k}" for k, n in kinds.items()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
