"""Pairs each "<family>/<side>" benchmark with "<family>/baseline" and prints their ratio; the side
is "ours" or another name of ours (one family may have several, e.g. from another program). With
repetitions, each side's figure is the median of its runs. Reads one or more result files; exits
with 1 when a case reported an error."""
import json
import statistics
import sys


def main(paths):
    times = {}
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
            family, _, side = r["name"].rpartition("/")
            if family:
                times.setdefault(family, {}).setdefault(side, []).append((r["real_time"], r["time_unit"]))
    rows = [(f"{family}/{side}" if side != "ours" else family, family, side)
            for family, sides in times.items() for side in sides if side != "baseline"]
    width = max((len(label) for label, _, _ in rows), default=10)
    print(f"{'family':<{width}}  {'ours':>14}  {'baseline':>14}  speedup (baseline/ours)")
    for label, family, side in rows:
        sides = times[family]
        if "baseline" not in sides:
            print(f"{label:<{width}}  missing baseline")
            continue
        unit = sides[side][0][1]
        ours = statistics.median(t for t, _ in sides[side])
        base = statistics.median(t for t, _ in sides["baseline"])
        print(f"{label:<{width}}  {ours:>11.1f} {unit}  {base:>11.1f} {unit}  {base / ours:6.2f}x")
    for family, sides in times.items():
        if not any(side != "baseline" for side in sides):
            print(f"{family:<{width}}  missing ours")
    for error in errors:
        print(f"failed: {error}")
    # A benchmark that reported an error did not run to its end.
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
