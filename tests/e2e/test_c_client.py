"""A C application through unixODBC (odbc_client.c): connect cycles and threads connecting at
once, asynchronous execution polled to its end, SQLCancel from another thread, SQLGetData in
parts with odd buffer sizes, bound columns in rowsets, and a server failing in the middle of a
fetch. Every diagnostic the client gets is in its output."""

import signal
import subprocess
import time

import pytest

from odbc_world import (CLIENT_TIMEOUT, connection_string, diagnostics, odbc_client, odbc_client_command,
                        slow_execution)

TEXT = "Grüße 東京 😀 " * 300  # multi-byte and outside the BMP: a cut may fall inside a character
BLOB = bytes(range(256)) * 4
LONG_VALUES = ("CREATE TABLE L (ID INTEGER, S VARCHAR(10000), B VARBINARY(2000), T VARCHAR(10)); "
               f"UPSERT INTO L VALUES (1, '{TEXT}', X'{BLOB.hex()}', 'one'); "
               "UPSERT INTO L VALUES (2, NULL, NULL, NULL)")


def connect_text(server):
    return connection_string(Host="127.0.0.1", Port=server.port)


def test_a_hundred_connect_cycles_and_eight_threads_connecting_at_once(start_server, registry, dialect):
    server = start_server("--dialects", dialect)
    status, lines = odbc_client(registry, connect_text(server), "cycles", 100)
    assert (status, lines) == (0, ["cycles 100 done"]), lines
    status, lines = odbc_client(registry, connect_text(server), "threads", 8)
    assert status == 0, lines
    assert sorted(lines) == [f"thread {i} connected Vazedez" for i in range(8)]


def test_a_missing_password_gives_every_record(start_server, registry):
    server = start_server("--user", "alice", "--password", "pw")
    status, lines = odbc_client(registry, connection_string(Host="127.0.0.1", Port=server.port, AuthMech=1,
                                                            UID="alice"), "cycles", 1)
    assert status == 1
    assert [(call, state) for call, state, _ in diagnostics(lines)] == \
        [("SQLDriverConnect", "28000"), ("SQLDriverConnect", "08001")], lines


def test_eight_threads_fetch_at_once_each_on_its_own_connection(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--speed-rows", "1000")
    status, lines = odbc_client(registry, connect_text(server), "threads", 8, "SELECT * FROM SPEED")
    assert status == 0, lines
    assert sorted(lines) == [f"thread {i} connected Vazedez rows 1000" for i in range(8)]


@pytest.fixture
def long_values(start_server, dialect):
    return connect_text(start_server("--dialects", dialect, "--sql", LONG_VALUES))


def test_asynchronous_execute_and_fetch_are_polled_to_their_results(long_values, registry):
    status, lines = odbc_client(registry, long_values, "async", "SELECT ID, T FROM L ORDER BY ID")
    assert status == 0, lines
    assert [line.split()[1] for line in lines if line.startswith("polls")] == \
        ["SQLExecDirect", "SQLFetch", "SQLFetch", "SQLFetch"]
    assert [line for line in lines if line.startswith("row")] == ["row\t1\tone", "row\t2\tNULL"]


@pytest.mark.parametrize("column, target, size, expected", [
    ("S", "char", 7, TEXT.encode()),
    ("S", "char", 1001, TEXT.encode()),
    ("S", "wchar", 9, TEXT.encode("utf-16-le")),
    ("S", "wchar", 13, TEXT.encode("utf-16-le")),   # 5 and 10 code units a part: cuts fall
    ("S", "wchar", 23, TEXT.encode("utf-16-le")),   # between the halves of 😀
    ("S", "wchar", 4097, TEXT.encode("utf-16-le")),
    ("B", "binary", 5, BLOB),
    ("B", "binary", 333, BLOB),
], ids=lambda value: value if isinstance(value, (str, int)) else "")
def test_getdata_reads_a_long_value_in_parts(long_values, registry, column, target, size, expected):
    status, lines = odbc_client(registry, long_values, "getdata", f"SELECT {column} FROM L WHERE ID = 1",
                                target, size)
    assert status == 0, lines[-5:]
    parts = [line.split() for line in lines if line.startswith("part")]
    # Every part but the last is cut (01004), says what is left (or no total) and fills the buffer
    # but its terminator, in whole code units (applications take a cut part as that much); then
    # SQL_NO_DATA.
    terminator = {"char": 1, "wchar": 2, "binary": 0}[target]
    full = size - terminator - ((size - terminator) % 2 if target == "wchar" else 0)
    assert all(part[1] == "1" and (int(part[2]) == -4 or int(part[2]) > 0) for part in parts[:-2]), parts[:3]
    assert [part for part in parts[:-2] if int(part[3]) != full] == [], full
    assert parts[-2][1] == "0" and parts[-1] == ["part", "100"], parts[-3:]
    assert len(parts) > 2
    assert {call for call, state, _ in diagnostics(lines)} <= {"SQLGetData"}
    assert {state for _, state, _ in diagnostics(lines)} <= {"01004"}
    assert bytes.fromhex(lines[-1].split(" ", 1)[1]) == expected


def test_getdata_of_a_null_gives_the_null_indicator(long_values, registry):
    status, lines = odbc_client(registry, long_values, "getdata", "SELECT S FROM L WHERE ID = 2", "char", 7)
    assert status == 0, lines
    assert lines[-2:] == ["part 0 -1", "value NULL"]


@pytest.mark.parametrize("piece", [7, 1000, 100000])
def test_a_parameter_sent_at_execution_in_pieces_is_stored_whole(long_values, registry, piece):
    # Pieces of 7 bytes cut the multi-byte characters of the text; the value arrives whole.
    status, lines = odbc_client(registry, long_values, "putdata", "UPSERT INTO L VALUES (3, ?, NULL, 'put')",
                                TEXT, piece)
    assert status == 0, lines[-5:]
    assert [line for line in lines if not line.startswith("pieces")] == \
        ["execute 99", "paramdata 99 7", "executed 0"], lines
    status, lines = odbc_client(registry, long_values, "getdata", "SELECT S FROM L WHERE ID = 3", "char", 4097)
    assert status == 0, lines[-5:]
    assert bytes.fromhex(lines[-1].split(" ", 1)[1]) == TEXT.encode()


def test_a_cancel_during_data_at_execution_returns_to_the_prepared_statement(long_values, registry):
    status, lines = odbc_client(registry, long_values, "putcancel", "UPSERT INTO L VALUES (4, ?, NULL, 'no')",
                                TEXT)
    assert status == 0, lines
    assert [line for line in lines if not line.startswith("diag")] == \
        ["execute 99", "paramdata 99 7", "pieces 1", "cancel 0", "after -1", "again 99"], lines
    assert [(call, state) for call, state, _ in diagnostics(lines)] == [("SQLParamData", "HY010")]
    status, lines = odbc_client(registry, long_values, "fetch", "SELECT ID FROM L WHERE ID = 4", 1)
    assert status == 0 and "rows 0" in lines, lines


def speed_rows_are_right(lines):
    """The rows printed are the speed table's first rows, in order, with their nulls."""
    rows = [line.split("\t") for line in lines if line.startswith("row\t")]
    for i, row in enumerate(rows):
        assert row[1] == str(i) and row[5] == ("NULL" if i % 2 else f"row-{i}"), (i, row)
    return len(rows)


@pytest.mark.parametrize("rowset", [1, 7, 100])
def test_bound_columns_fetch_every_row_in_rowsets(start_server, registry, dialect, rowset):
    server = start_server("--dialects", dialect, "--speed-rows", "250")
    status, lines = odbc_client(registry, connect_text(server), "fetch", "SELECT * FROM SPEED", rowset)
    assert status == 0, lines[-5:]
    assert speed_rows_are_right(lines) == 250
    counts = [int(line.split()[1]) for line in lines if line.startswith("fetched")]
    assert counts == [rowset] * (250 // rowset) + ([250 % rowset] if 250 % rowset else [])
    assert lines[-1] == "rows 250"


@pytest.mark.parametrize("query, rows", [("SELECT * FROM SPEED", 250), ("SELECT ID, S, T FROM L", 2)])
def test_rowsets_of_several_rows_hold_what_single_rows_hold(start_server, registry, dialect, query, rows):
    # Rowsets of several rows take the bulk path for these pairs (numbers, dates and text of the
    # application's encoding into text), single rows the row path: the same values, cuts (a long
    # text cut inside a character) and warnings either way.
    server = start_server("--dialects", dialect, "--speed-rows", "250", "--sql", LONG_VALUES)
    outputs = {}
    for rowset in (1, 3, 100):
        status, lines = odbc_client(registry, connect_text(server), "fetch", query, rowset)
        assert status == 0, lines[-5:]
        outputs[rowset] = ([line for line in lines if line.startswith("row\t")],
                           sorted({state for _, state, _ in diagnostics(lines)}))
    assert len(outputs[1][0]) == rows
    assert outputs[3] == outputs[1] and outputs[100] == outputs[1]
    if rows == 2:
        assert outputs[1][1] == ["01004"]


# Day 2932897 after 1970-01-01 is 10000-01-01, a date whose year has no four-digit text; the
# DECIMAL of row 1 is cut to its 12-byte buffer.
UNWRITABLE_DATE = ("CREATE TABLE D (ID INTEGER, V DATE, X DECIMAL(12,3)); "
                   "UPSERT INTO D VALUES (1, DATE '2020-01-31', 12345678.125); "
                   "UPSERT INTO D VALUES (2, 2932897, 1.5); "
                   "UPSERT INTO D VALUES (3, DATE '1999-12-31', 7)")


def test_a_row_that_cannot_be_converted_fails_alone_in_a_rowset(start_server, registry, dialect):
    # A rowset of three takes the bulk path, single rows the row path: either way the date row is
    # in error (22008) and the rows around it come whole, the cut value with the same record.
    server = start_server("--dialects", dialect, "--sql", UNWRITABLE_DATE)
    query = "SELECT ID, V, X FROM D ORDER BY ID"
    status, single = odbc_client(registry, connect_text(server), "statuses", query, 1, 12)
    assert status == 1, single
    assert [line.split()[1] for line in single if line.startswith("fetch")] == ["1", "-1", "0"], single
    status, rowset = odbc_client(registry, connect_text(server), "statuses", query, 3, 12)
    assert status == 0, rowset
    assert [line for line in rowset if line.startswith("fetch")] == ["fetch 1 3"], rowset
    rows = [line for line in rowset if line.startswith("row")]
    assert rows[1] == "row 5"
    assert rows[0].startswith("row 6\t1|1\t2020-01-31|10\t12345678.12|12"), rows
    assert [rows[0], rows[2]] == [line for line in single if line.startswith("row")]
    records = sorted((state, text) for _, state, text in diagnostics(rowset))
    assert [state for state, _ in records] == ["01004", "22008"], records
    assert records == sorted((state, text) for _, state, text in diagnostics(single))


def test_rows_come_over_https_with_basic_authentication(start_server, registry, certificate, dialect):
    cert, key = certificate
    server = start_server("--dialects", dialect, "--speed-rows", "250", "--tls-cert", str(cert), "--tls-key", str(key),
                          "--user", "alice", "--password", "pw")
    text = connection_string(Host="127.0.0.1", Port=server.port, SSL=1, TrustedCerts=cert, AuthMech=1, UID="alice",
                             PWD="pw")
    status, lines = odbc_client(registry, text, "fetch", "SELECT * FROM SPEED", 100)
    assert status == 0, lines[-5:]
    assert speed_rows_are_right(lines) == 250


# A fault in the middle of a fetch: the rows before it came right, then a clear error in bounded
# time (a lost link 08S01). A connection dropped once before any answer is not tried again: the
# server may have moved its cursor, so sending the fetch again could skip a block of rows.
@pytest.mark.parametrize("fault, attributes, states", [
    ("status=500,request=fetch", {}, {"HY000"}),
    ("status=503,request=fetch", {}, {"HY000"}),
    ("truncate,request=fetch", {}, {"HY000"}),
    ("garbage,request=fetch", {}, {"HY000"}),
    ("drop,request=fetch,count=always", {}, {"08S01"}),
    ("delay=30,request=fetch", {"connect": [(113, 2)]}, {"HYT01"}),
    ("drop,request=fetch", {}, {"08S01"}),
], ids=["500", "503", "truncated", "garbage", "dropped", "connection-timeout", "dropped-once"])
def test_a_fault_in_the_middle_of_a_fetch_is_an_error(start_server, registry, fault, attributes, states):
    server = start_server("--speed-rows", "1000", "--fault", fault)
    started = time.monotonic()
    status, lines = odbc_client(registry, connect_text(server), "fetch", "SELECT * FROM SPEED", 50, **attributes)
    assert time.monotonic() - started < 20, lines[-5:]
    errors = diagnostics(lines)
    assert status == 1
    assert 0 < speed_rows_are_right(lines) < 1000
    assert errors and errors[0][0] == "SQLFetch" and errors[0][1] in states, errors


def test_a_server_killed_in_the_middle_of_a_fetch_is_an_error(start_server, registry):
    server = start_server("--speed-rows", "1000", "--fault", "delay=30,request=fetch")
    client = subprocess.Popen(odbc_client_command(connect_text(server), "fetch", "SELECT * FROM SPEED", 50),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              env=registry.environment(), cwd=registry.directory)
    lines = []
    while not any(line.startswith("fetched") for line in lines):  # the first frame's rows are out
        line = client.stdout.readline()
        assert line, "the client ended before its first rows:\n" + "\n".join(lines)  # not a wait without end
        lines.append(line.rstrip("\n"))
    time.sleep(1)  # the fetch of the next frame waits in the server
    server.process.send_signal(signal.SIGKILL)
    started = time.monotonic()
    client.wait(timeout=CLIENT_TIMEOUT)  # what it prints after the first frame fits in the pipe
    lines += client.stdout.read().splitlines()
    client.stdout.close()
    assert time.monotonic() - started < 20
    assert client.returncode == 1
    assert 0 < speed_rows_are_right(lines) < 1000
    errors = diagnostics(lines)
    # A pool drops a connection on this state.
    assert errors and errors[0][:2] == ("SQLFetch", "08S01"), errors


def test_sqlcancel_from_another_thread_stops_a_slow_query(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--speed-rows", "10", *slow_execution(dialect))
    status, lines = odbc_client(registry, connect_text(server), "cancel", "SELECT * FROM SPEED", 500)
    assert "cancel 0" in lines, lines
    execute = next(line.split() for line in lines if line.startswith("execute"))
    assert execute[1] == "-1" and float(execute[2]) < 10000, lines
    assert ("SQLExecDirect", "HY008") in [(call, state) for call, state, _ in diagnostics(lines)], lines
    assert lines[-1] == "again 0 rows 10", lines
    assert status == 0, lines


def test_an_execution_slower_than_the_query_timeout_ends_in_a_timeout(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--speed-rows", "10", *slow_execution(dialect, seconds=8))
    started = time.monotonic()
    status, lines = odbc_client(registry, connect_text(server), "fetch", "SELECT * FROM SPEED", 5,
                                statement=[(0, 2)])  # SQL_ATTR_QUERY_TIMEOUT 2 s
    assert time.monotonic() - started < 6, lines
    assert status == 1
    assert [(call, state) for call, state, _ in diagnostics(lines)][:1] == [("SQLExecDirect", "HYT00")], lines


NAMES = ("CREATE TABLE probe_t (id INTEGER, a_rather_long_column_name VARCHAR(10), at TIMESTAMP); "
         "UPSERT INTO probe_t VALUES (1, 'x', '2024-01-02 03:04:05.678')")


@pytest.fixture
def names(start_server, dialect):
    """A server that stores unquoted names in upper case, as real ones do: probe_t is PROBE_T."""
    return connect_text(start_server("--dialects", dialect, "--upper-case-identifiers", "--sql", NAMES))


def describe(registry, text, what):
    status, lines = odbc_client(registry, text, "describe", what)
    assert status == 0, lines[-5:]
    limits = {int(line.split()[1]): int(line.split()[2]) for line in lines if line.startswith("limit")}
    # [name, SQL_DESC_TYPE_NAME] of each column ("column <name> <SQL type> <type name>")
    columns = [line.split()[1::2] for line in lines if line.startswith("column")]
    rows = [line.split("\t")[1:] for line in lines if line.startswith("row\t")]
    return limits, columns, rows


# Clients that keep the 16-bit limits in a signed variable size their column-name buffers from
# SQL_MAX_COLUMN_NAME_LEN plus one, summed in that variable: every limit reads the same there, the
# name limits are 0 (none), so the sum cannot wrap, and every column comes out with its whole name
# and the type name SQLGetTypeInfo gives, for queries and catalog results alike.
def test_limits_read_signed_describe_every_column_by_name_and_type(names, registry):
    limits, columns, rows = describe(registry, names, "SELECT * FROM PROBE_T")
    assert len(limits) == 16 and all(0 <= value <= 32767 for value in limits.values()), limits
    # SQL_MAX_COLUMN_NAME_LEN, _SCHEMA_, _CATALOG_, _TABLE_NAME_LEN and SQL_MAX_IDENTIFIER_LEN
    assert [limits[info] for info in (30, 32, 34, 35, 10005)] == [0] * 5, limits
    assert columns == [["ID", "INTEGER"], ["A_RATHER_LONG_COLUMN_NAME", "VARCHAR"], ["AT", "TIMESTAMP"]]
    assert rows == [["1", "x", "2024-01-02 03:04:05.678"]]

    _, columns, rows = describe(registry, names, "types")
    assert [name for name, _ in columns][:3] == ["TYPE_NAME", "DATA_TYPE", "COLUMN_SIZE"]
    # The driver's own table, by DATA_TYPE, the closest type of each first: a client taking the
    # first row of a type gets INTEGER for SQL_INTEGER, not UNSIGNED_INT.
    data_types = [int(row[1]) for row in rows]
    assert data_types == sorted(data_types), data_types
    first = {}
    for row in rows:
        first.setdefault(int(row[1]), row[0])
    assert (first[4], first[12], first[93]) == ("INTEGER", "VARCHAR", "TIMESTAMP")

    _, columns, rows = describe(registry, names, "tables")
    assert [name for name, _ in columns] == ["TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE", "REMARKS"]
    assert "PROBE_T" in [row[2] for row in rows]


# Catalog result columns and described parameters are named as the data source names their
# types, never by the ODBC names of the types; catalog text is of a type SQLGetTypeInfo lists
# by that name (VARCHAR, 12, while UseUnicodeSqlCharacterTypes is off).
def test_catalog_columns_and_parameters_report_the_data_sources_type_names(names, registry):
    status, lines = odbc_client(registry, names, "describe", "tables")
    assert status == 0, lines
    assert [line.split()[2:] for line in lines if line.startswith("column")] == [["12", "VARCHAR"]] * 5
    _, columns, rows = describe(registry, names, "types")
    assert dict(columns)["TYPE_NAME"] == "VARCHAR" and dict(columns)["DATA_TYPE"] == "SMALLINT"
    assert dict(columns)["COLUMN_SIZE"] == "INTEGER"
    assert ["VARCHAR", "12"] in [row[:2] for row in rows], rows
    status, lines = odbc_client(registry, names, "describe",
                                "SELECT * FROM PROBE_T WHERE ID = ? AND A_RATHER_LONG_COLUMN_NAME = ? AND AT < ?")
    assert status == 0, lines
    assert [line for line in lines if line.startswith("param")] == \
        ["param 1 4 INTEGER", "param 2 12 VARCHAR", "param 3 93 TIMESTAMP"]


# Applications that bind a text parameter with the size the driver describes (PHP, Ruby) send a
# text as long as its column holds: the size is the server's precision, and text beyond it is
# still refused.
def test_a_text_parameter_is_described_as_long_as_its_column(start_server, dialect, registry):
    server = start_server("--dialects", dialect, "--sql", "CREATE TABLE P (ID INTEGER, S VARCHAR(2000), C VARCHAR(40))")
    status, lines = odbc_client(registry, connect_text(server), "bound", "UPSERT INTO P VALUES (1, ?, NULL)",
                                "x" * 1500)
    assert status == 0 and lines == ["param 12 2000", "execute 0"], lines
    status, lines = odbc_client(registry, connect_text(server), "bound", "UPSERT INTO P VALUES (2, NULL, ?)",
                                "y" * 41)
    assert status == 1 and lines[:2] == ["param 12 40", "execute -1"], lines
    assert [(call, state) for call, state, _ in diagnostics(lines)] == [("SQLExecute", "22001")], lines
    status, lines = odbc_client(registry, connect_text(server), "fetch", "SELECT LENGTH(S) FROM P ORDER BY ID", 1)
    assert status == 0 and [line for line in lines if line.startswith("row\t")] == ["row\t1500"], lines


# An application that cases an unquoted name as SQL_IDENTIFIER_CASE says finds the table the
# server stored in upper case, and its columns.
def test_a_name_cased_as_the_identifier_case_says_finds_the_table(names, registry):
    status, lines = odbc_client(registry, names, "lookup", "probe_t")
    assert status == 0, lines
    assert lines[0] == "case 1 3 PROBE_T", lines  # SQL_IC_UPPER; quoted names SQL_IC_SENSITIVE
    assert [line for line in lines[1:] if line.startswith("table")] == ["table PROBE_T"]
    assert [line for line in lines[1:] if line.startswith("column")] == \
        ["column ID", "column A_RATHER_LONG_COLUMN_NAME", "column AT"]
