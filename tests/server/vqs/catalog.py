"""Catalog answers: schemas, tables, columns, table types, type information, catalogs.

Result columns carry the names a client of the protocol reads (TABLE_CAT, TABLE_SCHEM,
TABLE_NAME, ...). Tables of the main database have no schema (null TABLE_SCHEM); the catalog is
always null. Patterns follow the usual rules: % any run, _ any character, backslash escapes,
null or absent matches everything, and names compare without regard to case like sqlite's.
"""

import re

from . import vtypes
from .engine import table_columns
from .model import Column, Signature

_V = vtypes.TYPES["VARCHAR"]
_I = vtypes.TYPES["INTEGER"]
_S = vtypes.TYPES["SMALLINT"]
_B = vtypes.TYPES["BOOLEAN"]

TABLES_COLUMNS = (("TABLE_CAT", _V), ("TABLE_SCHEM", _V), ("TABLE_NAME", _V), ("TABLE_TYPE", _V),
                  ("REMARKS", _V), ("TYPE_CAT", _V), ("TYPE_SCHEM", _V), ("TYPE_NAME", _V),
                  ("SELF_REFERENCING_COL_NAME", _V), ("REF_GENERATION", _V))
COLUMNS_COLUMNS = (("TABLE_CAT", _V), ("TABLE_SCHEM", _V), ("TABLE_NAME", _V), ("COLUMN_NAME", _V),
                   ("DATA_TYPE", _I), ("TYPE_NAME", _V), ("COLUMN_SIZE", _I), ("BUFFER_LENGTH", _I),
                   ("DECIMAL_DIGITS", _I), ("NUM_PREC_RADIX", _I), ("NULLABLE", _I), ("REMARKS", _V),
                   ("COLUMN_DEF", _V), ("SQL_DATA_TYPE", _I), ("SQL_DATETIME_SUB", _I),
                   ("CHAR_OCTET_LENGTH", _I), ("ORDINAL_POSITION", _I), ("IS_NULLABLE", _V),
                   ("SCOPE_CATALOG", _V), ("SCOPE_SCHEMA", _V), ("SCOPE_TABLE", _V), ("SOURCE_DATA_TYPE", _S),
                   ("IS_AUTOINCREMENT", _V), ("IS_GENERATEDCOLUMN", _V))
SCHEMAS_COLUMNS = (("TABLE_SCHEM", _V), ("TABLE_CATALOG", _V))
TABLE_TYPES_COLUMNS = (("TABLE_TYPE", _V),)
CATALOGS_COLUMNS = (("TABLE_CAT", _V),)
TYPE_INFO_COLUMNS = (("TYPE_NAME", _V), ("DATA_TYPE", _I), ("PRECISION", _I), ("LITERAL_PREFIX", _V),
                     ("LITERAL_SUFFIX", _V), ("CREATE_PARAMS", _V), ("NULLABLE", _S), ("CASE_SENSITIVE", _B),
                     ("SEARCHABLE", _S), ("UNSIGNED_ATTRIBUTE", _B), ("FIXED_PREC_SCALE", _B),
                     ("AUTO_INCREMENT", _B), ("LOCAL_TYPE_NAME", _V), ("MINIMUM_SCALE", _S),
                     ("MAXIMUM_SCALE", _S), ("SQL_DATA_TYPE", _I), ("SQL_DATETIME_SUB", _I),
                     ("NUM_PREC_RADIX", _I))

TABLE_TYPES = ("SYSTEM TABLE", "TABLE", "VIEW")


def signature(columns, sql):
    return Signature([Column(name=n, label=n, vtype=t) for n, t in columns], [], sql, "SELECT")


def like(pattern):
    """A matcher for a catalog pattern; None and "%" match every name."""
    if pattern is None or pattern == "%":
        return lambda name: True
    out, escaped = [], False
    for ch in pattern:
        if escaped:
            out.append(re.escape(ch))
            escaped = False
        elif ch == "\\":
            escaped = True
        elif ch == "%":
            out.append(".*")
        elif ch == "_":
            out.append(".")
        else:
            out.append(re.escape(ch))
    regex = re.compile("".join(out) + r"\Z", re.IGNORECASE | re.DOTALL)
    return lambda name: regex.match(name or "") is not None


def type_list(value):
    """The table types asked for: a list, or one text such as "'TABLE','VIEW'", or None (all)."""
    if value is None:
        return None
    if isinstance(value, str):
        value = value.split(",")
    types = [str(v).strip().strip("'\"").strip().upper() for v in value]
    return [t for t in types if t] or None


def _schema_matches(pattern, schema):
    # An empty pattern asks for the tables without a schema.
    if pattern == "":
        return schema is None
    return like(pattern)(schema or "")


def _databases(session):
    """(schema or None, sqlite database name) of the main database and every attached one."""
    return [(None, "main")] + [(s, s) for s in session.schema_names()]


def _tables(session, schema_pattern, table_pattern, types):
    table_matches = like(table_pattern)
    found = []
    for schema, database in _databases(session):
        if not _schema_matches(schema_pattern, schema):
            continue
        rows = session.db.execute(
            f'SELECT type, name FROM "{database}".sqlite_master WHERE type IN (\'table\', \'view\') '
            "ORDER BY name").fetchall()
        for kind, name in rows:
            table_type = "SYSTEM TABLE" if name.startswith("sqlite_") else ("VIEW" if kind == "view" else "TABLE")
            if types is not None and table_type not in types:
                continue
            if table_matches(name):
                found.append((schema, name, table_type))
    found.sort(key=lambda t: (t[2], t[0] or "", t[1]))
    return found


def tables(session, schema_pattern=None, table_pattern=None, types=None):
    rows = [[None, schema, name, table_type, None, None, None, None, None, None]
            for schema, name, table_type in _tables(session, schema_pattern, table_pattern, types)]
    return signature(TABLES_COLUMNS, "getTables"), rows


def _column_size(vtype):
    if vtype.is_array:
        return None
    return vtype.precision


def columns(session, schema_pattern=None, table_pattern=None, column_pattern=None):
    column_matches = like(column_pattern)
    rows = []
    for schema, table, _ in _tables(session, schema_pattern, table_pattern, None):
        for c in sorted(table_columns(session.db, schema, table).values(), key=lambda c: c["position"]):
            if not column_matches(c["name"]):
                continue
            t = vtypes.from_declared(c["type"])
            numeric = t.kind in ("int", "float", "decimal")
            notnull, default = c["notnull"], c["default"]
            rows.append([
                None, schema, table, c["name"], t.id, t.name, _column_size(t), None,
                t.scale if t.kind == "decimal" else (0 if t.kind == "int" else t.fraction),
                10 if numeric else None,
                0 if notnull else 1, None, None if default is None else str(default), None, None,
                t.precision if t.kind in ("str", "bytes") else None,
                c["position"] + 1, "NO" if notnull else "YES", None, None, None, None, "NO", "NO",
            ])
    return signature(COLUMNS_COLUMNS, "getColumns"), rows


def schemas(session, schema_pattern=None):
    names = [None] + sorted(session.schema_names(), key=str.upper)
    rows = [[name, None] for name in names if _schema_matches(schema_pattern, name)]
    return signature(SCHEMAS_COLUMNS, "getSchemas"), rows


def table_types(session):
    return signature(TABLE_TYPES_COLUMNS, "getTableTypes"), [[t] for t in TABLE_TYPES]


def catalogs(session):
    return signature(CATALOGS_COLUMNS, "getCatalogs"), []


def type_info(session):
    rows = []
    for t in sorted(vtypes.TYPES.values(), key=lambda t: (t.id, t.name)):
        quoted = t.kind in ("str", "date", "time", "timestamp")
        rows.append([
            t.name, t.id, t.precision, "'" if quoted else None, "'" if quoted else None,
            "precision,scale" if t.kind == "decimal" else ("length" if t.kind in ("str", "bytes") else None),
            1, t.kind == "str", 3, t.unsigned, False, False, t.name, 0, t.scale if t.kind != "decimal" else 38,
            None, None, 10 if t.kind in ("int", "float", "decimal") else None,
        ])
    return signature(TYPE_INFO_COLUMNS, "getTypeInfo"), rows
