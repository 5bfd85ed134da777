"""Frames, cursors and statements as a server with a JDBC backend gives them: first-frame sizes and
their cap, done only after the end, closed cursors, offsets echoed, statement ids from one counter
starting at 0, missingStatement answers, whole statement handles and parameter bindings."""

import pytest

from conftest import client_for, connected
from wire_client import HttpError, error_answer

SEED = """
CREATE TABLE numbers (n INTEGER PRIMARY KEY);
INSERT INTO numbers WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 150)
  SELECT x FROM c;
"""
ROWS_UP_TO = "SELECT n FROM numbers WHERE n <= ? ORDER BY n"
NOT_OPEN = "invalid cursor state: identified cursor is not open"

# Execute and fetch steps over a result of a given size, with the frame each step answers:
# ("execute", maxRowCount) or ("fetch", fetchMaxRowCount, offset) -> (offset, done, rows, first row)
# or NOT_OPEN. None sends no row count at all.
FRAME_CASES = {
    "size 0 gives an empty closed first frame": (25, [
        (("execute", 0), (0, True, 0, None)), (("fetch", 10, 0), NOT_OPEN)]),
    "absent size gives an empty closed first frame": (25, [
        (("execute", None), (0, True, 0, None)), (("fetch", 10, 0), NOT_OPEN)]),
    "first frame capped at 100, fetches are not": (150, [
        (("execute", 1000), (0, False, 100, 1)), (("fetch", 1000, 100), (100, True, 50, 101))]),
    "first frame of -1 is capped too": (150, [(("execute", -1), (0, False, 100, 1))]),
    "a frame ending at the last row is not done": (20, [
        (("execute", 10), (0, False, 10, 1)), (("fetch", 10, 10), (10, False, 10, 11)),
        (("fetch", 10, 20), (20, True, 0, None)), (("fetch", 10, 20), NOT_OPEN)]),
    "exactly 100 rows fill the capped first frame": (100, [
        (("execute", 100), (0, False, 100, 1)), (("fetch", 5, 100), (100, True, 0, None))]),
    "a short result is done in its first frame": (5, [
        (("execute", 10), (0, True, 5, 1)), (("fetch", 10, 5), NOT_OPEN)]),
    "fetch of 0 or none is empty and done and keeps the cursor": (25, [
        (("execute", 10), (0, False, 10, 1)), (("fetch", 0, 10), (10, True, 0, None)),
        (("fetch", None, 10), (10, True, 0, None)), (("fetch", 10, 10), (10, False, 10, 11)),
        (("fetch", -1, 20), (20, True, 5, 21))]),
    "the offset is echoed, not used to position": (25, [
        (("execute", 5), (0, False, 5, 1)), (("fetch", 5, 1234), (1234, False, 5, 6)),
        (("fetch", 3, 0), (0, False, 3, 11))]),
    "fetch of -1 gives all remaining rows": (150, [
        (("execute", 10), (0, False, 10, 1)), (("fetch", -1, 10), (10, True, 140, 11))]),
    "executing again starts over": (25, [
        (("execute", 10), (0, False, 10, 1)), (("fetch", 10, 10), (10, False, 10, 11)),
        (("execute", 10), (0, False, 10, 1))]),
    "a fetch of 0 on a closed cursor is still an empty done frame": (3, [
        (("execute", 10), (0, True, 3, 1)), (("fetch", 0, 3), (3, True, 0, None)), (("fetch", 1, 3), NOT_OPEN)]),
}

# JSON 1.3 runs a statement by a fetch: its first frame is a fetch's, without the cap.
JSON13_CASES = {
    "no cap on the fetch that runs the statement": (150, [
        (("execute", 1000), (0, True, 150, 1)), (("fetch", 10, 150), NOT_OPEN)]),
    "a fetch of 0 that runs the statement leaves the cursor open": (25, [
        (("execute", 0), (0, True, 0, None)), (("fetch", 30, 0), (0, True, 25, 1))]),
}


@pytest.fixture(scope="module")
def server(start_server):
    return start_server("--sql", SEED)


def outcome(frame):
    rows = frame["rows"]
    return frame["offset"], frame["done"], len(rows), rows[0][0] if rows else None


def run(client, modules, statement, step, size=None):
    """The outcome of one step; an execute binds the result size to the statement's parameter."""
    try:
        if step[0] == "execute":
            return outcome(client.execute(statement, [("INTEGER", size)], rows=step[1])["firstFrame"])
        return outcome(client.fetch(statement, step[1], offset=step[2]))
    except HttpError as e:
        answer = error_answer(client.dialect, modules, e)
        assert NOT_OPEN in answer["errorMessage"] and answer["errorCode"] == -1, answer
        return NOT_OPEN


@pytest.mark.parametrize("dialect, case", [(d, c) for d in ("protobuf", "json15") for c in sorted(FRAME_CASES)]
                         + [("json13", c) for c in sorted(JSON13_CASES)])
def test_frames_and_cursors(client, modules, case):
    size, steps = FRAME_CASES.get(case) or JSON13_CASES[case]
    statement, _ = client.prepare(ROWS_UP_TO)
    got = [run(client, modules, statement, step, size) for step, _ in steps]
    assert got == [expected for _, expected in steps]


def test_catalog_answers_come_whole_and_done(client):
    result = client.tables()
    assert result["firstFrame"]["done"] is True and result["statementId"] >= 0


# prepareAndExecute row counts (JSON members) over 150 rows -> its first frame, then a fetch of 60.
PREPARE_AND_EXECUTE_CASES = [
    ({"maxRowsTotal": 7, "maxRowsInFirstFrame": 5}, (0, False, 5, 1), (5, True, 2, 6)),
    ({"maxRowsTotal": -1, "maxRowsInFirstFrame": -1}, (0, False, 100, 1), (5, True, 50, 101)),  # 50 of 60 asked
    ({"maxRowCount": 5}, (0, True, 0, None), NOT_OPEN),                      # the older member is ignored
    ({"maxRowCount": -1, "maxRowsTotal": 7}, (0, True, 0, None), NOT_OPEN),
    ({"maxRowsTotal": -1, "maxRowsInFirstFrame": 0}, (0, True, 0, None), NOT_OPEN),
    ({}, (0, True, 0, None), NOT_OPEN),
]


@pytest.mark.parametrize("members, first, then", PREPARE_AND_EXECUTE_CASES)
def test_json_prepare_and_execute_reads_its_row_counts(server, modules, members, first, then):
    c = connected("json15", server.port, modules)
    statement = c.call({"request": "createStatement", "connectionId": c.connection_id})["statementId"]
    answer = c.call({"request": "prepareAndExecute", "connectionId": c.connection_id, "statementId": statement,
                     "sql": "SELECT n FROM numbers ORDER BY n", **members})
    result = c._result(answer["results"][0])
    assert result["statementId"] == statement and outcome(result["firstFrame"]) == first
    assert run(c, modules, statement, ("fetch", 60, 5)) == then


def test_protobuf_prepare_and_execute_takes_its_statement_and_row_count(server, modules):
    c = connected("protobuf", server.port, modules)
    statement = c.call(c.requests.CreateStatementRequest(connection_id=c.connection_id),
                       c.responses.CreateStatementResponse).statement_id
    for max_rows, first in ((5, (0, False, 5, 1)), (0, (0, True, 0, None))):
        answer = c.call(c.requests.PrepareAndExecuteRequest(connection_id=c.connection_id, statement_id=statement,
                                                            sql="SELECT n FROM numbers", max_row_count=max_rows),
                        c.responses.ExecuteResponse)
        assert outcome(c._frame(answer.results[0].first_frame)) == first
    unknown = c.call(c.requests.PrepareAndExecuteRequest(connection_id=c.connection_id, statement_id=99999,
                                                         sql="SELECT 1", max_row_count=5),
                     c.responses.ExecuteResponse)
    assert unknown.missing_statement and not unknown.results


def test_statement_ids_come_from_one_counter_starting_at_0(start_server, modules):
    server = start_server("--sql", SEED)
    proto, json15 = (client_for(d, server.port, modules) for d in ("protobuf", "json15"))
    proto.open_connection()
    json15.open_connection()
    assert proto.prepare("SELECT n FROM numbers WHERE n <= 2")[0] == 0
    assert json15.prepare("SELECT 1")[0] == 1
    assert json15.table_types()["statementId"] == 2
    # 0 is a statement like any other, also where protobuf leaves a zero field out.
    assert proto.fetch_answer(0, 10)["missingStatement"] is False
    assert proto.execute(0, rows=10)["firstFrame"]["rows"] == [[1], [2]]


# Requests naming statements that are not open, or results that are not there: (setup, request)
# -> answer members. Setups: "unknown" (an id never given), "closed", "prepared" (never executed),
# "updated" (last run gave an update count).
MISSING_CASES = [
    ("unknown", "fetch", {"frame": None, "missingStatement": True, "missingResults": True}),
    ("closed", "fetch", {"frame": None, "missingStatement": True, "missingResults": True}),
    ("prepared", "fetch", {"frame": None, "missingStatement": False, "missingResults": True}),
    ("updated", "fetch", {"frame": None, "missingStatement": False, "missingResults": True}),
    ("unknown", "execute", {"results": None, "missingStatement": True}),
    ("closed", "execute", {"results": None, "missingStatement": True}),
]


@pytest.mark.parametrize("dialect, setup, request_kind, expected",
                         [(d, *case) for d in ("protobuf", "json15", "json13") for case in MISSING_CASES
                          if d != "json13" or case[1] == "fetch"])   # JSON 1.3 executes by fetch
def test_statements_not_open_are_answered_with_missing_flags(client, setup, request_kind, expected):
    statement = 99999
    if setup != "unknown":
        statement, _ = client.prepare("UPSERT INTO numbers VALUES (1)" if setup == "updated" else "SELECT 1")
        if setup == "updated":
            client.execute(statement)
        if setup == "closed":
            client.close_statement(statement)
    if request_kind == "fetch":
        answer = client.fetch_answer(statement, 10)
    else:
        answer = client.execute_answer(statement)
    assert {k: answer[k] for k in expected} == expected
    client.close_statement(99999)  # closing what is not open is no error


@pytest.mark.parametrize("dialect", ["protobuf", "json15"])
def test_execute_needs_the_signature_of_the_prepared_handle(client, modules):
    statement, _ = client.prepare("SELECT n FROM numbers WHERE n = 1")
    with pytest.raises(HttpError) as refused:
        client.execute_answer(statement, signature=False)
    answer = error_answer(client.dialect, modules, refused.value)
    assert "NullPointerException" in answer["errorMessage"] and answer["sqlState"] == "00000"
    assert client.execute(statement)["firstFrame"]["rows"] == [[1]]


@pytest.mark.parametrize("dialect", ["protobuf", "json15"])
def test_parameter_values_replace_the_bound_ones_only_when_given(client, modules):
    statement, _ = client.prepare("SELECT n FROM numbers WHERE n = ? OR n = ? ORDER BY n")
    with pytest.raises(HttpError) as unbound:
        client.execute(statement)
    assert "parameter not set" in error_answer(client.dialect, modules, unbound.value)["errorMessage"]
    steps = [([("INTEGER", 5), ("INTEGER", 6)], {}, [[5], [6]]),
             ([], {}, [[5], [6]]),                           # an empty list keeps the values in force
             ([("INTEGER", 7)], {}, [[6], [7]])]             # a shorter one replaces the first ones
    if client.dialect == "protobuf":
        steps += [([("INTEGER", 8), ("INTEGER", 9)], {"has_values": False}, [[6], [7]]),  # not flagged: ignored
                  ([("INTEGER", 8), ("INTEGER", 9)], {"has_values": True}, [[8], [9]])]
    for parameters, options, rows in steps:
        answer = client.execute_answer(statement, parameters, **options)
        assert answer["results"][0]["firstFrame"]["rows"] == rows, (parameters, options)
