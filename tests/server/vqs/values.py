"""Values between sqlite storage, the wire and parameters.

sqlite keeps dates as 'YYYY-MM-DD', times as 'HH:MM:SS[.fff]', timestamps as
'YYYY-MM-DD HH:MM:SS[.fff]', booleans as 0/1, binary values as BLOBs and arrays as JSON text.
On the wire a date is a count of days since 1970-01-01, a time the milliseconds since midnight,
a timestamp the milliseconds since 1970-01-01 00:00:00, binary values are bytes (base64 text in
JSON; a text stored in a binary column is its UTF-8 bytes, or with the switch text-in-binary-columns
a text), and decimals carry their exact text.
"""

import base64
import datetime
import json
import math
from decimal import Context, Decimal, InvalidOperation

from .errors import backend_error
from .vtypes import switched

EPOCH_DATE = datetime.date(1970, 1, 1)
EPOCH = datetime.datetime(1970, 1, 1)
MS_PER_DAY = 86400000
_WIDE = Context(prec=100)  # room for 38 digits and any scale


def _bad(value, what):
    return backend_error(f"Cannot read {value!r} as {what}", "22007", "java.sql.SQLDataException")


def _parse_timestamp(text):
    text = text.strip().replace("T", " ")
    try:
        return datetime.datetime.fromisoformat(text)
    except ValueError:
        raise _bad(text, "a timestamp") from None


def days_to_text(days):
    return (EPOCH_DATE + datetime.timedelta(days=int(days))).isoformat()


def millis_to_time_text(ms):
    ms = int(ms) % MS_PER_DAY
    t = (EPOCH + datetime.timedelta(milliseconds=ms)).time()
    return t.strftime("%H:%M:%S") + (f".{t.microsecond // 1000:03d}" if t.microsecond else "")


def millis_to_timestamp_text(ms):
    ts = EPOCH + datetime.timedelta(milliseconds=int(ms))
    text = ts.strftime("%Y-%m-%d %H:%M:%S")
    return text + (f".{ts.microsecond // 1000:03d}" if ts.microsecond else "")


def _to_int(raw):
    if isinstance(raw, bool):
        return int(raw)
    if isinstance(raw, int):
        return raw
    if isinstance(raw, float):
        return int(raw)
    if isinstance(raw, (bytes, bytearray)):
        raw = raw.decode("utf-8", "replace")
    try:
        return int(Decimal(str(raw).strip()))
    except (InvalidOperation, ValueError):
        raise _bad(raw, "an integer") from None


def _to_float(raw):
    try:
        return float(raw)
    except (TypeError, ValueError):
        raise _bad(raw, "a floating-point number") from None


def _to_decimal(raw, scale):
    if isinstance(raw, float):
        value = Decimal(repr(raw))
    else:
        if isinstance(raw, (bytes, bytearray)):
            raw = raw.decode("utf-8", "replace")
        try:
            value = Decimal(str(raw).strip())
        except InvalidOperation:
            raise _bad(raw, "a decimal") from None
    if scale and value.is_finite():
        value = value.quantize(Decimal(1).scaleb(-scale), context=_WIDE)
    return value


def _to_text(raw):
    if isinstance(raw, (bytes, bytearray)):
        return bytes(raw).decode("utf-8", "replace")
    if isinstance(raw, float) and raw.is_integer():
        return repr(raw)
    return str(raw)


def _to_bool(raw):
    if isinstance(raw, str):
        lowered = raw.strip().lower()
        if lowered in ("true", "t", "yes", "1"):
            return True
        if lowered in ("false", "f", "no", "0", ""):
            return False
        raise _bad(raw, "a boolean")
    return bool(raw)


def _to_days(raw):
    if isinstance(raw, (int, float)) and not isinstance(raw, bool):
        return int(raw)
    text = _to_text(raw).strip()
    try:
        day = datetime.date.fromisoformat(text[:10])
    except ValueError:
        raise _bad(text, "a date") from None
    return (day - EPOCH_DATE).days


def _to_time_millis(raw):
    if isinstance(raw, (int, float)) and not isinstance(raw, bool):
        return int(raw) % MS_PER_DAY
    text = _to_text(raw).strip()
    if len(text) > 10 and text[4] == "-":
        text = text[11:]  # a timestamp: its time of day
    try:
        t = datetime.time.fromisoformat(text)
    except ValueError:
        raise _bad(text, "a time") from None
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.microsecond // 1000


def _to_timestamp_millis(raw):
    if isinstance(raw, (int, float)) and not isinstance(raw, bool):
        return int(raw)
    delta = _parse_timestamp(_to_text(raw)) - EPOCH
    return (delta.days * 86400 + delta.seconds) * 1000 + delta.microseconds // 1000


def _to_declared_fraction(ms, vtype):
    """A time of a column declared TIME(p) or TIMESTAMP(p) keeps p fraction digits (of the three
    the wire carries), as a server storing that column does."""
    if vtype.fraction is None or vtype.fraction >= 3:
        return ms
    return ms - ms % 10 ** (3 - vtype.fraction)


def _to_bytes(raw):
    if isinstance(raw, (bytes, bytearray, memoryview)):
        return bytes(raw)
    if switched("text-in-binary-columns"):
        return _to_text(raw)  # as from a backend that reads such a value as a string
    return _to_text(raw).encode("utf-8")


_READERS = {
    "int": lambda raw, t: _to_int(raw),
    "float": lambda raw, t: _to_float(raw),
    "decimal": lambda raw, t: _to_decimal(raw, t.scale),
    "str": lambda raw, t: _to_text(raw),
    "bool": lambda raw, t: _to_bool(raw),
    "date": lambda raw, t: _to_days(raw),
    "time": lambda raw, t: _to_declared_fraction(_to_time_millis(raw), t),
    "timestamp": lambda raw, t: _to_declared_fraction(_to_timestamp_millis(raw), t),
    "bytes": lambda raw, t: _to_bytes(raw),
}


def to_wire(vtype, raw):
    """The wire value of a stored value for a column of type vtype (None stays None)."""
    if raw is None:
        return None
    if vtype.kind == "array":
        if isinstance(raw, (bytes, bytearray)):
            raw = raw.decode("utf-8", "replace")
        try:
            elements = json.loads(raw) if isinstance(raw, str) else raw
        except ValueError:
            raise _bad(raw, "an array") from None
        if not isinstance(elements, list):
            elements = [elements]
        return [to_wire(vtype.component, e) for e in elements]
    return _READERS[vtype.kind](raw, vtype)


# Parameter reps (Rep enum names) and how their values are stored.
INT_REPS = {"PRIMITIVE_BYTE", "PRIMITIVE_SHORT", "PRIMITIVE_INT", "PRIMITIVE_LONG", "REP_BYTE", "REP_SHORT",
            "INTEGER", "REP_LONG", "BIG_INTEGER"}
FLOAT_REPS = {"PRIMITIVE_FLOAT", "PRIMITIVE_DOUBLE", "FLOAT", "DOUBLE"}
EXACT_REPS = {"NUMBER", "BIG_DECIMAL"}
BOOLEAN_REPS = {"PRIMITIVE_BOOLEAN", "REP_BOOLEAN"}
TEXT_REPS = {"STRING", "CHARACTER", "PRIMITIVE_CHAR"}
DATE_REPS = {"JAVA_SQL_DATE", "JAVA_SQL_TIME", "JAVA_SQL_TIMESTAMP", "JAVA_UTIL_DATE"}
_INT64 = 1 << 63


def _base64(text):
    try:
        return base64.b64decode(text, validate=True)
    except ValueError:
        raise backend_error(f"Parameter is not base64: {text!r}", "22018", "java.sql.SQLDataException") from None


def exact_to_storage(value):
    """An exact number as sqlite gets it without a float on the way: an integer, a double only when
    it is the same decimal, else the decimal's text."""
    if isinstance(value, int):
        return value
    number = value if isinstance(value, Decimal) else Decimal(str(value))
    if not number.is_finite():
        raise _bad(value, "a decimal")
    if number == number.to_integral_value() and -_INT64 <= number < _INT64:
        return int(number)
    as_float = float(number)
    return as_float if Decimal(repr(as_float)) == number else format(number, "f")


def parameter_to_storage(rep, value, vtype=None):
    """The sqlite value of one parameter: rep is its Rep enum name (None for a bare value), vtype
    the type the statement expects there (used for bare values)."""
    if value is None:
        return None
    if rep is None or rep == "OBJECT":
        return _bare_to_storage(value, vtype)
    if rep in BOOLEAN_REPS:
        return 1 if _to_bool(value) else 0
    if rep in INT_REPS:
        return _to_int(value)
    if rep in FLOAT_REPS:
        return _to_float(value)
    if rep in EXACT_REPS:
        return exact_to_storage(value)
    if rep == "JAVA_SQL_DATE":
        return days_to_text(_to_int(value))
    if rep == "JAVA_SQL_TIME":
        return millis_to_time_text(_to_int(value))
    if rep in ("JAVA_SQL_TIMESTAMP", "JAVA_UTIL_DATE"):
        return millis_to_timestamp_text(_to_int(value))
    if rep == "BYTE_STRING":
        return value if isinstance(value, bytes) else _base64(value)
    if rep in TEXT_REPS:
        return _to_text(value)
    raise backend_error(f"Parameters of type {rep} are not supported", "22018", "java.sql.SQLDataException")


def _bare_to_storage(value, vtype):
    kind = vtype.kind if vtype is not None else None
    if isinstance(value, bool):
        return 1 if value else 0
    if kind == "date" and isinstance(value, int):
        return days_to_text(value)
    if kind == "time" and isinstance(value, int):
        return millis_to_time_text(value)
    if kind == "timestamp" and isinstance(value, int):
        return millis_to_timestamp_text(value)
    if kind == "bytes" and isinstance(value, str):
        return _base64(value)
    if isinstance(value, Decimal):
        return exact_to_storage(value) if kind in ("decimal", "int", None) else float(value)
    if isinstance(value, (list, dict)):
        return json.dumps(value)
    return value


def json_number_text(value):
    """A float or Decimal as JSON number text; non-finite floats travel as strings."""
    if isinstance(value, Decimal):
        if not value.is_finite():
            return json.dumps(str(value))
        text = format(value, "f")
        return text
    if math.isnan(value):
        return '"NaN"'
    if math.isinf(value):
        return '"Infinity"' if value > 0 else '"-Infinity"'
    return repr(value)
