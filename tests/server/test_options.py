"""The server's options: single dialect, TLS, Basic authentication, path prefix, faults, the
ClassCastException answer, the control path, the speed table, chunked answers and the switches."""

import http.client
import json
import os
import subprocess
import sys
import threading
import time
from decimal import Decimal

import pytest

from conftest import SERVER, client_for, connected
from vqs.speed import speed_row
from wire_client import HttpError, error_answer, post

OPEN = b'{"request":"openConnection","connectionId":"c1","info":{}}'
# A request with the same answer every time: closing a connection that is not open.
CLOSE = b'{"request":"closeConnection","connectionId":"c1"}'


def control(port, **command):
    status, body, _ = post(port, "/_control", json.dumps(command).encode())
    assert status == 200, body
    return json.loads(body)


@pytest.fixture(scope="module")
def plain(start_server):
    return start_server()


# (server's dialect, the connect's dialect): the start of the error message a real server of that
# dialect answers the connect with, in its own serialization. It cannot read the request, or, as
# a JSON 1.5 server reads the request of a "request:" header line as one of its own, it does not
# know the connection that JSON 1.3 names without opening it.
OTHER_DIALECTS = {
    ("protobuf", "json15"): "InvalidProtocolBufferException: ",
    ("protobuf", "json13"): "IllegalArgumentException: Unknown request type: ''",
    ("json15", "protobuf"): "JsonParseException: Unexpected character (code 10)",
    ("json15", "json13"): "Connection not found: ",
    ("json13", "protobuf"): "JsonParseException: Unexpected character (code 10)",
    ("json13", "json15"): "InvalidTypeIdException: Could not resolve type id 'openConnection'",
}


@pytest.mark.parametrize("only", ["protobuf", "json15", "json13"])
def test_single_dialect_mode_answers_the_other_dialects_as_a_server_of_that_dialect(start_server, modules, only):
    server = start_server("--dialects", only)
    for dialect in ("protobuf", "json15", "json13"):
        c = client_for(dialect, server.port, modules)
        if dialect == only:
            c.connect()
            continue
        with pytest.raises(HttpError) as refused:
            c.connect()
        answer = error_answer(only, modules, refused.value)
        assert answer["errorMessage"].startswith(OTHER_DIALECTS[only, dialect]), answer["errorMessage"]
        assert answer["errorCode"] == (1 if (only, dialect) == ("json15", "json13") else -1)


@pytest.mark.parametrize("dialect", ["protobuf", "json15", "json13"])
def test_a_refuse_fault_fails_the_request_that_opens_a_connection_as_a_backend_that_cannot(plain, modules, dialect):
    held = connected(dialect, plain.port, modules)
    control(plain.port, action="fault", spec="refuse=Database does not exist: SALES,count=2")
    try:
        # JSON 1.3 opens the connection at the sync that first names it.
        with pytest.raises(HttpError) as refused:
            client_for(dialect, plain.port, modules).connect()
        answer = error_answer(dialect, modules, refused.value)
        assert answer["errorMessage"] == ("RuntimeException: java.sql.SQLNonTransientConnectionException: Database "
                                          "does not exist: SALES -> SQLNonTransientConnectionException: Database "
                                          "does not exist: SALES -> OperationalError: Database does not exist: SALES")
        assert (answer["errorCode"], answer["sqlState"], answer["severity"]) == (-1, "00000", "UNKNOWN")
        # A connection already open goes on; the journal names the fault where it hit.
        assert held.table_types()
        opening = "connectionSync" if dialect == "json13" else "openConnection"
        last = control(plain.port, action="journal")["journal"][-2]
        assert (last["request"], last["fault"]) == (opening, "refuse")
        with pytest.raises(HttpError):
            client_for(dialect, plain.port, modules).connect()
        client_for(dialect, plain.port, modules).connect()
    finally:
        control(plain.port, action="clear-faults")


@pytest.fixture(scope="module")
def certificate(tmp_path_factory):
    folder = tmp_path_factory.mktemp("tls")
    cert, key = folder / "cert.pem", folder / "key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key), "-out",
                    str(cert), "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, capture_output=True)
    both = folder / "both.pem"
    both.write_text(cert.read_text() + key.read_text())
    return cert, key, both


def test_tls_with_a_certificate_from_the_command_line(start_server, modules, certificate):
    cert, key, both = certificate
    for options in (("--tls-cert", str(cert), "--tls-key", str(key)), ("--tls-cert", str(both))):
        server = start_server(*options)
        for dialect in ("protobuf", "json15"):
            client_for(dialect, server.port, modules, tls_ca=str(cert)).connect()
        with pytest.raises((http.client.HTTPException, ConnectionError)):
            post(server.port, "/", OPEN)  # plain HTTP gets no answer


def test_basic_authentication(start_server, modules, tmp_path):
    secret = tmp_path / "password"
    secret.write_text("p:w\u00e9\n")
    for options in (("--password", "p:w\u00e9"), ("--password-file", str(secret))):
        server = start_server("--user", "u", *options)
        status, _, headers = post(server.port, "/", OPEN)
        assert status == 401 and headers["WWW-Authenticate"].startswith("Basic")
        assert post(server.port, "/", OPEN, auth=("u", "wrong"))[0] == 401
        assert post(server.port, "/", OPEN, auth=("x", "p:w\u00e9"))[0] == 401
        client_for("protobuf", server.port, modules, auth=("u", "p:w\u00e9")).connect()
        journal = control(server.port, action="journal")["journal"]
        assert {e["user"] for e in journal if e["request"]} == {"u"}
        assert all("Authorization" not in e["headers"] for e in journal)


def test_path_prefix(start_server, modules):
    server = start_server("--path-prefix", "vazedez")
    client_for("json15", server.port, modules, path="/vazedez/").connect()
    assert post(server.port, "/vazedez", OPEN)[0] == 200
    for path in ("/", "/vazedezx/", "/other/vazedez/"):
        assert post(server.port, path, OPEN)[0] == 404, path


def test_status_fault_hits_the_next_requests(start_server):
    server = start_server("--fault", "status=503,count=2")
    assert [post(server.port, "/", OPEN)[0] for _ in range(3)] == [503, 503, 200]


def test_set_cookie_comes_with_every_answer(start_server):
    server = start_server("--set-cookie", "session=s1; Path=/")
    status, _, headers = post(server.port, "/", OPEN)
    assert status == 200 and headers["Set-Cookie"] == "session=s1; Path=/"


def test_a_status_without_body_sends_none(plain):
    control(plain.port, action="fault", spec="status=304")
    status, body, _ = post(plain.port, "/", OPEN)
    assert (status, body) == (304, b"")


def test_faults_can_target_one_request_kind_and_skip_some(plain, modules):
    control(plain.port, action="fault", spec="status=500,request=fetch,skip=1")
    c = connected("protobuf", plain.port, modules)
    statement, _ = c.prepare("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5) "
                             "SELECT x FROM n")
    assert len(c.execute(statement, rows=1)["firstFrame"]["rows"]) == 1
    assert c.fetch(statement, 1)["rows"] == [[2]]
    with pytest.raises(HttpError) as failed:
        c.fetch(statement, 1)
    assert failed.value.status == 500 and b"ErrorResponse" in failed.value.body
    assert c.fetch(statement, 1)["rows"] == [[3]]
    assert control(plain.port, action="status")["faults"] == []


def test_dialect_fault_lets_a_client_fall_back(plain, modules):
    control(plain.port, action="fault", spec="status=500,dialect=protobuf,count=always")
    try:
        with pytest.raises(HttpError):
            client_for("protobuf", plain.port, modules).connect()
        client_for("json15", plain.port, modules).connect()
    finally:
        control(plain.port, action="clear-faults")


def test_redirect_to_another_port(start_server, modules):
    target = start_server()
    server = start_server("--fault", f"redirect={target.port},count=always", "--path-prefix", "p")
    status, _, headers = post(server.port, "/p/", OPEN)
    assert status == 307 and headers["Location"] == f"http://127.0.0.1:{target.port}/p/"
    assert post(target.port, "/p/", OPEN)[0] == 200


@pytest.mark.parametrize("spec, status, location", [
    ("redirect=9,code=302", 302, "http://127.0.0.1:9/x/"),
    ("redirect=9,scheme=https,host=localhost,path=/gw/", 307, "https://localhost:9/gw/"),
    ("redirect=9,relative=1,path=/gw/", 307, "/gw/"),
])
def test_redirect_options_shape_the_answer(plain, spec, status, location):
    control(plain.port, action="fault", spec=spec)
    answered, _, headers = post(plain.port, "/x/", OPEN)
    assert (answered, headers["Location"]) == (status, location)


def test_delay_drop_truncate_and_garbage(plain, modules):
    full = post(plain.port, "/", CLOSE)[1]
    control(plain.port, action="fault", spec="delay=0.3")
    started = time.monotonic()
    assert post(plain.port, "/", CLOSE)[0] == 200
    assert time.monotonic() - started >= 0.3

    control(plain.port, action="fault", spec="drop")
    with pytest.raises((http.client.HTTPException, ConnectionError)):
        post(plain.port, "/", CLOSE)

    control(plain.port, action="fault", spec="truncate")
    status, truncated, _ = post(plain.port, "/", CLOSE)
    assert status == 200 and truncated == full[: len(full) // 2]
    with pytest.raises(ValueError):
        json.loads(truncated)

    control(plain.port, action="fault", spec="garbage")
    status, garbage, _ = post(plain.port, "/", CLOSE)
    assert status == 200
    with pytest.raises(ValueError):
        json.loads(garbage)
    common = modules[0]
    try:
        assert not common.WireMessage.FromString(garbage).name.startswith("org.apache")
    except Exception:
        pass  # not even a WireMessage
    assert post(plain.port, "/", CLOSE)[1] == full  # faults are used up


# A held request keeps the engine busy: a request that arrives meanwhile is answered only after
# it, whereas a delayed one waits alone.
@pytest.mark.parametrize("kind, others_wait", [("hold", True), ("delay", False)])
def test_a_held_request_holds_the_others_and_a_delayed_one_does_not(plain, kind, others_wait):
    control(plain.port, action="fault", spec=f"{kind}=1.5,request=closeConnection")
    ended = {}

    def slow():
        post(plain.port, "/", CLOSE)
        ended["slow"] = time.monotonic()

    started = time.monotonic()
    waiter = threading.Thread(target=slow)
    waiter.start()
    time.sleep(0.3)
    assert post(plain.port, "/", OPEN.replace(b"c1", kind.encode()))[0] == 200
    other = time.monotonic() - started
    waiter.join()
    assert ended["slow"] - started >= 1.5
    assert (other >= 1.5) == others_wait, other


# A release answers the delayed requests that wait at that moment; a delay that starts later waits
# its time, and a release with none waiting releases none.
def test_a_release_ends_the_delays_in_progress(plain):
    control(plain.port, action="clear-journal")
    control(plain.port, action="fault", spec="delay=30,request=closeConnection,count=2")
    ended = []
    waiters = [threading.Thread(target=lambda: ended.append(post(plain.port, "/", CLOSE)[0])) for _ in range(2)]
    started = time.monotonic()
    for waiter in waiters:
        waiter.start()
    while sum(e["fault"] == "delay" for e in control(plain.port, action="journal")["journal"]) < 2:
        time.sleep(0.02)
    assert ended == []
    assert control(plain.port, action="release") == {"released": 2}
    for waiter in waiters:
        waiter.join()
    assert ended == [200, 200] and time.monotonic() - started < 10
    assert control(plain.port, action="release") == {"released": 0}
    control(plain.port, action="fault", spec="delay=0.5,request=closeConnection")
    started = time.monotonic()
    assert post(plain.port, "/", CLOSE)[0] == 200
    assert time.monotonic() - started >= 0.5


def test_bad_fault_specs_are_refused(plain):
    for spec in ("explode", "status", "status=500,count=x", "drop,dialect=xml", "drop,bogus=1",
                 "redirect=9,code=200", "drop,code=302"):
        status, body, _ = post(plain.port, "/_control", json.dumps({"action": "fault", "spec": spec}).encode())
        assert status == 400, spec
    result = subprocess.run([sys.executable, str(SERVER), "--fault", "explode"], capture_output=True, text=True)
    assert result.returncode == 2 and "unknown fault" in result.stderr


def test_json13_typed_parameters_get_a_class_cast_exception_when_asked(start_server, modules):
    server = start_server("--reject-typed-parameters", "--sql", "CREATE TABLE t (a INTEGER); UPSERT INTO t VALUES (5)")
    c = connected("json13", server.port, modules)
    statement, _ = c.prepare("SELECT a FROM t WHERE a = ?")
    with pytest.raises(HttpError) as rejected:
        c.execute(statement, [("INTEGER", 5)])
    assert rejected.value.status == 500 and b"ClassCastException" in rejected.value.body
    assert json.loads(rejected.value.body)["response"] == "error"
    c.untyped = True
    assert c.execute(statement, [("INTEGER", 5)])["firstFrame"]["rows"] == [[5]]
    no_parameters, _ = c.prepare("SELECT a FROM t")
    c.untyped = False
    assert c.execute(no_parameters)["firstFrame"]["rows"] == [[5]]  # [] carries no typed value
    j15 = connected("json15", server.port, modules)
    s15, _ = j15.prepare("SELECT a FROM t WHERE a = ?")
    assert j15.execute(s15, [("INTEGER", 5)])["firstFrame"]["rows"] == [[5]]
    assert control(server.port, action="switch", name="reject-typed-parameters", on=False)["switches"][
        "reject-typed-parameters"] is False
    c.untyped = False
    assert c.execute(statement, [("INTEGER", 5)])["firstFrame"]["rows"] == [[5]]


def test_control_path_runs_sql_and_keeps_a_journal(plain, modules):
    control(plain.port, action="clear-journal")
    control(plain.port, action="sql", sql="CREATE TABLE journal_t (a INTEGER); UPSERT INTO journal_t VALUES (1)")
    c = connected("json13", plain.port, modules)
    statement, _ = c.prepare("SELECT a FROM journal_t")
    assert c.execute(statement)["firstFrame"]["rows"] == [[1]]
    journal = control(plain.port, action="journal")["journal"]
    assert [(e["dialect"], e["request"]) for e in journal] == [
        ("json13", "connectionSync"), ("json13", "getTableTypes"), ("json13", "prepare"), ("json13", "fetch")]
    assert journal[2]["body"]["sql"] == "SELECT a FROM journal_t"
    assert journal[3]["body"]["parameterValues"] == []
    status, body, _ = post(plain.port, "/_control", b'{"action":"sql","sql":"SELECT * FROM nowhere"}')
    assert status == 400 and b"no such table" in body
    # Protobuf requests are journalled in their JSON form, with the fields they carried.
    p = connected("protobuf", plain.port, modules)
    statement, _ = p.prepare("WITH RECURSIVE c(x) AS (SELECT ? UNION ALL SELECT x + 1 FROM c WHERE x < 20) "
                             "SELECT x FROM c")
    control(plain.port, action="clear-journal")
    p.execute(statement, [("INTEGER", 1)], rows=7)
    p.fetch_answer(statement, 5, offset=12)
    execute, fetch = (e["body"] for e in control(plain.port, action="journal")["journal"])
    assert execute["parameterValues"] == [{"type": "INTEGER", "numberValue": 1}]
    assert (execute["maxRowCount"], execute["hasParameterValues"]) == (7, True)
    assert "signature" in execute["statementHandle"]
    assert (fetch["offset"], fetch["fetchMaxRowCount"], fetch["statementId"]) == (12, 5, statement)


@pytest.fixture(scope="module")
def speed(start_server):
    return start_server("--speed-rows", "2500")


def _normalized(row):
    # The wire values of the speed table as the test clients read them.
    return [Decimal(v) if isinstance(v, Decimal) else v for v in row]


def test_speed_table_serves_its_rows_in_frames_built_once(speed, modules, dialect):
    c = connected(dialect, speed.port, modules)
    statement, signature = c.prepare("select * from speed")
    assert [col["type"]["name"] for col in signature["columns"]] == [
        "BIGINT", "INTEGER", "DECIMAL", "DOUBLE", "VARCHAR", "DATE", "TIMESTAMP", "BOOLEAN"]
    encoded = []
    for _ in range(2):
        frame = c.execute(statement, rows=1000)["firstFrame"]
        rows = list(frame["rows"])
        while not frame["done"]:
            frame = c.fetch(statement, 1000)
            rows.extend(frame["rows"])
        assert len(rows) == 2500
        assert rows[1234] == _normalized(speed_row(1234)) and rows[1235][4] is None
        encoded.append(control(speed.port, action="status")["speed_frames_encoded"])
    assert encoded[0] >= 3 and encoded[1] == encoded[0]  # the second pass encodes nothing


def test_large_answers_are_chunked_and_small_ones_carry_a_length(speed, modules, dialect):
    c = connected(dialect, speed.port, modules)
    statement, _ = c.prepare("SELECT * FROM SPEED")
    c.execute(statement, rows=100)
    if dialect == "protobuf":
        def fetch(rows):
            request = c.requests.FetchRequest(connection_id=c.connection_id, statement_id=statement,
                                              fetch_max_row_count=rows)
            envelope = c.common.WireMessage(name="org.apache.calcite.avatica.proto.Requests$FetchRequest",
                                            wrapped_message=request.SerializeToString())
            return post(speed.port, "/", envelope.SerializeToString())
        content_type = "application/octet-stream;charset=utf-8"
    else:
        def fetch(rows):
            text = json.dumps({"request": "fetch", "connectionId": c.connection_id, "statementId": statement,
                               "offset": 0, "fetchMaxRowCount": rows})
            if dialect == "json13":
                return post(speed.port, "/", b"", {"request": text})
            return post(speed.port, "/", text.encode())
        content_type = "application/json;charset=utf-8"
    status, small, small_headers = fetch(1)
    assert status == 200 and small_headers["Content-Length"] == str(len(small))
    status, large, large_headers = fetch(1000)
    assert status == 200 and len(large) > 32768
    assert large_headers["Transfer-Encoding"] == "chunked" and "Content-Length" not in large_headers
    assert small_headers["Content-Type"] == large_headers["Content-Type"] == content_type


def test_chunked_request_bodies_are_read(plain):
    connection = http.client.HTTPConnection("127.0.0.1", plain.port, timeout=10)
    try:
        connection.request("POST", "/", body=iter([CLOSE[:10], CLOSE[10:]]), encode_chunked=True,
                           headers={"Transfer-Encoding": "chunked"})
        response = connection.getresponse()
        assert response.status == 200 and json.loads(response.read())["response"] == "closeConnection"
    finally:
        connection.close()


def test_legacy_column_values_fill_only_the_value_list(start_server, modules):
    server = start_server("--legacy-column-values", "--sql", "CREATE TABLE t (a INTEGER); UPSERT INTO t VALUES (3)")
    c = connected("protobuf", server.port, modules)
    statement, _ = c.prepare("SELECT a FROM t")
    handle = c.common.StatementHandle(connection_id=c.connection_id, id=statement, signature=c.signatures[statement])
    request = c.requests.ExecuteRequest(statementHandle=handle, max_row_count=10, has_parameter_values=True)
    value = c.call(request, c.responses.ExecuteResponse).results[0].first_frame.rows[0].value[0]
    assert not value.HasField("scalar_value") and [v.number_value for v in value.value] == [3]
    control(server.port, action="switch", name="legacy-column-values", on=False)
    value = c.call(request, c.responses.ExecuteResponse).results[0].first_frame.rows[0].value[0]
    assert value.scalar_value.number_value == 3 and list(value.value) == [value.scalar_value]


def test_reverse_catalog_rows_answers_every_catalog_request_last_row_first(start_server, modules, dialect):
    server = start_server("--sql", "CREATE TABLE a (x INTEGER, y INTEGER); CREATE TABLE b (z INTEGER)")
    c = connected(dialect, server.port, modules)
    calls = {"tables": lambda: [r[2] for r in c.tables()["firstFrame"]["rows"]],
             "columns": lambda: [r[3] for r in c.columns()["firstFrame"]["rows"]],
             "table types": lambda: [r[0] for r in c.table_types()["firstFrame"]["rows"]]}
    ordered = {name: call() for name, call in calls.items()}
    control(server.port, action="switch", name="reverse-catalog-rows", on=True)
    assert {name: call() for name, call in calls.items()} == {name: rows[::-1] for name, rows in ordered.items()}
    assert ordered["columns"] == ["X", "Y", "Z"]


def test_database_folders_go_with_their_server_and_stale_ones_at_the_next_start(proto_dir, tmp_path):
    finished = subprocess.run([sys.executable, "-c", "import os; print(os.getpid())"], capture_output=True,
                              text=True)
    stale, live = tmp_path / f"vqs-{finished.stdout.strip()}-x", tmp_path / f"vqs-{os.getpid()}-x"
    for folder in (stale, live):
        folder.mkdir()
        (folder / "main.db").write_bytes(b"")
    environment = dict(os.environ, TMPDIR=str(tmp_path))
    process = subprocess.Popen([sys.executable, str(SERVER), "--proto-dir", proto_dir], stdout=subprocess.PIPE,
                               env=environment, text=True)
    assert process.stdout.readline().strip().isdigit()
    own = [f for f in tmp_path.iterdir() if f.name.startswith(f"vqs-{process.pid}-")]
    assert not stale.exists() and live.exists() and len(own) == 1
    process.terminate()
    assert process.wait(timeout=10) == 0 and not own[0].exists()


def test_port_is_the_first_line_printed(start_server):
    server = start_server()
    assert 0 < server.port < 65536
    assert post(server.port, "/", OPEN)[0] == 200


@pytest.mark.parametrize("options, folded", [((), True), (("--upper-case-identifiers",), True),
                                              (("--keep-identifier-case",), False)])
def test_upper_case_identifiers_fold_unquoted_names_only(start_server, modules, options, folded):
    server = start_server(*options, "--sql",
                          "CREATE TABLE probe_t (id INTEGER, \"Mixed\" VARCHAR(5)); UPSERT INTO probe_t VALUES (1, 'ab')")
    c = connected("json15", server.port, modules)
    text = 'select id, "Mixed" from ' + ("Probe_T" if folded else "probe_t")
    statement, signature = c.prepare(text)
    assert signature["sql"] == text
    assert [column["label"] for column in signature["columns"]] == ["ID" if folded else "id", "Mixed"]
    assert c.execute(statement)["firstFrame"]["rows"] == [[1, "ab"]]
    assert [row[2] for row in c.tables()["firstFrame"]["rows"]] == ["PROBE_T" if folded else "probe_t"]


def test_standard_type_names_keep_the_declared_names_and_their_type_ids(start_server, modules):
    server = start_server("--sql", "CREATE TABLE t (u UUID, c CLOB, n NUMERIC(8,2), b BLOB); "
                                   "INSERT INTO t VALUES ('u-1', 'text', 1.25, X'00FF')")
    c = connected("json15", server.port, modules)

    def described():
        _, signature = c.prepare("SELECT u, c, n, b FROM t")
        return [(col["type"]["name"], col["type"]["id"], col["type"]["rep"]) for col in signature["columns"]]

    # Off by default: the aliases' Vazedez types.
    assert described() == [("VARCHAR", 12, "STRING"), ("VARCHAR", 12, "STRING"), ("DECIMAL", 3, "NUMBER"),
                           ("VARBINARY", -3, "BYTE_STRING")]
    control(server.port, action="switch", name="standard-type-names", on=True)
    assert described() == [("UUID", 1111, "OBJECT"), ("CLOB", 2005, "STRING"), ("NUMERIC", 2, "NUMBER"),
                           ("BLOB", 2004, "BYTE_STRING")]
    # The values travel as before: text, the decimal's number, the bytes' Base64 text.
    statement, _ = c.prepare("SELECT u, c, n, b FROM t")
    assert c.execute(statement)["firstFrame"]["rows"] == [["u-1", "text", 1.25, "AP8="]]


@pytest.mark.parametrize("dialect", ["protobuf", "json15"])
def test_text_in_binary_columns_sends_a_stored_text_as_text(start_server, modules, dialect):
    server = start_server("--sql", "CREATE TABLE t (b VARBINARY); INSERT INTO t VALUES (X'00FF'); "
                                   "INSERT INTO t VALUES ('not bytes')")
    c = connected(dialect, server.port, modules)

    def values():
        """The column's values as the answer carries them: protobuf bytes or text, JSON texts."""
        statement, _ = c.prepare("SELECT b FROM t")
        if dialect == "protobuf":
            return [row[0] for row in c.execute(statement)["firstFrame"]["rows"]]
        handle = {"connectionId": c.connection_id, "id": statement, "signature": {}}
        answer = c.call({"request": "execute", "statementHandle": handle, "parameterValues": [], "maxRowCount": 10})
        return [row[0] for row in answer["results"][0]["firstFrame"]["rows"]]

    # Off by default: a stored text goes out as its bytes.
    assert values() == ([b"\x00\xff", b"not bytes"] if dialect == "protobuf" else ["AP8=", "bm90IGJ5dGVz"])
    control(server.port, action="switch", name="text-in-binary-columns", on=True)
    assert values() == ([b"\x00\xff", "not bytes"] if dialect == "protobuf" else ["AP8=", "not bytes"])


def test_a_port_in_use_ends_the_start_with_one_line_that_names_it(plain, proto_dir, tmp_path):
    process = subprocess.Popen([sys.executable, str(SERVER), "--proto-dir", proto_dir, "--port", str(plain.port)],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               env=dict(os.environ, TMPDIR=str(tmp_path)))
    out, err = process.communicate(timeout=30)
    assert (process.returncode, out) == (2, "")
    assert err == (f"vazedez_query_server: port {plain.port} on 127.0.0.1 is in use; choose another with --port, "
                   "or --port 0 for a free one\n")
    # Its database folder went with it.
    assert not list(tmp_path.glob(f"vqs-{process.pid}-*"))
