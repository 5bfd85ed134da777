"""A link that breaks after the server has acted, an answer replayed, and a reset while
connecting, made by a proxy of the tests' own between the driver and the local query server, in
each dialect: nothing is lost or done twice without the application hearing of it, and each
failure carries the SQLSTATE that names it. A connect also starts with the dialect its server
last answered in."""

import pytest

from fault_proxy import ALWAYS, Fault, FaultProxy
from odbc_world import DIALECTS, connection_string, pyodbc_session

ROWS = 250
BLOCK = 50


@pytest.fixture
def proxy_for():
    """proxy_for(server, *faults) starts a fault proxy in front of the server; each is stopped
    after the test."""
    proxies = []

    def start(server, *faults):
        proxy = FaultProxy(server.port, *faults)
        proxies.append(proxy)
        return proxy

    yield start
    for proxy in proxies:
        proxy.stop()


def through(proxy, **settings):
    return connection_string(Host="127.0.0.1", Port=proxy.port, **settings)


def outcome(result):
    """The SQLSTATE of a step's error, or what the step gave instead (a row count, rows)."""
    if isinstance(result, dict):
        return result.get("error")
    return f"{len(result)} rows" if isinstance(result, list) else f"row count {result}"


def test_a_whole_session_goes_over_one_kept_connection_per_dialect_tried(start_server, registry, proxy_for,
                                                                          dialect):
    server = start_server("--dialects", dialect, "--speed-rows", str(ROWS))
    proxy = proxy_for(server)
    results = pyodbc_session(registry, through(proxy, RowsFetchPerBlock=BLOCK), ("query", "SELECT * FROM SPEED"),
                             ("tables",), ("query", "SELECT 1"))
    assert outcome(results[1]) == f"{ROWS} rows" and results[3] == [[1]], results[2:]
    assert proxy.connections == DIALECTS.index(dialect) + 1, proxy.journal


def test_a_fetch_answered_but_lost_is_a_link_failure_not_a_skipped_block(start_server, registry, proxy_for,
                                                                           dialect):
    server = start_server("--dialects", dialect, "--speed-rows", str(ROWS))
    # The second fetch goes over a kept-alive connection, which dies once the server has moved
    # its cursor past the block: sent again, the next block would come instead.
    proxy = proxy_for(server, Fault("drop-after-forward", ("fetch",), skip=1))
    results = pyodbc_session(registry, through(proxy, RowsFetchPerBlock=BLOCK), ("query", "SELECT * FROM SPEED"))
    assert outcome(results[1]) == "08S01"
    assert len(proxy.requests("fetch")) == 2, proxy.journal


def test_an_insert_run_but_unanswered_is_a_link_failure_and_runs_once(start_server, registry, proxy_for, dialect):
    server = start_server("--dialects", dialect, "--sql", "CREATE TABLE T (V INTEGER)")
    executing = ("prepareAndExecute", "execute", "fetch")
    proxy = proxy_for(server, Fault("drop-after-forward", executing))
    results = pyodbc_session(registry, through(proxy), ("execute", "INSERT INTO T VALUES (7)"),
                             ("query", "SELECT COUNT(*) FROM T"))
    assert outcome(results[1]) == "08S01"
    assert results[2] == [[1]], results


def test_a_replayed_block_of_rows_is_refused(start_server, registry, proxy_for, dialect):
    server = start_server("--dialects", dialect, "--speed-rows", str(ROWS))
    # The third fetch gets the second one's answer, whose rows the application already has.
    proxy = proxy_for(server, Fault("replay", ("fetch",), skip=2))
    results = pyodbc_session(registry, through(proxy, RowsFetchPerBlock=BLOCK), ("query", "SELECT * FROM SPEED"))
    assert outcome(results[1]) == "HY000"
    assert "not the answer the driver expects" in results[1]["text"], results[1]


# The first request of a connect: JSON 1.3 has no openConnection, its connect begins with a sync.
OPENING = ("openConnection", "connectionSync")


def test_a_reset_during_open_connection_ends_the_connect_unable_to_connect(start_server, registry, proxy_for,
                                                                         dialect):
    server = start_server("--dialects", dialect)
    # Every time: pyodbc connects a second time through the ANSI call when the wide one fails.
    proxy = proxy_for(server, Fault("reset", OPENING, dialect=dialect, count=ALWAYS))
    first = pyodbc_session(registry, through(proxy))[0]
    assert first.get("error") == "08001", first
    # No later dialect was tried after a reset.
    later = DIALECTS[DIALECTS.index(dialect) + 1:]
    assert [d for d, _ in proxy.journal if d in later] == [], proxy.journal
    assert (dialect, "openConnection" if dialect != "json13" else "connectionSync") in proxy.journal


# Two connects in one process.
TWO_CONNECTS = r"""
import json, sys
import pyodbc
for _ in range(2):
    pyodbc.connect(sys.argv[1], autocommit=True, timeout=30).close()
print(json.dumps(True))
"""


@pytest.mark.parametrize("dialect", ["json15", "json13"])
def test_a_second_connect_starts_with_the_dialect_the_server_answered_in(start_server, registry, proxy_for,
                                                                        dialect):
    server = start_server("--dialects", dialect)
    proxy = proxy_for(server)
    registry.python(TWO_CONNECTS, through(proxy))
    dialects = [d for d, _ in proxy.journal]
    refused = DIALECTS[:DIALECTS.index(dialect)]
    # The dialects the server refuses are tried by the first connect only.
    assert [dialects.count(d) for d in refused] == [1] * len(refused), proxy.journal
