"""Processes that end with the driver's handles still open, as applications leave them: connections
whose cursors are open with their next rows being read ahead, keep-alive threads waiting or with a
request on its way, connected handles freed without a disconnect, the environment freed first,
another thread still connecting and fetching while the process exits, and node's Pool dropped to
the garbage collector or ended by process.exit while it connects anew in the background. An exit
races the threads it leaves behind, so each kind runs many times in every dialect: every process
ends with status 0 and without a sanitizer report. Beside that stress, processes that end, certainly
and not by the luck of a race, while the server holds a request of an application thread inside
the driver and of a keep-alive thread, whose threads then go on while the process ends."""

import concurrent.futures
import os
import subprocess
import threading
import time
from pathlib import Path

import pytest

from odbc_world import CLIENT_TIMEOUT, connection_string, odbc_client_command, server_control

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


# The processes below end while the server certainly holds a request of theirs: its journal shows
# that the request arrived, and the delay outlasts the process. The client's exit handler,
# registered before the driver is loaded, runs after the driver's exit handlers and those of the
# libraries loaded with it, as an application's that waits for its workers does. Meanwhile the
# server answers what it holds ("answered") and the threads go on in the driver past its teardown:
# the execution reads its last row and runs again on a new connection, each keep-alive thread sends
# its next sync. Or the process ends with its requests still held ("held").
HOLD = 60  # seconds; the process ends long before
# (what the server holds, how the process ends: exit() or a return from main, then). JSON 1.3
# connections have no keep-alive thread: there only the execution is held.
IN_FLIGHT = [(("sync",), "exit", "answered"), (("execution",), "exit", "answered"),
             (("execution",), "return", "answered"), (("sync", "execution"), "exit", "answered"),
             (("sync", "execution"), "return", "answered"), (("sync", "execution"), "exit", "held")]
SPEED_ROWS = 1000


def held_requests(dialect, what):
    """The requests the server is to hold: a keep-alive's connectionSync; an execution's first
    request (JSON 1.3 has no execute: its first fetch runs the statement)."""
    if what == "sync":
        return ("connectionSync",)
    return ("fetch",) if dialect == "json13" else ("prepareAndExecute", "execute")


def journal(server):
    return server_control(server, "journal")["journal"]


def synced(entries):
    """The connections of the connection syncs among the journal's entries."""
    return {e["body"]["connectionId"] for e in entries if e["request"] == "connectionSync"}


class InFlightClient:
    """The C client's inflight command, led step by step through its standard input."""

    def __init__(self, registry, text):
        self.process = subprocess.Popen(odbc_client_command(text, "inflight", "SELECT * FROM SPEED"),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, env=registry.environment(), cwd=registry.directory)
        self.lines = []
        self.killer = threading.Timer(CLIENT_TIMEOUT, self.process.kill)  # a hang ends as a failure
        self.killer.start()

    def read_until(self, prefix):
        """Reads lines up to one that starts with prefix; whether there was one."""
        while line := self.process.stdout.readline():
            self.lines.append(line.rstrip("\n"))
            if line.startswith(prefix):
                return True
        return False

    def tell(self, step):
        try:
            self.process.stdin.write(step + "\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            pass  # it ended already: its status and output say how

    def wait_until(self, condition):
        """Whether condition() came true (polled) while the process runs, within 20 s."""
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and self.process.poll() is None:
            if condition():
                return True
            time.sleep(0.05)
        return False

    def finish(self):
        """(exit status, output lines, standard error) once it ended."""
        try:
            output, errors = self.process.communicate()
        finally:
            self.killer.cancel()
        return self.process.returncode, self.lines + output.splitlines(), errors


def end_in_flight(server, registry, dialect, text, what, ending, then):
    """One process that ends while the server holds what: None when it ended cleanly, else why not."""
    server_control(server, "clear-faults")
    server_control(server, "clear-journal")
    client = InFlightClient(registry, text)
    if client.read_until("open"):
        server_control(server, "fault", spec=[f"delay={HOLD},request={kind}" + (",count=always" if w == "sync" else "")
                                             for w in what for kind in held_requests(dialect, w)])
        if "execution" in what:
            client.tell("execute")
        held = [held_requests(dialect, w) for w in what]
        if client.wait_until(lambda: all({e["request"] for e in journal(server) if e["fault"] == "delay"}
                                         .intersection(kinds) for kinds in held)):
            client.tell(ending)
            if client.read_until("at exit") and then == "answered":
                server_control(server, "clear-faults")
                before = journal(server)
                server_control(server, "release")
                if "execution" in what:
                    client.read_until("executed")
                waiting = synced(e for e in before if e["fault"] == "delay")
                if waiting and not client.wait_until(lambda: waiting <= synced(journal(server)[len(before):])):
                    client.lines.append("(a keep-alive thread sent no sync after its answer)")
            client.tell("end")
        else:
            client.lines.append(f"(the server held no {held} in time)")
    status, lines, errors = client.finish()
    server_control(server, "release")  # what the process left
    answered = then == "answered" and "execution" in what
    expected = [f"leaving {ending}", "at exit", *([f"executed {SPEED_ROWS} {SPEED_ROWS}"] if answered else []), "ended"]
    clean = (status == 0 and [line for line in lines if line in expected or line.startswith("executed")] == expected
             and lines[-1:] == ["ended"] and "Sanitizer" not in errors and "runtime error" not in errors)
    return None if clean else f"{what} {ending} {then}: status {status}\n" + "\n".join(lines[-10:]) + \
        f"\n{errors[-3000:]}"


@pytest.mark.parametrize("secure", [False, True], ids=["http", "https"])
def test_a_process_that_ends_while_the_server_holds_its_requests_ends_cleanly(start_server, registry, certificate,
                                                                              dialect, secure):
    tls = ["--tls-cert", str(certificate[0]), "--tls-key", str(certificate[1])] if secure else []
    server = start_server("--dialects", dialect, "--speed-rows", str(SPEED_ROWS), *tls)
    text = connection_string(Host="127.0.0.1", Port=server.port, ConnectionSyncInterval=1,
                             **({"SSL": 1, "TrustedCerts": certificate[0]} if secure else {}))
    cases = [case for case in IN_FLIGHT if dialect != "json13" or "sync" not in case[0]]
    failures = [f for f in (end_in_flight(server, registry, dialect, text, *case) for case in cases) if f is not None]
    assert failures == [], f"{len(failures)} of {len(cases)} did not end cleanly:\n" + "\n".join(failures)
