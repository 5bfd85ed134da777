"""A server that misbehaves while a client connects, or stalls the requests that close: every
fault ends in a clear error within the client's time limit, never in a connection that seems to
work, and a close waits no longer than the connection timeout."""

import socket
import time

import pytest

from odbc_world import connection_string, pyodbc_session, server_journal


@pytest.mark.parametrize("fault", [
    "status=500,count=always",
    "status=503,count=always",
    "garbage,count=always",
    "truncate,count=always",
    "drop,count=always",
    "status=500,request=connectionSync,count=always",
], ids=lambda fault: fault.split(",count")[0])
def test_a_fault_on_connect_is_an_error(start_server, registry, fault):
    server = start_server("--fault", fault)
    started = time.monotonic()
    first = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=server.port))[0]
    assert "error" in first, first
    assert first["error"] not in ("", "00000"), first
    assert time.monotonic() - started < 30


def test_credentials_follow_a_redirect_to_another_port_over_https_only(start_server, registry, certificate):
    cert, key = certificate
    login = ("--user", "alice", "--password", "pw")
    credentials = dict(AuthMech=1, UID="alice", PWD="pw")
    plain_target = start_server(*login)
    plain = start_server("--fault", f"redirect={plain_target.port},count=always")
    first = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=plain.port, **credentials))[0]
    assert first.get("error") == "28000", first

    tls = ("--tls-cert", str(cert), "--tls-key", str(key))
    secure_target = start_server(*tls, *login)
    secure = start_server(*tls, "--fault", f"redirect={secure_target.port},scheme=https,count=always")
    first = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=secure.port, SSL=1,
                                                       TrustedCerts=cert, **credentials))[0]
    assert first == {"connected": True}, first


# SQL_ATTR_CONNECTION_TIMEOUT (113) of 1 s against a server that answers after 30 s.
SLOW_CONNECT = r"""
import json, sys, time
import pyodbc
started = time.monotonic()
try:
    pyodbc.connect(sys.argv[1], autocommit=True, attrs_before={113: 1})
    print(json.dumps(["connected", time.monotonic() - started]))
except pyodbc.Error as e:
    print(json.dumps([e.args[0], time.monotonic() - started]))
"""


def test_a_slow_server_ends_in_a_timeout_on_connect(start_server, registry):
    server = start_server("--fault", "delay=30,count=always")
    state, seconds = registry.python(SLOW_CONNECT, connection_string(Host="127.0.0.1", Port=server.port))
    assert state == "HYT01"
    assert seconds < 20


# pyodbc's timeout= (SQL_ATTR_LOGIN_TIMEOUT) bounds the whole connect, every dialect tried.
LOGIN_TIMEOUT = r"""
import json, sys, time
import pyodbc
started = time.monotonic()
try:
    pyodbc.connect(sys.argv[1], autocommit=True, timeout=int(sys.argv[2]))
    print(json.dumps(["connected", "", time.monotonic() - started]))
except pyodbc.Error as e:
    print(json.dumps([e.args[0], e.args[1], time.monotonic() - started]))
"""


@pytest.mark.parametrize("fault, seconds, named", [
    ("delay=30,count=always", 2, "2 seconds"),
    ("delay=30,skip=1,count=always", 2, "2 seconds"),
    ("delay=30,count=always", 1, "1 second"),
], ids=["silent", "stalls-after-open", "one-second"])
def test_the_login_timeout_bounds_the_whole_connect(start_server, registry, fault, seconds, named):
    server = start_server("--fault", fault)
    state, text, took = registry.python(LOGIN_TIMEOUT, connection_string(Host="127.0.0.1", Port=server.port),
                                        str(seconds))
    assert state == "HYT00" and took < 8, (state, took)
    # It says that the login timeout ran out, and where the driver was connecting to.
    assert (f'The login timeout ({named}) ran out while connecting to the server at Host "127.0.0.1", '
            f"Port {server.port} (Operation timed out after") in text, text


def test_a_port_where_nothing_listens_is_unable_to_connect(registry):
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    first = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=port))[0]
    assert first["error"] == "08001", first


# SQL_ATTR_CONNECTION_TIMEOUT (113) of 2 s; the statement's close, then the connection's, stall.
STALLED_CLOSES = r"""
import json, sys, time
import pyodbc
connection = pyodbc.connect(sys.argv[1], autocommit=True, attrs_before={113: 2})
cursor = connection.cursor()
rows = cursor.execute("SELECT 1").fetchall()
started = time.monotonic()
cursor.close()
closed = time.monotonic()
connection.close()
print(json.dumps([len(rows), closed - started, time.monotonic() - closed]))
"""


def test_stalled_closes_end_at_the_connection_timeout_and_are_sent_once(start_server, registry, dialect):
    # The connect's own closeStatement passes.
    server = start_server("--dialects", dialect, "--fault", "delay=30,request=closeStatement,skip=1,count=always",
                          "--fault", "delay=30,request=closeConnection,count=always")
    rows, statement_close, disconnect = registry.python(
        STALLED_CLOSES, connection_string(Host="127.0.0.1", Port=server.port))
    assert rows == 1
    assert statement_close < 10 and disconnect < 10, (statement_close, disconnect)
    kinds = [kind for _, kind in server_journal(server)]
    assert (kinds.count("closeStatement"), kinds.count("closeConnection")) == (2, 1), kinds
