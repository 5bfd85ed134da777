"""Processes that end with the driver's handles still open, as applications leave them: connections
whose cursors are open with their next rows being read ahead, keep-alive threads waiting or with a
request on its way, connected handles freed without a disconnect, the environment freed first,
another thread still connecting and fetching while the process exits, and node's Pool dropped to
the garbage collector or ended by process.exit while it connects anew in the background. An exit
races the threads it leaves behind, so each kind runs many times in every dialect: every process
ends with status 0 and without a sanitizer report."""

import concurrent.futures
import os
import subprocess
from pathlib import Path

import pytest

from odbc_world import CLIENT_TIMEOUT, connection_string, odbc_client_command

HERE = Path(__file__).resolve().parent
RUNS = 200
ROWS = 150  # past the first frame of BLOCK rows: the rows after the second are being read ahead
BLOCK = 100
# Every 29th process (each kind in turn) outlives the keep-alive interval: it may exit while the
# server holds a keep-alive request (0.3 s each; a close sends one last request too).
LATE_EVERY = 29
NODE_MODULES = Path(os.environ.get("ORVANE_NODE_CLIENT_DIR") or Path.home() / ".cache/orvane-clients/node") / \
    "node_modules"

# (client, how): the C client's "leave" command, or node's Pool (node_pool_exit.js), whose processes
# cost several times a C client's and so come less often.
CASES = [("c", "exit"), ("c", "connections"), ("c", "environment"), ("c", "busy"), ("node", "exit"),
         ("c", "exit"), ("c", "connections"), ("c", "environment"), ("c", "busy"), ("node", "drop")]


def command(case, text, delay):
    client, how = case
    if client == "node":
        return ["/usr/bin/node", "--expose-gc", str(HERE / "node_pool_exit.js"), text, how, str(delay)]
    return odbc_client_command(text, "leave", 2, "SELECT * FROM SPEED", ROWS, how, delay)


def run(registry, case, text, delay):
    env = registry.environment()
    env["NODE_PATH"] = str(NODE_MODULES)
    done = subprocess.run(command(case, text, delay), capture_output=True, text=True, env=env,
                          cwd=registry.directory, timeout=CLIENT_TIMEOUT)
    clean = (done.returncode == 0 and f"leaving {case[1]}" in done.stdout.splitlines() and
             "Sanitizer" not in done.stderr and "runtime error" not in done.stderr)
    return None if clean else f"{case} after {delay} ms: status {done.returncode}\n{done.stdout[-500:]}" \
                              f"{done.stderr[-3000:]}"


def test_a_process_that_ends_with_handles_open_ends_cleanly(start_server, registry, dialect):
    if not (NODE_MODULES / "odbc").is_dir():
        pytest.fail(f"node's odbc package is not in {NODE_MODULES}: run scripts/install-deps")
    server = start_server("--dialects", dialect, "--speed-rows", "1000",
                          "--fault", "delay=0.3,request=connectionSync,count=always")
    text = connection_string(Host="127.0.0.1", Port=server.port, RowsFetchPerBlock=BLOCK, ConnectionSyncInterval=1)
    runs = [(CASES[i % len(CASES)], 1100 if i % LATE_EVERY == LATE_EVERY - 1 else (i * 7) % 40)
            for i in range(RUNS)]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        failures = [f for f in pool.map(lambda r: run(registry, r[0], text, r[1]), runs) if f is not None]
    assert failures == [], f"{len(failures)} of {RUNS} did not end cleanly; the first:\n{failures[0]}"
