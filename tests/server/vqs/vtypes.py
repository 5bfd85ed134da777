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
# The most fraction digits a TIME(p) or TIMESTAMP(p) declares.
MAX_FRACTION_DIGITS = 9


@dataclass(frozen=True)
class VType:
    name: str           # Vazedez type name, as in the server's answers
    id: int             # Vazedez type code
    rep: str            # Rep enum name a column of this type reports in its signature
    cell_rep: str       # Rep enum name of the values of this type in protobuf frames
    kind: str           # value kind: int, float, decimal, str, bool, date, time, timestamp, bytes, array
    class_name: str
    display_size: int
    precision: int      # in decimal digits or characters: catalog answers and type information
    scale: int = 0
    signed: bool = False
    unsigned: bool = False
    component: Optional["VType"] = None
    column_precision: Optional[int] = None   # what a signature reports, when it differs
    column_scale: Optional[int] = None
    fraction: Optional[int] = None           # the p of a column declared TIME(p) or TIMESTAMP(p)

    @property
    def is_array(self):
        return self.component is not None

    @property
    def signature_precision(self):
        return self.precision if self.column_precision is None else self.column_precision

    @property
    def signature_scale(self):
        return self.scale if self.column_scale is None else self.column_scale

    @property
    def json_rep(self):
        # The Rep enum prefixes four names to keep them unique; the JSON dialect uses the plain names.
        return json_rep_name(self.rep)


def json_rep_name(rep):
    return rep[4:] if rep.startswith("REP_") else rep


def _t(name, id, reps, kind, class_name, display, precision, scale=0, signed=False, unsigned=False,
       column=(None, None)):
    rep, cell_rep = reps
    return VType(name, id, rep, cell_rep, kind, class_name, display, precision, scale, signed, unsigned,
                 column_precision=column[0], column_scale=column[1])


# Column reps and cell reps as a JDBC backend reports them: numbers and dates as primitives in the
# signature (dates and times are ints, timestamps longs), their frame values as boxed reps.
_LONG = ("PRIMITIVE_LONG", "REP_LONG")
_INT = ("PRIMITIVE_INT", "INTEGER")
_SHORT = ("PRIMITIVE_SHORT", "REP_SHORT")
_BYTE = ("PRIMITIVE_BYTE", "REP_BYTE")
_FLOAT = ("PRIMITIVE_FLOAT", "FLOAT")
_DOUBLE = ("PRIMITIVE_DOUBLE", "DOUBLE")
_TEXT = ("STRING", "STRING")
_BINARY = ("BYTE_STRING", "BYTE_STRING")
_DATE = ("PRIMITIVE_INT", "INTEGER")
_TIMESTAMP = ("PRIMITIVE_LONG", "REP_LONG")

# Signatures give binary precisions for integers and doubles and the fraction digits of times.
_TIME_COLUMN = (8, 0)
_TIMESTAMP_COLUMN = (26, 6)

# One entry per type name; codes as the driver's type mapping expects them.
TYPES = {t.name: t for t in (
    _t("BIGINT", -5, _LONG, "int", "java.lang.Long", 20, 19, signed=True, column=(64, None)),
    _t("INTEGER", 4, _INT, "int", "java.lang.Integer", 11, 10, signed=True, column=(32, None)),
    _t("SMALLINT", 5, _SHORT, "int", "java.lang.Short", 6, 5, signed=True, column=(16, None)),
    _t("TINYINT", -6, _BYTE, "int", "java.lang.Byte", 4, 3, signed=True, column=(8, None)),
    _t("FLOAT", 6, _FLOAT, "float", "java.lang.Float", 24, 7, signed=True, column=(32, None)),
    _t("DOUBLE", 8, _DOUBLE, "float", "java.lang.Double", 24, 15, signed=True, column=(64, None)),
    _t("DECIMAL", 3, ("NUMBER", "BIG_DECIMAL"), "decimal", "java.math.BigDecimal", 40, 38, signed=True),
    _t("CHAR", 1, _TEXT, "str", "java.lang.String", 1, 1),
    _t("VARCHAR", 12, _TEXT, "str", "java.lang.String", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
    _t("WCHAR", 1, _TEXT, "str", "java.lang.String", 1, 1),
    _t("WVARCHAR", 12, _TEXT, "str", "java.lang.String", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
    _t("BINARY", -2, _BINARY, "bytes", "[B", 1, 1),
    _t("VARBINARY", -3, _BINARY, "bytes", "[B", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
    _t("DATE", 91, _DATE, "date", "java.sql.Date", 10, 10),
    _t("TIME", 92, _DATE, "time", "java.sql.Time", 12, 12, column=_TIME_COLUMN),
    _t("TIMESTAMP", 93, _TIMESTAMP, "timestamp", "java.sql.Timestamp", 23, 23, column=_TIMESTAMP_COLUMN),
    _t("BOOLEAN", 16, ("PRIMITIVE_BOOLEAN", "REP_BOOLEAN"), "bool", "java.lang.Boolean", 5, 1),
    _t("UNSIGNED_LONG", 10, _LONG, "int", "java.lang.Long", 20, 19, unsigned=True, column=(64, None)),
    _t("UNSIGNED_INT", 9, _INT, "int", "java.lang.Integer", 10, 10, unsigned=True, column=(32, None)),
    _t("UNSIGNED_SMALLINT", 13, _SHORT, "int", "java.lang.Short", 5, 5, unsigned=True, column=(16, None)),
    _t("UNSIGNED_TINYINT", 11, _BYTE, "int", "java.lang.Byte", 3, 3, unsigned=True, column=(8, None)),
    _t("UNSIGNED_FLOAT", 14, _FLOAT, "float", "java.lang.Float", 24, 7, unsigned=True, column=(32, None)),
    _t("UNSIGNED_DOUBLE", 15, _DOUBLE, "float", "java.lang.Double", 24, 15, unsigned=True, column=(64, None)),
    _t("UNSIGNED_DATE", 19, _DATE, "date", "java.sql.Date", 10, 10, unsigned=True),
    _t("UNSIGNED_TIME", 18, _DATE, "time", "java.sql.Time", 12, 12, unsigned=True, column=_TIME_COLUMN),
    _t("UNSIGNED_TIMESTAMP", 20, _TIMESTAMP, "timestamp", "java.sql.Timestamp", 23, 23, unsigned=True,
       column=_TIMESTAMP_COLUMN),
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

# With the switch standard-type-names on, these declarations keep the standard SQL names and the
# java.sql.Types ids a server with another backend reports (a Calcite or PostgreSQL one), names the
# Vazedez table does not hold. Values travel as that server sends them: text as STRING (the OBJECT
# types too: a UUID, JSON document, interval or zoned timestamp as its text), decimals as
# BIG_DECIMAL, binary data as BYTE_STRING (BSON: a type of no standard id whose signature says so).
_OBJECT_TEXT = ("OBJECT", "STRING")
STANDARD_TYPES = {t.name: t for t in (
    _t("CHARACTER", 1, _TEXT, "str", "java.lang.String", 1, 1),
    _t("NCHAR", -15, _TEXT, "str", "java.lang.String", 1, 1),
    _t("NUMERIC", 2, ("NUMBER", "BIG_DECIMAL"), "decimal", "java.math.BigDecimal", 40, 38, signed=True),
    _t("CLOB", 2005, _TEXT, "str", "java.sql.Clob", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
    _t("BLOB", 2004, _BINARY, "bytes", "java.sql.Blob", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
    _t("TIMESTAMP WITH TIME ZONE", 2014, _OBJECT_TEXT, "str", "java.time.OffsetDateTime", 35, 35),
    _t("UUID", 1111, _OBJECT_TEXT, "str", "java.util.UUID", 36, 36),
    _t("INTERVAL", 1111, _OBJECT_TEXT, "str", "java.lang.Object", 64, 64),
    _t("JSON", 1111, _OBJECT_TEXT, "str", "java.lang.Object", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
    _t("BSON", 1111, _BINARY, "bytes", "[B", UNBOUNDED_LENGTH, UNBOUNDED_LENGTH),
)}

# The server's switches (server.Settings.switches), shared so that the control path's changes count.
_switches = {}


def use_switches(switches):
    global _switches
    _switches = switches


def switched(name):
    """Whether the server's switch of that name is on."""
    return bool(_switches.get(name))

_DECLARED = re.compile(r"^\s*(?P<name>[A-Z_][A-Z0-9_ ]*?)\s*(\(\s*(?P<p>\d+)\s*(,\s*(?P<s>\d+)\s*)?\))?\s*$")


def lookup(name):
    """The type of an exact type name or alias (upper case), or None."""
    name = " ".join(name.upper().split())
    if switched("standard-type-names") and name in STANDARD_TYPES:
        return STANDARD_TYPES[name]
    return TYPES.get(ALIASES.get(name, name))


def array_of(component):
    return VType(component.name + " ARRAY", ARRAY_TYPE_ID, "ARRAY", "ARRAY", "array", ARRAY_CLASS,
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
        # Declared fraction digits: the text's length and scale in signatures and getColumns.
        # Values still travel in milliseconds, cut to the declared digits.
        p = min(p, MAX_FRACTION_DIGITS)
        length = (8 if base.kind == "time" else 19) + (p + 1 if p else 0)
        return replace(base, precision=length, display_size=length, column_precision=length, column_scale=p,
                       fraction=p)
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
