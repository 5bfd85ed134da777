"""What a connection holds lasts as long as the connection, on the server and in the application:
a server that has evicted a connection (its connection cache was full) makes the application's
next request on it fail with the lost connection's diagnostic, and a process that connects,
reads part of a result (the driver reading the rest ahead) and disconnects many times, with the
driver's log on or off, over HTTP and HTTPS, holds after its last disconnect what it held after
its first, and no socket it did not hold before it connected."""

import json
import subprocess

import pytest

from odbc_world import CLIENT_TIMEOUT, connection_string

LOST = "The server no longer knows this connection (it was closed or timed out); connect again."
EVICTED = "Connection not found: invalid id, closed, or expired: "

# Connects with argv[1] and queries; connects a second time, which fills the server's cache of one
# connection, and queries again on the first connection.
TWO_CONNECTIONS = r"""
import json, sys
import pyodbc

def query(connection):
    try:
        return [list(row) for row in connection.cursor().execute("SELECT 1").fetchall()]
    except pyodbc.Error as e:
        return {"error": e.args[0], "text": str(e)}

first = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
results = [query(first)]
second = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
results += [query(first), query(second)]
print(json.dumps(results))
"""


def test_a_request_on_a_connection_the_server_evicted_is_a_lost_connection(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--max-connections", "1")
    status, output = registry.run(["/usr/bin/python3", "-c", TWO_CONNECTIONS,
                                   connection_string(Host="127.0.0.1", Port=server.port)])
    assert status == 0, output
    before, after, other = json.loads(output.strip().splitlines()[-1])
    assert before == [[1]] and other == [[1]], output
    if dialect == "json13":
        # JSON 1.3 has no openConnection: the server makes a connection anew when one is named.
        assert after == [[1]], after
        return
    assert isinstance(after, dict), f"the evicted connection still answered: {after}"
    assert after["error"] == "08S01" and LOST in after["text"] and EVICTED in after["text"], after


# Connects with argv[1], reads the first argv[4] rows of the query argv[3] (the driver reading the
# next ones ahead) and disconnects, argv[2] times; prints what the process's descriptors name
# before the first connect and after the first and the last disconnect.
CYCLES = r"""
import json, os, sys
import pyodbc

def descriptors():
    named = []
    for fd in sorted(os.listdir("/proc/self/fd"), key=int):
        try:
            named.append(os.readlink(f"/proc/self/fd/{fd}"))
        except OSError:
            pass  # the listing's own descriptor, closed by now
    return sorted(named)

before = descriptors()
after = []
for _ in range(int(sys.argv[2])):
    connection = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
    rows = connection.cursor().execute(sys.argv[3]).fetchmany(int(sys.argv[4]))
    connection.close()
    after.append(descriptors())
print(json.dumps({"rows": len(rows), "before": before, "first": after[0], "last": after[-1]}))
"""
CYCLE_COUNT = 25
ROWS = 250
READ = 150  # past the first frame of 100 rows: a fetch came, and the next is read ahead at the close


def sockets(names):
    return [name for name in names if name.startswith("socket:")]


def logging_registry(folder):
    """A registry folder of the test's own whose user.ini turns the driver's log on at its most."""
    folder.mkdir()
    (folder / "user.ini").write_text("[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\n"
                                     f"LogLevel=6\nLogPath={folder}\n")
    return folder


@pytest.mark.parametrize("secure, logged", [(False, True), (True, True), (False, False)],
                         ids=["http-logged", "https-logged", "http"])
def test_connect_read_disconnect_cycles_hold_what_the_first_left_and_no_socket(start_server, registry, certificate,
                                                                               tmp_path, dialect, secure, logged):
    tls = ["--tls-cert", str(certificate[0]), "--tls-key", str(certificate[1])] if secure else []
    server = start_server("--dialects", dialect, "--speed-rows", str(ROWS), *tls)
    text = connection_string(Host="127.0.0.1", Port=server.port, RowsFetchPerBlock=100,
                             **({"SSL": 1, "TrustedCerts": certificate[0]} if secure else {}))
    env = registry.environment()
    logs = logging_registry(tmp_path / "logging") if logged else None
    env["ORVANE_REGISTRY_DIR"] = str(logs or tmp_path / "no-logging")
    done = subprocess.run(["/usr/bin/python3", "-c", CYCLES, text, str(CYCLE_COUNT), "SELECT * FROM SPEED",
                           str(READ)], capture_output=True, text=True, env=env, cwd=registry.directory, timeout=CLIENT_TIMEOUT)
    assert done.returncode == 0, done.stdout + done.stderr
    seen = json.loads(done.stdout.strip().splitlines()[-1])
    assert seen["rows"] == READ
    added = list(seen["last"])
    for name in seen["first"]:
        if name in added:
            added.remove(name)
    assert seen["last"] == seen["first"], f"held after the last disconnect, not after the first: {added}"
    assert sockets(seen["first"]) == sockets(seen["before"]), "a socket outlived its connection"
    if logged:
        connection_logs = [p for p in logs.iterdir() if "_connection_" in p.name]
        assert len(connection_logs) == CYCLE_COUNT, sorted(p.name for p in logs.iterdir())
