"""Each dialect answers connect, prepare, execute with parameters, catalog
requests and SQL errors as a driver expects them."""

import base64
from decimal import Decimal

import pytest

from conftest import client_for, connected
from wire_client import HttpError, error_answer

SEED = """
CREATE TABLE numbers (n INTEGER, label VARCHAR(20));
INSERT INTO numbers WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 25)
  SELECT x, 'n' || x FROM c;
CREATE VIEW numbers_view AS SELECT n FROM numbers;
CREATE TABLE typed (i INTEGER, b BIGINT, d DECIMAL(10,2), v VARCHAR(20), c CHAR(5), dt DATE, tm TIME,
  ts TIMESTAMP, db DOUBLE, bo BOOLEAN, vb VARBINARY, arr INTEGER ARRAY, sarr VARCHAR[], u UNSIGNED_INT);
UPSERT INTO typed VALUES (7, 9007199254740993, 12.50, 'hello', 'ab', DATE '2020-01-02',
  TIME '10:20:30.400', TIMESTAMP '2020-01-02 03:04:05.006', -0.25, TRUE, X'00ff01', ARRAY[1, NULL, 3],
  ARRAY['a', 'b'], 4294967295);
UPSERT INTO typed (i) VALUES (NULL);
CREATE SCHEMA S;
CREATE TABLE S.T (k INTEGER NOT NULL PRIMARY KEY, name VARCHAR(10) DEFAULT 'x');
CREATE TABLE strict (v VARCHAR(5) NOT NULL);
"""

DAY_2020_01_02 = 18263

# As a JDBC backend reports them: binary precisions of integers and doubles, microsecond
# timestamps, primitive reps for numbers, dates and times.
TYPED_COLUMNS = [  # name, type name, type code, rep, precision, scale, display size
    ("I", "INTEGER", 4, "PRIMITIVE_INT", 32, 0, 11),
    ("B", "BIGINT", -5, "PRIMITIVE_LONG", 64, 0, 20),
    ("D", "DECIMAL", 3, "NUMBER", 10, 2, 12),
    ("V", "VARCHAR", 12, "STRING", 20, 0, 20),
    ("C", "CHAR", 1, "STRING", 5, 0, 5),
    ("DT", "DATE", 91, "PRIMITIVE_INT", 10, 0, 10),
    ("TM", "TIME", 92, "PRIMITIVE_INT", 8, 0, 12),
    ("TS", "TIMESTAMP", 93, "PRIMITIVE_LONG", 26, 6, 23),
    ("DB", "DOUBLE", 8, "PRIMITIVE_DOUBLE", 64, 0, 24),
    ("BO", "BOOLEAN", 16, "PRIMITIVE_BOOLEAN", 1, 0, 5),
    ("VB", "VARBINARY", -3, "BYTE_STRING", 65536, 0, 65536),
    ("ARR", "INTEGER ARRAY", 2003, "ARRAY", 0, 0, 65536),
    ("SARR", "VARCHAR ARRAY", 2003, "ARRAY", 0, 0, 65536),
    ("U", "UNSIGNED_INT", 9, "PRIMITIVE_INT", 32, 0, 10),
]

TYPED_ROW = [7, 9007199254740993, Decimal("12.50"), "hello", "ab", DAY_2020_01_02,
             ((10 * 60 + 20) * 60 + 30) * 1000 + 400,
             DAY_2020_01_02 * 86400000 + ((3 * 60 + 4) * 60 + 5) * 1000 + 6,
             -0.25, True, b"\x00\xff\x01", [1, None, 3], ["a", "b"], 4294967295]


@pytest.fixture(scope="module")
def server(start_server):
    return start_server("--sql", SEED)


def rows_of(result):
    return result["firstFrame"]["rows"]


def test_connect_sends_the_driver_sequence_and_closes(dialect, server, modules):
    c = client_for(dialect, server.port, modules)
    table_types = c.connect()
    assert rows_of(table_types) == [["SYSTEM TABLE"], ["TABLE"], ["VIEW"]]
    assert table_types["firstFrame"]["done"] is True
    c.close_connection()


def test_prepare_describes_declared_column_types_and_parameters(client):
    statement_id, signature = client.prepare("SELECT * FROM typed WHERE i = ? AND v = ?")
    got = [(c["columnName"], c["type"]["name"], c["type"]["id"], c["type"]["rep"], c["precision"], c["scale"],
            c["displaySize"]) for c in signature["columns"]]
    assert got == TYPED_COLUMNS
    assert [c["type"]["type"] for c in signature["columns"]] == ["scalar"] * 11 + ["array"] * 2 + ["scalar"]
    assert signature["columns"][11]["type"]["component"]["name"] == "INTEGER"
    assert signature["columns"][12]["type"]["component"]["id"] == 12
    assert [(p["typeName"], p["parameterType"]) for p in signature["parameters"]] == [("INTEGER", 4),
                                                                                    ("VARCHAR", 12)]
    assert signature["sql"] == "SELECT * FROM typed WHERE i = ? AND v = ?"
    assert signature["columns"][0]["tableName"] == "TYPED"


def test_execute_returns_the_values_of_every_type(client):
    statement_id, _ = client.prepare("SELECT * FROM typed ORDER BY i DESC")
    result = client.execute(statement_id)
    assert result["updateCount"] == -1
    assert rows_of(result) == [TYPED_ROW, [None] * len(TYPED_ROW)]
    assert result["firstFrame"]["done"] is True


# Declared fraction digits: scale and text length in signatures and getColumns, values cut to them.
def test_declared_fraction_digits_describe_times_and_cut_their_values(client):
    table = f"fractions_{client.dialect}"
    for sql in (f"CREATE TABLE {table} (t0 TIME(0), t3 TIME(3), s0 TIMESTAMP(0), s1 TIMESTAMP(1), s6 TIMESTAMP(6))",
                f"UPSERT INTO {table} VALUES (TIME '10:20:30.456', TIME '10:20:30.456', "
                "TIMESTAMP '2020-01-02 03:04:05.678', TIMESTAMP '2020-01-02 03:04:05.678', "
                "TIMESTAMP '2020-01-02 03:04:05.678')"):
        statement_id, _ = client.prepare(sql)
        client.execute(statement_id)
    statement_id, signature = client.prepare(f"SELECT * FROM {table}")
    declared = [(8, 0), (12, 3), (19, 0), (21, 1), (26, 6)]
    assert [(c["precision"], c["scale"]) for c in signature["columns"]] == declared
    assert [c["displaySize"] for c in signature["columns"]] == [8, 12, 19, 21, 26]
    _, compared = client.prepare(f"SELECT t0 FROM {table} WHERE t0 = ? AND t3 = ?")
    assert [(p["precision"], p["scale"]) for p in compared["parameters"]] == [(8, 0), (12, 3)]
    time_of_day = ((10 * 60 + 20) * 60 + 30) * 1000
    stamp = DAY_2020_01_02 * 86400000 + ((3 * 60 + 4) * 60 + 5) * 1000
    assert rows_of(client.execute(statement_id)) == \
        [[time_of_day, time_of_day + 456, stamp, stamp + 600, stamp + 678]]
    result = client.columns(table=table.upper())
    names = [c["columnName"] for c in result["signature"]["columns"]]
    size, digits = names.index("COLUMN_SIZE"), names.index("DECIMAL_DIGITS")
    assert [(r[size], r[digits]) for r in rows_of(result)] == declared


def test_typed_parameters_are_stored_and_read_back(client):
    table = f"params_{client.dialect}"
    create, _ = client.prepare(f"CREATE TABLE {table} (i INTEGER, b BIGINT, d DECIMAL(10,2), v VARCHAR(20), "
                               "dt DATE, tm TIME, ts TIMESTAMP, bo BOOLEAN, vb VARBINARY, n VARCHAR(5))")
    assert client.execute(create)["updateCount"] == 0
    upsert, signature = client.prepare(f"UPSERT INTO {table} VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
    assert [p["typeName"] for p in signature["parameters"]] == [
        "INTEGER", "BIGINT", "DECIMAL", "VARCHAR", "DATE", "TIME", "TIMESTAMP", "BOOLEAN", "VARBINARY", "VARCHAR"]
    parameters = [("INTEGER", -1), ("LONG", 2 ** 40), ("DOUBLE", 12.5), ("STRING", "h\u00e9llo"),
                  ("JAVA_SQL_DATE", 1), ("JAVA_SQL_TIME", 1001), ("JAVA_SQL_TIMESTAMP", 1001),
                  ("BOOLEAN", True), ("BYTE_STRING", base64.b64encode(b"\x00\x01").decode()), ("STRING", None)]
    assert client.execute(upsert, parameters)["updateCount"] == 1
    select, _ = client.prepare(f"SELECT * FROM {table}")
    assert rows_of(client.execute(select)) == [
        [-1, 2 ** 40, Decimal("12.50"), "h\u00e9llo", 1, 1001, 1001, True, b"\x00\x01", None]]


def test_statements_as_the_driver_rewrites_them(client):
    # The driver turns INSERT and UPDATE into UPSERT and removes the catalog name "VAZEDEZ#" and
    # its full stop, leaving a blank in its place.
    table = f"rewritten_{client.dialect}"
    for sql in (f"CREATE TABLE  S.{table} (k INTEGER PRIMARY KEY, v VARCHAR(10))",
                f"UPSERT into  S.{table} values (1, 'caf\u00e9')",
                f'UPSERT  "S"."{table}" set v = v || \'!\' where k = 1'):
        statement_id, _ = client.prepare(sql)
        client.execute(statement_id)
    for sql in (f"SELECT v FROM  S.{table}", f'SELECT "v" FROM  "S"."{table}" WHERE k = 1'):
        statement_id, signature = client.prepare(sql)
        assert signature["columns"][0]["schemaName"] == "S"
        assert rows_of(client.execute(statement_id)) == [["caf\u00e9!"]]
    client.execute(client.prepare(f"DROP TABLE  S.{table}")[0])


def test_upsert_update_and_delete_report_row_counts(client):
    table = f"counts_{client.dialect}"
    for sql, count in ((f"CREATE TABLE {table} (k INTEGER PRIMARY KEY, v VARCHAR(5))", 0),
                       (f"UPSERT INTO {table} VALUES (1, 'a'), (2, 'b'), (3, 'c')", 3),
                       (f"UPSERT INTO {table} VALUES (2, 'B')", 1),
                       (f"UPSERT {table} SET v = 'z' WHERE k >= 2", 2),
                       (f"DELETE FROM {table} WHERE k = 1", 1),
                       (f"DROP TABLE {table}", 0)):
        if sql.startswith("DROP"):
            select, _ = client.prepare(f"SELECT k, v FROM {table} ORDER BY k")
            assert rows_of(client.execute(select)) == [[2, "z"], [3, "z"]]
        statement_id, signature = client.prepare(sql)
        assert signature["columns"] == []
        assert client.execute(statement_id)["updateCount"] == count, sql


def test_tables_lists_tables_and_views_by_schema_and_type(client):
    result = client.tables()
    assert [c["columnName"] for c in result["signature"]["columns"]][:5] == [
        "TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "TABLE_TYPE", "REMARKS"]
    listed = [(r[1], r[2], r[3]) for r in rows_of(result)]
    assert (None, "NUMBERS", "TABLE") in listed and ("S", "T", "TABLE") in listed
    assert (None, "NUMBERS_VIEW", "VIEW") in listed
    assert all(r[0] is None for r in rows_of(result))
    assert [(r[1], r[2]) for r in rows_of(client.tables(schema="S"))] == [("S", "T")]
    assert [r[2] for r in rows_of(client.tables(types=["VIEW"]))] == ["NUMBERS_VIEW"]
    assert [r[2] for r in rows_of(client.tables(table="NUM%"))] == ["NUMBERS", "NUMBERS_VIEW"]


def test_columns_report_declared_types_sizes_and_nullability(client):
    result = client.columns(table="TYPED")
    names = [c["columnName"] for c in result["signature"]["columns"]]
    assert names[:18] == ["TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "TYPE_NAME",
                          "COLUMN_SIZE", "BUFFER_LENGTH", "DECIMAL_DIGITS", "NUM_PREC_RADIX", "NULLABLE",
                          "REMARKS", "COLUMN_DEF", "SQL_DATA_TYPE", "SQL_DATETIME_SUB", "CHAR_OCTET_LENGTH",
                          "ORDINAL_POSITION", "IS_NULLABLE"]
    assert result["signature"]["columns"][4]["type"]["name"] == "INTEGER"
    col = {n: i for i, n in enumerate(names)}
    rows = {r[col["COLUMN_NAME"]]: r for r in rows_of(result)}
    assert [r[col["COLUMN_NAME"]] for r in rows_of(result)] == [c[0] for c in TYPED_COLUMNS]
    expected = {  # DATA_TYPE, TYPE_NAME, COLUMN_SIZE, DECIMAL_DIGITS, ORDINAL_POSITION
        "I": (4, "INTEGER", 10, 0, 1), "D": (3, "DECIMAL", 10, 2, 3), "V": (12, "VARCHAR", 20, None, 4),
        "C": (1, "CHAR", 5, None, 5), "TS": (93, "TIMESTAMP", 23, None, 8), "ARR": (2003, "INTEGER ARRAY", None, None, 12),
        "U": (9, "UNSIGNED_INT", 10, 0, 14),
    }
    for name, values in expected.items():
        r = rows[name]
        assert (r[col["DATA_TYPE"]], r[col["TYPE_NAME"]], r[col["COLUMN_SIZE"]], r[col["DECIMAL_DIGITS"]],
                r[col["ORDINAL_POSITION"]]) == values, name
    t = {r[col["COLUMN_NAME"]]: r for r in rows_of(client.columns(schema="S", table="T"))}
    assert (t["K"][col["NULLABLE"]], t["K"][col["IS_NULLABLE"]], t["K"][col["TABLE_SCHEM"]]) == (0, "NO", "S")
    assert (t["NAME"][col["NULLABLE"]], t["NAME"][col["COLUMN_DEF"]]) == (1, "'x'")
    assert [r[col["COLUMN_NAME"]] for r in rows_of(client.columns(table="TYPED", column="T%"))] == ["TM", "TS"]


def test_schemas_list_the_schema_less_schema_and_attached_ones(client):
    result = client.schemas()
    assert [c["columnName"] for c in result["signature"]["columns"]] == ["TABLE_SCHEM", "TABLE_CATALOG"]
    assert rows_of(result) == [[None, None], ["S", None]]


def test_sql_errors_answer_as_a_jdbc_backend_does(client, modules):
    # errorCode -1, sqlState "00000", severity UNKNOWN, the message a chain of exception texts.
    with pytest.raises(HttpError) as bad_table:
        client.prepare("SELECT * FROM no_such_table")
    insert, _ = client.prepare("UPSERT INTO strict (v) VALUES (?)")
    with pytest.raises(HttpError) as not_null:
        client.execute(insert, [("STRING", None)])
    # The server changes data with UPSERT only.
    with pytest.raises(HttpError) as insert_word:
        client.prepare("INSERT INTO strict (v) VALUES ('x')")
    with pytest.raises(HttpError) as update_word:
        client.prepare("  update strict SET v = 'x'")
    for error, jdbc_class, text in ((bad_table, "SQLSyntaxErrorException", "no such table: NO_SUCH_TABLE"),
                                    (not_null, "SQLIntegrityConstraintViolationException", "NOT NULL"),
                                    (insert_word, "SQLSyntaxErrorException", 'Encountered "INSERT"'),
                                    (update_word, "SQLSyntaxErrorException", 'Encountered "UPDATE"')):
        answer = error_answer(client.dialect, modules, error.value)
        assert (answer["errorCode"], answer["sqlState"], answer["severity"]) == (-1, "00000", "UNKNOWN")
        assert answer["errorMessage"].startswith(f"RuntimeException: java.sql.{jdbc_class}: ")
        assert f" -> {jdbc_class}: " in answer["errorMessage"] and text in answer["errorMessage"]
        trace = answer["exceptions"][0].splitlines()
        assert len(trace) > 8 and trace[0].startswith("java.lang.RuntimeException: java.sql.")


def test_requests_of_unknown_connections_fail_with_error_code_1_except_in_json13(dialect, server, modules):
    c = client_for(dialect, server.port, modules)
    if dialect == "json13":
        c.connection_sync()
        assert c.prepare("SELECT 1")[0] >= 0
        return
    for request in (lambda: c.prepare("SELECT 1"), c.connection_sync, c.table_types):
        with pytest.raises(HttpError) as e:
            request()
        answer = error_answer(dialect, modules, e.value)
        message = f"Connection not found: invalid id, closed, or expired: {c.connection_id}"
        assert (answer["errorCode"], answer["errorMessage"], answer["sqlState"], answer["severity"]) == (
            1, message, "00000", "ERROR")
        assert answer["exceptions"][0].startswith("org.apache.calcite.avatica.NoSuchConnectionException: " + message)
    c.close_connection()  # closing an unknown connection is no error


def test_json13_runs_statements_by_fetch_and_prepare_and_execute(server, modules):
    c = connected("json13", server.port, modules)
    assert c.prepare_and_execute("UPSERT INTO S.T VALUES (10, 'ten')")["updateCount"] == 1
    select, _ = c.prepare("SELECT name FROM S.T WHERE k = ?")
    assert rows_of(c.execute(select, [("INTEGER", 10)])) == [["ten"]]
    c.untyped = True
    dates, _ = c.prepare("SELECT COUNT(*) FROM typed WHERE dt = ?")
    assert rows_of(c.execute(dates, [(None, DAY_2020_01_02)])) == [[1]]


def test_json_table_type_restriction_may_be_one_text(server, modules):
    c = connected("json15", server.port, modules)
    assert [r[2] for r in rows_of(c.tables(types="'VIEW','SYSTEM TABLE'"))] == ["NUMBERS_VIEW"]
