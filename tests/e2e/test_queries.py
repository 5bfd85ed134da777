"""Statements through unixODBC: rows with nulls and wide text, row counts, parameters of every
Python type read back equal, parameter arrays, long values, catalog functions, SQLGetInfo, a
cancel from another thread and the server statements closed as the application lets them go, in
each dialect."""

import pytest

from odbc_world import connection_string, pyodbc_session, slow_execution

CITIES = ("CREATE TABLE CITIES (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), POPULATION BIGINT); "
          "UPSERT INTO CITIES VALUES (1, 'Zürich', 421000); "
          "UPSERT INTO CITIES VALUES (2, '東京', NULL); "
          "UPSERT INTO CITIES VALUES (3, NULL, 7)")


@pytest.fixture
def cities(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--sql", CITIES)
    registry.add_source("vz", Host="127.0.0.1", Port=server.port)
    return connection_string(Host="127.0.0.1", Port=server.port)


@pytest.mark.parametrize("wide", [False, True], ids=["isql", "iusql"])
def test_isql_shows_rows_with_nulls_and_wide_text_and_row_counts(cities, registry, wide):
    status, output = registry.isql("vz", "SELECT ID, NAME, POPULATION FROM CITIES ORDER BY ID",
                                   "UPDATE CITIES SET POPULATION = 1 WHERE ID > 1",
                                   "SELECT * FROM no_such_table", wide=wide)
    # iusql prints each UTF-16 code unit of a value as its low byte: 東京 (U+6771 U+4EAC) as "q\xac".
    assert "Zürich" in output and ("q\xac" if wide else "東京") in output and "421000" in output, output
    assert "SQLRowCount returns 2" in output, output
    assert "no such table: NO_SUCH_TABLE" in output, output


def test_pyodbc_rows_and_row_counts(cities, registry):
    results = pyodbc_session(
        registry, cities,
        ("query", "SELECT ID, NAME, POPULATION FROM CITIES ORDER BY ID"),
        ("query", "SELECT NAME FROM CITIES WHERE ID = ?", 2),
        ("execute", "INSERT INTO CITIES (ID, NAME) VALUES (?, ?)", 4, "Kraków"),
        ("execute", "UPDATE CITIES SET NAME = 'x' WHERE ID = 99"),
        ("query", "SELECT * FROM no_such_table"))
    assert results[1] == [[1, "Zürich", 421000], [2, "東京", None], [3, None, 7]]
    assert results[2] == [["東京"]]
    assert results[3:5] == [1, 0]
    assert results[5]["error"] == "HY000" and "no such table" in results[5]["text"]


# Every Python type as a parameter, inserted and read back in one client; prints the columns
# whose value came back different.
ROUND_TRIP = r"""
import datetime, decimal, json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
cur.execute("CREATE TABLE T (I BIGINT, F DOUBLE, D DECIMAL(12,2), S VARCHAR(200000), B VARBINARY, "
            "DA DATE, TI TIME, TS TIMESTAMP, BO BOOLEAN, N VARCHAR(10), L VARCHAR(200000))")
values = [2**40 + 1, 2.5, decimal.Decimal("12.50"), "Grüße 😀 東京", b"\x00\xff\x10" * 5,
          datetime.date(2024, 2, 29), datetime.time(23, 59, 58), datetime.datetime(2024, 2, 29, 12, 30, 45, 123000),
          True, None, "x" * int(sys.argv[2])]
cur.execute("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", *values)
row = cur.execute("SELECT I, F, D, S, B, DA, TI, TS, BO, N, L FROM T").fetchone()
names = [d[0] for d in cur.description]
print(json.dumps({n: [repr(v)[:80], repr(r)[:80]] for n, v, r in zip(names, values, row) if v != r}))
"""


# pyodbc sends a timestamp's fraction only to the precision SQLGetTypeInfo reports for TIMESTAMP.
def test_pyodbc_parameters_of_every_python_type_come_back_equal(cities, registry, dialect):
    # A JSON 1.3 request travels in one HTTP header line, which servers limit (here to 64 KiB).
    long_length = 20000 if dialect == "json13" else 100000
    assert registry.python(ROUND_TRIP, cities, str(long_length)) == {}


CATALOG = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
tables = [r.table_name for r in cur.tables(tableType="TABLE")]
columns = [(r.column_name, r.type_name) for r in cur.columns(table="CITIES")]
types = [r.type_name for r in cur.getTypeInfo()]
print(json.dumps({"tables": tables, "columns": columns, "has_varchar": "VARCHAR" in types}))
"""


def test_pyodbc_catalog_functions_answer(cities, registry):
    answer = registry.python(CATALOG, cities)
    assert answer["tables"] == ["CITIES"]
    assert [name for name, _ in answer["columns"]] == ["ID", "NAME", "POPULATION"]
    assert answer["has_varchar"]


# The list forms of SQLTables: catalogs, the schemas of the current catalog, table types.
CATALOG_LISTS = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
lists = {"catalogs": lambda: cur.tables(catalog="%", schema="", table=""),
         "schemas": lambda: cur.tables(catalog="", schema="%", table=""),
         "types": lambda: cur.tables(catalog="", schema="", table="", tableType="%")}
print(json.dumps({name: [list(r)[:4] for r in call().fetchall()] for name, call in lists.items()}))
"""


def test_pyodbc_lists_catalogs_schemas_and_table_types(cities, registry):
    answer = registry.python(CATALOG_LISTS, cities)
    assert answer["catalogs"] == [["VAZEDEZ#", None, None, None]], answer
    assert answer["schemas"] == [[None, "VAZEDEZ#", None, None]], answer
    assert [row[3] for row in answer["types"]] == ["SYSTEM TABLE", "TABLE", "VIEW"], answer


# Parameter arrays: fast_executemany binds the rows column-wise with SQLLEN indicators.
EXECUTEMANY = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
cur.execute("CREATE TABLE M (ID INTEGER, NAME VARCHAR(20), AMOUNT DOUBLE)")
rows = [(i, None if i % 3 == 0 else f"n{i}-ü", None if i % 5 == 0 else i / 4) for i in range(500)]
cur.fast_executemany = True
cur.executemany("INSERT INTO M (ID, NAME, AMOUNT) VALUES (?, ?, ?)", rows)
back = [tuple(r) for r in cur.execute("SELECT ID, NAME, AMOUNT FROM M ORDER BY ID").fetchall()]
print(json.dumps({"rowcount": cur.rowcount, "equal": back == rows, "count": len(back),
                  "first_difference": next(([list(a), list(b)] for a, b in zip(rows, back) if a != tuple(b)), None)}))
"""


def test_pyodbc_executemany_with_parameter_arrays_inserts_every_row(cities, registry):
    answer = registry.python(EXECUTEMANY, cities)
    assert answer["count"] == 500 and answer["equal"], answer


LONG_TEXT = "Grüße 😀 東京 " * 20000  # 220000 characters, outside the BMP too
LONG_BYTES = bytes(range(256)) * 1000


@pytest.fixture
def long_values(start_server, tmp_path, dialect):
    """A table of long values, made at the server's start: a JSON 1.3 request could not carry them."""
    script = tmp_path / "long.sql"
    script.write_text("CREATE TABLE LONGS (S VARCHAR(1000000), B VARBINARY(1000000)); "
                      f"UPSERT INTO LONGS VALUES ('{LONG_TEXT}', X'{LONG_BYTES.hex()}')", encoding="utf-8")
    server = start_server("--dialects", dialect, "--init-sql", str(script))
    return connection_string(Host="127.0.0.1", Port=server.port)


READ_LONG = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
s, b = c.cursor().execute("SELECT S, B FROM LONGS").fetchone()
print(json.dumps({"text": s, "bytes": b.hex()}))
"""


# pyodbc takes each cut part of a text as the whole buffer but its terminator.
def test_pyodbc_reads_long_text_and_bytes_whole(long_values, registry):
    answer = registry.python(READ_LONG, long_values)
    assert answer["text"] == LONG_TEXT
    assert bytes.fromhex(answer["bytes"]) == LONG_BYTES


# A server whose backend reads a text stored in a binary column as a string sends it so: the driver
# names the value's column and its row in the result, counted across the result's frames (a
# first frame holds at most 100 rows).
PHOTOS = ("CREATE TABLE PHOTOS (ID INTEGER, PHOTO VARBINARY); "
          "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 150) "
          "INSERT INTO PHOTOS SELECT I, X'00FF' FROM N; "
          "UPDATE PHOTOS SET PHOTO = 'not bytes' WHERE ID = 120")


def test_a_text_in_a_binary_column_names_its_column_and_row(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--text-in-binary-columns", "--sql", PHOTOS)
    results = pyodbc_session(registry, connection_string(Host="127.0.0.1", Port=server.port),
                             ("query", "SELECT ID, PHOTO FROM PHOTOS ORDER BY ID"),
                             ("query", "SELECT ID, PHOTO FROM PHOTOS WHERE ID >= 118 ORDER BY ID"),
                             ("query", "SELECT ID FROM PHOTOS WHERE ID = 120"))
    kind = "STRING" if dialect == "protobuf" else "string"  # the protobuf value's kind, or the JSON value's
    for result, row in zip(results[1:3], (120, 3)):
        assert result["error"] == "HY000", result
        assert (f'The server sent the wrong data: a value of kind {kind} in column 2 ("PHOTO") of SQL type -3, '
                f"in row {row} of the result.") in result["text"], result
    assert results[3] == [[120]]


# One row of two 10 MiB values: over protobuf the server sends each value twice (scalar_value and
# the older value list) and the bytes with their Base64 text beside them, an answer of 70 MB.
BIG_VALUE_BYTES = 10 * 1024 * 1024
READ_BIG_ROW = r"""
import hashlib, json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=60)
try:
    s, b = c.cursor().execute("SELECT S, B FROM BIG").fetchone()
    print(json.dumps({"text": [len(s), set(s) == {"0"}], "bytes": [len(b), b == bytes(len(b))]}))
except pyodbc.Error as e:
    print(json.dumps({"error": e.args[0], "text": str(e)}))
"""


def test_pyodbc_reads_a_row_of_two_ten_mebibyte_values(start_server, registry, dialect):
    # The values are made by the server's SQL engine at its start, not sent by the test.
    server = start_server("--dialects", dialect, "--sql",
                          "CREATE TABLE BIG (S VARCHAR(20000000), B VARBINARY(20000000)); "
                          f"INSERT INTO BIG VALUES (hex(zeroblob({BIG_VALUE_BYTES // 2})), "
                          f"zeroblob({BIG_VALUE_BYTES}))")
    answer = registry.python(READ_BIG_ROW, connection_string(Host="127.0.0.1", Port=server.port))
    assert answer == {"text": [BIG_VALUE_BYTES, True], "bytes": [BIG_VALUE_BYTES, True]}, answer


MORE_CATALOGS = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
answers = {}
for name, call in [("primaryKeys", lambda: cur.primaryKeys("CITIES")),
                   ("statistics", lambda: cur.statistics("CITIES")),
                   ("procedures", lambda: cur.procedures())]:
    try:
        rows = [list(r) for r in call().fetchall()]
        answers[name] = {"columns": [d[0].upper() for d in cur.description], "rows": rows}
    except pyodbc.Error as e:
        answers[name] = {"error": e.args[0], "text": str(e)}
info = {n: c.getinfo(getattr(pyodbc, n)) for n in ("SQL_DBMS_NAME", "SQL_DRIVER_ODBC_VER", "SQL_TXN_CAPABLE",
                                                   "SQL_IDENTIFIER_QUOTE_CHAR", "SQL_DATA_SOURCE_READ_ONLY")}
print(json.dumps({"answers": answers, "info": info}, default=str))
"""


def test_pyodbc_primary_keys_statistics_procedures_and_getinfo_answer(cities, registry):
    answer = registry.python(MORE_CATALOGS, cities)
    leading = {"primaryKeys": ["TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ", "PK_NAME"],
               "statistics": ["TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "NON_UNIQUE", "INDEX_QUALIFIER"],
               "procedures": ["PROCEDURE_CAT", "PROCEDURE_SCHEM", "PROCEDURE_NAME"]}
    for name, columns in leading.items():
        assert answer["answers"][name]["columns"][:len(columns)] == columns, (name, answer["answers"][name])
    # pyodbc hands the "Y"/"N" answers out as booleans.
    assert answer["info"] == {"SQL_DBMS_NAME": "Vazedez", "SQL_DRIVER_ODBC_VER": "03.80", "SQL_TXN_CAPABLE": 0,
                              "SQL_IDENTIFIER_QUOTE_CHAR": '"', "SQL_DATA_SOURCE_READ_ONLY": False}


# Cursor.cancel from another thread while the query waits in the server; then the cursor serves again.
CANCEL = r"""
import json, sys, threading, time
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
outcome = {}
def run():
    started = time.monotonic()
    try:
        cur.execute("SELECT ID FROM CITIES ORDER BY ID").fetchall()
        outcome["execute"] = "finished"
    except pyodbc.Error as e:
        outcome["execute"] = e.args[0]
    outcome["seconds"] = time.monotonic() - started
worker = threading.Thread(target=run)
worker.start()
time.sleep(0.5)
cur.cancel()
worker.join()
outcome["again"] = [r[0] for r in cur.execute("SELECT ID FROM CITIES ORDER BY ID").fetchall()]
print(json.dumps(outcome))
"""


def test_pyodbc_cancel_from_another_thread_stops_a_slow_query(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--sql", CITIES, *slow_execution(dialect))
    answer = registry.python(CANCEL, connection_string(Host="127.0.0.1", Port=server.port))
    assert answer["execute"] == "HY008" and answer["seconds"] < 10, answer
    assert answer["again"] == [1, 2, 3], answer


# A thousand statements on one connection, in the ways applications make them: a cursor each,
# one cursor executed again, parameters, row counts and catalog calls. Prints the server's count
# of open statements, asked while the connection is still open and after every cursor is closed.
MANY_STATEMENTS = r"""
import json, sys, urllib.request
import pyodbc

def open_statements():
    request = urllib.request.Request(sys.argv[2], method="POST", data=b'{"action": "status"}')
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.load(answer)["statements"]

connection = pyodbc.connect(sys.argv[1], autocommit=True)
again = connection.cursor()
rows = 0
for i in range(250):
    cursor = connection.cursor()
    rows += len(cursor.execute("SELECT ID FROM CITIES WHERE ID > ?", i % 3).fetchall())
    cursor.close()
    rows += len(again.execute("SELECT NAME FROM CITIES").fetchall())
    cursor = connection.cursor()
    cursor.execute("DELETE FROM CITIES WHERE ID > 99")
    cursor.close()
    cursor = connection.cursor()
    rows += len(cursor.tables(table="CITIES").fetchall())
    cursor.close()
again.close()
print(json.dumps([rows, open_statements()]))
"""


def test_a_thousand_statements_on_one_connection_leave_no_statement_open_on_the_server(cities, registry):
    port = cities.rsplit("Port=", 1)[1]
    rows, open_statements = registry.python(MANY_STATEMENTS, cities, f"http://127.0.0.1:{port}/_control")
    assert rows == sum(3 - i % 3 for i in range(250)) + 250 * 3 + 250
    assert open_statements == 0
