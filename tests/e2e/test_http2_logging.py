"""Credentials in the driver's log at its most detailed level over HTTP/2, which libcurl speaks to a
TLS server that offers it by ALPN, as the gateways in front of query servers do. libcurl shows
each request header of an HTTP/2 request twice: in its header data and as a line of its own text
("[authorization: Basic ...]"). No form of the password (plain, percent-encoded, Basic), of the
Kerberos token or of the session cookie reaches a log file or a diagnostic.

AuthMech 1 and 2 go to openssl s_server offering h2 alone: it takes the request and never
answers, and the connect ends at its login timeout. AuthMech 3 goes through nginx (HTTP/2 to the
client) to the local query server with Kerberos, whose session cookie libcurl keeps: nginx's
access log shows the token and the cookie that went over the wire."""

import base64
import socket
import subprocess
import time
import urllib.parse

import pytest

from nginx_gateway import NginxGateway, free_port
from odbc_world import (assert_shows_no_secret, connection_string, diagnostics, driver_log, end_process, log_into,
                        odbc_client, pyodbc_session, self_signed)
from test_kerberos import kerberos_world, realm  # noqa: F401 (fixtures)

USER, PASSWORD = "alice", "s3cr3t/pw!9"
PASSWORD_FORMS = (PASSWORD, urllib.parse.quote(PASSWORD, safe=""),
                  base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode())
START_TIMEOUT = 20  # seconds


def stop(process):
    end_process(process)
    process.stdin.close()


def listening(process, port):
    """Whether process listens on port of 127.0.0.1 within START_TIMEOUT; False when it ended
    first (its port was taken, say)."""
    deadline = time.monotonic() + START_TIMEOUT
    while time.monotonic() < deadline and process.poll() is None:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def started(command_of_port, name):
    """The process that command_of_port(port) starts, listening on a free port: (process, port)."""
    for _ in range(5):
        port = free_port()
        # A standard input that stays open: s_server ends its connection at the end of its input.
        process = subprocess.Popen(command_of_port(port), stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        if listening(process, port):
            return process, port
        running = process.poll() is None
        stop(process)
        if running:
            raise RuntimeError(f"{name} did not listen on port {port} within {START_TIMEOUT} s")
    raise RuntimeError(f"{name} did not start")


@pytest.fixture
def h2_listener(certificate):
    """openssl s_server on 127.0.0.1 offering only h2: it reads what the client sends and never
    answers. Gives its port."""
    cert, key = certificate
    process, port = started(lambda port: ["openssl", "s_server", "-accept", f"127.0.0.1:{port}", "-cert", str(cert),
                                          "-key", str(key), "-alpn", "h2", "-quiet"], "openssl s_server")
    yield port
    stop(process)


@pytest.mark.parametrize("auth_mech", [1, 2])
def test_no_form_of_the_password_reaches_a_log_or_a_diagnostic_over_http2(h2_listener, certificate, registry,
                                                                          tmp_path, auth_mech):
    logs = log_into(registry, tmp_path / "driver-registry", 6)
    text = connection_string(Host="127.0.0.1", Port=h2_listener, SSL=1, TrustedCerts=certificate[0],
                             AuthMech=auth_mech, UID=USER, PWD=PASSWORD)
    # SQL_ATTR_LOGIN_TIMEOUT (103) of 2 s: the listener never answers.
    status, lines = odbc_client(registry, text, "cycles", 1, connect=[(103, 2)])
    assert status == 1 and "cycle 0 failed" in lines, lines
    [(call, state, message)] = diagnostics(lines)
    assert state == "HYT00", lines
    log = driver_log(logs)
    assert_shows_no_secret(PASSWORD_FORMS, log, "\n".join(lines))
    # The request went out over HTTP/2, its credentials shown masked in both of libcurl's forms.
    assert "ALPN: server accepted h2" in log
    assert "[authorization: *****]" in log and "authorization: *****" in log, log


def test_no_form_of_the_kerberos_token_or_session_cookie_reaches_a_log_over_http2(kerberos_world, registry,
                                                                                 tmp_path):
    realm, cache, start = kerberos_world
    realm.kinit("alice", cache)
    server = start()
    cert, key = self_signed(tmp_path, "localhost")  # of the host name: the service is HTTP/localhost
    gateway = NginxGateway(tmp_path / "nginx", cert, key, {"= /": f"http://127.0.0.1:{server.port}/"},
                           credentials_logged=True)
    try:
        logs = log_into(registry, tmp_path / "driver-registry", 6)
        results = pyodbc_session(registry, connection_string(Host="localhost", Port=gateway.port, SSL=1,
                                                             TrustedCerts=cert, AuthMech=3),
                                 ("query", "SELECT name FROM t WHERE id = 1"))
    finally:
        gateway.stop()
    assert results == [{"connected": True}, [["one"]]], results
    requests = gateway.requests()
    assert requests and {r["protocol"] for r in requests} == {"HTTP/2.0"}, requests
    tokens = [r["authorization"].split(" ", 1)[1] for r in requests if r["authorization"].startswith("Negotiate ")]
    cookies = [r["set_cookie"].split(";")[0].split("=", 1)[1] for r in requests if "=" in r["set_cookie"]]
    assert tokens and cookies, requests
    log = driver_log(logs)
    assert_shows_no_secret(tokens + cookies, log, str(results))
    assert "[authorization: *****]" in log and "[cookie: *****]" in log, log
