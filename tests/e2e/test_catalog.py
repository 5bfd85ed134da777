"""Catalog results through unixODBC and pyodbc as ODBC defines them, in each dialect: their rows in
ODBC's order of the function while the server answers its catalog requests in an order of its
own, the type information (the driver's own table) in ODBC's order too, and their columns
described with a type SQLGetTypeInfo lists and ODBC's nullability."""

import pytest

from odbc_world import connection_string, odbc_client

SCHEMAS = ("CREATE TABLE B (Z INTEGER, A VARCHAR(5)); CREATE TABLE A (X INTEGER); "
           "CREATE VIEW V AS SELECT X FROM A; CREATE SCHEMA S; CREATE TABLE S.C (Y INTEGER)")


@pytest.fixture
def reversed_catalog(start_server, dialect):
    """A server whose catalog answers list their rows last first."""
    server = start_server("--dialects", dialect, "--reverse-catalog-rows", "--sql", SCHEMAS)
    return connection_string(Host="127.0.0.1", Port=server.port)


ORDER = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
answer = {
    "tables": [list(r)[:4] for r in cur.tables().fetchall()],
    "columns": [[r.table_schem, r.table_name, r.column_name, r.ordinal_position] for r in cur.columns().fetchall()],
    "table types": [r.table_type for r in cur.tables(catalog="", schema="", table="", tableType="%").fetchall()],
}
print(json.dumps(answer))
"""


def test_catalog_rows_come_in_odbc_order_whatever_the_server_order(reversed_catalog, registry):
    answer = registry.python(ORDER, reversed_catalog)
    # By TABLE_TYPE, TABLE_CAT, TABLE_SCHEM, TABLE_NAME ("S" before the catalog's own name).
    assert answer["tables"] == [["VAZEDEZ#", "S", "C", "TABLE"], ["VAZEDEZ#", "VAZEDEZ#", "A", "TABLE"],
                                ["VAZEDEZ#", "VAZEDEZ#", "B", "TABLE"], ["VAZEDEZ#", "VAZEDEZ#", "V", "VIEW"]], answer
    # By TABLE_CAT, TABLE_SCHEM, TABLE_NAME, ORDINAL_POSITION.
    assert answer["columns"] == [["S", "C", "Y", 1], ["VAZEDEZ#", "A", "X", 1], ["VAZEDEZ#", "B", "Z", 1],
                                 ["VAZEDEZ#", "B", "A", 2], ["VAZEDEZ#", "V", "X", 1]], answer
    assert answer["table types"] == ["SYSTEM TABLE", "TABLE", "VIEW"], answer


TYPES = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
print(json.dumps([[r.type_name, r.data_type] for r in c.cursor().getTypeInfo().fetchall()]))
"""


# SQLGetTypeInfo's rows are the driver's own table; the server has no part in them. They come
# through unixODBC by DATA_TYPE, within one the closest type first (VARCHAR before ARRAY, signed
# before unsigned), as the table's source lists them and the catalog sort keeps them: either
# ordering alone gives this, so each has a unit test of its own.
def test_type_information_comes_by_data_type_the_closest_type_first(start_server, dialect, registry):
    server = start_server("--dialects", dialect)
    types = registry.python(TYPES, connection_string(Host="127.0.0.1", Port=server.port))
    codes = [code for _, code in types]
    assert codes == sorted(codes), types
    names = [name for name, _ in types]
    assert names.index("VARCHAR") + 1 == names.index("ARRAY"), types
    assert names.index("INTEGER") + 1 == names.index("UNSIGNED_INT"), types


# pyodbc's description of each result column: its name and SQLDescribeCol's nullability.
DESCRIPTIONS = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
described = {}
for name, call in [("tables", lambda: cur.tables()), ("columns", lambda: cur.columns(table="B")),
                   ("types", lambda: cur.getTypeInfo())]:
    call().fetchall()
    described[name] = {d[0].upper(): d[6] for d in cur.description}
print(json.dumps({"described": described}))
"""


def test_catalog_columns_are_described_with_odbc_nullability(reversed_catalog, registry):
    answer = registry.python(DESCRIPTIONS, reversed_catalog)
    never_null = {"tables": [],
                  "columns": ["TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "TYPE_NAME", "NULLABLE", "SQL_DATA_TYPE",
                              "ORDINAL_POSITION", "USER_DATA_TYPE"],
                  "types": ["TYPE_NAME", "DATA_TYPE", "NULLABLE", "CASE_SENSITIVE", "SEARCHABLE",
                            "FIXED_PREC_SCALE", "SQL_DATA_TYPE", "USER_DATA_TYPE"]}
    for call, columns in never_null.items():
        described = answer["described"][call]
        assert [name for name, nullable in described.items() if not nullable] == columns, (call, described)


# The text columns of each catalog result: SQLDescribeCol's type of every column of a character
# type, SQL_DESC_TYPE_NAME beside it.
TEXT_COLUMNS = {"tables": ["TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE", "REMARKS"],
                "columns": ["TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "TYPE_NAME", "REMARKS",
                            "COLUMN_DEF", "IS_NULLABLE"],
                "types": ["TYPE_NAME", "LITERAL_PREFIX", "LITERAL_SUFFIX", "CREATE_PARAMS", "LOCAL_TYPE_NAME"]}
CHARACTER_TYPES = {1, 12, -1, -8, -9, -10}  # CHAR, VARCHAR, LONGVARCHAR and their wide forms


# The catalog results' text columns are described (SQLDescribeCol, SQLColAttribute) as the text
# type the data source lists in SQLGetTypeInfo, by its code and its name: VARCHAR, or WVARCHAR
# with UseUnicodeSqlCharacterTypes on; the type information lists only that text type of the two.
@pytest.mark.parametrize("wide", [0, 1])
def test_catalog_text_columns_are_of_the_text_type_the_data_source_lists(reversed_catalog, registry, wide):
    text = f"{reversed_catalog};UseUnicodeSqlCharacterTypes={wide}"
    described, listed = {}, {}
    for call in TEXT_COLUMNS:
        status, lines = odbc_client(registry, text, "describe", call)
        assert status == 0, lines
        columns = [line.split(" ", 3)[1:] for line in lines if line.startswith("column ")]
        described[call] = {name: (int(code), type_name) for name, code, type_name in columns
                           if int(code) in CHARACTER_TYPES}
        if call == "types":
            for row in (line.split("\t")[1:] for line in lines if line.startswith("row\t")):
                listed.setdefault(int(row[1]), []).append(row[0])
    text_type = (-9, "WVARCHAR") if wide else (12, "VARCHAR")
    for call, names in TEXT_COLUMNS.items():
        assert described[call] == {name: text_type for name in names}, (call, described[call])
    assert listed.get(text_type[0]) == [text_type[1], "ARRAY"], listed
    assert (-9 if not wide else 12) not in listed, listed


FRACTIONS = ("CREATE TABLE F (ID INTEGER, T0 TIME(0), T3 TIME(3), S0 TIMESTAMP(0), S3 TIMESTAMP(3), "
             "S6 TIMESTAMP(6)); "
             "UPSERT INTO F VALUES (1, TIME '10:20:30.456', TIME '10:20:30.456', TIMESTAMP '2024-01-02 03:04:05.678', "
             "TIMESTAMP '2024-01-02 03:04:05.678', TIMESTAMP '2024-01-02 03:04:05.678')")

DIGITS = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
row = cur.execute("SELECT T0, T3, S0, S3, S6 FROM F").fetchone()
described = [[d[0], d[4], d[5]] for d in cur.description]
listed = [[r.column_name, r.column_size, r.decimal_digits] for r in cur.columns(table="F") if r.column_name != "ID"]
print(json.dumps({"described": described, "listed": listed, "values": [v.isoformat() for v in row]}))
"""


# A time or timestamp column has the fraction digits the server declares for it, at most the
# milliseconds values carry, alike in the column's description (pyodbc's precision and scale),
# SQLColumns and SQLDescribeParam; its values keep them, as Python values and as text.
def test_times_have_the_declared_fraction_digits_everywhere(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--sql", FRACTIONS)
    text = connection_string(Host="127.0.0.1", Port=server.port)
    answer = registry.python(DIGITS, text)
    sizes = [["T0", 8, 0], ["T3", 12, 3], ["S0", 19, 0], ["S3", 23, 3], ["S6", 23, 3]]
    assert answer["described"] == sizes and answer["listed"] == sizes, answer
    assert answer["values"] == ["10:20:30", "10:20:30.456000", "2024-01-02T03:04:05", "2024-01-02T03:04:05.678000",
                                "2024-01-02T03:04:05.678000"], answer

    status, lines = odbc_client(registry, text, "fetch", "SELECT T0, T3, S0, S3, S6 FROM F", 1)
    assert status == 0 and [line for line in lines if line.startswith("row\t")] == \
        ["row\t10:20:30\t10:20:30.456\t2024-01-02 03:04:05\t2024-01-02 03:04:05.678\t2024-01-02 03:04:05.678"], lines
    # A value bound with the size and digits SQLDescribeParam gives is stored whole.
    for sql, value, described in (("UPSERT INTO F (ID, T0) VALUES (2, ?)", "11:12:13", "param 92 8"),
                                  ("UPSERT INTO F (ID, S3) VALUES (3, ?)", "2024-05-06 07:08:09.123", "param 93 23")):
        status, lines = odbc_client(registry, text, "bound", sql, value)
        assert status == 0 and lines == [described, "execute 0"], lines
    status, lines = odbc_client(registry, text, "fetch", "SELECT T0, S3 FROM F WHERE ID > 1 ORDER BY ID", 1)
    assert [line for line in lines if line.startswith("row\t")] == \
        ["row\t11:12:13\tNULL", "row\tNULL\t2024-05-06 07:08:09.123"], lines
