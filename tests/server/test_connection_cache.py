"""The connections the server holds are bounded as a real server's connection cache is: idle ones
expire, the least recently used one is evicted beyond the maximum, and either way it is closed
with its sqlite connection and its statements. A request on such a connection is answered as a
real server answers it: HTTP 500, errorCode 1, severity ERROR and a NoSuchConnectionException."""

import json
import resource
import subprocess
import sys
import time

import pytest

from conftest import SERVER, connected
from wire_client import HttpError, error_answer, post

# JSON 1.3 has no openConnection: its connections come into being when first named.
OPENING_DIALECTS = ["protobuf", "json15"]
SEED = "CREATE TABLE t (a INTEGER); UPSERT INTO t VALUES (1)"


def assert_unknown(dialect, modules, client, request=None):
    """A request on the client's connection (a prepare unless given) is answered as for a connection
    the server never had."""
    with pytest.raises(HttpError) as gone:
        (request or (lambda: client.prepare("SELECT a FROM t")))()
    assert gone.value.status == 500
    answer = error_answer(dialect, modules, gone.value)
    text = f"Connection not found: invalid id, closed, or expired: {client.connection_id}"
    assert (answer["errorCode"], answer["errorMessage"], answer["sqlState"], answer["severity"]) == (
        1, text, "00000", "ERROR")
    assert answer["exceptions"][0].startswith("org.apache.calcite.avatica.NoSuchConnectionException: " + text)


def run(client, sql="SELECT a FROM t"):
    """The rows of a query, or the update count of a change."""
    statement, _ = client.prepare(sql)
    result = client.execute(statement)
    return result["updateCount"] if result["firstFrame"] is None else result["firstFrame"]["rows"]


def status(port):
    answered, body, _ = post(port, "/_control", json.dumps({"action": "status"}).encode())
    assert answered == 200, body
    return json.loads(body)


@pytest.mark.parametrize("dialect", OPENING_DIALECTS)
def test_beyond_the_maximum_the_least_recently_used_connection_is_evicted_and_closed(dialect, start_server,
                                                                                   modules):
    server = start_server("--max-connections", "3", "--sql", SEED)
    first, second, third = (connected(dialect, server.port, modules) for _ in range(3))
    # The second one holds a statement and an open transaction with a write of its own.
    second.sync(autoCommit=False)
    assert run(second, "UPSERT INTO t VALUES (2)") == 1
    held, _ = second.prepare("SELECT a FROM t")
    for c in (third, first):
        c.connection_sync()  # both used more recently than the second
    fourth = connected(dialect, server.port, modules)
    for request in (second.connection_sync, lambda: second.sync_results(held), None):
        assert_unknown(dialect, modules, second, request)
    # Its statement went with it, and its sqlite connection closed: the write was rolled back and
    # its lock released, so another connection writes at once.
    assert first.fetch_answer(held, 10)["missingStatement"] is True
    assert run(first, "UPSERT INTO t VALUES (3)") == 1
    assert sorted(r[0] for r in run(fourth)) == [1, 3]
    assert [run(c) for c in (first, third)] == [[[1], [3]]] * 2
    assert status(server.port)["connection_cache"]["evicted"] == 1


@pytest.mark.parametrize("dialect", OPENING_DIALECTS)
def test_a_connection_that_no_request_names_for_the_expiry_time_expires(dialect, start_server, modules):
    expiry = 2.0
    server = start_server("--connection-expiry", str(expiry), "--sql", SEED)
    idle, synced, fetching = (connected(dialect, server.port, modules) for _ in range(3))
    statement, _ = fetching.prepare("SELECT a FROM t")
    assert fetching.execute(statement, rows=1)["firstFrame"]["done"] is False  # its cursor stays open
    started = time.monotonic()
    while time.monotonic() - started < expiry * 1.25:
        synced.connection_sync()  # a request that names the connection keeps it
        if time.monotonic() - started < expiry * 0.6:
            assert fetching.fetch(statement, 0)["rows"] == []  # one that names only a statement does not
        time.sleep(expiry / 8)
    assert run(synced) == [[1]]
    assert_unknown(dialect, modules, idle)
    assert_unknown(dialect, modules, fetching)
    assert fetching.fetch_answer(statement, 10)["missingStatement"] is True


def test_by_default_the_connections_held_fit_the_file_limit(proto_dir, modules, tmp_path):
    # A low file limit, as clients that end without closing their connections meet sooner or
    # later: each connection keeps two files open per database file, with one schema four.
    limit = 160
    log = open(tmp_path / "server.log", "w+")
    process = subprocess.Popen(
        [sys.executable, str(SERVER), "--proto-dir", proto_dir, "--sql", SEED + "; CREATE SCHEMA S",
         "--sql", "CREATE TABLE S.u (b INTEGER); UPSERT INTO S.u VALUES (2)"],
        stdout=subprocess.PIPE, stderr=log, text=True,
        preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
    try:
        port = int(process.stdout.readline())
        clients = []
        for i in range(limit):
            c = connected("json15", port, modules)
            assert run(c, "SELECT a, b FROM t JOIN S.u ON 1 = 1") == [[1, 2]], i
            c.http.close()  # gone, as a client that ended without closing its connection
            clients.append(c)
        ids = [c.connection_id for c in clients]
        cache = status(port)
        held = [i for i in ids if i in cache["connections"]]
        assert 0 < len(held) < len(ids) and held == ids[-len(held):]
        assert cache["connection_cache"]["evicted"] == len(ids) - len(held)
    finally:
        process.terminate()
        process.wait(timeout=10)
        log.close()


@pytest.mark.parametrize("option, value", [("--connection-expiry", "0"), ("--connection-expiry", "-1"),
                                           ("--connection-expiry", "nan"), ("--max-connections", "0")])
def test_bounds_that_hold_nothing_are_refused(option, value):
    result = subprocess.run([sys.executable, str(SERVER), option, value], capture_output=True, text=True,
                            timeout=30)
    assert result.returncode == 2 and option in result.stderr
