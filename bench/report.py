"""Pairs each "<family>/<side>" benchmark with its family's baselines ("baseline", and any other side
whose name ends in "baseline", e.g. "arena_baseline") and prints their ratios; the side is "ours" or
another name of ours (one family may have several, e.g. from another program). With repetitions,
each side's figure is the median of its runs, and the spread of ours (lowest to highest run) is
shown. Cases that report their rows (the fetch benchmarks) also show the CPU time per row and
the peak resident memory. Reads one or more result files; exits with 1 when a case reported an
error."""
import json
import statistics
import sys


def is_baseline(side):
    return side.endswith("baseline")


def median(runs, key):
    return statistics.median(r[key] for r in runs)


def main(paths):
    cases = {}
    errors = []
    for path in paths:
        with open(path) as f:
            text = f.read()
        # A program whose cases the filter left out writes nothing.
        results = json.loads(text)["benchmarks"] if text.strip() else []
        for r in results:
            if r.get("error_occurred"):
                errors.append(f"{r['name']}: {r.get('error_message', '')}")
                continue
            if r.get("run_type") == "aggregate":
                continue
            # The runner names a case that measures the process's CPU time "<name>/process_time".
            name = r["name"].removesuffix("/process_time")
            family, _, side = name.rpartition("/")
            if family:
                cases.setdefault(family, {}).setdefault(side, []).append(r)
    lines = []
    for family, sides in cases.items():
        for side, runs in sides.items():
            if is_baseline(side):
                continue
            label = family if side == "ours" else f"{family}/{side}"
            baselines = [b for b in sides if is_baseline(b)]
            if not baselines:
                lines.append(f"{label}  missing baseline")
            for base in sorted(baselines):
                lines.append(row(label if base == "baseline" else f"{label} vs {base}", runs, sides[base]))
        if not any(not is_baseline(side) for side in sides):
            lines.append(f"{family}  missing ours")
    width = max((len(line.split("  ")[0]) for line in lines), default=10)
    print(f"{'family':<{width}}  {'wall ours':>12} {'baseline':>12} {'speedup':>7}  "
          f"{'cpu ours':>12} {'baseline':>12} {'speedup':>7}  {'spread':>7}  {'cpu/row':>9}  {'peak':>8}")
    for line in lines:
        name, _, rest = line.partition("  ")
        print(f"{name:<{width}}  {rest}")
    for error in errors:
        print(f"failed: {error}")
    # A benchmark that reported an error did not run to its end.
    return 1 if errors else 0


def row(label, ours_runs, base_runs):
    unit = ours_runs[0]["time_unit"]
    wall, wall_base = median(ours_runs, "real_time"), median(base_runs, "real_time")
    cpu, cpu_base = median(ours_runs, "cpu_time"), median(base_runs, "cpu_time")
    spread = (max(r["cpu_time"] for r in ours_runs) - min(r["cpu_time"] for r in ours_runs)) / cpu if cpu else 0
    text = (f"{wall:>9.1f} {unit} {wall_base:>9.1f} {unit} {wall_base / wall:6.2f}x  "
            f"{cpu:>9.1f} {unit} {cpu_base:>9.1f} {unit} {cpu_base / cpu:6.2f}x  {100 * spread:>6.1f}%")
    rows = ours_runs[0].get("rows")
    if rows:
        per_row = cpu * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit] / rows
        text += f"  {per_row:>6.2f} us  {median(ours_runs, 'peak_rss_mib'):>4.0f} MiB"
    return f"{label}  {text}"


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
