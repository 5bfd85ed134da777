"""Pairs each "<family>/<side>" benchmark with its family's baselines ("baseline", and any other side
whose name ends in "baseline", e.g. "arena_baseline") and prints their ratios; the side is "ours" or
another name of ours (one family may have several, e.g. from another program). With repetitions,
each side's figure is the median of its runs, and the spread of ours (lowest to highest run) is
shown. Cases that report their rows (the fetch benchmarks) also show the CPU time per row and
the peak resident memory. Reads one or more result files; exits with 1 when a case reported an
error. The files after "--alone" hold cases run alone, each in a process of its own (bench/run's
memory pass): the peak memory shown is theirs only, as a process that ran other cases first
starts from what they left resident; their times are not used.

The fetch goals follow as one markdown table: each figure (client CPU of a side, CPU per row, peak
memory) and each goal's ratio with its median over the runs and its spread ((max-min)/median). A
ratio is taken run by run: the runs of its two figures are paired by round (the k-th result file
of each program) and repetition, and the median and spread are those of the paired ratios."""
import json
import os
import re
import statistics
import sys


def is_baseline(side):
    return side.endswith("baseline")


def median(runs, key):
    return statistics.median(r[key] for r in runs)


def read_results(path, errors):
    """The program of a result file and its runs as (family, side, run); the errors it reports go
    to errors."""
    with open(path) as f:
        text = f.read()
    # A program whose cases the filter left out writes nothing.
    document = json.loads(text) if text.strip() else {}
    runs = []
    for r in document.get("benchmarks", []):
        if r.get("error_occurred"):
            errors.append(f"{r['name']}: {r.get('error_message', '')}")
            continue
        if r.get("run_type") == "aggregate":
            continue
        # The runner names a case that measures the process's CPU time "<name>/process_time".
        name = r["name"].removesuffix("/process_time")
        family, _, side = name.rpartition("/")
        if family:
            runs.append((family, side, r))
    return os.path.basename(document.get("context", {}).get("executable", path)), runs


def main(args):
    at = args.index("--alone") if "--alone" in args else len(args)
    paths, alone_paths = args[:at], args[at + 1:]
    cases = {}
    errors = []
    rounds = {}
    for path in paths:
        program, runs = read_results(path, errors)
        round_index = rounds[program] = rounds.get(program, -1) + 1
        for family, side, r in runs:
            r["round"] = round_index
            cases.setdefault(family, {}).setdefault(side, []).append(r)
    # A case runs alone once per round: its k-th run is of round k.
    alone = {}
    for path in alone_paths:
        for family, side, r in read_results(path, errors)[1]:
            runs = alone.setdefault(family, {}).setdefault(side, [])
            r["round"] = len(runs)
            runs.append(r)
    lines = []
    for family, sides in cases.items():
        for side, runs in sides.items():
            if is_baseline(side):
                continue
            label = family if side == "ours" else f"{family}/{side}"
            baselines = [b for b in sides if is_baseline(b)]
            if not baselines:
                # The floor families measure the driver manager alone: they have no baseline.
                lines.append(row(label, runs, None, []) if is_floor(family) else f"{label}  missing baseline")
            for base in sorted(baselines):
                lines.append(row(label if base == "baseline" else f"{label} vs {base}", runs, sides[base],
                                 alone.get(family, {}).get(side, [])))
        if not any(not is_baseline(side) for side in sides):
            lines.append(f"{family}  missing ours")
    width = max((len(line.split("  ")[0]) for line in lines), default=10)
    print(f"{'family':<{width}}  {'wall ours':>12} {'baseline':>12} {'speedup':>7}  "
          f"{'cpu ours':>12} {'baseline':>12} {'speedup':>7}  {'spread':>7}  {'cpu/row':>9}  {'peak':>8}")
    for line in lines:
        name, _, rest = line.partition("  ")
        print(f"{name:<{width}}  {rest}")
    goals = goal_table(cases, alone)
    if goals:
        print()
        print("\n".join(goals))
    for error in errors:
        print(f"failed: {error}")
    # A benchmark that reported an error did not run to its end.
    return 1 if errors else 0


def is_floor(family):
    return family.startswith("floor_fetch_")


def row(label, ours_runs, base_runs, alone_runs):
    """The figures of a side beside its baseline's; without baseline runs, its own only."""
    unit = ours_runs[0]["time_unit"]
    wall, cpu = median(ours_runs, "real_time"), median(ours_runs, "cpu_time")
    spread = (max(r["cpu_time"] for r in ours_runs) - min(r["cpu_time"] for r in ours_runs)) / cpu if cpu else 0
    if base_runs is None:
        blank = f"{'':>12} {'':>7}"
        text = f"{wall:>9.1f} {unit} {blank}  {cpu:>9.1f} {unit} {blank}  {100 * spread:>6.1f}%"
    else:
        wall_base, cpu_base = median(base_runs, "real_time"), median(base_runs, "cpu_time")
        text = (f"{wall:>9.1f} {unit} {wall_base:>9.1f} {unit} {wall_base / wall:6.2f}x  "
                f"{cpu:>9.1f} {unit} {cpu_base:>9.1f} {unit} {cpu_base / cpu:6.2f}x  {100 * spread:>6.1f}%")
    rows = ours_runs[0].get("rows")
    if rows:
        per_row = cpu * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit] / rows
        text += f"  {per_row:>6.2f} us"
        if alone_runs:
            text += f"  {median(alone_runs, 'peak_rss_mib'):>4.0f} MiB"
    return f"{label}  {text}"


# The fetch families and their dialect's names in the goal table.
DIALECTS = (("protobuf_fetch", "protobuf"), ("json_fetch", "JSON 1.5"))
SIZE = re.compile(r"^(?P<family>.+)_(?P<columns>\d+)c_(?P<rows>[0-9]+[kM]?)$")
ROWS = {"": 1, "k": 1000, "M": 1000000}
# The rows of one bound fetch (bench/unixodbc/unixodbc_fetch.cpp).
ROWSET = 1000


def run_key(r):
    return (r["round"], r.get("repetition_index", 0))


def cpu_ms(r):
    return r["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r["time_unit"]]


def fetch_calls(r, columns, getdata):
    """The calls through the driver manager of one read: SQLFetch of every row and SQLGetData of
    every column (getdata), or SQLFetch of every rowset of ROWSET rows; and the SQLFetch that
    answers SQL_NO_DATA."""
    rows = int(r["rows"])
    return (rows * (1 + columns) if getdata else -(-rows // ROWSET)) + 1


def cpu_per_call_ns(columns, getdata):
    return lambda r: cpu_ms(r) * 1e6 / fetch_calls(r, columns, getdata)


def cpu_per_row_us(r):
    return cpu_ms(r) * 1e3 / r["rows"]


def peak_mib(r):
    return r["peak_rss_mib"]


def summary(values):
    """Median and spread ((max-min)/median) of values."""
    mid = statistics.median(values)
    return mid, ((max(values) - min(values)) / mid if mid else 0.0)


def paired(top_runs, bottom_runs, top, bottom):
    """top(run) / bottom(run) for the runs of the two sides that share a round and repetition."""
    bottoms = {run_key(r): bottom(r) for r in bottom_runs}
    return [top(r) / bottoms[run_key(r)] for r in top_runs if bottoms.get(run_key(r))]


def goal_table(cases, alone):
    """The markdown lines of the fetch goals (a row per figure or ratio, a column per size); none
    when no fetch case ran. Peak memory is that of the cases run alone."""
    sized = {}
    sized_alone = {}
    for family, sides in cases.items():
        match = SIZE.match(family)
        if match:
            size = f"{match['columns']}c_{match['rows']}"
            sized.setdefault(match["family"], {})[size] = sides
            sized_alone.setdefault(match["family"], {})[size] = alone.get(family, {})
    rows = {}  # name -> (goal, {size: cell text})
    counts = set()

    def put(name, goal, size, values, unit):
        if not values:
            return
        mid, spread = summary(values)
        counts.add(len(values))
        rows.setdefault(name, (goal, {}))[1][size] = f"{mid:.2f}{unit} ({100 * spread:.0f}%)"

    def ratio(name, goal, size, top_runs, bottom_runs, value):
        put(name, goal, size, paired(top_runs, bottom_runs, value, value), "x")

    def order(size):
        match = re.match(r"(\d+)c_(\d+)([kM]?)$", size)
        return int(match[1]), int(match[2]) * ROWS[match[3]]

    all_sizes = set()
    for family, dialect in DIALECTS:
        sizes = sized.get(family, {})
        all_sizes.update(sizes)
        protobuf = family == "protobuf_fetch"
        base_side, base_name = ("arena_baseline", "arena parse") if protobuf else ("baseline", "DOM parse")
        for size in sizes:
            sides = sizes[size]
            for side, name in (("ours", "client"), ("unixodbc_bound", "bound"), ("unixodbc_getdata", "SQLGetData"),
                               ("baseline", "heap parse" if protobuf else "DOM parse"),
                               ("arena_baseline", "arena parse")):
                put(f"{dialect} {name} CPU ms", "", size, [cpu_ms(r) for r in sides.get(side, [])], "")
            bound = sides.get("unixodbc_bound", [])
            put(f"{dialect} bound CPU us per row", "", size, [cpu_per_row_us(r) for r in bound], "")
            bound_alone = sized_alone[family][size].get("unixodbc_bound", [])
            put(f"{dialect} bound peak RSS MiB (alone)", "<= 150 MB (143 MiB) at 100c", size,
                [peak_mib(r) for r in bound_alone], "")
            ratio(f"{dialect} bound / {base_name}", "<= 1.0" if protobuf else "<= 1.5", size, bound,
                  sides.get(base_side, []), cpu_ms)
            ratio(f"{dialect} SQLGetData / bound", "<= 1.3", size, sides.get("unixodbc_getdata", []), bound, cpu_ms)
            columns, count = order(size)
            if count == 1000000:
                # Beside the large size: how it compares with the small one(s).
                small = sizes.get(f"{columns}c_10k", {}).get("unixodbc_bound", [])
                ratio(f"{dialect} bound CPU per row 1M / 10k", "within 1.3x", size, bound, small, cpu_per_row_us)
                # What the same ratio would be with a driver that adds nothing to a statement's
                # exchanges: the baseline's cost at one row (the exchanges, next to nothing parsed)
                # added to 10k rows at the 1M cost per row.
                exchanges = {run_key(r): cpu_ms(r) for r in sizes.get(f"{columns}c_1", {}).get(base_side, [])}
                per_row = [(run_key(r), cpu_per_row_us(r)) for r in bound]
                put(f"{dialect} bound CPU per row 1M / 10k forced by one statement's exchanges", "", size,
                    [v / (v + exchanges[k] * 1e3 / 10000) for k, v in per_row if k in exchanges], "x")
                if columns == 100:
                    middle = sized_alone[family].get(f"{columns}c_100k", {}).get("unixodbc_bound", [])
                    ratio(f"{dialect} bound peak RSS 1M / 100k", "flat", size, bound_alone, middle, peak_mib)
    floor_rows(sized.get("floor_fetch", {}), sized, put, order)
    if not rows:
        return []
    columns = sorted(all_sizes | set(sized.get("floor_fetch", {})), key=order)
    runs = "-".join(str(n) for n in sorted({min(counts), max(counts)}))
    lines = [f"Client CPU, median (spread = (max-min)/median) of {runs} runs; a ratio is the median of the runs' ratios.",
             "", "| figure | " + " | ".join(columns) + " | goal |", "|---" * (len(columns) + 2) + "|"]
    for name, (goal, cells) in rows.items():
        lines.append(f"| {name} | " + " | ".join(cells.get(size, "") for size in columns) + f" | {goal} |")
    return lines


def floor_rows(floor, sized, put, order):
    """The driver manager's own cost (the floor families: a driver that does no work per call),
    and what it leaves to ours: per call of each loop, the floor's CPU and ours above it; the
    SQLGetData / bound ratio that the floor alone forces on top of our bound fetch (a driver whose
    SQLFetch and SQLGetData cost nothing beyond the bound fetch's work); and, over the column
    counts of one row count, the floor's split into SQLFetch and SQLGetData."""
    per_row = {}  # rows label -> {columns: {run key: floor getdata ns per row}}
    for size, sides in floor.items():
        columns, _ = order(size)
        floor_bound, floor_getdata = sides.get("bound", []), sides.get("getdata", [])
        put("floor ns per call, bound", "", size, [cpu_per_call_ns(columns, False)(r) for r in floor_bound], "")
        put("floor ns per call, SQLGetData loop", "", size,
            [cpu_per_call_ns(columns, True)(r) for r in floor_getdata], "")
        if floor_getdata:
            per_row.setdefault(size.split("_")[1], {})[columns] = {
                run_key(r): cpu_ms(r) * 1e6 / r["rows"] for r in floor_getdata}
        floor_bound_by = {run_key(r): cpu_ms(r) for r in floor_bound}
        floor_getdata_by = {run_key(r): cpu_ms(r) for r in floor_getdata}
        for family, dialect in DIALECTS:
            sides_ours = sized.get(family, {}).get(size, {})
            bound, getdata = sides_ours.get("unixodbc_bound", []), sides_ours.get("unixodbc_getdata", [])
            bound_by = {run_key(r): cpu_ms(r) for r in bound}
            put(f"{dialect} ns per call, SQLGetData loop", "", size,
                [cpu_per_call_ns(columns, True)(r) for r in getdata], "")
            above = [(cpu_ms(r) - floor_getdata_by[run_key(r)]) * 1e6 / fetch_calls(r, columns, True)
                     for r in getdata if run_key(r) in floor_getdata_by]
            put(f"{dialect} ns per call above the floor, SQLGetData loop", "", size, above, "")
            put(f"{dialect} SQLGetData / bound forced by the floor", "", size,
                [(bound_by[k] + floor_getdata_by[k] - floor_bound_by[k]) / bound_by[k]
                 for k in bound_by if k in floor_getdata_by and k in floor_bound_by], "x")
    for label, by_columns in per_row.items():
        if len(by_columns) < 2:
            continue
        # Per row, a run costs fetch + columns * getdata: solved from the fewest and the most
        # columns, run by run.
        low, high = min(by_columns), max(by_columns)
        keys = [k for k in by_columns[low] if k in by_columns[high]]
        getdata_ns = [(by_columns[high][k] - by_columns[low][k]) / (high - low) for k in keys]
        fetch_ns = [by_columns[low][k] - low * g for k, g in zip(keys, getdata_ns)]
        for columns in by_columns:
            size = f"{columns}c_{label}"
            put("floor ns per SQLGetData (fit over the column counts)", "", size, getdata_ns, "")
            put("floor ns per SQLFetch of one row (fit over the column counts)", "", size, fetch_ns, "")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
