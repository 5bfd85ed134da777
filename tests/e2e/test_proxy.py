"""The proxy variables of a user's environment, as libcurl reads them: a proxy's password reaches
neither the driver's log (at its most detailed level) nor a diagnostic; a connect that fails at
the proxy names the variable, the proxy's host and port and the no_proxy entry that connects
directly; a connect that the login timeout ends names the timeout, Host, Port and the proxy. Each
client runs with every proxy variable set by the test (empty where unused) and a registry folder
of the test's own."""

import base64
import socket
from pathlib import Path

import pytest

from forward_proxy import ForwardProxy
from odbc_world import (assert_shows_no_secret, connection_string, diagnostics, driver_log, log_into, odbc_client,
                        pyodbc_session)

PROXY_VARIABLES = ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy",
                   "NO_PROXY")
USER, PASSWORD = "proxy-user", "pr0xy%21pw-9c4e"  # libcurl decodes the password to "pr0xy!pw-9c4e"
SECRETS = (PASSWORD, "pr0xy!pw-9c4e", base64.b64encode(f"{USER}:pr0xy!pw-9c4e".encode()).decode())


def use_environment(registry, tmp_path, log_level=None, **proxies):
    """The clients' proxy variables (the others empty, which libcurl takes for unset) and a driver
    registry folder of their own, logging at log_level into the folder it gives."""
    registry.variables = {**{name: "" for name in PROXY_VARIABLES}, **proxies}
    return log_into(registry, tmp_path / "driver-registry", log_level)


def refused_port():
    """A port of 127.0.0.1 where nothing listens (bound to the returned socket, never listened on)."""
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    return probe, probe.getsockname()[1]


@pytest.fixture
def tls_server(start_server, certificate):
    cert, key = certificate
    return start_server("--tls-cert", str(cert), "--tls-key", str(key))


# The variable, whether the connect uses HTTPS (https_proxy serves HTTPS alone; libcurl never reads
# HTTP_PROXY), and the proxy: nothing listening at its port, or one that answers 502, to which
# libcurl sends the credentials in Proxy-Authorization.
@pytest.mark.parametrize("proxy_kind", ["nothing-listening", "answers-502"])
@pytest.mark.parametrize("variable, https", [
    ("http_proxy", False), ("HTTP_PROXY", False), ("https_proxy", True), ("HTTPS_PROXY", True),
    ("all_proxy", False), ("ALL_PROXY", True)])
def test_a_proxy_password_reaches_no_log_and_no_diagnostic(start_server, tls_server, certificate, registry,
                                                            tmp_path, variable, https, proxy_kind):
    if proxy_kind == "answers-502":
        proxy = ForwardProxy("502")
        port = proxy.port
    else:
        proxy, (probe, port) = None, refused_port()
    try:
        logs = use_environment(registry, tmp_path, 6, **{variable: f"http://{USER}:{PASSWORD}@127.0.0.1:{port}"})
        server = tls_server if https else start_server()
        settings = dict(Host="127.0.0.1", Port=server.port, **(dict(SSL=1, TrustedCerts=certificate[0]) if https
                                                                 else {}))
        results = pyodbc_session(registry, connection_string(**settings))
    finally:
        proxy.stop() if proxy else probe.close()
    proxied = variable != "HTTP_PROXY"
    if proxied:
        assert results[0].get("error") == "08001", results
    else:
        assert results == [{"connected": True}], results
    if proxy is not None and proxied:
        # The credentials went out: libcurl had them in hand for its log.
        assert any(f"Proxy-Authorization: Basic {SECRETS[2]}" in head for head in proxy.heads), proxy.heads
    text = driver_log(logs)
    assert_shows_no_secret(SECRETS, text, results)
    if proxied:
        assert f"Uses proxy env variable {variable} == 'http://*****@127.0.0.1:{port}'" in text


# The ways a proxy fails: (mode, HTTPS, what the 08001 says besides the proxy's address and the
# no_proxy entry). A plain HTTP request's 407 is the proxy's; over HTTPS libcurl's reason tells
# the CONNECT's answer.
PROXY_FAILURES = {
    "nothing-listening": (None, False, ["and failed at the proxy (Failed to connect to 127.0.0.1 port {proxy}"]),
    "nothing-listening-https": (None, True, ["and failed at the proxy (Failed to connect to 127.0.0.1 port {proxy}"]),
    "closes": ("close", False, ["and failed at the proxy (Empty reply from server)"]),
    "closes-https": ("close", True, ["and failed at the proxy (Proxy CONNECT aborted)"]),
    "asks-credentials": ("407", False, ["asks for credentials it accepts (HTTP 407)",
                                        "http://user:password@host:port"]),
    "asks-credentials-https": ("407", True, ["asks for credentials it accepts (CONNECT tunnel failed, response 407)"]),
    "502-https": ("502", True, ["and failed at the proxy (CONNECT tunnel failed, response 502)"]),
    # A 5xx a proxy forwards may be the server's: every dialect is tried, and the 08001 then
    # says the answers may be the proxy's.
    "502": ("502", False, ['did not answer as a query server', "HTTP status 502", "and the answers may be the proxy"]),
}


@pytest.mark.parametrize("case", PROXY_FAILURES)
def test_a_connect_that_fails_at_the_proxy_names_the_variable_the_proxy_and_no_proxy(
        start_server, tls_server, certificate, registry, tmp_path, case):
    mode, https, words = PROXY_FAILURES[case]
    proxy = ForwardProxy(mode) if mode else None
    probe, port = (None, proxy.port) if proxy else refused_port()
    variable = "https_proxy" if https else "http_proxy"
    try:
        use_environment(registry, tmp_path, **{variable: f"http://{USER}:{PASSWORD}@127.0.0.1:{port}"})
        server = tls_server if https else start_server()
        settings = dict(Host="127.0.0.1", Port=server.port, **(dict(SSL=1, TrustedCerts=certificate[0]) if https
                                                                 else {}))
        [failure] = pyodbc_session(registry, connection_string(**settings))
    finally:
        proxy.stop() if proxy else probe.close()
    assert failure["error"] == "08001", failure
    for text in [f"proxy 127.0.0.1:{port}, which the environment variable {variable} names",
                 "set no_proxy=127.0.0.1 to connect to the server directly", *words]:
        assert text.format(proxy=port) in failure["text"], failure["text"]
    for secret in SECRETS + (USER,):
        assert secret not in failure["text"]
    if case == "502":
        # One request of each dialect, in each of pyodbc's two connects (SQLDriverConnectW, then the ANSI one).
        assert len(proxy.heads) == 6, [head.splitlines()[0] for head in proxy.heads]


def test_a_name_that_does_not_resolve_and_a_value_libcurl_cannot_use_are_named(start_server, registry, tmp_path):
    server = start_server()
    text = connection_string(Host="127.0.0.1", Port=server.port)
    use_environment(registry, tmp_path, all_proxy=f"http://{USER}:{PASSWORD}@no-such-proxy.invalid:3128")
    [failure] = pyodbc_session(registry, text)
    assert failure["error"] == "08001", failure
    assert ("through the proxy no-such-proxy.invalid:3128, which the environment variable all_proxy names, and "
            "failed at the proxy (Could not resolve proxy: no-such-proxy.invalid)") in failure["text"], failure
    use_environment(registry, tmp_path, http_proxy=f"http://{USER}:{PASSWORD}@127.0.0.1:1:2")
    [failure] = pyodbc_session(registry, text)
    assert failure["error"] == "08001", failure
    assert ("The environment variable http_proxy names a proxy that libcurl cannot use (Unsupported proxy syntax in "
            "'http://*****@127.0.0.1:1:2')") in failure["text"], failure
    assert PASSWORD not in failure["text"] and USER not in failure["text"]


def test_the_servers_own_5xx_through_a_working_proxy_lets_the_next_dialect_try(start_server, registry, tmp_path):
    proxy = ForwardProxy("relay")
    try:
        use_environment(registry, tmp_path, http_proxy=f"http://127.0.0.1:{proxy.port}")
        # The server answers the dialects it does not speak with HTTP 500, through the proxy.
        json13 = start_server("--dialects", "json13")
        results = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=json13.port),
                                 ("query", "SELECT 42"))
        assert results == [{"connected": True}, [[42]]], results
        # A server whose answers no dialect reads is named with the proxy they came through.
        failing = start_server("--fault", "status=503,count=always")
        [failure] = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=failing.port))
    finally:
        proxy.stop()
    assert failure["error"] == "08001", failure
    assert (f'The server at Host "127.0.0.1", Port {failing.port}, HTTPPath "" did not answer as a query server'
            in failure["text"]), failure
    assert (f"the requests went through the proxy 127.0.0.1:{proxy.port}, which the environment variable "
            f"http_proxy names") in failure["text"], failure


# The login timeout of 2 s (SQL_ATTR_LOGIN_TIMEOUT, 103) against a port that accepts and never
# answers: the server itself, or the proxy.
@pytest.mark.parametrize("through", ["server", "proxy"])
def test_a_login_timeout_says_it_ran_out_and_where_the_driver_was_connecting(registry, tmp_path, through):
    silent = socket.socket()
    silent.bind(("127.0.0.1", 0))
    silent.listen(16)  # the kernel completes the connections; nobody reads them
    silent_port = silent.getsockname()[1]
    probe, target_port = refused_port()
    try:
        if through == "proxy":
            use_environment(registry, tmp_path, http_proxy=f"http://{USER}:{PASSWORD}@127.0.0.1:{silent_port}")
            port = target_port
        else:
            use_environment(registry, tmp_path)
            port = silent_port
        status, lines = odbc_client(registry, connection_string(Host="127.0.0.1", Port=port), "cycles", 1,
                                    connect=[(103, 2)])
    finally:
        silent.close()
        probe.close()
    assert status == 1 and "cycle 0 failed" in lines, lines
    [(call, state, text)] = diagnostics(lines)
    assert state == "HYT00", lines
    where = f'The login timeout (2 seconds) ran out while connecting to the server at Host "127.0.0.1", Port {port}'
    if through == "proxy":
        where += f" through the proxy 127.0.0.1:{silent_port}, which the environment variable http_proxy names"
    assert where + " (Operation timed out after" in text, text
    assert PASSWORD not in text
