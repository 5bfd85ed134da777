"""The SQL engine behind the protocol: one sqlite3 database, connections and statements.

The database is a file in WAL mode (in a temporary folder unless one is given), and every
connection of the protocol has an sqlite3 connection of its own to it, so transactions are real and
per connection: with autoCommit off a connection's changes stay its own until it commits, and a
rollback undoes them. Schemas are further database files attached to every connection: CREATE
SCHEMA s attaches one, and a table s.t lives in it; tables of the main database have no schema.
Every request runs under one lock, so a connection never waits for another's lock: a write that
meets another connection's open transaction fails at once ("database is locked"). The connections
are held in a cache that expires idle ones and evicts the least recently used beyond its maximum
(connection_cache.py), so that clients that end without closing do not run the server out of files;
a schema added lowers that maximum, and one that no connection could attach is refused.
"""

import itertools
import os
import re
import shutil
import sqlite3
import tempfile
import threading
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, Optional

from . import sqltext, values, vtypes
from .connection_cache import ConnectionCache, file_limit, room_for
from .errors import backend_error, request_error
from .model import ALL, Column, Cursor, Outcome, Parameter, Signature, row_limit
from .speed import SpeedTable

# Isolation levels a connection may ask for (the JDBC codes); sqlite's transactions are serializable.
ISOLATION_LEVELS = (1, 2, 4, 8)
DEFAULT_ISOLATION = 8

# sqlite's errors as a JDBC backend names them: (sqlite3 class, text in the message, JDBC class, state).
_SQL_ERRORS = (
    (sqlite3.IntegrityError, "", "java.sql.SQLIntegrityConstraintViolationException", "23000"),
    (sqlite3.DataError, "", "java.sql.SQLDataException", "22000"),
    (sqlite3.OperationalError, "readonly", "java.sql.SQLNonTransientException", "25006"),
    (sqlite3.OperationalError, "locked", "java.sql.SQLTransientException", "40001"),
    (sqlite3.OperationalError, "", "java.sql.SQLSyntaxErrorException", "42000"),
    (sqlite3.ProgrammingError, "", "java.sql.SQLSyntaxErrorException", "42000"),
)


def sql_error(error):
    """The backend error of an sqlite3 exception; its error code is sqlite's, negated."""
    text = str(error)
    jdbc_class, state = next(((c, s) for cls, part, c, s in _SQL_ERRORS if isinstance(error, cls) and part in text),
                             ("java.sql.SQLException", "HY000"))
    code = -getattr(error, "sqlite_errorcode", 1)
    return backend_error(text, state, jdbc_class, code, cause="sqlite3." + type(error).__name__)


_CREATE_SCHEMA = re.compile(r"^CREATE SCHEMA (IF NOT EXISTS )?([A-Z_][A-Z0-9_]*)$")
_DROP_SCHEMA = re.compile(r"^DROP SCHEMA (IF EXISTS )?([A-Z_][A-Z0-9_]*)$")
_DUPLICATE_SUFFIX = re.compile(r":\d+$")
_UNBOUND = object()


FOLDER_PREFIX = "vqs-"


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def remove_stale_folders():
    """Removes the folders of servers that were killed and so could not remove theirs; a folder's
    name carries the process id of its server."""
    for folder in Path(tempfile.gettempdir()).glob(FOLDER_PREFIX + "*-*"):
        pid = folder.name[len(FOLDER_PREFIX):].split("-")[0]
        try:
            ours = folder.is_dir() and not folder.is_symlink() and folder.stat().st_uid == os.getuid()
        except OSError:
            continue
        if ours and pid.isdigit() and not _alive(int(pid)):
            shutil.rmtree(folder, ignore_errors=True)


class Database:
    """The database files: the main one and one per schema, in the order the schemas were made."""

    def __init__(self, path=None):
        remove_stale_folders()
        self.folder = Path(tempfile.mkdtemp(prefix=f"{FOLDER_PREFIX}{os.getpid()}-"))
        self.path = str(path) if path and path != ":memory:" else str(self.folder / "main.db")
        self.schemas: Dict[str, tuple] = {}   # lower-case name -> (name, file)
        self._files = itertools.count()
        admin = self.connect()
        admin.execute("PRAGMA journal_mode=WAL")
        admin.close()

    def connect(self):
        # No busy timeout: requests run one at a time, so waiting for a lock would wait forever.
        db = sqlite3.connect(self.path, isolation_level=None, check_same_thread=False, timeout=0)
        db.execute("PRAGMA synchronous=OFF")
        return db

    def add_schema(self, name):
        # A schema made again after a drop gets a new file: the old one may still be attached somewhere.
        file = self.folder / f"schema-{next(self._files)}.db"
        self.schemas[name.lower()] = (name, str(file))

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)


class Session:
    """One sqlite3 connection to the database, with the schemas it has attached."""

    def __init__(self, database):
        self.database = database
        self.db = database.connect()
        self.attached: Dict[str, tuple] = {}

    def sync(self):
        """Attaches new schemas and, outside a transaction, detaches dropped ones."""
        for key, (name, file) in self.database.schemas.items():
            if self.attached.get(key) != (name, file):
                if key in self.attached and not self._detach(key):
                    continue
                self.db.execute("ATTACH DATABASE ? AS " + _quote(name), (file,))
                self.db.execute(f"PRAGMA {_quote(name)}.journal_mode=WAL")
                self.db.execute(f"PRAGMA {_quote(name)}.synchronous=OFF")
                self.attached[key] = (name, file)
        for key in [k for k in self.attached if k not in self.database.schemas]:
            self._detach(key)

    def _detach(self, key):
        if self.db.in_transaction:
            return False
        self.db.execute("DETACH DATABASE " + _quote(self.attached.pop(key)[0]))
        return True

    def schema_names(self):
        return [name for name, _ in self.attached.values()]

    def close(self):
        self.db.close()


@dataclass
class Connection:
    id: Optional[str]
    session: Session
    auto_commit: bool = True
    read_only: bool = False
    transaction_isolation: int = DEFAULT_ISOLATION
    catalog: str = ""     # the database's one catalog has no name
    schema: str = ""      # "": the main database's tables, which have no schema
    info: Dict[str, str] = field(default_factory=dict)

    def properties(self):
        return {"autoCommit": self.auto_commit, "readOnly": self.read_only,
                "transactionIsolation": self.transaction_isolation, "catalog": self.catalog,
                "schema": self.schema}


@dataclass
class Statement:
    id: int
    connection: Connection
    sql: str = ""
    sqlite_sql: str = ""
    signature: Optional[Signature] = None
    max_rows: Optional[int] = ALL
    bindings: Optional[list] = None   # the parameter values in force, as stored values
    cursor: Optional[Cursor] = None   # the result of the last execution, if it was a result set
    speed: bool = False


class Engine:
    def __init__(self, database=None, speed_rows=0, speed_table="SPEED", upper_case_identifiers=False,
                 speed_columns=8, speed_period=0, connection_expiry=None, max_connections=None):
        self.database = Database(database)
        # Unquoted names folded to upper case before anything reads the text, as a real server does.
        self.fold = sqltext.upper_case_identifiers if upper_case_identifiers else (lambda sql: sql)
        self.admin = Session(self.database)   # runs the setup SQL
        self.lock = threading.RLock()
        self.connections = ConnectionCache(self._close, lambda: 1 + len(self.database.schemas),
                                           connection_expiry, max_connections)
        self.statements: Dict[int, Statement] = {}
        self._statement_ids = itertools.count()
        self._view_counter = itertools.count()
        self.speed = SpeedTable(self.admin.db, speed_rows, speed_table, speed_columns, speed_period) \
            if speed_rows > 0 else None

    def close(self):
        for connection in self.connections.connections():
            connection.session.close()
        self.admin.close()
        self.database.remove()

    # --- setup ---------------------------------------------------------------------------

    def run_script(self, script):
        """Runs setup SQL in the server's dialect, statement by statement, in autocommit mode."""
        with self.lock:
            for statement in _split_statements(self.fold(script)):
                if self._schema_statement(statement):
                    continue
                self.admin.sync()
                try:
                    self.admin.db.execute(sqltext.to_sqlite(statement))
                except sqlite3.Error as e:
                    raise sql_error(e) from None

    def _schema_statement(self, sql, keep=None):
        """CREATE SCHEMA and DROP SCHEMA, which add and remove database files; True when sql is one.
        A schema added is attached by every connection: those its files leave no room for are
        evicted, all but the connection keep (the one that runs the statement)."""
        text = sqltext.normalized(sql)
        m = _CREATE_SCHEMA.match(text)
        if m:
            if m.group(2).lower() in self.database.schemas:
                if not m.group(1):
                    raise backend_error(f"Schema {m.group(2)} already exists", "42000",
                                        "java.sql.SQLSyntaxErrorException")
                return True
            name = _original_word(sql, m.group(2))
            self._check_room_for_schema(name)
            self.database.add_schema(name)
            self.connections.fit(keep)
            return True
        m = _DROP_SCHEMA.match(text)
        if m:
            if m.group(2).lower() not in self.database.schemas:
                if not m.group(1):
                    raise backend_error(f"Schema {m.group(2)} does not exist", "42000",
                                        "java.sql.SQLSyntaxErrorException")
                return True
            del self.database.schemas[m.group(2).lower()]
            return True
        return False

    def _check_room_for_schema(self, name):
        """Refuses a schema that a connection could not attach: beyond sqlite's attached databases,
        or beyond the files the file limit holds for one connection."""
        attachable = self.admin.db.getlimit(sqlite3.SQLITE_LIMIT_ATTACHED)
        if len(self.database.schemas) >= attachable:
            raise backend_error(f"Schema {name} cannot be created: a connection holds at most {attachable} schemas",
                                "54000", "java.sql.SQLNonTransientException")
        files = 2 + len(self.database.schemas)  # the main database, the schemas and this one
        if room_for(files) < 1:
            raise backend_error(f"Schema {name} cannot be created: the file limit ({file_limit()}) holds no "
                                f"connection with {files} database files", "54000",
                                "java.sql.SQLNonTransientException")

    # --- connections ------------------------------------------------------------------

    def open_connection(self, connection_id, info=None):
        if connection_id in self.connections:
            raise request_error("java.lang.RuntimeException", f"Connection already exists: {connection_id}")
        connection = Connection(connection_id, Session(self.database))
        connection.info = dict(info or {})
        self.connections.add(connection_id, connection)
        return connection

    def connection(self, connection_id):
        """The open connection of that id, or None."""
        connection = self.connections.get(connection_id)
        if connection is not None:
            connection.session.sync()
        return connection

    def close_connection(self, connection_id):
        connection = self.connections.remove(connection_id)
        if connection is not None:
            self._close(connection)

    def _close(self, connection):
        """Closes a connection that the cache no longer holds: closed, expired or evicted."""
        connection.session.close()  # an open transaction ends in a rollback
        for sid in [s.id for s in self.statements.values() if s.connection is connection]:
            del self.statements[sid]

    def sync_connection(self, connection, props):
        """Applies the properties a connectionSync sends (None: left as they are)."""
        schema = props.get("schema")
        if schema is not None and schema != "" and schema.lower() not in self.database.schemas:
            raise backend_error(f"invalid schema name: {schema}", "3F000", "java.sql.SQLSyntaxErrorException")
        isolation = props.get("transactionIsolation")
        if isolation and isolation not in ISOLATION_LEVELS:
            raise backend_error(f"invalid transaction isolation level: {isolation}", "HY024")
        auto_commit = props.get("autoCommit")
        if auto_commit is not None:
            if auto_commit and not connection.auto_commit:
                self.commit(connection)  # switching autocommit on commits the open transaction
            connection.auto_commit = bool(auto_commit)
        if props.get("readOnly") is not None:
            connection.read_only = bool(props["readOnly"])
            connection.session.db.execute(f"PRAGMA query_only={int(connection.read_only)}")
        if isolation:
            connection.transaction_isolation = isolation
        if schema is not None:
            connection.schema = schema
        # The catalog cannot be changed: the database has one, and a backend ignores the request.

    def commit(self, connection):
        self._end_transaction(connection, "COMMIT")

    def rollback(self, connection):
        self._end_transaction(connection, "ROLLBACK")

    def _end_transaction(self, connection, command):
        db = connection.session.db
        if db.in_transaction:
            try:
                db.execute(command)
            except sqlite3.Error as e:
                raise sql_error(e) from None
        connection.session.sync()

    # --- statements -------------------------------------------------------------------

    def new_statement(self, connection):
        statement = Statement(next(self._statement_ids), connection)
        self.statements[statement.id] = statement
        return statement

    def statement(self, statement_id):
        """The open statement of that id, or None."""
        return self.statements.get(statement_id or 0)

    def close_statement(self, statement_id):
        self.statements.pop(statement_id or 0, None)  # protobuf leaves the id 0 out

    def prepare(self, connection, sql, max_rows=None, statement=None):
        # The server's SQL changes data with UPSERT only: INSERT and UPDATE are no statements of
        # it (setup SQL, run as sqlite's, may still use them).
        word = sqltext.first_word(sql)
        if word in ("INSERT", "UPDATE"):
            raise backend_error(f"Syntax error. Encountered \"{word}\" at line 1, column 1.", "42P00",
                                jdbc_class="java.sql.SQLSyntaxErrorException")
        statement = statement or self.new_statement(connection)
        given, sql = sql, self.fold(sql)
        statement.sql = sql
        statement.sqlite_sql = sqltext.to_sqlite(sql).strip().rstrip(";").rstrip()
        statement.max_rows = row_limit(max_rows)
        statement.cursor = None
        statement.bindings = None
        statement.signature = self.describe(connection, sql, statement.sqlite_sql)
        statement.signature.sql = given  # the signature echoes the text as the client sent it
        statement.speed = self.speed is not None and self.speed.matches(sql)
        return statement

    def describe(self, connection, sql, sqlite_sql):
        if self._is_schema_statement(sql):
            return Signature([], [], sql, sqltext.statement_type(sql))
        db = connection.session.db
        count = sqltext.parameter_count(sqlite_sql)
        try:
            # EXPLAIN compiles the statement without running it: unknown tables, columns and
            # syntax errors surface at prepare, as they would on a real server.
            db.execute("EXPLAIN " + sqlite_sql, [None] * count)
        except sqlite3.Error as e:
            raise sql_error(e) from None
        columns = self._result_columns(connection, sqlite_sql) if sqltext.returns_rows(sqlite_sql) else []
        parameters = self._parameters(db, sqlite_sql, count)
        return Signature(columns, parameters, sql, sqltext.statement_type(sql))

    def _is_schema_statement(self, sql):
        text = sqltext.normalized(sql)
        return bool(_CREATE_SCHEMA.match(text) or _DROP_SCHEMA.match(text))

    def _result_columns(self, connection, sqlite_sql):
        """The result columns of a query, typed by the declared types of the columns they read."""
        db = connection.session.db
        view = f"vqs_describe_{next(self._view_counter)}"
        query = sqltext.with_null_parameters(sqlite_sql)
        if connection.read_only:
            db.execute("PRAGMA query_only=0")  # the describing view is the server's, not a write of the client
        try:
            db.execute(f"CREATE TEMP VIEW {view} AS {query}")
            info = db.execute(f"PRAGMA temp.table_info({view})").fetchall()
        except sqlite3.Error as e:
            raise sql_error(e) from None
        finally:
            db.execute(f"DROP VIEW IF EXISTS temp.{view}")
            if connection.read_only:
                db.execute("PRAGMA query_only=1")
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
                first = db.execute(f"SELECT * FROM ({query}) LIMIT 1").fetchone()
            except sqlite3.Error:
                first = None
            if first is not None:
                guessed = [vtypes.from_python_value(v) if v is not None else None for v in first]
        tables = sqltext.referenced_tables(sqlite_sql)
        source = table_columns(db, *tables[0]) if len(tables) == 1 else {}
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

    def _parameters(self, db, sqlite_sql, count):
        targets = sqltext.parameter_columns(sqlite_sql)
        tables = sqltext.referenced_tables(sqlite_sql)
        known = {}
        ordered = []
        for schema, table in tables:
            columns = table_columns(db, schema, table)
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

    def bind(self, statement, parameter_values):
        """Takes parameter values [(rep or None, value)]; none (None or []) keep the values in force,
        and a shorter list replaces only the first ones, as a prepared statement's setters do."""
        parameters = statement.signature.parameters if statement.signature else []
        if statement.bindings is None:
            statement.bindings = [_UNBOUND] * len(parameters)
        for i, (rep, value) in enumerate(parameter_values or []):
            if i >= len(parameters):
                raise backend_error(f"parameter index out of range: {i + 1}", "07009")
            statement.bindings[i] = values.parameter_to_storage(rep, value, parameters[i].vtype)

    def execute(self, statement, parameter_values=None):
        """Runs a prepared statement; the result set's cursor stands before its first row."""
        self.bind(statement, parameter_values)
        if _UNBOUND in statement.bindings:
            position = statement.bindings.index(_UNBOUND) + 1
            raise backend_error(f"parameter not set: {position}", "07001")
        connection = statement.connection
        connection.session.sync()
        statement.cursor = None
        if statement.speed:
            statement.cursor = self.speed.cursor(statement.signature)
            return Outcome(statement, signature=statement.signature, cursor=statement.cursor)
        if self._is_schema_statement(statement.sql):
            if connection.read_only:
                raise sql_error(sqlite3.OperationalError("attempt to write a readonly database"))
            self._schema_statement(statement.sql, keep=connection.id)
            connection.session.sync()
            return Outcome(statement, update_count=0)
        db = connection.session.db
        try:
            if not connection.auto_commit and not db.in_transaction:
                db.execute("BEGIN")
            cursor = db.execute(statement.sqlite_sql, statement.bindings)
            if cursor.description is None:
                return Outcome(statement, update_count=max(cursor.rowcount, 0))
            rows = cursor.fetchall() if statement.max_rows is ALL else cursor.fetchmany(statement.max_rows)
        except sqlite3.Error as e:
            raise sql_error(e) from None
        signature = statement.signature
        if len(cursor.description) != len(signature.columns):
            # The tables changed since the prepare: describe the statement again.
            signature.columns = self._result_columns(connection, statement.sqlite_sql)
        types = [c.vtype for c in signature.columns]
        statement.cursor = Cursor(len(rows), types, lambda start, end: [
            [values.to_wire(t, v) for t, v in zip(types, row)] for row in rows[start:end]])
        return Outcome(statement, signature=signature, cursor=statement.cursor)

    def catalog_result(self, connection, signature, rows):
        """A statement holding a finished result of wire values (the catalog answers)."""
        statement = self.new_statement(connection)
        statement.sql = signature.sql
        statement.signature = signature
        statement.cursor = Cursor(len(rows), [c.vtype for c in signature.columns],
                                  lambda start, end: rows[start:end])
        return Outcome(statement, signature=signature, cursor=statement.cursor)


def table_columns(db, schema, table):
    """{lower-case column name: {"name", "type", "notnull", "default", "position"}} of a table. A key
    column counts as not null, as in a database that follows the standard."""
    prefix = _quote(schema) + "." if schema else ""
    try:
        rows = db.execute(f"PRAGMA {prefix}table_info({_quote(table)})").fetchall()
    except sqlite3.Error:
        return {}
    return {r[1].lower(): {"name": r[1], "type": r[2], "notnull": bool(r[3] or r[5]), "default": r[4],
                           "position": r[0]} for r in rows}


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

