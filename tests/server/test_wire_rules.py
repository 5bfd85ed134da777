"""What a server with a JDBC backend accepts and answers on the wire: strict JSON members, rep names
and value types of parameters, exact decimals, protobuf cells, column metadata, the database
properties and the error answers with and without the backend's SQL states."""

import base64
import json
from decimal import Decimal

import pytest

from conftest import client_for, connected
from test_options import control
from wire_client import HttpError, error_answer, post

SEED = """
CREATE TABLE exact (d DECIMAL(38,20), t VARCHAR(60));
CREATE TABLE cells (k INTEGER PRIMARY KEY, dt DATE, tm TIME, ts TIMESTAMP, d DECIMAL(10,2), vb VARBINARY,
  n VARCHAR(5));
UPSERT INTO cells VALUES (1, DATE '2020-01-02', TIME '10:20:30', TIMESTAMP '2020-01-02 03:04:05.006', 12.50,
  X'00ff01', NULL);
CREATE TABLE strict (v VARCHAR(5) NOT NULL);
"""
LONG_DECIMAL = "1234567890.123456789012345"


@pytest.fixture(scope="module")
def server(start_server):
    return start_server("--sql", SEED)


def refusal(client, modules, request):
    with pytest.raises(HttpError) as refused:
        client.call(request)
    return error_answer(client.dialect, modules, refused.value)


# JSON requests with a member their type does not have (or in a nested object) -> refused.
UNKNOWN_MEMBER_CASES = [
    {"request": "getTableTypes", "connectionId": "C", "catalog": None},
    {"request": "getSchemas", "connectionId": "C", "tableNamePattern": "%"},
    {"request": "prepare", "connectionId": "C", "sql": "SELECT 1", "maxRowsTotal": 1},
    {"request": "fetch", "connectionId": "C", "statementId": 0, "offset": 0, "maxRowCount": 10},
    {"request": "closeStatement", "connectionId": "C", "statementId": 0, "offset": 0},
    {"request": "openConnection", "connectionId": "C", "info": {}, "user": "u"},
    {"request": "execute", "statementHandle": {"connectionId": "C", "id": 0, "signature": {}},
     "parameterValues": [], "maxRowCount": 1, "firstFrameMaxSize": 1},
    {"request": "execute", "statementHandle": {"connectionId": "C", "id": 0, "sql": "x"}, "parameterValues": []},
    {"request": "connectionSync", "connectionId": "C", "connProps": {"connProps": "connPropsImpl", "other": 1}},
    {"request": "execute", "statementHandle": {"connectionId": "C", "id": 0, "signature": {}},
     "parameterValues": [{"type": "STRING", "value": "x", "scale": 2}]},
]


@pytest.mark.parametrize("dialect", ["json15", "json13"])
@pytest.mark.parametrize("case", range(len(UNKNOWN_MEMBER_CASES)))
def test_json_members_a_request_type_does_not_have_are_refused(client, modules, case):
    request = dict(UNKNOWN_MEMBER_CASES[case])
    if "connectionId" in request:
        request["connectionId"] = client.connection_id
    answer = refusal(client, modules, request)
    assert answer["errorMessage"].startswith("UnrecognizedPropertyException: Unrecognized field")
    assert (answer["errorCode"], answer["sqlState"], answer["severity"]) == (-1, "00000", "UNKNOWN")


def test_parameter_values_of_a_fetch_are_json13_only(server, modules):
    request = {"request": "fetch", "statementId": 0, "offset": 0, "fetchMaxRowCount": 1, "parameterValues": []}
    for dialect in ("json15", "json13"):
        c = connected(dialect, server.port, modules)
        statement, _ = c.prepare("SELECT 1")
        request.update(connectionId=c.connection_id, statementId=statement)
        if dialect == "json13":
            assert c.call(request)["frame"]["rows"] == [[1]]
        else:
            assert "Unrecognized field \"parameterValues\"" in refusal(c, modules, request)["errorMessage"]


# JSON typed parameters -> the text the VARCHAR column t reads back, or the exception refusing them.
JSON_PARAMETER_CASES = [
    ({"type": "NUMBER", "value": Decimal(LONG_DECIMAL)}, LONG_DECIMAL),   # exact: no float on the way
    ({"type": "NUMBER", "value": 7}, "7"),
    ({"type": "DOUBLE", "value": Decimal("12.5")}, "12.5"),
    ({"type": "STRING", "value": "x"}, "x"),
    ({"type": "BIG_DECIMAL", "value": 12.5}, "No enum constant Rep.BIG_DECIMAL"),
    ({"type": "REP_LONG", "value": 1}, "No enum constant Rep.REP_LONG"),
    ({"type": "NUMBER", "value": "12.5"}, "ClassCastException"),
    ({"type": "INTEGER", "value": "12"}, "ClassCastException"),
    ({"type": "BOOLEAN", "value": 1}, "ClassCastException"),
    ({"type": "STRING", "value": 12}, "ClassCastException"),
]


@pytest.mark.parametrize("dialect", ["json15"])
@pytest.mark.parametrize("entry, expected", JSON_PARAMETER_CASES)
def test_json_parameter_types_and_values(client, modules, entry, expected):
    upsert, _ = client.prepare("UPSERT INTO exact (t) VALUES (?)")
    request = {"request": "execute", "statementHandle": {"connectionId": client.connection_id, "id": upsert,
                                                         "signature": {}},
               "parameterValues": [entry], "maxRowCount": 1}
    try:
        client.call(request)
    except HttpError as e:
        answer = error_answer(client.dialect, modules, e)
        assert expected in answer["errorMessage"] and answer["errorCode"] == -1
        return
    select, _ = client.prepare("SELECT t FROM exact WHERE t IS NOT NULL")
    assert client.execute(select)["firstFrame"]["rows"] == [[expected]]
    client.execute(client.prepare("DELETE FROM exact")[0])


def test_protobuf_decimal_parameters(server, modules):
    c = connected("protobuf", server.port, modules)
    upsert, _ = c.prepare("UPSERT INTO exact (d, t) VALUES (?, ?)")
    select, _ = c.prepare("SELECT d, t FROM exact")
    T = c.common.TypedValue
    cases = [  # the two values sent -> the row read back
        ((T(type=c.common.BIG_DECIMAL, string_value=LONG_DECIMAL), T(type=c.common.BIG_DECIMAL,
                                                                     string_value=LONG_DECIMAL)), LONG_DECIMAL),
        ((T(type=c.common.NUMBER, string_value="12.5"), T(type=c.common.NUMBER, string_value="12.5")), "0"),
    ]
    for values, text in cases:
        c.execute(c.prepare("DELETE FROM exact")[0])
        handle = c.common.StatementHandle(connection_id=c.connection_id, id=upsert, signature=c.signatures[upsert])
        request = c.requests.ExecuteRequest(statementHandle=handle, parameter_values=values, has_parameter_values=True)
        c.call(request, c.responses.ExecuteResponse)
        d, t = c.execute(select)["firstFrame"]["rows"][0]
        # The text column keeps every digit; sqlite keeps 15 significant ones in a DECIMAL column.
        assert t == text and abs(d - Decimal(text)) < Decimal("1e-5")
    empty = c.requests.ExecuteRequest(statementHandle=handle, has_parameter_values=True,
                                      parameter_values=[T(type=c.common.BIG_DECIMAL)] * 2)
    with pytest.raises(HttpError) as refused:
        c.call(empty, c.responses.ExecuteResponse)
    assert "NumberFormatException" in error_answer("protobuf", modules, refused.value)["errorMessage"]


def test_protobuf_cells_fill_scalar_value_and_the_value_list(server, modules):
    c = connected("protobuf", server.port, modules)
    statement, _ = c.prepare("SELECT * FROM cells")
    handle = c.common.StatementHandle(connection_id=c.connection_id, id=statement, signature=c.signatures[statement])
    answer = c.call(c.requests.ExecuteRequest(statementHandle=handle, max_row_count=10, has_parameter_values=True),
                    c.responses.ExecuteResponse)
    cells = answer.results[0].first_frame.rows[0].value
    assert all(list(cell.value) == [cell.scalar_value] for cell in cells)
    got = [(c.common.Rep.Name(cell.scalar_value.type), cell.scalar_value.number_value,
            cell.scalar_value.string_value, cell.scalar_value.bytes_values, cell.scalar_value.null) for cell in cells]
    assert got == [
        ("INTEGER", 1, "", b"", False),
        ("INTEGER", 18263, "", b"", False),                       # a date: days, typed INTEGER
        ("INTEGER", 37230000, "", b"", False),                    # a time: milliseconds, typed INTEGER
        ("REP_LONG", 18263 * 86400000 + 11045006, "", b"", False),
        ("BIG_DECIMAL", 0, "12.50", b"", False),
        ("BYTE_STRING", 0, base64.b64encode(b"\x00\xff\x01").decode(), b"\x00\xff\x01", False),
        ("NULL", 0, "", b"", True),
    ]


def test_json_decimals_keep_their_digits(server, modules):
    c = connected("json15", server.port, modules)
    statement, _ = c.prepare("SELECT d FROM cells")
    request = {"request": "execute", "statementHandle": {"connectionId": c.connection_id, "id": statement,
                                                         "signature": {}}, "parameterValues": [], "maxRowCount": 5}
    body = c.send(json.dumps(request)).decode()
    assert '"rows":[[12.50]]' in body


def test_key_columns_are_reported_not_null(client):
    _, signature = client.prepare("SELECT k, n FROM cells")
    assert [c["nullable"] for c in signature["columns"]] == [0, 1]
    rows = client.columns(table="cells")["firstFrame"]["rows"]
    assert [(r[3], r[10], r[17]) for r in rows[:2]] == [("K", 0, "NO"), ("DT", 1, "YES")]


def test_database_properties_answer_the_usual_keys(dialect, server, modules):
    c = connected(dialect, server.port, modules)
    if dialect == "protobuf":
        answer = c.call(c.requests.DatabasePropertyRequest(connection_id=c.connection_id),
                        c.responses.DatabasePropertyResponse)
        props = {p.key.name: p.value.string_value or p.value.number_value for p in answer.props}
    else:
        props = c.call({"request": "databaseProperties", "connectionId": c.connection_id})["map"]
    assert props["AVATICA_VERSION"] == "1.29.0" and props["GET_DEFAULT_TRANSACTION_ISOLATION"] == 8
    for key in ("GET_S_Q_L_KEYWORDS", "GET_NUMERIC_FUNCTIONS", "GET_STRING_FUNCTIONS", "GET_SYSTEM_FUNCTIONS",
                "GET_TIME_DATE_FUNCTIONS"):
        assert props[key] and props[key] == props[key].upper() and " " not in props[key], key
    assert "UPSERT" in props["GET_S_Q_L_KEYWORDS"].split(",")


def test_pass_sql_states_gives_the_backends_states_and_codes(dialect, server, modules):
    c = connected(dialect, server.port, modules)
    failing = [lambda: c.prepare("SELECT * FROM nowhere"),
               lambda: c.execute(c.prepare("UPSERT INTO strict VALUES (NULL)")[0]),
               lambda: client_for(dialect, server.port, modules).table_types()]
    expected = {  # per switch position: the (sqlState, errorCode, severity) of each failure; with the
        # switch, sqlite's codes negated (1 a syntax error, 1299 a NOT NULL constraint)
        False: [("00000", -1, "UNKNOWN"), ("00000", -1, "UNKNOWN"), ("00000", 1, "ERROR")],
        True: [("42000", -1, "ERROR"), ("23000", -1299, "ERROR"), ("00000", 1, "ERROR")],
    }
    if dialect == "json13":
        expected = {k: v[:2] for k, v in expected.items()}  # a JSON 1.3 connection comes into being when named
        failing = failing[:2]
    try:
        for on in (False, True):
            control(server.port, action="switch", name="pass-sql-states", on=on)
            got = []
            for fail in failing:
                with pytest.raises(HttpError) as e:
                    fail()
                answer = error_answer(dialect, modules, e.value)
                got.append((answer["sqlState"], answer["errorCode"], answer["severity"]))
            assert got == expected[on]
    finally:
        control(server.port, action="switch", name="pass-sql-states", on=False)


def test_unknown_request_kinds_and_unreadable_bodies_are_errors(server, modules):
    envelope = modules[0].WireMessage(name="org.apache.calcite.avatica.proto.Requests$ExplodeRequest")
    for body, dialect in ((b'{"request":"explode","connectionId":"x"}', "json15"), (b'{"connectionId":"x"}', "json15"),
                          (b"{not json", "json15"), (envelope.SerializeToString(), "protobuf"),
                          (b"\x0a\xff", "protobuf")):
        status, data, headers = post(server.port, "/", body)
        answer = error_answer(dialect, modules, HttpError(status, data, headers))
        assert (answer["errorCode"], answer["sqlState"]) == (-1, "00000"), body
        assert headers["Content-Type"] == ("application/json;charset=utf-8" if dialect == "json15"
                                           else "application/octet-stream;charset=utf-8")
