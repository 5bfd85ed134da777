"""A statement the server works on for longer than the application's time limit, or an answer that
takes longer than it to read: the call returns at the limit with its timeout state, the close of
the abandoned statement does not hold the application, it reaches the server once, and the
connection runs the next statement."""

import json
import sys
from pathlib import Path

import pytest

from fault_proxy import Fault, FaultProxy
from odbc_world import connection_string, server_control

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "server"))
from vqs import messages  # noqa: E402
from vqs.proto_dialect import RESPONSE_PREFIX, _message_field, _varint  # noqa: E402

# argv: connection string, the statement's query timeout, the connection attributes set before
# the connect (JSON), the query. Runs the query to its end, closes the cursor, then runs a second
# statement on another cursor of the same connection.
ABANDONED = r"""
import json, sys, time
import pyodbc
attributes = {int(k): v for k, v in json.loads(sys.argv[3]).items()}
connection = pyodbc.connect(sys.argv[1], autocommit=True, attrs_before=attributes)
if int(sys.argv[2]):
    # pyodbc sets it as SQL_ATTR_QUERY_TIMEOUT of each statement and SQL_ATTR_CONNECTION_TIMEOUT.
    connection.timeout = int(sys.argv[2])
cursor = connection.cursor()
started = time.monotonic()
try:
    outcome = len(cursor.execute(sys.argv[4]).fetchall())
except pyodbc.Error as e:
    outcome = e.args[0]
ended = time.monotonic()
cursor.close()
closed = time.monotonic()
connection.timeout = 0  # the next statement waits for the server as long as it takes
after = [list(row) for row in connection.cursor().execute("SELECT 1").fetchall()]
connection.close()
print(json.dumps([outcome, ended - started, closed - ended, after]))
"""


def held(dialect, request, seconds):
    """The fault that makes the server work on the statement's request for seconds, holding every
    other request meanwhile. JSON 1.3 has no execute: its first fetch runs the statement."""
    if request == "execute":
        return ["--fault", f"hold={seconds},request={'fetch' if dialect == 'json13' else 'execute'}"]
    return ["--fault", f"hold={seconds},request=fetch" + (",skip=1" if dialect == "json13" else "")]


def statement_of(entry):
    body = entry["body"] or {}
    return body.get("statementId", (body.get("statementHandle") or {}).get("id", 0))


# (held request, SQL_ATTR_QUERY_TIMEOUT, connection attributes, state): the server works on the
# request 2 s longer than the limit.
@pytest.mark.parametrize("request_kind, query_timeout, attributes, state", [
    ("execute", 1, {}, "HYT00"),
    ("execute", 2, {}, "HYT00"),
    ("fetch", 1, {}, "HYT00"),
    ("execute", 0, {113: 1}, "HYT01"),  # SQL_ATTR_CONNECTION_TIMEOUT
], ids=["execute-1s", "execute-2s", "fetch-1s", "connection-timeout-1s"])
def test_a_timeout_returns_at_the_limit_and_the_close_goes_out_once_later(
        start_server, registry, dialect, request_kind, query_timeout, attributes, state):
    limit = query_timeout or attributes[113]
    server = start_server("--dialects", dialect, "--speed-rows", "1000",
                          *held(dialect, request_kind, limit + 2))
    outcome, returned, closing, after = registry.python(
        ABANDONED, connection_string(Host="127.0.0.1", Port=server.port, RowsFetchPerBlock=100), str(query_timeout),
        json.dumps(attributes), "SELECT * FROM SPEED")
    assert outcome == state
    assert limit - 0.5 < returned < limit + 1, returned
    assert closing < 0.5, closing
    assert after == [[1]]
    journal = server_control(server, "journal")["journal"]
    held_entry = next(entry for entry in journal if entry["fault"] == "hold")
    closes = [statement_of(entry) for entry in journal if entry["request"] == "closeStatement"]
    assert closes.count(statement_of(held_entry)) == 1, (statement_of(held_entry), closes)
    assert len(closes) == len(set(closes)), closes


# A hostile server answers a fetch with a frame whose one row is huge: an array of millions of
# elements, which takes long to read. Its last byte comes just before the limit, so that reading it
# is what runs past the limit: the call ends at the limit all the same.
FORGED_ELEMENTS = 8_000_000
FETCH_BLOCK = 100


def forged_row(modules, dialect):
    """The one row (V VARCHAR, A INTEGER ARRAY) of the forged frame in the dialect's encoding
    (protobuf: the frame's rows field; JSON: the rows array's text): "x" and FORGED_ELEMENTS zeros."""
    if dialect != "protobuf":
        return b'[["x",[' + b"0," * (FORGED_ELEMENTS - 1) + b"0]]]"
    rep = modules[0].Rep.Value

    def varint_field(number, value):
        return _varint(number << 3) + _varint(value)

    # TypedValue: type 1, string_value 3, number_value 4; ColumnValue: array_value 2,
    # has_array_value 3, scalar_value 4; Row: value 1; Frame: rows 3.
    scalar = _message_field(4, varint_field(1, rep("STRING")) + _message_field(3, b"x"))
    element = _message_field(2, varint_field(1, rep("INTEGER")) + varint_field(4, 0))
    array = element * FORGED_ELEMENTS + varint_field(3, 1)
    return _message_field(3, _message_field(1, scalar) + _message_field(1, array))


def forged_fetch_answer(modules, dialect, row):
    """forge for the fault proxy: the answer to a fetch, a frame at the offset asked for holding
    the row, which is sent as it is."""
    def forge(request):
        if dialect == "protobuf":
            wrapped = modules[0].WireMessage.FromString(request).wrapped_message
            offset = modules[1].FetchRequest.FromString(wrapped).offset
            frame_head = _varint(1 << 3) + _varint(offset)
            frame = _varint(1 << 3 | 2) + _varint(len(frame_head) + len(row)) + frame_head
            name = _message_field(1, (RESPONSE_PREFIX + "FetchResponse").encode())
            return [name + _varint(2 << 3 | 2) + _varint(len(frame) + len(row)) + frame, row]
        offset = json.loads(request)["offset"]
        return [b'{"response":"fetch","frame":{"offset":%d,"done":false,"rows":' % offset, row,
                b'},"missingStatement":false,"missingResults":false}']
    return forge


@pytest.fixture(scope="module")
def forged_rows(proto_dir):
    """forged_rows(dialect): the protobuf modules and the forged row, built once per module."""
    modules = messages.load(proto_dir)
    built = {}

    def row(dialect):
        key = dialect == "protobuf"
        if key not in built:
            built[key] = forged_row(modules, dialect)
        return modules, built[key]
    return row


# (SQL_ATTR_QUERY_TIMEOUT, connection attributes, state)
@pytest.mark.parametrize("query_timeout, attributes, state", [
    (2, {}, "HYT00"),
    (0, {113: 2}, "HYT01"),  # SQL_ATTR_CONNECTION_TIMEOUT
], ids=["query-timeout", "connection-timeout"])
def test_reading_a_huge_answer_ends_at_the_limit(start_server, registry, dialect, forged_rows, query_timeout,
                                                  attributes, state):
    limit = query_timeout or attributes[113]
    values = ",".join(f"('r{i}', ARRAY[{i}])" for i in range(3 * FETCH_BLOCK))
    server = start_server("--dialects", dialect, "--sql",
                          f"CREATE TABLE T (V VARCHAR(100), A INTEGER ARRAY); INSERT INTO T VALUES {values}")
    modules, row = forged_rows(dialect)
    # The fetch after the first frame (JSON 1.3's first fetch runs the statement); the answer's
    # last byte comes a tenth of a second before the limit ends.
    fault = Fault("forge", ("fetch",), skip=1 if dialect == "json13" else 0,
                  forge=forged_fetch_answer(modules, dialect, row), within=limit - 0.1)
    proxy = FaultProxy(server.port, fault)
    try:
        outcome, returned, _, after = registry.python(
            ABANDONED, connection_string(Host="127.0.0.1", Port=proxy.port, RowsFetchPerBlock=FETCH_BLOCK),
            str(query_timeout), json.dumps(attributes), "SELECT V, A FROM T")
    finally:
        proxy.stop()
    assert fault.hits == 1
    assert outcome == state
    assert returned < limit + 1, returned
    assert after == [[1]]
