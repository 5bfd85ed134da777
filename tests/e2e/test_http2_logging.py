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
import signal
import socket
import subprocess
import time
import urllib.parse

import pytest

from odbc_world import connection_string, diagnostics, odbc_client, pyodbc_session, self_signed
from test_kerberos import kerberos_world, realm  # noqa: F401 (fixtures)
from test_proxy import use_environment

USER, PASSWORD = "alice", "s3cr3t/pw!9"
PASSWORD_FORMS = (PASSWORD, urllib.parse.quote(PASSWORD, safe=""),
                  base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode())
START_TIMEOUT = 20  # seconds


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def stop(process, stop_signal=signal.SIGTERM):
    if process.poll() is None:
        process.send_signal(stop_signal)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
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


def logged_text(folder):
    written = list(folder.rglob("*.log"))
    assert written, "the driver wrote no log"
    return "\n".join(path.read_text(errors="replace") for path in written)


def assert_shows_none(secrets, *texts):
    for secret in secrets:
        shown = [line for text in texts for line in str(text).splitlines() if secret in line]
        assert not shown, f"{secret!r} is shown: {shown[:3]}"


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
    logs = use_environment(registry, tmp_path, 6)
    text = connection_string(Host="127.0.0.1", Port=h2_listener, SSL=1, TrustedCerts=certificate[0],
                             AuthMech=auth_mech, UID=USER, PWD=PASSWORD)
    # SQL_ATTR_LOGIN_TIMEOUT (103) of 2 s: the listener never answers.
    status, lines = odbc_client(registry, text, "cycles", 1, connect=[(103, 2)])
    assert status == 1 and "cycle 0 failed" in lines, lines
    [(call, state, message)] = diagnostics(lines)
    assert state == "HYT00", lines
    log = logged_text(logs)
    assert_shows_none(PASSWORD_FORMS, log, "\n".join(lines))
    # The request went out over HTTP/2, its credentials shown masked in both of libcurl's forms.
    assert "ALPN: server accepted h2" in log
    assert "[authorization: *****]" in log and "authorization: *****" in log, log


NGINX_CONFIGURATION = """\
daemon off;
master_process off;
worker_processes 1;
pid "{folder}/nginx.pid";
error_log "{folder}/error.log";
events {{
    worker_connections 64;
}}
http {{
    log_format credentials "$server_protocol\\t$http_authorization\\t$upstream_http_set_cookie";
    access_log "{folder}/access.log" credentials;
    client_body_temp_path "{folder}/body";
    proxy_temp_path "{folder}/proxy";
    fastcgi_temp_path "{folder}/fastcgi";
    uwsgi_temp_path "{folder}/uwsgi";
    scgi_temp_path "{folder}/scgi";
    server {{
        listen 127.0.0.1:{port} ssl http2;
        ssl_certificate "{certificate}";
        ssl_certificate_key "{key}";
        location / {{
            proxy_pass http://127.0.0.1:{backend};
            proxy_http_version 1.1;
            proxy_set_header Connection "";
        }}
    }}
}}
"""


def start_nginx(folder, certificate, key, backend):
    """nginx on a free port of 127.0.0.1 in front of backend, everything it writes in folder, its
    access log one request a line: protocol, Authorization, the Set-Cookie of the answer."""
    folder.mkdir()

    def command(port):
        (folder / "nginx.conf").write_text(NGINX_CONFIGURATION.format(folder=folder, port=port, certificate=certificate,
                                                                      key=key, backend=backend))
        return ["/usr/sbin/nginx", "-p", f"{folder}/", "-c", str(folder / "nginx.conf"), "-e",
                str(folder / "error.log")]

    return started(command, "nginx")


def test_no_form_of_the_kerberos_token_or_session_cookie_reaches_a_log_over_http2(kerberos_world, registry,
                                                                                 tmp_path):
    realm, cache, start = kerberos_world
    realm.kinit("alice", cache)
    server = start()
    cert, key = self_signed(tmp_path, "localhost")  # of the host name: the service is HTTP/localhost
    gateway = tmp_path / "nginx"
    process, port = start_nginx(gateway, cert, key, server.port)
    try:
        logs = use_environment(registry, tmp_path, 6)
        results = pyodbc_session(registry, connection_string(Host="localhost", Port=port, SSL=1, TrustedCerts=cert,
                                                             AuthMech=3),
                                 ("query", "SELECT name FROM t WHERE id = 1"))
    finally:
        stop(process, signal.SIGQUIT)
    assert results == [{"connected": True}, [["one"]]], results
    requests = [line.split("\t") for line in (gateway / "access.log").read_text().splitlines()]
    assert requests and {protocol for protocol, _, _ in requests} == {"HTTP/2.0"}, requests
    tokens = [authorization.split(" ", 1)[1] for _, authorization, _ in requests
              if authorization.startswith("Negotiate ")]
    cookies = [cookie.split(";")[0].split("=", 1)[1] for _, _, cookie in requests if "=" in cookie]
    assert tokens and cookies, requests
    log = logged_text(logs)
    assert_shows_none(tokens + cookies, log, str(results))
    assert "[authorization: *****]" in log and "[cookie: *****]" in log, log
