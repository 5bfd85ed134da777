"""A statement the server works on for longer than the application's time limit: the call returns
at the limit with its timeout state, the close of the abandoned statement does not hold the
application, it reaches the server once, and the connection runs the next statement."""

import json

import pytest

from odbc_world import connection_string, server_control

# argv: connection string, the statement's query timeout, the connection attributes set before
# the connect (JSON). Runs SELECT * FROM SPEED to its end, closes the cursor, then runs a second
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
    outcome = len(cursor.execute("SELECT * FROM SPEED").fetchall())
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
        json.dumps(attributes))
    assert outcome == state
    assert limit - 0.5 < returned < limit + 1, returned
    assert closing < 0.5, closing
    assert after == [[1]]
    journal = server_control(server, "journal")["journal"]
    held_entry = next(entry for entry in journal if entry["fault"] == "hold")
    closes = [statement_of(entry) for entry in journal if entry["request"] == "closeStatement"]
    assert closes.count(statement_of(held_entry)) == 1, (statement_of(held_entry), closes)
    assert len(closes) == len(set(closes)), closes
