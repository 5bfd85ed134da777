"""Statements through unixODBC: rows with nulls and wide text, row counts, parameters of every
Python type read back equal, long values and catalog functions, in each dialect.

They wait for the driver to execute statements: while it answers the not-built HYC00 (10103),
they are skipped; from then on they run."""

import pytest

from odbc_world import connection_string, pyodbc_session

CITIES = ("CREATE TABLE CITIES (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), POPULATION BIGINT); "
          "UPSERT INTO CITIES VALUES (1, 'Zürich', 421000); "
          "UPSERT INTO CITIES VALUES (2, '東京', NULL); "
          "UPSERT INTO CITIES VALUES (3, NULL, 7)")


@pytest.fixture
def cities(executes, start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--sql", CITIES)
    registry.add_source("vz", Host="127.0.0.1", Port=server.port)
    return connection_string(Host="127.0.0.1", Port=server.port)


@pytest.mark.parametrize("wide", [False, True], ids=["isql", "iusql"])
def test_isql_shows_rows_with_nulls_and_wide_text_and_row_counts(cities, registry, wide):
    status, output = registry.isql("vz", "SELECT ID, NAME, POPULATION FROM CITIES ORDER BY ID",
                                   "UPDATE CITIES SET POPULATION = 1 WHERE ID > 1",
                                   "SELECT * FROM no_such_table", wide=wide)
    assert "Zürich" in output and "東京" in output and "421000" in output, output
    assert "SQLRowCount returns 2" in output, output
    assert "no such table: no_such_table" in output, output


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
          True, None, "x" * 100000]
cur.execute("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", *values)
row = cur.execute("SELECT I, F, D, S, B, DA, TI, TS, BO, N, L FROM T").fetchone()
names = [d[0] for d in cur.description]
print(json.dumps({n: [repr(v)[:80], repr(r)[:80]] for n, v, r in zip(names, values, row) if v != r}))
"""


def test_pyodbc_parameters_of_every_python_type_come_back_equal(cities, registry):
    assert registry.python(ROUND_TRIP, cities) == {}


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
