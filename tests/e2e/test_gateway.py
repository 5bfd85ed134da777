"""The driver through a real HTTPS gateway: nginx on 127.0.0.1 speaks HTTP/2 to the clients and
forwards to the local query server, which checks Basic authentication and sets a cookie with
every answer. Queries, parameters, a long answer and catalog calls in each dialect, with AuthMech
1 at the gateway's root and AuthMech 2 at its path (the default one and one given by HTTPPath);
a wrong password is 28000; at the most detailed log level no password, Basic value or cookie
reaches a log, a diagnostic or a client's output. One server and one nginx per dialect serve the
module; nginx's access log shows the protocol of every request."""

import base64
import contextlib
import time
import urllib.parse

import pytest

from nginx_gateway import NginxGateway
from odbc_world import (DIALECTS, assert_shows_no_secret, connection_string, driver_log, log_into, pyodbc_session,
                        server_control, server_journal, started_servers)

USER, PASSWORD = "gateway-user", "gw-p@ss:w0rd 7c"
WRONG_PASSWORD = "not-the-password-4a8e"
COOKIE_VALUE = "c00k13-9d2f-gateway"
SECRETS = (PASSWORD, urllib.parse.quote(PASSWORD, safe=""), base64.b64encode(f"{USER}:{PASSWORD}".encode()).decode(),
           WRONG_PASSWORD, base64.b64encode(f"{USER}:{WRONG_PASSWORD}".encode()).decode(), COOKIE_VALUE)
LONG_LENGTH = 1_000_000  # characters: an answer of megabytes, far larger than nginx's buffers
TABLES = ("CREATE TABLE CITIES (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), POPULATION BIGINT); "
          "UPSERT INTO CITIES VALUES (1, 'Zürich', 421000); "
          "UPSERT INTO CITIES VALUES (2, '東京', NULL); "
          "CREATE TABLE ODDS (ID INTEGER, S VARCHAR(100), D DECIMAL(12,2), DA DATE, B VARBINARY(100), "
          "L VARCHAR(100000)); "
          f"CREATE TABLE LONGS (S VARCHAR({LONG_LENGTH})); "
          f"INSERT INTO LONGS VALUES (hex(zeroblob({LONG_LENGTH // 2})))")
# The server answers under its own path; the gateway maps its paths there.
SERVER_PATH = "vqs"
# How the driver reaches the gateway: the settings of each case and the path it posts to.
ACCESS = {
    "authmech-1": (dict(AuthMech=1, SSL=1), "/"),
    "authmech-2": (dict(AuthMech=2), "/vazedez/"),
    "authmech-2-httppath": (dict(AuthMech=2, HTTPPath="warehouse/sql"), "/warehouse/sql/"),
}


class Gateway:
    """The module's server of one dialect and the nginx in front of it."""

    def __init__(self, server, nginx, certificate):
        self.server, self.nginx, self.certificate = server, nginx, certificate

    def connection(self, case, password=PASSWORD):
        settings, _ = ACCESS[case]
        return connection_string(Host="127.0.0.1", Port=self.nginx.port, TrustedCerts=self.certificate, UID=USER,
                                 PWD=password, **settings)

    def requests_during(self, run):
        """run()'s result, the requests nginx logged meanwhile and the protocol requests the server
        received meanwhile ([(dialect, request kind)])."""
        server_control(self.server, "clear-journal")
        before = len(self.nginx.requests())
        result = run()
        received = server_journal(self.server)
        # nginx writes a request's log line after its answer: the last one may come a moment later.
        deadline = time.monotonic() + 5
        while len(answered(self.nginx.requests()[before:])) < len(received) and time.monotonic() < deadline:
            time.sleep(0.05)
        return result, self.nginx.requests()[before:], received


def answered(requests):
    """The requests the server answered with 200."""
    return [r for r in requests if r["upstream_status"] == "200"]


@pytest.fixture(scope="module", params=DIALECTS)
def gateway(request, proto_dir, certificate, tmp_path_factory):
    """A server accepting one dialect, behind nginx: its root, /vazedez and /warehouse/sql."""
    folder = tmp_path_factory.mktemp(f"gateway-{request.param}")
    servers = started_servers(proto_dir, folder)
    start = next(servers)
    with contextlib.ExitStack() as stack:
        stack.callback(next, servers, None)
        server = start("--dialects", request.param, "--user", USER, "--password", PASSWORD, "--set-cookie",
                       f"VQSGATEWAY={COOKIE_VALUE}; Path=/; Secure; HttpOnly", "--path-prefix", SERVER_PATH,
                       "--sql", TABLES)
        upstream = f"http://127.0.0.1:{server.port}/{SERVER_PATH}"
        nginx = NginxGateway(folder / "nginx", *certificate,
                             {"= /": upstream, "/vazedez": upstream, "/warehouse/sql": upstream})
        stack.callback(nginx.stop)
        yield Gateway(server, nginx, certificate[0])


# Rows with nulls and wide text, a parameter, parameters of several types inserted and read back
# (a long one: a request larger than nginx keeps in memory, which it spools to a file; in JSON 1.3
# a header line of 32 KB), a long value, and catalog calls, on one connection.
SESSION = r"""
import datetime, decimal, json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
out = {"rows": [list(r) for r in cur.execute("SELECT ID, NAME, POPULATION FROM CITIES ORDER BY ID").fetchall()],
       "parameter": [list(r) for r in cur.execute("SELECT NAME FROM CITIES WHERE ID = ?", 2).fetchall()]}
values = [7, "Grüße 😀 東京", decimal.Decimal("12.50"), datetime.date(2024, 2, 29), b"\x00\xff\x10" * 5,
          "gateway-" * 4000]
cur.execute("DELETE FROM ODDS WHERE ID = ?", values[0])
cur.execute("INSERT INTO ODDS (ID, S, D, DA, B, L) VALUES (?, ?, ?, ?, ?, ?)", *values)
back = list(cur.execute("SELECT ID, S, D, DA, B, L FROM ODDS WHERE ID = ?", values[0]).fetchone())
out["round_trip"] = [[repr(a), repr(b)] for a, b in zip(values, back) if a != b]
long_text = cur.execute("SELECT S FROM LONGS").fetchone()[0]
out["long"] = [len(long_text), sorted(set(long_text))]
out["tables"] = sorted(r.table_name for r in cur.tables(tableType="TABLE"))
out["columns"] = [r.column_name for r in cur.columns(table="CITIES")]
out["has_varchar"] = "VARCHAR" in [r.type_name for r in cur.getTypeInfo()]
c.close()
print(json.dumps(out, default=str))
"""
SESSION_ANSWER = {"rows": [[1, "Zürich", 421000], [2, "東京", None]], "parameter": [["東京"]], "round_trip": [],
                  "long": [LONG_LENGTH, ["0"]], "tables": ["CITIES", "LONGS", "ODDS"],
                  "columns": ["ID", "NAME", "POPULATION"], "has_varchar": True}


@pytest.mark.parametrize("case", ACCESS)
def test_queries_parameters_and_catalog_calls_pass_the_gateway_over_http2(gateway, registry, case):
    answer, requests, received = gateway.requests_during(lambda: registry.python(SESSION, gateway.connection(case)))
    assert answer == SESSION_ANSWER
    path = ACCESS[case][1]
    assert requests and all(r["protocol"] == "HTTP/2.0" and r["uri"] == path for r in requests), requests
    # Each request the server received came through the gateway, once; the server refuses the
    # dialects it does not speak (500), and the driver then speaks the next one.
    assert len(answered(requests)) == len(received), (requests, received)
    assert {"connectionSync", "getTables", "getColumns", "closeConnection"} <= \
        {kind for _, kind in received}, received


@pytest.mark.parametrize("case", ACCESS)
def test_a_wrong_password_at_the_gateway_is_28000(gateway, registry, case):
    [failure] = pyodbc_session(registry, gateway.connection(case, WRONG_PASSWORD))
    assert failure["error"] == "28000", failure
    assert "The server refused the credentials (HTTP 401). Check UID and PWD." in failure["text"], failure
    assert_shows_no_secret(SECRETS, failure["text"])


def test_at_log_level_6_no_password_basic_value_or_cookie_reaches_a_log(gateway, registry, tmp_path):
    logs = log_into(registry, tmp_path / "driver-registry", 6)
    outputs = []
    for case in ACCESS:
        outputs.append(registry.python(SESSION, gateway.connection(case)))
        [failure] = pyodbc_session(registry, gateway.connection(case, WRONG_PASSWORD))
        assert failure["error"] == "28000", failure
        outputs.append(failure)
    # A data source and the credentials on isql's command line (SQLConnect).
    registry.add_source("gateway", Host="127.0.0.1", Port=gateway.nginx.port, AuthMech=2,
                        TrustedCerts=gateway.certificate)
    status, output = registry.isql("gateway", "SELECT NAME FROM CITIES WHERE ID = 1", credentials=(USER, PASSWORD))
    assert status == 0 and "Zürich" in output, output
    outputs.append(output)
    assert all(r["protocol"] == "HTTP/2.0" for r in gateway.nginx.requests()), gateway.nginx.requests()
    text = driver_log(logs)
    # The log shows the answers' headers, the server's cookie among them.
    assert "set-cookie:" in text.lower(), "the log shows no answer's header"
    assert_shows_no_secret(SECRETS, text, *outputs, *(path.read_text() for path in gateway.nginx.logs()))
