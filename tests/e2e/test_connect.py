"""Connecting through unixODBC as applications do: isql and iusql by data source name, pyodbc by
connection string, in each dialect, over HTTP and HTTPS, with and without Basic authentication."""

import contextlib
import socket

import pytest

from odbc_world import connection_string, pyodbc_session, self_signed, server_journal

USER, PASSWORD = "alice", "e2e-s3cret"


@pytest.mark.parametrize("wide", [False, True], ids=["isql", "iusql"])
def test_isql_connects_by_data_source_and_prints_a_server_error(start_server, registry, dialect, wide):
    server = start_server("--dialects", dialect)
    registry.add_source("vz", Host="127.0.0.1", Port=server.port)
    status, output = registry.isql("vz", "SELECT * FROM no_such_table", wide=wide)
    assert "Connected!" in output, output
    # The statement fails at prepare; the server's own text reaches the user.
    assert "no such table: NO_SUCH_TABLE" in output, output
    assert status == 0, output


def test_pyodbc_connects_by_connection_string(start_server, registry, dialect):
    server = start_server("--dialects", dialect)
    results = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=server.port),
                             ("getinfo", "SQL_DBMS_NAME"), ("getinfo", "SQL_DRIVER_ODBC_VER"))
    assert results == [{"connected": True}, "Vazedez", "03.80"]


def secure_server(start_server, certificate, dialect):
    cert, key = certificate
    return start_server("--dialects", dialect, "--tls-cert", str(cert), "--tls-key", str(key),
                        "--user", USER, "--password", PASSWORD)


def secure_settings(server, certificate, **credentials):
    return dict(Host="127.0.0.1", Port=server.port, SSL=1, TrustedCerts=certificate[0], AuthMech=1,
                **credentials)


@pytest.mark.parametrize("credentials, outcome", [
    ({"UID": USER, "PWD": PASSWORD}, "connected"),
    ({"UID": USER, "PWD": "wrong"}, "28000"),   # refused by the server
    ({"UID": USER}, "28000"),                  # asked for before any request
], ids=["right", "wrong-password", "no-password"])
def test_https_with_basic_authentication(start_server, registry, certificate, dialect, credentials, outcome):
    server = secure_server(start_server, certificate, dialect)
    first = pyodbc_session(registry, connection_string(**secure_settings(server, certificate, **credentials)))[0]
    assert first == {"connected": True} if outcome == "connected" else first["error"] == outcome, first
    if outcome == "connected":
        return
    assert PASSWORD not in first["text"]


def test_https_data_source_through_isql(start_server, registry, certificate, dialect):
    server = secure_server(start_server, certificate, dialect)
    registry.add_source("secure", **secure_settings(server, certificate, UID=USER))
    status, output = registry.isql("secure", credentials=(USER, PASSWORD))
    assert status == 0 and "Connected!" in output, output


@pytest.mark.parametrize("settings", [
    {"SSL": 1},                       # a certificate nobody vouches for
    {},                               # plain HTTP to an HTTPS server
], ids=["untrusted-certificate", "http-to-https"])
def test_a_server_the_driver_cannot_trust_or_speak_to_is_an_error(start_server, registry, certificate, settings):
    cert, key = certificate
    server = start_server("--tls-cert", str(cert), "--tls-key", str(key))
    first = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=server.port, **settings))[0]
    assert "error" in first, first
    assert first["error"] not in ("", "00000"), first


@pytest.mark.parametrize("dialect, exchanges", [
    ("protobuf", ["openConnection", "connectionSync", "getTableTypes", "closeStatement", "closeConnection"]),
    ("json15", ["openConnection", "connectionSync", "getTableTypes", "closeStatement", "closeConnection"]),
    ("json13", ["connectionSync", "getTableTypes", "closeStatement", "closeConnection"]),
])
def test_a_connect_and_disconnect_take_only_their_exchanges_in_the_dialect_reached(start_server, registry, dialect, exchanges):
    server = start_server("--dialects", dialect)
    pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=server.port))
    assert server_journal(server) == [(dialect, kind) for kind in exchanges]


# A hundred connect and disconnect cycles in one process, then eight threads each connecting and
# disconnecting with a connection of its own at once; prints the failures.
CYCLES = r"""
import json, sys, threading
import pyodbc
failures = []
for _ in range(100):
    try:
        pyodbc.connect(sys.argv[1], autocommit=True, timeout=30).close()
    except pyodbc.Error as e:
        failures.append(str(e))
def worker():
    for _ in range(10):
        try:
            c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
            c.getinfo(pyodbc.SQL_DBMS_NAME)
            c.close()
        except pyodbc.Error as e:
            failures.append(str(e))
threads = [threading.Thread(target=worker) for _ in range(8)]
for t in threads: t.start()
for t in threads: t.join()
print(json.dumps(failures))
"""


def test_connections_in_cycles_and_from_eight_threads(start_server, registry):
    server = start_server()
    assert registry.python(CYCLES, connection_string(Host="127.0.0.1", Port=server.port)) == []


# pyodbc's default connect turns autocommit off; the driver declares no transactions.
MANUAL_COMMIT = r"""
import json, sys
import pyodbc
try:
    pyodbc.connect(sys.argv[1], timeout=30)
    print(json.dumps("connected"))
except pyodbc.Error as e:
    print(json.dumps([e.args[0], str(e)]))
"""


def test_autocommit_off_is_refused_as_the_driver_has_no_transactions(start_server, registry):
    server = start_server()
    state, text = registry.python(MANUAL_COMMIT, connection_string(Host="127.0.0.1", Port=server.port))
    assert state == "HYC00" and "does not support transactions" in text, text


# Connects that fail, each with its state and the words that name the cause and what to change.
# The servers: "plain" HTTP, "tls" with the tests' certificate of 127.0.0.1, "basic" asking for a
# user and password, three that are no query server: every path outside its own answered 404,
# every request 501, and a page of bytes no dialect reads; and "none": a port nothing listens on.
FAILED_CONNECTS = {
    "ssl-to-plain-http": ("plain", dict(SSL=1, TrustedCerts="{cert}"), "08001",
                          ["wrong version number", "the server does not speak TLS: is SSL=1 right?"]),
    # The TLS server takes the HTTP request for a broken handshake and closes the connection.
    "plain-http-to-tls": ("tls", dict(SSL=0), "08001",
                          ["The server closed the connection without answering the first request",
                           ("Connection reset by peer", "Empty reply from server"),
                           "the server may expect TLS: is SSL=1 needed?"]),
    "nothing-listening": ("none", {}, "08001",
                          ['No query server answered at Host "127.0.0.1", Port {port}',
                           "(Failed to connect to 127.0.0.1 port {port} after",
                           "check that the server runs there and that Port is the port it listens on"]),
    "unknown-ca": ("tls", dict(SSL=1, TrustedCerts="{other}"), "08001",
                   ["no certificate the driver trusts signed the server's certificate"]),
    "name-mismatch": ("tls", dict(Host="localhost", SSL=1, TrustedCerts="{cert}"), "08001",
                      ['made out to another name than Host "localhost"']),
    "missing-bundle": ("tls", dict(SSL=1, TrustedCerts="{missing}"), "08001",
                       ["the certificate bundle named by TrustedCerts ({missing}) does not exist"]),
    "not-found": ("path", dict(HTTPPath="avatica"), "08001",
                  ['Host "127.0.0.1", Port {port}, HTTPPath "avatica" did not answer as a query server',
                   "HTTP status 404"]),
    "not-implemented": ("status", {}, "08001", ['HTTPPath "" did not answer as a query server', "HTTP status 501"]),
    "a-page": ("page", {}, "08001", ["did not answer as a query server", "HTTP status 200"]),
    "credentials-without-authmech": ("basic", dict(UID=USER, PWD=PASSWORD), "28000",
                                     ["The server asks for credentials (HTTP 401)", "AuthMech=1 sends UID and PWD"]),
}


@pytest.mark.parametrize("case", FAILED_CONNECTS)
def test_a_connect_that_fails_names_its_cause_and_what_to_change(start_server, registry, certificate, tmp_path,
                                                                 case):
    kind, settings, state, words = FAILED_CONNECTS[case]
    cert, key = certificate
    options = {"plain": [], "tls": ["--tls-cert", str(cert), "--tls-key", str(key)],
               "basic": ["--user", USER, "--password", PASSWORD], "path": ["--path-prefix", "vqs"],
               "status": ["--fault", "status=501,count=always"], "page": ["--fault", "garbage,count=always"],
               "none": None}[kind]
    with contextlib.ExitStack() as stack:
        if options is None:
            # Bound but not listening: the port stays free of others, and a connect is refused.
            unheard = stack.enter_context(socket.socket())
            unheard.bind(("127.0.0.1", 0))
            port = unheard.getsockname()[1]
        else:
            port = start_server(*options).port
        other, _ = self_signed(tmp_path, "127.0.0.1")  # a certificate of the same name from another maker
        names = dict(cert=cert, other=other, missing=tmp_path / "no-such-bundle.pem", port=port)
        settings = {key: value.format(**names) if isinstance(value, str) else value
                    for key, value in settings.items()}
        [failure] = pyodbc_session(registry, connection_string(**{"Host": "127.0.0.1", "Port": port, **settings}))
    assert failure["error"] == state, failure
    for text in words:
        # A tuple holds the words of which one is there (libcurl's reason varies with the timing).
        assert any(one.format(**names) in failure["text"] for one in ((text,) if isinstance(text, str) else text)), \
            failure["text"]
    assert PASSWORD not in failure["text"]


def test_a_missing_password_is_the_same_failure_whichever_connect_function_is_called(start_server, registry):
    server = start_server("--user", USER, "--password", PASSWORD)
    # SQLDriverConnect (pyodbc)
    [failure] = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=server.port, AuthMech=1, UID=USER))
    assert failure["error"] == "28000" and "missing the credentials {[PWD]}" in failure["text"], failure
    # SQLConnect (isql, a data source and a user)
    registry.add_source("vz", Host="127.0.0.1", Port=server.port, AuthMech=1)
    status, output = registry.isql("vz", credentials=(USER,))
    assert status != 0, output
    states = [line.split("]")[0] for line in output.splitlines() if line.startswith("[") and "ISQL" not in line]
    assert states and states[0] == "[28000", output
    assert "missing the credentials {[PWD]}" in output, output


# Connects with argv[1], then makes the server refuse every connection (its control path argv[2],
# the fault argv[3]) and connects again: that connect starts with the dialect the first one
# connected in. Prints both outcomes.
CONNECTED_THEN_REFUSED = r"""
import json, sys, urllib.request
import pyodbc

def connect():
    try:
        pyodbc.connect(sys.argv[1], autocommit=True, timeout=30).close()
        return "connected"
    except pyodbc.Error as e:
        return [e.args[0], str(e)]

first = connect()
fault = json.dumps({"action": "fault", "spec": sys.argv[3]}).encode()
direct = urllib.request.build_opener(urllib.request.ProxyHandler({}))
direct.open(urllib.request.Request(sys.argv[2], data=fault, method="POST"), timeout=10).read()
print(json.dumps([first, connect()]))
"""


def test_a_server_that_cannot_open_the_connection_refuses_it_with_its_reason(start_server, registry, dialect):
    server = start_server("--dialects", dialect)
    text = connection_string(Host="127.0.0.1", Port=server.port)
    first, remembered = registry.python(CONNECTED_THEN_REFUSED, text, f"http://127.0.0.1:{server.port}/_control",
                                        "refuse=Database does not exist: SALES,count=always")
    [fresh] = pyodbc_session(registry, text)  # a new process tries the dialects in their order
    assert first == "connected", first
    for state, message in (remembered, (fresh["error"], fresh["text"])):
        assert state == "08004", message
        assert f'Host "127.0.0.1", Port {server.port} refused the connection' in message, message
        assert "Database does not exist: SALES" in message, message
    # After the first connect's close, the server received only opening requests in its dialect:
    # a refused connect sends no other request, in no other dialect.
    journal = server_journal(server)
    refused = journal[journal.index((dialect, "closeConnection")) + 1:]
    opening = "connectionSync" if dialect == "json13" else "openConnection"
    assert refused and set(refused) == {(dialect, opening)}, journal
