"""Kerberos end to end: AuthMech=3 (libcurl's HTTP Negotiate with the current ticket) against the
local query server with --kerberos, in a realm of this module's own: one KDC on 127.0.0.1 for all
of its tests. The clients and the server reach only that realm, through the variables the realm
names (KRB5_CONFIG, KRB5CCNAME...)."""

import socket
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "kerberos"))

from odbc_world import (connection_string, diagnostics, odbc_client, pyodbc_session, self_signed,  # noqa: E402
                        server_control)
from realm import KRB5_CONF, REALM, SHORT_LIFE, Realm  # noqa: E402

ROWS = "CREATE TABLE t (id INTEGER, name VARCHAR(20)); UPSERT INTO t VALUES (1, 'one'); UPSERT INTO t VALUES (2, 'two')"
LOGIN_TIMEOUT = 30  # the pyodbc client's login timeout
# The PATH of a user who is not root on Debian: the KDC's programs are in /usr/sbin, not on it.
USER_PATH = "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games"


@pytest.fixture(scope="module")
def realm(tmp_path_factory):
    with pytest.MonkeyPatch.context() as patch:
        patch.setenv("PATH", USER_PATH)
        realm = Realm(tmp_path_factory.mktemp("realm"))
    yield realm
    realm.stop()


@pytest.fixture
def kerberos_world(realm, monkeypatch, start_server, tmp_path):
    """The realm's variables for this test's clients and servers, and a ticket cache of its own
    (empty until the test gets a ticket)."""
    for key, value in realm.environment({}).items():
        monkeypatch.setenv(key, value)
    cache = tmp_path / "ticket.cache"
    monkeypatch.setenv("KRB5CCNAME", f"FILE:{cache}")

    def server(*options):
        return start_server("--kerberos", str(realm.keytab("http")), "--sql", ROWS, *options)

    return realm, cache, server


def journal(server):
    """The server's journal entries whole (with the user and the authentication of each request)."""
    return server_control(server, "journal")["journal"]


def kerberos_text(port):
    return connection_string(Host="localhost", Port=port, AuthMech=3)


def test_a_ticket_connects_and_queries_and_one_handshake_serves_the_connection(kerberos_world, registry, dialect):
    realm, cache, start = kerberos_world
    realm.kinit("alice", cache)
    server = start("--dialects", dialect)

    results = pyodbc_session(registry, kerberos_text(server.port), ("query", "SELECT id, name FROM t ORDER BY id"),
                             ("query", "SELECT COUNT(*) FROM t"))
    assert results == [{"connected": True}, [[1, "one"], [2, "two"]], [[2]]]
    entries = journal(server)
    assert entries and {entry["user"] for entry in entries} == {realm.principal("alice")}
    # The session cookie of the one Negotiate login carries every later request.
    assert [entry["auth"] for entry in entries].count("negotiate") == 1
    assert len(entries) > 3 and all(entry["auth"] == "cookie" for entry in entries[1:])

    registry.add_source("Realm", Host="localhost", Port=server.port, AuthMech=3)
    status, output = registry.isql("Realm", "SELECT name FROM t WHERE id = 2")
    assert status == 0 and "Connected!" in output and "two" in output, output


@pytest.mark.parametrize("ticket", ["none", "expired"])
def test_without_a_valid_ticket_the_connect_fails_with_28000_and_says_why(kerberos_world, registry, ticket):
    realm, cache, start = kerberos_world
    reason = "No credentials were supplied"
    if ticket == "expired":
        realm.kinit("brief", cache)
        time.sleep(SHORT_LIFE + 2)
        reason = "expired"
    server = start()

    began = time.monotonic()
    [failure] = pyodbc_session(registry, kerberos_text(server.port))
    assert time.monotonic() - began < LOGIN_TIMEOUT
    assert failure["error"] == "28000", failure
    assert "Kerberos authentication with the server failed" in failure["text"], failure
    assert reason in failure["text"], failure["text"]
    assert journal(server) == []

    registry.add_source("Realm", Host="localhost", Port=server.port, AuthMech=3)
    status, output = registry.isql("Realm")
    assert status != 0 and "[28000]" in output and reason in output, output


@pytest.fixture
def silent_kdc(tmp_path, monkeypatch):
    """A KDC stand-in on 127.0.0.1 that takes TCP connections and UDP datagrams and never answers,
    and a krb5.conf naming it as the realm's KDC for the clients started from now on."""
    with socket.socket() as tcp, socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
        tcp.bind(("127.0.0.1", 0))
        tcp.listen(16)  # the kernel completes the connections; nobody reads them
        port = tcp.getsockname()[1]
        udp.bind(("127.0.0.1", port))
        conf = tmp_path / "silent-krb5.conf"
        conf.write_text(KRB5_CONF.format(realm=REALM, port=port))
        monkeypatch.setenv("KRB5_CONFIG", str(conf))
        yield port


def test_a_kdc_that_never_answers_ends_the_connect_at_the_login_timeout(kerberos_world, registry, silent_kdc):
    realm, cache, start = kerberos_world
    # The KDC stand-in took the realm's place after the server started (it needs no KDC) and
    # after the ticket-granting ticket was got: the service ticket is still to get.
    realm.kinit("alice", cache)
    server = start()
    began = time.monotonic()
    # One connect with SQL_ATTR_LOGIN_TIMEOUT (103) of 5 s; the client exits right after it, while
    # the driver's worker still waits on the KDC.
    status, lines = odbc_client(registry, kerberos_text(server.port), "cycles", 1, connect=[(103, 5)])
    seconds = time.monotonic() - began
    # An orderly end: the connect failed, the environment was freed, the process exited.
    assert status == 1 and "cycle 0 failed" in lines, lines
    [(call, state, text)] = diagnostics(lines)
    assert state == "HYT00", lines
    assert (f'The login timeout (5 seconds) ran out while connecting to the server at Host "localhost", '
            f"Port {server.port}: no Kerberos service ticket for HTTP@localhost came from the KDC in time") \
        in text, text
    assert 4.5 <= seconds < 9, seconds
    assert journal(server) == []


@pytest.mark.parametrize("tls, negotiates, outcome", [
    ("http", False, "28000"),
    ("https", False, "connected"),
    ("https-self-signed-allowed", False, "28000"),
    ("https", True, "connected"),
], ids=["plain-http", "checked-https", "self-signed-allowed", "https-with-negotiate"])
def test_a_server_that_never_completes_negotiate_is_trusted_only_through_a_checked_certificate(
        kerberos_world, registry, start_server, tmp_path, tls, negotiates, outcome):
    realm, cache, start = kerberos_world
    realm.kinit("alice", cache)
    options = []
    settings = dict(Host="localhost", AuthMech=3)
    if tls != "http":
        cert, key = self_signed(tmp_path, "localhost")  # of the host name: the service is HTTP/localhost
        options += ["--tls-cert", str(cert), "--tls-key", str(key)]
        settings.update(SSL=1, TrustedCerts=cert)
        if tls == "https-self-signed-allowed":
            settings.update(AllowSelfSignedServerCert=1)
    server = start(*options) if negotiates else start_server("--sql", ROWS, *options)

    results = pyodbc_session(registry, connection_string(Port=server.port, **settings),
                             ("query", "SELECT name FROM t WHERE id = 1"))
    if outcome == "connected":
        assert results == [{"connected": True}, [["one"]]], results
    else:
        [failure] = results
        assert failure["error"] == "28000", failure
        assert "answered without completing the Negotiate exchange (mutual authentication)" in failure["text"], \
            failure["text"]


# The keytab and service principal of a query server reached under each loopback name.
SERVICE_OF_HOST = {"localhost": ("http", "HTTP/localhost"), "127.0.0.1": ("http-address", "HTTP/127.0.0.1")}


@pytest.mark.parametrize("balancer, gateway", [("localhost", "127.0.0.1"), ("127.0.0.1", "localhost")])
def test_a_redirect_to_another_host_logs_in_there_with_a_ticket_for_that_host(
        kerberos_world, registry, start_server, balancer, gateway):
    # A load balancer under one name redirects every request to a query server under the other,
    # which accepts only tickets for its own name.
    realm, cache, _ = kerberos_world
    realm.kinit("alice", cache)
    keytab, principal = SERVICE_OF_HOST[gateway]
    server = start_server("--kerberos", str(realm.keytab(keytab)), "--kerberos-principal", principal, "--sql", ROWS)
    front = start_server("--fault", f"redirect={server.port},host={gateway},count=always")

    results = pyodbc_session(registry, connection_string(Host=balancer, Port=front.port, AuthMech=3),
                             ("query", "SELECT name FROM t WHERE id = 1"), ("query", "SELECT COUNT(*) FROM t"))
    assert results == [{"connected": True}, [["one"]], [[2]]], results
    entries = journal(server)
    assert {entry["user"] for entry in entries} == {realm.principal("alice")}
    assert [entry["auth"] for entry in entries].count("negotiate") == 1
    # The gateway is remembered: only the first request went to the load balancer.
    assert len(journal(front)) == 1, journal(front)
