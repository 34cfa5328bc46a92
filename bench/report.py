"""Builds the benchmark's table from the raw figures that run.sh measured.

Usage: report.py RESULTS_DIR PROGRAM EMPTY PEER

Reads RESULTS_DIR/figures.tsv (instructions, peak RSS, size per binary) and
RESULTS_DIR/rounds.tsv (one line a round: the wall times in nanoseconds of
PROGRAM, EMPTY and PEER, run one after the other), writes
RESULTS_DIR/latest.json and RESULTS_DIR/latest.md, and prints the Markdown
table. Exits with 1 when the program's instructions pass their guard: a
count that is the same on every run of the same binary, so a figure above
it is a change, never noise. The wall time's goal is only reported, since
the machine's load moves it.
"""

import csv
import datetime
import json
import os
import platform
import statistics
import subprocess
import sys

# What the benchmark guards: a run may cost at most this many times the
# empty program's instructions, and take at most this many times its wall
# time.
GOAL_INSTRUCTIONS_TIMES_EMPTY = 1.6
GOAL_WALL_TIMES_EMPTY = 1.2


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


def read_rounds(path, names):
    """The wall times of each binary, in microseconds, one per round."""
    times = {name: [] for name in names}
    with open(path) as tsv:
        for line in tsv:
            for name, ns in zip(names, line.split()):
                times[name].append(int(ns) / 1000)
    return times


def quartiles(values):
    """The 25th, 50th and 75th percentiles."""
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return {"p25": q1, "median": median, "p75": q3}


def rounded(spread, digits):
    return {key: round(value, digits) for key, value in spread.items()}


def wall_figures(times, program, empty, peer):
    """Each binary's own wall times, and the ratios of the program's run to
    the other two runs of the same round: a ratio within a round is free of
    the load that moves all three together."""
    own = {name: {**rounded(quartiles(values), 1), "runs": len(values)}
           for name, values in times.items()}
    ratios = {}
    for other in (empty, peer):
        per_round = [mine / theirs for mine, theirs in zip(times[program], times[other])]
        ratios[f"{program}/{other}"] = rounded(quartiles(per_round), 3)
    return own, ratios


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


def commit():
    """The commit measured; marked when the tracked files differ from it."""
    name = first_line(["git", "rev-parse", "--short", "HEAD"])
    changed = first_line(["git", "status", "--porcelain", "--untracked-files=no"])
    return name if changed == "unknown" else f"{name} with uncommitted changes"


def machine():
    return {
        "cpu": cpu_model(),
        "cores": os.cpu_count(),
        "kernel": platform.release(),
        "libc": " ".join(platform.libc_ver()),
        "compiler": first_line(["g++", "--version"]),
        "load_average": [round(load, 2) for load in os.getloadavg()],
        "commit": commit(),
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
    }


def ratio(numerator, denominator):
    return round(numerator / denominator, 3) if denominator else None


# Figures compared between the binaries by plain ratios: (key, row label).
STATIC_METRICS = [
    ("instructions", "Instructions (callgrind Ir)"),
    ("peak_rss_kib", "Peak resident size (KiB)"),
    ("size_bytes", "Binary size (bytes)"),
]


def summary(figures, times, program, empty, peer):
    names = (program, empty, peer)
    ratios = {
        key: {
            f"{program}/{other}": ratio(figures[program][key], figures[other][key])
            for other in (empty, peer)
        }
        for key, _ in STATIC_METRICS
    }
    wall, wall_ratios = wall_figures(times, program, empty, peer)
    ratios["wall"] = wall_ratios
    instructions_goal = GOAL_INSTRUCTIONS_TIMES_EMPTY * figures[empty]["instructions"]
    wall_ratio = wall_ratios[f"{program}/{empty}"]["median"]
    return {
        "input": "1 -3 2\\n",
        "machine": machine(),
        "binaries": {name: {**figures[name], "wall_us": wall[name]} for name in names},
        "ratios": ratios,
        "goals": {
            "instructions_at_most": round(instructions_goal),
            "instructions_met": figures[program]["instructions"] <= instructions_goal,
            "wall_ratio_at_most": GOAL_WALL_TIMES_EMPTY,
            "wall_met": wall_ratio <= GOAL_WALL_TIMES_EMPTY,
        },
    }


def number_text(value):
    return f"{value:,}" if isinstance(value, int) else f"{value:,.1f}"


def spread_text(spread, digits):
    return (f"{spread['median']:,.{digits}f} "
            f"({spread['p25']:,.{digits}f}–{spread['p75']:,.{digits}f})")


def markdown(report, program, empty, peer):
    binaries = report["binaries"]
    names = (program, empty, peer)
    ratio_keys = (f"{program}/{empty}", f"{program}/{peer}")
    lines = [
        f"| | {program} | {empty} | {peer} | {program} / {empty} | {program} / {peer} |",
        "| --- | ---: | ---: | ---: | ---: | ---: |",
    ]
    for key, label in STATIC_METRICS:
        cells = [number_text(binaries[n][key]) for n in names]
        cells += [f"{report['ratios'][key][r]:.3f}" for r in ratio_keys]
        lines.append(f"| {label} | " + " | ".join(cells) + " |")
    cells = [spread_text(binaries[n]["wall_us"], 1) for n in names]
    cells += [spread_text(report["ratios"]["wall"][r], 3) for r in ratio_keys]
    lines.append("| Wall time (µs), median (p25–p75) | " + " | ".join(cells) + " |")
    goals = report["goals"]
    m = report["machine"]
    rounds = binaries[program]["wall_us"]["runs"]

    def met(flag):
        return "met" if flag else "NOT MET"

    lines += [
        "",
        f"Goals: at most {GOAL_INSTRUCTIONS_TIMES_EMPTY} × the empty program's instructions "
        f"({goals['instructions_at_most']:,}): {met(goals['instructions_met'])}; "
        f"wall time at most {GOAL_WALL_TIMES_EMPTY} × the empty program's, as the median of "
        f"the rounds' ratios: {met(goals['wall_met'])}.",
        f"Wall times: {rounds} rounds, each a run of {program}, then {empty}, then {peer}, "
        "one at a time; each ratio is the median of the per-round ratios, with their "
        "25th and 75th percentiles.",
        f"Measured {m['date']} at {m['commit']} on {m['cpu']} ({m['cores']} cores, "
        f"load {m['load_average'][0]}), {m['libc']}, {m['compiler']}.",
    ]
    if m["load_average"][0] > 0.5 * m["cores"]:
        lines.append("The machine was busy: the wall times moved with its load, their "
                     "ratios less; the instruction counts do not move.")
    return "\n".join(lines) + "\n"


def main(argv):
    results_dir, program, empty, peer = argv[1:5]
    figures = read_figures(os.path.join(results_dir, "figures.tsv"))
    times = read_rounds(os.path.join(results_dir, "rounds.tsv"), (program, empty, peer))
    report = summary(figures, times, program, empty, peer)
    table = markdown(report, program, empty, peer)
    with open(os.path.join(results_dir, "latest.json"), "w") as out:
        json.dump(report, out, indent=2, ensure_ascii=False)
        out.write("\n")
    with open(os.path.join(results_dir, "latest.md"), "w") as out:
        out.write(table)
    print(table, end="")
    if not report["goals"]["instructions_met"]:
        print(f"report.py: {program} took {figures[program]['instructions']:,} instructions, "
              f"above the guard of {report['goals']['instructions_at_most']:,}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
