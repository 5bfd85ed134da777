"""The server's SQL dialect as sqlite receives it, and what statements tell about themselves."""

import pytest

from vqs import sqltext, vtypes

TRANSLATIONS = [
    ("UPSERT into T values (1)", "INSERT OR REPLACE into T values (1)"),
    ("  upsert INTO s.t (a) VALUES (?)", "  INSERT OR REPLACE INTO s.t (a) VALUES (?)"),
    ("UPSERT T set a = 1", "UPDATE T set a = 1"),
    ("UPSERT \"into\" SET a = 1", "UPDATE \"into\" SET a = 1"),
    ("SELECT DATE '2020-01-02', TIME '10:00:00', TIMESTAMP '2020-01-02 10:00:00'",
     "SELECT '2020-01-02', '10:00:00', '2020-01-02 10:00:00'"),
    ("SELECT {fn UCASE(a)}, {d '2020-01-02'}, {ts '2020-01-02 10:00:00'} FROM t",
     "SELECT  UCASE(a),  '2020-01-02',  '2020-01-02 10:00:00' FROM t"),
    ("SELECT * FROM {oj a LEFT OUTER JOIN b ON a.k = b.k}", "SELECT * FROM  a LEFT OUTER JOIN b ON a.k = b.k"),
    ("SELECT a FROM t WHERE a LIKE 'x!_%' {escape '!'}", "SELECT a FROM t WHERE a LIKE 'x!_%' ESCAPE '!'"),
    ("UPSERT INTO t VALUES (ARRAY[1, -2, NULL], ARRAY['a''b', 'c'], ARRAY[TRUE, 1.5])",
     "INSERT OR REPLACE INTO t VALUES ('[1,-2,null]', '[\"a''b\",\"c\"]', '[true,1.5]')"),
    ("CREATE TABLE t (a INTEGER[], b VARCHAR ARRAY)", "CREATE TABLE t (a INTEGER ARRAY, b VARCHAR ARRAY)"),
    # Text inside literals, quoted names and comments is left alone.
    ("SELECT 'UPSERT DATE ''x''', \"DATE\" FROM t -- {fn x}", "SELECT 'UPSERT DATE ''x''', \"DATE\" FROM t -- {fn x}"),
    ("SELECT * FROM  S.T", "SELECT * FROM  S.T"),
    ("select a || b from t where c != 1 limit 5", "select a || b from t where c != 1 limit 5"),
]


@pytest.mark.parametrize("server_sql, sqlite_sql", TRANSLATIONS)
def test_statements_become_sqlite_statements(server_sql, sqlite_sql):
    assert sqltext.to_sqlite(server_sql) == sqlite_sql


def test_parameters_are_counted_outside_literals_and_matched_to_columns():
    sql = "SELECT '?', ? FROM t WHERE a = ? AND ? < b AND c LIKE ? -- ?"
    assert sqltext.parameter_count(sql) == 4
    assert sqltext.parameter_columns(sql) == [None, "a", "b", "c"]
    assert sqltext.parameter_columns("UPSERT INTO s.t (x, \"Y\") VALUES (?, ?)") == ["x", "Y"]
    assert sqltext.parameter_columns("UPSERT INTO t VALUES (1, ?), (?, 2)") == [1, 0]
    assert sqltext.parameter_columns("UPSERT t SET a = ? WHERE b = ?") == ["a", "b"]
    assert sqltext.with_null_parameters("SELECT ? FROM t WHERE a = '?'") == "SELECT NULL FROM t WHERE a = '?'"


@pytest.mark.parametrize("sql, kind, rows", [
    ("  select 1", "SELECT", True), ("WITH x AS (SELECT 1) SELECT * FROM x", "SELECT", True),
    ("UPSERT INTO t VALUES (1)", "UPSERT", False), ("delete from t", "ST_DELETE", False),
    ("CREATE TABLE t (a INTEGER)", "CREATE", False), ("DROP TABLE t", "DROP", False),
    ("-- note\nSELECT 1", "SELECT", True), ("PRAGMA x", "OTHER_DDL", False),
])
def test_statement_kinds(sql, kind, rows):
    assert sqltext.statement_type(sql) == kind
    assert sqltext.returns_rows(sql) is rows


def test_referenced_tables_keep_schema_and_quoted_names():
    assert sqltext.referenced_tables('SELECT * FROM S.T JOIN "Odd Name" ON 1 = 1') == [("S", "T"), (None, "Odd Name")]
    assert sqltext.referenced_tables("UPSERT INTO t VALUES (1)") == [(None, "t")]


@pytest.mark.parametrize("declared, name, code, precision, scale", [
    ("DECIMAL(10,2)", "DECIMAL", 3, 10, 2), ("varchar(20)", "VARCHAR", 12, 20, 0), ("CHAR(5)", "CHAR", 1, 5, 0),
    ("INT", "INTEGER", 4, 10, 0), ("TEXT", "VARCHAR", 12, vtypes.UNBOUNDED_LENGTH, 0),
    ("BLOB", "VARBINARY", -3, vtypes.UNBOUNDED_LENGTH, 0), ("UNSIGNED_TIMESTAMP", "UNSIGNED_TIMESTAMP", 20, 23, 0),
    ("BIGINT ARRAY", "BIGINT ARRAY", 2003, 0, 0), ("", "VARCHAR", 12, vtypes.UNBOUNDED_LENGTH, 0),
    ("GEOMETRY", "VARCHAR", 12, vtypes.UNBOUNDED_LENGTH, 0),
])
def test_declared_types_map_to_vazedez_types(declared, name, code, precision, scale):
    t = vtypes.from_declared(declared)
    assert (t.name, t.id, t.precision, t.scale) == (name, code, precision, scale)


def test_type_table_holds_the_names_the_driver_knows():
    assert len(vtypes.TYPES) == 26
    assert {n: t.id for n, t in vtypes.TYPES.items() if n.startswith("UNSIGNED_")} == {
        "UNSIGNED_LONG": 10, "UNSIGNED_INT": 9, "UNSIGNED_SMALLINT": 13, "UNSIGNED_TINYINT": 11,
        "UNSIGNED_FLOAT": 14, "UNSIGNED_DOUBLE": 15, "UNSIGNED_DATE": 19, "UNSIGNED_TIME": 18,
        "UNSIGNED_TIMESTAMP": 20}
    assert (vtypes.TYPES["WCHAR"].id, vtypes.TYPES["WVARCHAR"].id, vtypes.TYPES["BOOLEAN"].id) == (1, 12, 16)
