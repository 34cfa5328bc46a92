"""Builds the benchmark's table from the raw figures that run.sh measured.

Usage: report.py RESULTS_DIR PROGRAM LIMIT PEER

Reads RESULTS_DIR/figures.tsv (instructions, peak RSS, size per binary) and
RESULTS_DIR/hyperfine.json (wall times, in the order PROGRAM LIMIT PEER),
writes RESULTS_DIR/latest.json and RESULTS_DIR/latest.md, and prints the
Markdown table.
"""

import csv
import datetime
import json
import os
import platform
import statistics
import subprocess
import sys

# The instruction goal: a run may cost at most this many times the limit's.
GOAL_TIMES_LIMIT = 1.2


def read_figures(path):
    with open(path, newline="") as tsv:
        rows = csv.DictReader(tsv, delimiter="\t")
        return {
            row["name"]: {
                "instructions": int(row["instructions"]),
                "peak_rss_kib": int(row["peak_rss_kib"]),
                "size_bytes": int(row["size_bytes"]),
            }
            for row in rows
        }


def spread_us(times_s):
    """Minimum and 25th, 50th, 75th percentiles of run times, in microseconds."""
    q1, median, q3 = statistics.quantiles(times_s, n=4, method="inclusive")
    return {"min": min(times_s) * 1e6, "p25": q1 * 1e6, "median": median * 1e6, "p75": q3 * 1e6}


def read_wall_times(path, names):
    """Wall times per binary. When hyperfine timed one command more than there
    are binaries, that last one is the feeder alone (see bench/feed.c), and
    each figure has the feeder's same figure taken off."""
    with open(path) as raw:
        results = json.load(raw)["results"]
    zero = {"min": 0.0, "p25": 0.0, "median": 0.0, "p75": 0.0}
    feeder = spread_us(results[len(names)]["times"]) if len(results) > len(names) else zero
    wall = {}
    for name, result in zip(names, results):
        spread = spread_us(result["times"])
        wall[name] = {f"{key}_us": round(spread[key] - feeder[key], 1) for key in spread}
        wall[name]["runs"] = len(result["times"])
        wall[name]["feeder_median_us"] = round(feeder["median"], 1)
        wall[name]["feeder_min_us"] = round(feeder["min"], 1)
    return wall


def first_line(command):
    try:
        out = subprocess.run(command, capture_output=True, text=True, check=False).stdout
    except OSError:
        return "unknown"
    return out.splitlines()[0] if out else "unknown"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def machine():
    return {
        "cpu": cpu_model(),
        "cores": os.cpu_count(),
        "kernel": platform.release(),
        "libc": " ".join(platform.libc_ver()),
        "compiler": first_line(["g++", "--version"]),
        "load_average": [round(load, 2) for load in os.getloadavg()],
        "commit": first_line(["git", "rev-parse", "--short", "HEAD"]),
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
    }


def ratio(numerator, denominator):
    return round(numerator / denominator, 3) if denominator else None


# Figures compared between the binaries: (key in the JSON, row label, getter).
METRICS = [
    ("instructions", "Instructions (callgrind Ir)", lambda f, w: f["instructions"]),
    ("wall_median_us", "Wall time, median (µs)", lambda f, w: w["median_us"]),
    ("wall_min_us", "Wall time, fastest (µs)", lambda f, w: w["min_us"]),
    ("peak_rss_kib", "Peak resident size (KiB)", lambda f, w: f["peak_rss_kib"]),
    ("size_bytes", "Binary size (bytes)", lambda f, w: f["size_bytes"]),
]


def summary(figures, wall, program, limit, peer):
    values = {
        key: {name: get(figures[name], wall[name]) for name in (program, limit, peer)}
        for key, _, get in METRICS
    }
    ratios = {
        key: {
            f"{program}/{limit}": ratio(values[key][program], values[key][limit]),
            f"{program}/{peer}": ratio(values[key][program], values[key][peer]),
        }
        for key in values
    }
    goal = GOAL_TIMES_LIMIT * values["instructions"][limit]
    return {
        "input": "1 -3 2\\n",
        "machine": machine(),
        "binaries": {name: {**figures[name], "wall": wall[name]} for name in figures},
        "ratios": ratios,
        "goal": {
            "instructions_at_most": round(goal),
            "met": values["instructions"][program] <= goal,
        },
    }


def number_text(value):
    return f"{value:,}" if isinstance(value, int) else f"{value:,.1f}"


def feeder_note(wall):
    if not wall["feeder_median_us"]:
        return ""
    return (f"; wall times are net of the feeder's own (median {wall['feeder_median_us']:,.1f} µs,"
            f" fastest {wall['feeder_min_us']:,.1f} µs)")


def markdown(report, program, limit, peer):
    binaries = report["binaries"]
    names = (program, limit, peer)
    ratio_keys = (f"{program}/{limit}", f"{program}/{peer}")
    lines = [
        f"| | {program} | {limit} | {peer} | {program} / {limit} | {program} / {peer} |",
        "| --- | ---: | ---: | ---: | ---: | ---: |",
    ]
    for key, label, get in METRICS:
        cells = [number_text(get(binaries[n], binaries[n]["wall"])) for n in names]
        cells += [f"{report['ratios'][key][r]:.2f}" for r in ratio_keys]
        lines.append(f"| {label} | " + " | ".join(cells) + " |")
    spread = [f"{binaries[n]['wall']['p25_us']:,.1f}–{binaries[n]['wall']['p75_us']:,.1f}"
              for n in names]
    lines.append("| Wall time, p25–p75 (µs) | " + " | ".join(spread) + " | | |")
    goal = report["goal"]
    met = "met" if goal["met"] else "not met"
    m = report["machine"]
    lines += [
        "",
        f"Goal: at most {GOAL_TIMES_LIMIT} × the limit's instructions "
        f"({goal['instructions_at_most']:,}): {met}.",
        f"Measured {m['date']} at {m['commit']} on {m['cpu']} ({m['cores']} cores, "
        f"load {m['load_average'][0]}), {m['libc']}, {m['compiler']}, "
        f"{binaries[program]['wall']['runs']} timed runs each"
        + feeder_note(binaries[program]["wall"])
        + ".",
    ]
    if m["load_average"][0] > 0.5 * m["cores"]:
        lines.append("The machine was busy: the wall times may be off; the instruction counts are not.")
    return "\n".join(lines) + "\n"


def main(argv):
    results_dir, program, limit, peer = argv[1:5]
    figures = read_figures(os.path.join(results_dir, "figures.tsv"))
    wall = read_wall_times(os.path.join(results_dir, "hyperfine.json"), (program, limit, peer))
    report = summary(figures, wall, program, limit, peer)
    table = markdown(report, program, limit, peer)
    with open(os.path.join(results_dir, "latest.json"), "w") as out:
        json.dump(report, out, indent=2, ensure_ascii=False)
        out.write("\n")
    with open(os.path.join(results_dir, "latest.md"), "w") as out:
        out.write(table)
    print(table, end="")


if __name__ == "__main__":
    main(sys.argv)
