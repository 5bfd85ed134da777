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
    # A plain HTTP request's close may be the server's, passed on: as one that speaks only TLS.
    "closes": ("close", False, ['to the server at Host "127.0.0.1", Port {server} went through the proxy',
                                "the connection closed without an answer (Empty reply from server): the server "
                                "may expect TLS (is SSL=1 needed?), or the proxy failed: check that proxy"]),
    "closes-https": ("close", True, ["and failed at the proxy (Proxy CONNECT aborted)"]),
    "asks-credentials": ("407", False, ["asks for credentials it accepts (HTTP 407)",
                                        "http://user:password@host:port"]),
    "asks-credentials-https": ("407", True, ["asks for credentials it accepts (CONNECT tunnel failed, response 407)"]),
    "502-https": ("502", True, ["and failed at the proxy (CONNECT tunnel failed, response 502)"]),
    # A 5xx a proxy forwards may be the server's: every dialect is tried, and the 08001 then
    # says the answers may be the proxy's; its 502 that it could read no answer of the server.
    "502": ("502", False, ['The requests to the server at Host "127.0.0.1", Port {server}, HTTPPath "" went '
                           "through the proxy", "got HTTP status 502 (Bad Gateway): the proxy got no answer it "
                           "could read from the server"]),
    "503": ("503", False, ['did not answer as a query server', "HTTP status 503", "and the answers may be the proxy"]),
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
        assert text.format(proxy=port, server=server.port) in failure["text"], failure["text"]
    for secret in SECRETS + (USER,):
        assert secret not in failure["text"]
    if mode in ("502", "503") and not https:
        # One request of each dialect, in each of pyodbc's two connects (SQLDriverConnectW, then the ANSI one).
        assert len(proxy.heads) == 6, [head.splitlines()[0] for head in proxy.heads]


def test_a_name_that_does_not_resolve_is_named_as_the_proxys(start_server, registry, tmp_path):
    server = start_server()
    use_environment(registry, tmp_path, all_proxy=f"http://{USER}:{PASSWORD}@no-such-proxy.invalid:3128")
    [failure] = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=server.port))
    assert failure["error"] == "08001", failure
    assert ("through the proxy no-such-proxy.invalid:3128, which the environment variable all_proxy names, and "
            "failed at the proxy (Could not resolve proxy: no-such-proxy.invalid)") in failure["text"], failure


# Values libcurl cannot use, so that no request left: (the variables, what the 08001 says). A
# no_proxy list the user has is added to.
UNUSABLE_VALUES = {
    "no-url": (dict(http_proxy=f"http://{USER}:{PASSWORD}@127.0.0.1:1:2"),
               "(Unsupported proxy syntax in 'http://*****@127.0.0.1:1:2'): correct its value (http://host:port), "
               "or set no_proxy=127.0.0.1 to connect"),
    "foo": (dict(http_proxy="foo://127.0.0.1:3128", no_proxy="localhost,.example.com"),
            "(Unsupported proxy scheme for 'foo://127.0.0.1:3128'): correct its value (http://host:port), "
            "or add 127.0.0.1 to no_proxy to connect"),
    "socks6": (dict(all_proxy="socks6://127.0.0.1:1080"),
               "(Unsupported proxy scheme for 'socks6://127.0.0.1:1080'): correct its value"),
    # libcurl guesses ftp:// from the name.
    "guessed-scheme": (dict(http_proxy="ftp.example:21", NO_PROXY="10.0.0.0/8"),
                       "(Unsupported proxy scheme for 'ftp.example:21'): correct its value (http://host:port), "
                       "or add 127.0.0.1 to NO_PROXY to connect"),
    "at-in-password": (dict(http_proxy=f"http://{USER}:pr0xy@pw-9c4e@127.0.0.1:3128"),
                       "(Unsupported proxy syntax in 'http://*****@"),
}


@pytest.mark.parametrize("case", UNUSABLE_VALUES)
def test_a_value_libcurl_cannot_use_is_named_as_one(start_server, registry, tmp_path, case):
    variables, words = UNUSABLE_VALUES[case]
    server = start_server()
    use_environment(registry, tmp_path, **variables)
    [failure] = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=server.port))
    assert failure["error"] == "08001", failure
    [variable] = [name for name in variables if name.endswith(("_proxy", "_PROXY")) and "no" not in name.lower()]
    assert f"The environment variable {variable} names a proxy that libcurl cannot use {words}" in failure["text"], \
        failure
    assert "failed at the proxy" not in failure["text"]
    if case == "at-in-password":
        assert ("an @ in its user or password is written %40 (http://user:pass%40word@host:port); or set "
                "no_proxy=127.0.0.1 to connect to the server directly") in failure["text"], failure
    for secret in ("pr0xy", "pw-9c4e", USER):
        assert secret not in failure["text"]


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


# A SOCKS proxy that answers that the server cannot be reached: (scheme, the proxy's mode, HTTPS,
# libcurl's reason after its "Can't complete"). A working SOCKS proxy answers a server that
# refuses it with reply 5 (SOCKS4: 91); the others answer every CONNECT with that reply.
SOCKS_REFUSALS = {
    "socks5-refused-by-the-server": ("socks5", "socks", False, "SOCKS5 connection to 127.0.0.1. (5)"),
    "socks4-refused-by-the-server": ("socks4", "socks", True, "SOCKS4 connection to 0.0.0.0:0. (91), request "
                                                             "rejected or failed."),
    "socks5-network-unreachable": ("socks5", "socks:3", False, "(3)"),
    "socks5h-host-unreachable": ("socks5h", "socks:4", True, "(4)"),
    "socks5h-connection-refused": ("socks5h", "socks:5", False, "(5)"),
    "socks5-ttl-expired": ("socks5", "socks:6", False, "(6)"),
    "socks4a-rejected-or-failed": ("socks4a", "socks:91", False, "(91), request rejected or failed."),
}


@pytest.mark.parametrize("case", SOCKS_REFUSALS)
def test_a_socks_proxy_that_cannot_reach_the_server_names_the_server(certificate, registry, tmp_path, case):
    scheme, mode, https, reason = SOCKS_REFUSALS[case]
    proxy = ForwardProxy(mode)
    probe, port = refused_port()
    try:
        use_environment(registry, tmp_path, all_proxy=f"{scheme}://{USER}:{PASSWORD}@127.0.0.1:{proxy.port}")
        settings = dict(Host="127.0.0.1", Port=port, **(dict(SSL=1, TrustedCerts=certificate[0]) if https else {}))
        [failure] = pyodbc_session(registry, connection_string(**settings))
    finally:
        proxy.stop()
        probe.close()
    assert failure["error"] == "08001", failure
    assert (f'The server at Host "127.0.0.1", Port {port} could not be reached through the proxy 127.0.0.1:'
            f"{proxy.port}, which the environment variable all_proxy names (") in failure["text"], failure
    assert reason + "): check that the server runs there" in failure["text"], failure
    assert "or set no_proxy=127.0.0.1 to connect to the server directly" in failure["text"], failure
    assert "failed at the proxy" not in failure["text"]
    assert f"CONNECT 127.0.0.1:{port}" in proxy.heads[0], proxy.heads
    for secret in SECRETS + (USER,):
        assert secret not in failure["text"]


# Through a SOCKS proxy, and inside the tunnel of an HTTPS request, only the server answers: its
# statuses are its own, and a TLS server's close of a plain HTTP request reads as it does direct.
@pytest.mark.parametrize("via", ["socks5h", "socks4", "tunnel"])
def test_through_a_proxy_that_only_relays_the_answers_are_the_servers(start_server, tls_server, certificate, registry,
                                                                       tmp_path, via):
    proxy = ForwardProxy("relay" if via == "tunnel" else "socks")
    variable = "https_proxy" if via == "tunnel" else "all_proxy"
    use_environment(registry, tmp_path, **{variable: f"{'http' if via == 'tunnel' else via}://127.0.0.1:{proxy.port}"})
    tls = dict(SSL=1, TrustedCerts=certificate[0])
    try:
        working = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=tls_server.port, **tls),
                                 ("query", "SELECT 42"))
        answers = {}
        for status in (503, 407):
            failing = start_server("--tls-cert", str(certificate[0]), "--tls-key", str(certificate[1]),
                                   "--fault", f"status={status},count=always")
            [answers[status]] = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=failing.port, **tls))
        if via != "tunnel":
            plain = start_server("--fault", "status=503,count=always")
            [answers["plain 503"]] = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=plain.port))
            [closed] = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=tls_server.port))
    finally:
        proxy.stop()
    assert working == [{"connected": True}, [[42]]], working
    for status, failure in answers.items():
        assert failure["error"] == "08001", (status, failure)
        assert (f"did not answer as a query server in any dialect the driver speaks (protobuf, JSON 1.5, JSON 1.3; "
                f"its last answer had HTTP status {str(status).split()[-1]}). Check Host, Port and HTTPPath."
                in failure["text"]), (status, failure)
        assert "proxy" not in failure["text"], (status, failure)
    if via != "tunnel":
        assert closed["error"] == "08001", closed
        assert ("The server closed the connection without answering the first request (Empty reply from server): "
                "the server may expect TLS: is SSL=1 needed?") in closed["text"], closed


# SSL=0 against a server that speaks only TLS, through an HTTP proxy: a real proxy answers the
# server's empty reply with its own 502; a proxy that closes as the server did cannot be told
# from one that failed. Both ask whether SSL=1 is needed, and name the proxy.
@pytest.mark.parametrize("mode, words", [
    pytest.param("relay", "got HTTP status 502 (Bad Gateway): the proxy got no answer it could read from the server, "
                          "as from a server that expects TLS: is SSL=1 needed? Else check that proxy, or set "
                          "no_proxy=127.0.0.1 to connect", id="answers-502"),
    pytest.param("close", "the connection closed without an answer (Empty reply from server): the server may expect "
                          "TLS (is SSL=1 needed?), or the proxy failed: check that proxy, or set no_proxy=127.0.0.1 to "
                          "connect", id="closes"),
])
def test_ssl_0_against_a_tls_server_through_an_http_proxy_asks_whether_ssl_1_is_needed(tls_server, registry, tmp_path,
                                                                                        mode, words):
    proxy = ForwardProxy(mode)
    try:
        use_environment(registry, tmp_path, http_proxy=f"http://127.0.0.1:{proxy.port}")
        [failure] = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=tls_server.port))
    finally:
        proxy.stop()
    assert failure["error"] == "08001", failure
    assert (f'to the server at Host "127.0.0.1", Port {tls_server.port}' in failure["text"] and
            f"through the proxy 127.0.0.1:{proxy.port}, which the environment variable http_proxy names"
            in failure["text"]), failure
    assert words in failure["text"], failure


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
