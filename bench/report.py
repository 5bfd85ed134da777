"""Pairs each "<family>/ours" benchmark with "<family>/baseline" and prints their ratio. With
repetitions, each side's figure is the median of its runs."""
import json
import statistics
import sys

def main(path):
    with open(path) as f:
        results = json.load(f)["benchmarks"]
    times = {}
    for r in results:
        if r.get("run_type") == "aggregate":
            continue
        family, _, side = r["name"].rpartition("/")
        if side in ("ours", "baseline"):
            times.setdefault(family, {}).setdefault(side, []).append((r["real_time"], r["time_unit"]))
    width = max((len(f) for f in times), default=10)
    print(f"{'family':<{width}}  {'ours':>14}  {'baseline':>14}  speedup (baseline/ours)")
    for family, sides in times.items():
        if "ours" not in sides or "baseline" not in sides:
            print(f"{family:<{width}}  missing {'baseline' if 'ours' in sides else 'ours'}")
            continue
        unit = sides["ours"][0][1]
        ours = statistics.median(t for t, _ in sides["ours"])
        base = statistics.median(t for t, _ in sides["baseline"])
        print(f"{family:<{width}}  {ours:>11.1f} {unit}  {base:>11.1f} {unit}  {base / ours:6.2f}x")

if __name__ == "__main__":
    main(sys.argv[1])
