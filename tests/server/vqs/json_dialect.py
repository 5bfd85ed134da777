"""The two JSON dialects: requests are JSON objects (in the POST body for JSON 1.5, in a
"request" header line for JSON 1.3) and answers JSON objects in the body.

Requests are read strictly, as a server that maps them onto classes does: a member the request
type does not have is refused (UnrecognizedPropertyException), a parameter's "type" must name a
rep of the JSON dialect and its "value" must be of the JSON type that rep takes. Numbers keep
their exact digits (no float on the way), so a "NUMBER" value reaches the database as written.
"""

import base64
import json
from decimal import Decimal

from .errors import request_error
from .model import Frame, Signature
from .values import BOOLEAN_REPS, DATE_REPS, EXACT_REPS, FLOAT_REPS, INT_REPS, TEXT_REPS, json_number_text

CONTENT_TYPE = "application/json;charset=utf-8"

_CONNECTION = ("connectionId",)
_SCHEMAS = ("connectionId", "catalog", "schemaPattern")

# The members each request type has, after "request".
MEMBERS = {
    "getCatalogs": _CONNECTION, "getTableTypes": _CONNECTION, "getTypeInfo": _CONNECTION,
    "databaseProperties": _CONNECTION, "commit": _CONNECTION, "rollback": _CONNECTION,
    "closeConnection": _CONNECTION, "createStatement": _CONNECTION,
    "getSchemas": _SCHEMAS,
    "getTables": _SCHEMAS + ("tableNamePattern", "typeList"),
    "getColumns": _SCHEMAS + ("tableNamePattern", "columnNamePattern"),
    "prepareAndExecute": ("connectionId", "statementId", "sql", "maxRowsTotal", "maxRowsInFirstFrame",
                          "maxRowCount"),
    "execute": ("statementHandle", "parameterValues", "maxRowCount"),
    "prepare": ("connectionId", "sql", "maxRowCount"),
    "fetch": ("connectionId", "statementId", "offset", "fetchMaxRowCount"),
    "closeStatement": ("connectionId", "statementId"),
    "openConnection": ("connectionId", "info"),
    "connectionSync": ("connectionId", "connProps"),
    "syncResults": ("connectionId", "statementId", "state", "offset"),
}
# A JSON 1.3 fetch carries the parameter values of the statement it runs.
JSON13_MEMBERS = dict(MEMBERS, fetch=MEMBERS["fetch"] + ("parameterValues",))
# Members of the objects inside requests.
NESTED_MEMBERS = {
    "statementHandle": ("connectionId", "id", "signature"),
    "connProps": ("connProps", "autoCommit", "readOnly", "transactionIsolation", "catalog", "schema", "dirty"),
}
TYPED_VALUE_MEMBERS = ("type", "value")

# The rep names of the JSON dialect; the protobuf enum adds BIG_INTEGER, BIG_DECIMAL and NULL.
JSON_REPS = ("PRIMITIVE_BOOLEAN", "PRIMITIVE_BYTE", "PRIMITIVE_CHAR", "PRIMITIVE_SHORT", "PRIMITIVE_INT",
             "PRIMITIVE_LONG", "PRIMITIVE_FLOAT", "PRIMITIVE_DOUBLE", "BOOLEAN", "BYTE", "CHARACTER", "SHORT",
             "INTEGER", "LONG", "FLOAT", "DOUBLE", "JAVA_SQL_TIME", "JAVA_SQL_TIMESTAMP", "JAVA_SQL_DATE",
             "JAVA_UTIL_DATE", "BYTE_STRING", "STRING", "NUMBER", "ARRAY", "MULTISET", "STRUCT", "OBJECT")
# The Rep enum name of each JSON rep name ("LONG" -> "REP_LONG").
_ENUM_NAMES = {name: ("REP_" + name if name in ("BOOLEAN", "BYTE", "SHORT", "LONG") else name) for name in JSON_REPS}

_JAVA_CLASSES = ((bool, "java.lang.Boolean"), (int, "java.lang.Long"), (Decimal, "java.lang.Double"),
                 (str, "java.lang.String"), (list, "java.util.ArrayList"), (dict, "java.util.LinkedHashMap"))


class Raw(str):
    """JSON text that is written as it stands."""


def _unrecognized(member, owner, known):
    names = ", ".join(f'"{k}"' for k in known)
    return request_error("UnrecognizedPropertyException",
                         f'Unrecognized field "{member}" ({owner}), not marked as ignorable '
                         f"({len(known)} known properties: {names})")


def _check_members(value, known, owner):
    if isinstance(value, dict):
        for member in value:
            if member not in known:
                raise _unrecognized(member, owner, known)


def _java_class(value):
    return next(name for kind, name in _JAVA_CLASSES if isinstance(value, kind))


def _class_cast(value, target):
    return request_error("java.lang.ClassCastException",
                         f"class {_java_class(value)} cannot be cast to class {target}")


def _is_number(value):
    return isinstance(value, (int, Decimal)) and not isinstance(value, bool)


def typed_parameter(entry):
    """(Rep enum name, value) of a typed parameter entry {"type": ..., "value": ...}."""
    _check_members(entry, TYPED_VALUE_MEMBERS, "typed value")
    name = entry.get("type")
    if name not in JSON_REPS:
        raise request_error("java.lang.IllegalArgumentException", f"No enum constant Rep.{name}")
    rep, value = _ENUM_NAMES[name], entry.get("value")
    if value is None:
        return rep, None
    if rep in EXACT_REPS or rep in INT_REPS or rep in DATE_REPS:
        if not _is_number(value):
            raise _class_cast(value, "java.lang.Number")
        return rep, value if rep in EXACT_REPS else int(value)
    if rep in FLOAT_REPS:
        if not _is_number(value):
            raise _class_cast(value, "java.lang.Number")
        return rep, float(value)
    if rep in BOOLEAN_REPS:
        if not isinstance(value, bool):
            raise _class_cast(value, "java.lang.Boolean")
        return rep, value
    if rep in TEXT_REPS or rep == "BYTE_STRING":
        if not isinstance(value, str):
            raise _class_cast(value, "java.lang.String")
        return rep, value
    if rep == "OBJECT":
        return rep, value
    raise request_error("java.lang.UnsupportedOperationException", f"Parameters of type {name} are not supported")


def decode(text, dialect):
    """The request of a JSON text: (its JSON form with (rep, value) parameters, the request as it
    arrived, whether it carried typed parameter values)."""
    try:
        request = json.loads(text, parse_float=Decimal)
        received = json.loads(text)
    except ValueError as e:
        raise request_error("JsonParseException", f"Cannot read the request as JSON: {e}")
    if not isinstance(request, dict) or "request" not in request:
        raise request_error("InvalidTypeIdException", 'Missing type id: the request has no "request" member')
    kind = request["request"]
    members = (JSON13_MEMBERS if dialect == "json13" else MEMBERS).get(kind)
    if members is None:
        raise request_error("InvalidTypeIdException", f"Could not resolve type id '{kind}' as a request")
    _check_members({k: v for k, v in request.items() if k != "request"}, members, f'request "{kind}"')
    for member, known in NESTED_MEMBERS.items():
        _check_members(request.get(member), known, member)
    typed = False
    raw_parameters = request.get("parameterValues")
    if raw_parameters is not None:
        if not isinstance(raw_parameters, list):
            raise request_error("MismatchedInputException", "parameterValues is not an array")
        parameters = []
        for p in raw_parameters:
            if isinstance(p, dict):
                typed = True
                parameters.append(typed_parameter(p))
            else:
                parameters.append((None, p))
        request["parameterValues"] = parameters
    return request, received, typed


# --- writing ------------------------------------------------------------------------------

def _text(value):
    return json.dumps(value, ensure_ascii=False)


def _b64(value):
    if isinstance(value, str):
        return _text(value)  # a text in a binary column (text-in-binary-columns)
    return '"' + base64.b64encode(value).decode("ascii") + '"'


def _bool(value):
    return "true" if value else "false"


_SCALAR_WRITERS = {
    "int": lambda v: str(int(v)),
    "float": json_number_text,
    "decimal": json_number_text,
    "str": _text,
    "bool": _bool,
    "date": lambda v: str(int(v)),
    "time": lambda v: str(int(v)),
    "timestamp": lambda v: str(int(v)),
    "bytes": _b64,
}


def value_writer(vtype):
    """A function writing one value of a column of vtype as JSON text (None as null)."""
    if vtype.is_array:
        element = value_writer(vtype.component)
        body = lambda v: "[" + ",".join(element(e) for e in v) + "]"  # noqa: E731
    else:
        body = _SCALAR_WRITERS[vtype.kind]
    return lambda v: "null" if v is None else body(v)


def frame_text(frame):
    return f'{{"offset":{frame.offset},"done":{_bool(frame.done)},"rows":[{_rows_text(frame)}]}}'


def _rows_text(frame):
    writers = [value_writer(t) for t in frame.types]

    def row_text(row):
        return "[" + ",".join(w(v) for w, v in zip(writers, row)) + "]"

    if frame.cache is None:
        return ",".join(row_text(row) for row in frame.rows)
    # Each row's text is written once: a frame's rows are those joined.
    keys = [("json", k) for k in frame.keys]
    for j, key in enumerate(keys):
        if key not in frame.cache:
            frame.cache[key] = row_text(frame.rows[j])
    return ",".join(frame.cache[key] for key in keys)


def _type(vtype):
    t = {"type": "array" if vtype.is_array else "scalar", "id": vtype.id, "name": vtype.name, "rep": vtype.json_rep}
    if vtype.is_array:
        t["component"] = _type(vtype.component)
    return t


def signature_object(signature):
    columns = []
    for i, c in enumerate(signature.columns):
        t = c.vtype
        columns.append({
            "ordinal": i, "autoIncrement": False, "caseSensitive": c.case_sensitive, "searchable": True,
            "currency": False, "nullable": c.nullable, "signed": t.signed, "displaySize": t.display_size,
            "label": c.label or c.name, "columnName": c.name, "schemaName": c.schema,
            "precision": t.signature_precision, "scale": t.signature_scale, "tableName": c.table,
            "catalogName": c.catalog, "type": _type(t), "readOnly": not c.writable, "writable": c.writable,
            "definitelyWritable": False, "columnClassName": t.class_name,
        })
    parameters = [{"signed": p.vtype.signed, "precision": p.vtype.signature_precision,
                   "scale": p.vtype.signature_scale, "parameterType": p.vtype.id, "typeName": p.vtype.name,
                   "className": p.vtype.class_name, "name": p.name} for p in signature.parameters]
    statement_type = "DELETE" if signature.statement_type == "ST_DELETE" else signature.statement_type
    return {"columns": columns, "sql": signature.sql, "parameters": parameters,
            "cursorFactory": {"style": "LIST", "clazz": None, "fieldNames": None},
            "statementType": statement_type}


def write(value):
    if isinstance(value, Raw):
        return str(value)
    if isinstance(value, Frame):
        return frame_text(value)
    if isinstance(value, Signature):
        return write(signature_object(value))
    if isinstance(value, dict):
        return "{" + ",".join(_text(k) + ":" + write(v) for k, v in value.items()) + "}"
    if isinstance(value, (list, tuple)):
        return "[" + ",".join(write(v) for v in value) + "]"
    if value is None:
        return "null"
    if isinstance(value, bool):
        return _bool(value)
    if isinstance(value, int):
        return str(value)
    if isinstance(value, (float, Decimal)):
        return json_number_text(value)
    return _text(str(value))


def encode(response, server_address):
    response = dict(response)
    response["rpcMetadata"] = {"response": "rpcMetadata", "serverAddress": server_address}
    return write(response).encode("utf-8")


def encode_error(error, server_address, pass_sql_states=False):
    message, state, code, severity = error.answer(pass_sql_states)
    return encode({"response": "error", "exceptions": [error.trace], "errorMessage": message,
                   "errorCode": code, "sqlState": state, "severity": severity}, server_address)

