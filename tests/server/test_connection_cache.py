"""The connections the server holds are bounded as a real server's connection cache is: idle ones
expire, the least recently used one is evicted beyond the maximum, and either way it is closed
with its sqlite connection and its statements. A request on such a connection is answered as a
real server answers it: HTTP 500, errorCode 1, severity ERROR and a NoSuchConnectionException."""

import contextlib
import json
import resource
import sqlite3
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


@contextlib.contextmanager
def server_within(proto_dir, tmp_path, limit, *options):
    """The port of a server started with a file limit of its own (None: the one it inherits)."""
    limited = (lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))) if limit else None
    with open(tmp_path / "server.log", "w+") as log:
        process = subprocess.Popen([sys.executable, str(SERVER), "--proto-dir", proto_dir, *options],
                                   stdout=subprocess.PIPE, stderr=log, text=True, preexec_fn=limited)
        try:
            yield int(process.stdout.readline())
        finally:
            process.terminate()
            process.wait(timeout=10)


def rows_or_unknown(dialect, modules, client, sql):
    """The rows of a query, or "unknown" when the server answers as for a connection it never had."""
    try:
        return run(client, sql)
    except HttpError:
        assert_unknown(dialect, modules, client, lambda: run(client, sql))
        return "unknown"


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
    with server_within(proto_dir, tmp_path, limit, "--sql", SEED + "; CREATE SCHEMA S",
                       "--sql", "CREATE TABLE S.u (b INTEGER); UPSERT INTO S.u VALUES (2)") as port:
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


def test_a_schema_added_evicts_the_connections_its_files_leave_no_room_for(proto_dir, modules, tmp_path):
    # At a file limit of 160 the server holds 48 connections of the main database alone, and 24
    # once each attaches a schema too: the one added evicts the least recently used down to 24,
    # all but the connection that added it, and every one held then answers with the schema's rows.
    with server_within(proto_dir, tmp_path, 160, "--sql", SEED) as port:
        clients = []
        for _ in range(48):
            c = connected("json15", port, modules)
            assert run(c) == [[1]]
            c.http.close()  # gone, as a client that ended without closing its connection
            clients.append(c)
            if len(clients) == 1:
                create, _ = c.prepare("CREATE SCHEMA S")
        assert len(status(port)["connections"]) == status(port)["connection_cache"]["maximum"] == 48
        # Run on the least recently used connection: an execute names only its statement.
        adding = clients[0]
        assert adding.execute(create)["updateCount"] == 0
        assert run(adding, "CREATE TABLE S.u (b INTEGER)") == 0
        assert run(adding, "UPSERT INTO S.u VALUES (2)") == 1
        answers = []
        for c in clients:
            answers.append(rows_or_unknown("json15", modules, c, "SELECT a, b FROM t JOIN S.u ON 1 = 1"))
            c.http.close()
        assert answers == [[[1, 2]]] + ["unknown"] * 24 + [[[1, 2]]] * 23
        cache = status(port)["connection_cache"]
        assert (cache["maximum"], cache["evicted"]) == (24, 24)


@pytest.mark.parametrize("limit", [None, 80], ids=["attached-databases", "file-limit-80"])
def test_a_schema_no_connection_could_attach_is_refused_and_the_server_goes_on(proto_dir, modules, tmp_path,
                                                                              limit):
    # sqlite attaches at most so many databases to a connection; at a file limit of 80 no connection
    # fits with more than seven schemas (two files each, and the main database's, in 16 files).
    attachable = sqlite3.connect(":memory:").getlimit(sqlite3.SQLITE_LIMIT_ATTACHED)
    accepted, refusal = (attachable, f"a connection holds at most {attachable} schemas") if limit is None \
        else (7, "the file limit (80) holds no connection with 9 database files")
    with server_within(proto_dir, tmp_path, limit, "--sql", SEED) as port:
        c = connected("json15", port, modules)
        for i in range(accepted):
            assert run(c, f"CREATE SCHEMA S{i}") == 0
        with pytest.raises(HttpError) as refused:
            run(c, "CREATE SCHEMA T")
        answer = error_answer("json15", modules, refused.value)
        assert f"Schema T cannot be created: {refusal}" in answer["errorMessage"], answer
        assert answer["errorCode"] == -1  # a backend's error: the connection stays
        assert run(c, f"CREATE TABLE S{accepted - 1}.u (b INTEGER)") == 0
        assert run(c, f"SELECT a FROM t JOIN S{accepted - 1}.u ON 1 = 1") == []
        with pytest.raises(HttpError):
            run(c, "CREATE TABLE T.u (b INTEGER)")
        assert run(connected("json15", port, modules)) == [[1]]


@pytest.mark.parametrize("option, value", [("--connection-expiry", "0"), ("--connection-expiry", "-1"),
                                           ("--connection-expiry", "nan"), ("--max-connections", "0")])
def test_bounds_that_hold_nothing_are_refused(option, value):
    result = subprocess.run([sys.executable, str(SERVER), option, value], capture_output=True, text=True,
                            timeout=30)
    assert result.returncode == 2 and option in result.stderr
