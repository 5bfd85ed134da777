"""Columns and parameters of types whose names the driver's table does not hold (the standard SQL
names of another backend, newer types such as JSON and BSON) through unixODBC, in each dialect:
each is described by the standard type id the server gives beside its name, or as text, and its
values are read; neither the statement nor SQLColumns over every table fails for it; and each has
one type name, the server's, wherever it is described. Checks that stop short of the data
source's limits: an exact numeric parameter above the type information's precision and a current
catalog the data source does not list."""

import pytest

from odbc_world import connection_string, diagnostics, odbc_client

# Declared with the names a server of another backend reports (the server's standard-type-names
# switch); PLAIN is a table of the driver's own types beside them.
TABLES = ("CREATE TABLE ODD (C CHARACTER(3), N NUMERIC(10,2), CL CLOB, BL BLOB, "
          "TZ TIMESTAMP WITH TIME ZONE, U UUID, IV INTERVAL, J JSON, BS BSON, NC NCHAR(2)); "
          "INSERT INTO ODD VALUES ('abc', 12.25, 'a long text', X'00FF10', '2024-02-29 12:30:45+02:00', "
          "'123e4567-e89b-12d3-a456-426614174000', '1 day 02:00:00', '[1, 2]', X'0A0B', 'xy'); "
          "CREATE TABLE PLAIN (ID INTEGER, AMOUNT DECIMAL(10,2), T VARCHAR(5)); "
          "INSERT INTO PLAIN VALUES (1, 12.25, 'x')")

UUID = "123e4567-e89b-12d3-a456-426614174000"


@pytest.fixture
def odd(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--standard-type-names", "--sql", TABLES)
    return connection_string(Host="127.0.0.1", Port=server.port)


READ = r"""
import decimal, json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
# A Decimal as its exact text, so that a value read with another scale shows ("-3.5" for "-3.50").
shown = lambda v: v.hex() if isinstance(v, bytes) else str(v)
row = cur.execute("SELECT * FROM ODD").fetchone()
answer = {"described": [[d[0], d[1].__name__] for d in cur.description], "row": [shown(v) for v in row]}
answer["columns"] = [[r.table_name, r.column_name, r.data_type, r.type_name] for r in cur.columns()]
answer["found"] = [list(r) for r in cur.execute("SELECT C, NC FROM ODD WHERE U = ? AND N = ?", sys.argv[2],
                                                decimal.Decimal("12.25")).fetchall()]
cur.execute("INSERT INTO ODD (C, N, CL, BL, U, J, BS) VALUES (?, ?, ?, ?, ?, ?, ?)",
            "new", decimal.Decimal("-3.50"), "second text", b"\x01\x02", "u-2", '{"k": "v"}', b"\xff")
answer["inserted"] = [shown(v) for v in
                      cur.execute("SELECT C, N, CL, BL, J, BS FROM ODD WHERE U = ?", "u-2").fetchone()]
print(json.dumps(answer))
"""


def test_columns_of_unknown_type_names_are_read_listed_and_bound(odd, registry):
    answer = registry.python(READ, odd, UUID)
    assert answer["described"] == [
        ["C", "str"], ["N", "Decimal"], ["CL", "str"], ["BL", "bytearray"], ["TZ", "str"], ["U", "str"],
        ["IV", "str"], ["J", "str"], ["BS", "bytearray"], ["NC", "str"]], answer
    assert answer["row"] == ["abc", "12.25", "a long text", "00ff10", "2024-02-29 12:30:45+02:00", UUID,
                             "1 day 02:00:00", "[1, 2]", "0a0b", "xy"], answer
    # Every table's columns, those of the standard names with the type that reads them (CHAR 1,
    # DECIMAL 3, VARCHAR 12, VARBINARY -3) and the server's own name. A catalog row holds the type
    # id alone, no representation: BSON (an id of no type) is text there.
    odd_columns = [c[1:] for c in answer["columns"] if c[0] == "ODD"]
    assert odd_columns == [
        ["C", 1, "CHARACTER"], ["N", 3, "NUMERIC"], ["CL", 12, "CLOB"], ["BL", -3, "BLOB"],
        ["TZ", 12, "TIMESTAMP WITH TIME ZONE"], ["U", 12, "UUID"], ["IV", 12, "INTERVAL"], ["J", 12, "JSON"],
        ["BS", 12, "BSON"], ["NC", 1, "NCHAR"]], answer
    assert [c for c in answer["columns"] if c[0] == "PLAIN"] == [
        ["PLAIN", "ID", 4, "INTEGER"], ["PLAIN", "AMOUNT", 3, "DECIMAL"], ["PLAIN", "T", 12, "VARCHAR"]], answer
    assert answer["found"] == [["abc", "xy"]], answer
    # NUMERIC(10,2) keeps its two fraction digits.
    assert answer["inserted"] == ["new", "-3.50", "second text", "0102", '{"k": "v"}', "ff"], answer


# The type names of the table's columns as SQLColumns lists them.
LISTED = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
print(json.dumps([[r.column_name, r.type_name] for r in c.cursor().columns(table=sys.argv[2])]))
"""

# The server's names of ODD's columns.
ODD_NAMES = [["C", "CHARACTER"], ["N", "NUMERIC"], ["CL", "CLOB"], ["BL", "BLOB"], ["TZ", "TIMESTAMP WITH TIME ZONE"],
             ["U", "UUID"], ["IV", "INTERVAL"], ["J", "JSON"], ["BS", "BSON"], ["NC", "NCHAR"]]


def described(registry, text, sql):
    """The C client's describe of sql: its "param" lines, and each column's name and
    SQL_DESC_TYPE_NAME (SQLColAttribute); the column names and SQL_DESC_LOCAL_TYPE_NAME must be
    the same."""
    status, lines = odbc_client(registry, text, "describe", sql)
    assert status == 0, lines
    names = [line.split(" ", 3)[1::2] for line in lines if line.startswith("column ")]
    local_names = [line.split(" ", 2)[1:] for line in lines if line.startswith("local ")]
    assert local_names == names, f"SQL_DESC_LOCAL_TYPE_NAME of {sql}"
    return [line for line in lines if line.startswith("param ")], names


# A column has one data-source type name, under either character setting: a query's columns, and
# a prepared one's before it runs, are described (SQL_DESC_TYPE_NAME, SQL_DESC_LOCAL_TYPE_NAME)
# with the TYPE_NAME SQLColumns lists for them. That is the server's own name where the driver's
# table does not hold it (NUMERIC, not the DECIMAL its values are read as), the driver's name of
# the type where it does (VARCHAR, WVARCHAR with wide characters).
@pytest.mark.parametrize("wide", [0, 1])
def test_a_column_has_one_type_name_in_descriptions_and_in_sqlcolumns(odd, registry, wide):
    text = f"{odd};UseUnicodeSqlCharacterTypes={wide}"
    assert described(registry, text, "SELECT * FROM ODD")[1] == ODD_NAMES
    assert described(registry, text, "SELECT * FROM ODD WHERE U <> ?")[1] == ODD_NAMES
    assert registry.python(LISTED, text, "ODD") == ODD_NAMES
    plain = [["ID", "INTEGER"], ["AMOUNT", "DECIMAL"], ["T", "WVARCHAR" if wide else "VARCHAR"]]
    assert described(registry, text, "SELECT * FROM PLAIN")[1] == plain
    assert registry.python(LISTED, text, "PLAIN") == plain


# A parameter compared with such a column is described (SQLDescribeParam) by the type id and named
# (the IPD's SQL_DESC_TYPE_NAME) as the server names it; one of the driver's types keeps its name.
@pytest.mark.parametrize("wide", [0, 1])
def test_parameters_of_unknown_type_names_are_described_by_their_type_id(odd, registry, wide):
    text = f"{odd};UseUnicodeSqlCharacterTypes={wide}"
    sql = "SELECT C FROM ODD WHERE U = ? AND N = ? AND BL = ? AND TZ = ? AND C = ?"
    text_type = -9 if wide else 12
    assert described(registry, text, sql)[0] == [
        f"param 1 {text_type} UUID", "param 2 3 NUMERIC", "param 3 -3 BLOB",
        f"param 4 {text_type} TIMESTAMP WITH TIME ZONE", f"param 5 {-8 if wide else 1} CHARACTER"]
    assert described(registry, text, "SELECT ID FROM PLAIN WHERE T = ?")[0] == [
        f"param 1 {text_type} {'WVARCHAR' if wide else 'VARCHAR'}"]


# The checks the driver makes before a statement reaches the server.
CHECKS = r"""
import json, sys
import pyodbc
c = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
cur = c.cursor()
answer = {}
for size in (99, 38):
    cur.setinputsizes([(pyodbc.SQL_NUMERIC, size, 2)])
    try:
        answer[str(size)] = [list(r) for r in cur.execute("SELECT ID FROM PLAIN WHERE AMOUNT = ?", "12.25").fetchall()]
    except pyodbc.Error as e:
        answer[str(size)] = e.args[0]
print(json.dumps(answer))
"""


def test_an_exact_numeric_parameter_above_the_largest_precision_is_refused(odd, registry):
    answer = registry.python(CHECKS, odd)
    assert answer == {"99": "HY104", "38": [[1]]}, answer


def test_a_current_catalog_the_data_source_does_not_list_is_refused(odd, registry):
    status, lines = odbc_client(registry, odd, "catalog", "NOSUCH")
    assert status == 1, lines
    assert [(call, state) for call, state, _ in diagnostics(lines)] == [("SQLSetConnectAttr", "3D000")], lines
    assert "catalog VAZEDEZ#" in lines, lines
    status, lines = odbc_client(registry, odd, "catalog", "VAZEDEZ#")
    assert status == 0 and "catalog VAZEDEZ#" in lines, lines
