"""The SQL engine behind the protocol: one sqlite3 database, connections and statements.

Every request runs under one lock, so the protocol's connections share one sqlite connection
(in autocommit mode) and see each other's changes at once. Schemas are attached in-memory
databases: CREATE SCHEMA s attaches one, and a table s.t lives in it; tables of the main
database have no schema.
"""

import re
import sqlite3
import threading
from dataclasses import dataclass, field
from typing import Dict, List, Optional

from . import sqltext, values, vtypes
from .errors import ServerError
from .model import UNLIMITED, Column, Frame, Outcome, Parameter, Signature, frame_size, row_cap
from .speed import SpeedTable

@dataclass
class Connection:
    id: str
    auto_commit: bool = True
    read_only: bool = False
    transaction_isolation: Optional[int] = None
    catalog: Optional[str] = None
    schema: Optional[str] = None
    info: Dict[str, str] = field(default_factory=dict)


@dataclass
class Statement:
    id: int
    connection_id: Optional[str]
    sql: str = ""
    sqlite_sql: str = ""
    signature: Optional[Signature] = None
    max_rows: int = UNLIMITED
    rows: Optional[list] = None       # the pending result, as stored values
    types: List[vtypes.VType] = field(default_factory=list)
    position: int = 0
    total: int = 0
    speed: bool = False
    converted: bool = False           # rows already hold wire values (catalog answers)


_SQLSTATES = (
    (sqlite3.IntegrityError, "23000"),
    (sqlite3.DataError, "22000"),
    (sqlite3.OperationalError, "42000"),
    (sqlite3.ProgrammingError, "42000"),
)


def sql_error(error, sql):
    state = next((s for cls, s in _SQLSTATES if isinstance(error, cls)), "HY000")
    code = getattr(error, "sqlite_errorcode", -1)
    return ServerError(f'Error while executing SQL "{sql}": {error}', sql_state=state, error_code=code)


_CREATE_SCHEMA = re.compile(r"^CREATE SCHEMA (IF NOT EXISTS )?([A-Z_][A-Z0-9_]*)$")
_DROP_SCHEMA = re.compile(r"^DROP SCHEMA (IF EXISTS )?([A-Z_][A-Z0-9_]*)$")
_DUPLICATE_SUFFIX = re.compile(r":\d+$")


class Engine:
    def __init__(self, database=":memory:", speed_rows=0, speed_table="SPEED"):
        self.db = sqlite3.connect(database, isolation_level=None, check_same_thread=False)
        self.lock = threading.RLock()
        self.connections: Dict[str, Connection] = {}
        self.statements: Dict[int, Statement] = {}
        self._next_statement = 1
        self._view_counter = 0
        self.speed = SpeedTable(self, speed_rows, speed_table) if speed_rows > 0 else None

    # --- setup ---------------------------------------------------------------------------

    def run_script(self, script):
        """Runs setup SQL in the server's dialect, statement by statement."""
        with self.lock:
            for statement in _split_statements(script):
                self._run_setup(statement)

    def _run_setup(self, sql):
        if self._schema_statement(sql):
            return
        try:
            self.db.execute(sqltext.to_sqlite(sql))
        except sqlite3.Error as e:
            raise sql_error(e, sql) from None

    def _schema_statement(self, sql):
        """CREATE SCHEMA and DROP SCHEMA, which attach and detach databases; True when sql is one."""
        text = sqltext.normalized(sql)
        m = _CREATE_SCHEMA.match(text)
        if m:
            if m.group(2).lower() in self.schema_names(lower=True):
                if not m.group(1):
                    raise ServerError(f"Schema {m.group(2)} already exists", sql_state="42000")
                return True
            name = _original_word(sql, m.group(2))
            self.db.execute("ATTACH DATABASE ':memory:' AS " + _quote(name))
            return True
        m = _DROP_SCHEMA.match(text)
        if m:
            if m.group(2).lower() not in self.schema_names(lower=True):
                if not m.group(1):
                    raise ServerError(f"Schema {m.group(2)} does not exist", sql_state="42000")
                return True
            self.db.execute("DETACH DATABASE " + _quote(_original_word(sql, m.group(2))))
            return True
        return False

    def schema_names(self, lower=False):
        names = [row[1] for row in self.db.execute("PRAGMA database_list") if row[1] not in ("main", "temp")]
        return [n.lower() for n in names] if lower else names

    # --- connections ------------------------------------------------------------------

    def open_connection(self, connection_id, info=None):
        connection = self.connections.get(connection_id)
        if connection is None:
            connection = self.connections[connection_id] = Connection(connection_id)
        connection.info = dict(info or {})
        return connection

    def connection(self, connection_id, create=False):
        connection = self.connections.get(connection_id)
        if connection is None:
            if not create:
                raise ServerError(f"Connection not found: {connection_id}", sql_state="08003",
                                  exception="NoSuchConnectionException")
            connection = self.open_connection(connection_id)
        return connection

    def close_connection(self, connection_id):
        self.connections.pop(connection_id, None)
        for sid in [s.id for s in self.statements.values() if s.connection_id == connection_id]:
            del self.statements[sid]

    # --- statements -------------------------------------------------------------------

    def new_statement(self, connection_id):
        statement = Statement(self._next_statement, connection_id)
        self._next_statement += 1
        self.statements[statement.id] = statement
        return statement

    def statement(self, statement_id):
        statement = self.statements.get(statement_id)
        if statement is None:
            raise ServerError(f"Statement not found: {statement_id}", sql_state="HY000",
                              exception="NoSuchStatementException")
        return statement

    def close_statement(self, statement_id):
        self.statements.pop(statement_id, None)

    def prepare(self, connection_id, sql, max_rows=None, statement=None):
        statement = statement or self.new_statement(connection_id)
        statement.sql = sql
        statement.sqlite_sql = sqltext.to_sqlite(sql).strip().rstrip(";").rstrip()
        statement.max_rows = row_cap(max_rows)
        statement.rows = None
        statement.signature = self.describe(sql, statement.sqlite_sql)
        statement.speed = self.speed is not None and self.speed.matches(sql)
        return statement

    def describe(self, sql, sqlite_sql):
        if self._is_schema_statement(sql):
            return Signature([], [], sql, sqltext.statement_type(sql))
        count = sqltext.parameter_count(sqlite_sql)
        try:
            # EXPLAIN compiles the statement without running it: unknown tables, columns and
            # syntax errors surface at prepare, as they would on a real server.
            self.db.execute("EXPLAIN " + sqlite_sql, [None] * count)
        except sqlite3.Error as e:
            raise sql_error(e, sql) from None
        columns = self._result_columns(sqlite_sql) if sqltext.returns_rows(sqlite_sql) else []
        parameters = self._parameters(sqlite_sql, count)
        return Signature(columns, parameters, sql, sqltext.statement_type(sql))

    def _is_schema_statement(self, sql):
        text = sqltext.normalized(sql)
        return bool(_CREATE_SCHEMA.match(text) or _DROP_SCHEMA.match(text))

    def _result_columns(self, sqlite_sql):
        """The result columns of a query, typed by the declared types of the columns they read."""
        self._view_counter += 1
        view = f"vqs_describe_{self._view_counter}"
        query = sqltext.with_null_parameters(sqlite_sql)
        try:
            self.db.execute(f"CREATE TEMP VIEW {view} AS {query}")
            info = self.db.execute(f"PRAGMA temp.table_info({view})").fetchall()
        except sqlite3.Error as e:
            raise sql_error(e, sqlite_sql) from None
        finally:
            self.db.execute(f"DROP VIEW IF EXISTS temp.{view}")
        names = []
        for row in info:
            name = row[1]
            base = _DUPLICATE_SUFFIX.sub("", name)
            names.append(base if base != name and base in names else name)
        declared = [row[2] for row in info]
        guessed = [None] * len(info)
        if any(not d for d in declared):
            # Expressions have no declared type: judge them from a value of the first row.
            try:
                first = self.db.execute(f"SELECT * FROM ({query}) LIMIT 1").fetchone()
            except sqlite3.Error:
                first = None
            if first is not None:
                guessed = [vtypes.from_python_value(v) if v is not None else None for v in first]
        tables = sqltext.referenced_tables(sqlite_sql)
        source = self._table_columns(*tables[0]) if len(tables) == 1 else {}
        columns = []
        for i, name in enumerate(names):
            vtype = vtypes.from_declared(declared[i]) if declared[i] else (guessed[i] or vtypes.TYPES["VARCHAR"])
            column = Column(name=name, label=name, vtype=vtype)
            origin = source.get(name.lower())
            if origin is not None:
                column.table = tables[0][1]
                column.schema = tables[0][0] or ""
                column.nullable = 0 if origin["notnull"] else 1
                column.writable = True
            columns.append(column)
        return columns

    def _table_columns(self, schema, table):
        """{lower-case column name: {"name", "type", "notnull", "default", "position"}} of a table."""
        prefix = _quote(schema) + "." if schema else ""
        try:
            rows = self.db.execute(f"PRAGMA {prefix}table_info({_quote(table)})").fetchall()
        except sqlite3.Error:
            return {}
        return {r[1].lower(): {"name": r[1], "type": r[2], "notnull": bool(r[3]), "default": r[4],
                               "position": r[0]} for r in rows}

    def _parameters(self, sqlite_sql, count):
        targets = sqltext.parameter_columns(sqlite_sql)
        tables = sqltext.referenced_tables(sqlite_sql)
        known = {}
        ordered = []
        for schema, table in tables:
            columns = self._table_columns(schema, table)
            if not ordered:
                ordered = sorted(columns.values(), key=lambda c: c["position"])
            for key, c in columns.items():
                known.setdefault(key, c)
        parameters = []
        for i in range(count):
            target = targets[i] if i < len(targets) else None
            column = None
            if isinstance(target, int):
                column = ordered[target] if target < len(ordered) else None
            elif target is not None:
                column = known.get(target.lower())
            vtype = vtypes.from_declared(column["type"]) if column else vtypes.TYPES["VARCHAR"]
            parameters.append(Parameter(vtype, f"?{i + 1}"))
        return parameters

    def execute(self, statement, parameter_values, frame_rows=None):
        """Runs a prepared statement with its parameter values [(rep or None, value)]."""
        signature = statement.signature
        expected = len(signature.parameters) if signature else 0
        parameter_values = parameter_values or []
        if len(parameter_values) != expected:
            raise ServerError(f"Statement expects {expected} parameter values, received {len(parameter_values)}",
                              sql_state="07001")
        if statement.speed:
            return self.speed.execute(statement, frame_rows)
        if self._schema_statement(statement.sql):
            statement.rows = None
            return Outcome(statement, update_count=0)
        stored = [values.parameter_to_storage(rep, value, signature.parameters[i].vtype)
                  for i, (rep, value) in enumerate(parameter_values)]
        try:
            cursor = self.db.execute(statement.sqlite_sql, stored)
            if cursor.description is None:
                statement.rows = None
                return Outcome(statement, update_count=max(cursor.rowcount, 0))
            rows = cursor.fetchall() if statement.max_rows >= UNLIMITED else cursor.fetchmany(statement.max_rows)
        except sqlite3.Error as e:
            raise sql_error(e, statement.sql) from None
        if len(cursor.description) != len(signature.columns):
            # The tables changed since the prepare: describe the statement again.
            signature.columns = self._result_columns(statement.sqlite_sql)
        statement.rows = rows
        statement.types = [c.vtype for c in signature.columns]
        statement.position = 0
        statement.total = len(rows)
        statement.converted = False
        return Outcome(statement, signature=signature, frame=self.next_frame(statement, frame_rows))

    def result_of_rows(self, connection_id, signature, rows):
        """A statement holding a finished result of wire values (the catalog answers)."""
        statement = self.new_statement(connection_id)
        statement.sql = signature.sql
        statement.signature = signature
        statement.rows = rows
        statement.types = [c.vtype for c in signature.columns]
        statement.total = len(rows)
        statement.converted = True
        frame = self.next_frame(statement, len(rows) or 1)
        return Outcome(statement, signature=signature, frame=frame)

    def next_frame(self, statement, frame_rows=None):
        if statement.rows is None and not statement.speed:
            raise ServerError(f"Statement {statement.id} has no result to fetch", sql_state="24000",
                              exception="MissingResultsException")
        if statement.speed:
            return self.speed.frame(statement, frame_rows)
        size = frame_size(frame_rows)
        start = statement.position
        end = min(start + size, statement.total)
        statement.position = end
        chunk = statement.rows[start:end]
        if end >= statement.total:
            statement.rows = []  # a finished result keeps answering empty, finished frames
            statement.position = statement.total = end
        types = statement.types
        if not statement.converted:
            chunk = [[values.to_wire(t, v) for t, v in zip(types, row)] for row in chunk]
        rows_fn = lambda: chunk  # noqa: E731
        return Frame(offset=start, done=end >= statement.total, types=types, rows_fn=rows_fn)


def _quote(name):
    return '"' + name.replace('"', '""') + '"'


def _original_word(sql, upper_word):
    """The word as written in sql (keeps the case the user gave a schema name)."""
    for t in sqltext.tokenize(sql):
        if t.kind in ("word", "qid") and sqltext.unquote(t).upper() == upper_word:
            return sqltext.unquote(t)
    return upper_word


def _split_statements(script):
    statement, out = [], []
    for t in sqltext.tokenize(script):
        if t.text == ";":
            out.append(sqltext.render(statement))
            statement = []
        else:
            statement.append(t)
    out.append(sqltext.render(statement))
    return [s for s in out if sqltext.significant(sqltext.tokenize(s))]
