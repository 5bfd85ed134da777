"""Vazedez types: the names, codes and value representations the server reports.

A column's type comes from the type it was declared with in CREATE TABLE, so a column declared
DECIMAL(10,2) is reported as DECIMAL with precision 10 and scale 2, and one declared
INTEGER ARRAY as an array of INTEGER.
"""

import re
from dataclasses import dataclass, replace
from typing import Optional

ARRAY_TYPE_ID = 2003

# Unbounded character and binary columns report this length.
UNBOUNDED_LENGTH = 65536


@dataclass(frozen=True)
class VType:
    name: str           # Vazedez type name, as in the server's answers
    id: int             # Vazedez type code
    rep: str            # Rep enum name of the values of this type
    kind: str           # value kind: int, float, decimal, str, bool, date, time, timestamp, bytes, array
    class_name: str
    display_size: int
    precision: int
    scale: int = 0
    signed: bool = False
    unsigned: bool = False
    component: Optional["VType"] = None

    @property
    def is_array(self):
        return self.component is not None

    @property
    def json_rep(self):
        # The Rep enum prefixes four names to keep them unique; the JSON dialect uses the plain names.
        return self.rep[4:] if self.rep.startswith("REP_") else self.rep


def _t(name, id, rep, kind, class_name, display, precision, scale=0, signed=False, unsigned=False):
    return VType(name, id, rep, kind, class_name, display, precision, scale, signed, unsigned)


# One entry per type name; codes as the driver's type mapping expects them.
TYPES = {t.name: t for t in (
    _t("BIGINT", -5, "REP_LONG", "int", "java.lang.Long", 20, 19, signed=True),
    _t("INTEGER", 4, "INTEGER", "int", "java.lang.Integer", 11, 10, signed=True),
    _t("SMALLINT", 5, "REP_SHORT", "int", "java.lang.Short", 6, 5, signed=True),
    _t("TINYINT", -6, "REP_BYTE", "int", "java.lang.Byte", 4, 3, signed=True),
    _t("FLOAT", 6, "FLOAT", "float", "java.lang.Float", 24, 7, signed=True),
    _t("DOUBLE", 8, "DOUBLE", "float", "java.lang.Double", 24, 15, signed=True),
    _t("DECIMAL", 3, "BIG_DECIMAL", "decimal", "java.math.BigDecimal", 40, 38, signed=True),
    _t("CHAR", 1, "STRING", "str", "java.lang.String", 1, 1),
    _t("VARCHAR", 12, "STRING", "str", "java.lang.String", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
    _t("WCHAR", 1, "STRING", "str", "java.lang.String", 1, 1),
    _t("WVARCHAR", 12, "STRING", "str", "java.lang.String", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
    _t("BINARY", -2, "BYTE_STRING", "bytes", "[B", 1, 1),
    _t("VARBINARY", -3, "BYTE_STRING", "bytes", "[B", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
    _t("DATE", 91, "JAVA_SQL_DATE", "date", "java.sql.Date", 10, 10),
    _t("TIME", 92, "JAVA_SQL_TIME", "time", "java.sql.Time", 12, 12),
    _t("TIMESTAMP", 93, "JAVA_SQL_TIMESTAMP", "timestamp", "java.sql.Timestamp", 23, 23),
    _t("BOOLEAN", 16, "REP_BOOLEAN", "bool", "java.lang.Boolean", 5, 1),
    _t("UNSIGNED_LONG", 10, "REP_LONG", "int", "java.lang.Long", 20, 19, unsigned=True),
    _t("UNSIGNED_INT", 9, "INTEGER", "int", "java.lang.Integer", 10, 10, unsigned=True),
    _t("UNSIGNED_SMALLINT", 13, "REP_SHORT", "int", "java.lang.Short", 5, 5, unsigned=True),
    _t("UNSIGNED_TINYINT", 11, "REP_BYTE", "int", "java.lang.Byte", 3, 3, unsigned=True),
    _t("UNSIGNED_FLOAT", 14, "FLOAT", "float", "java.lang.Float", 24, 7, unsigned=True),
    _t("UNSIGNED_DOUBLE", 15, "DOUBLE", "float", "java.lang.Double", 24, 15, unsigned=True),
    _t("UNSIGNED_DATE", 19, "JAVA_SQL_DATE", "date", "java.sql.Date", 10, 10, unsigned=True),
    _t("UNSIGNED_TIME", 18, "JAVA_SQL_TIME", "time", "java.sql.Time", 12, 12, unsigned=True),
    _t("UNSIGNED_TIMESTAMP", 20, "JAVA_SQL_TIMESTAMP", "timestamp", "java.sql.Timestamp", 23, 23,
       unsigned=True),
)}

# Declared names of other SQL dialects (and sqlite's own) that mean one of the types above.
ALIASES = {
    "INT": "INTEGER", "INT4": "INTEGER", "MEDIUMINT": "INTEGER",
    "INT8": "BIGINT", "LONG": "BIGINT",
    "INT2": "SMALLINT",
    "REAL": "DOUBLE", "DOUBLE PRECISION": "DOUBLE", "FLOAT8": "DOUBLE",
    "FLOAT4": "FLOAT",
    "NUMERIC": "DECIMAL", "NUMBER": "DECIMAL", "DEC": "DECIMAL",
    "CHARACTER": "CHAR", "NCHAR": "WCHAR",
    "TEXT": "VARCHAR", "STRING": "VARCHAR", "CHARACTER VARYING": "VARCHAR", "VARCHAR2": "VARCHAR",
    "CLOB": "VARCHAR", "NVARCHAR": "WVARCHAR",
    "BLOB": "VARBINARY", "BYTES": "VARBINARY",
    "BOOL": "BOOLEAN",
    "DATETIME": "TIMESTAMP",
}

ARRAY_CLASS = "java.sql.Array"

_DECLARED = re.compile(r"^\s*(?P<name>[A-Z_][A-Z0-9_ ]*?)\s*(\(\s*(?P<p>\d+)\s*(,\s*(?P<s>\d+)\s*)?\))?\s*$")


def lookup(name):
    """The type of an exact type name or alias (upper case), or None."""
    name = " ".join(name.upper().split())
    return TYPES.get(ALIASES.get(name, name))


def array_of(component):
    return VType(component.name + " ARRAY", ARRAY_TYPE_ID, "ARRAY", "array", ARRAY_CLASS,
                 UNBOUNDED_LENGTH, 0, component=component)


def from_declared(declared, default=None):
    """The type of a column declared as declared ("VARCHAR(20)", "DECIMAL(10,2)", "INTEGER ARRAY").

    Declarations that name no known type give default (VARCHAR when not given).
    """
    text = " ".join((declared or "").upper().split())
    if text.endswith(" ARRAY") or text.endswith("[]"):
        element = text[:-6] if text.endswith(" ARRAY") else text[:-2]
        component = from_declared(element, None)
        return array_of(component or TYPES["VARCHAR"])
    m = _DECLARED.match(text)
    base = lookup(m.group("name")) if m else None
    if base is None:
        return default if default is not None else TYPES["VARCHAR"]
    if m.group("p") is None:
        return base
    p = int(m.group("p"))
    if base.kind == "decimal":
        s = int(m.group("s") or 0)
        return replace(base, precision=p, scale=s, display_size=p + 2)
    if base.kind in ("str", "bytes"):
        return replace(base, precision=p, display_size=p)
    if base.kind in ("time", "timestamp"):
        return base  # fractional-second precision does not change how values travel
    return base


def from_python_value(value):
    """The type reported for an expression column, judged from one of its values."""
    if isinstance(value, bool):
        return TYPES["BOOLEAN"]
    if isinstance(value, int):
        return TYPES["BIGINT"]
    if isinstance(value, float):
        return TYPES["DOUBLE"]
    if isinstance(value, (bytes, bytearray, memoryview)):
        return TYPES["VARBINARY"]
    return TYPES["VARCHAR"]


def by_code(code):
    """The first type with this Vazedez code (the bare JSON 1.3 parameters use it), or None."""
    for t in TYPES.values():
        if t.id == code:
            return t
    return None
