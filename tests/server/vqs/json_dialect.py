"""The two JSON dialects: requests are JSON objects (in the POST body for JSON 1.5, in a
"request" header line for JSON 1.3) and answers JSON objects in the body."""

import base64
import json
from decimal import Decimal

from .errors import ServerError
from .model import Frame, Signature
from .values import json_number_text, rep_of_json_name

CONTENT_TYPE = "application/json; charset=utf-8"


class Raw(str):
    """JSON text that is written as it stands."""


def decode(text):
    """The request of a JSON text: (its JSON form with (rep, value) parameters, typed flag)."""
    try:
        request = json.loads(text)
    except ValueError as e:
        raise ServerError(f"Cannot read the request as JSON: {e}", exception="java.lang.IllegalArgumentException")
    if not isinstance(request, dict) or "request" not in request:
        raise ServerError("The request is not a JSON object with a \"request\" member")
    typed = False
    raw_parameters = request.get("parameterValues")
    if raw_parameters is not None:
        if not isinstance(raw_parameters, list):
            raise ServerError("parameterValues is not an array")
        parameters = []
        for p in raw_parameters:
            if isinstance(p, dict) and "type" in p:
                typed = True
                parameters.append((rep_of_json_name(p["type"]), p.get("value")))
            else:
                parameters.append((None, p))
        request["parameterValues"] = parameters
    return request, typed


# --- writing ------------------------------------------------------------------------------

def _text(value):
    return json.dumps(value, ensure_ascii=False)


def _b64(value):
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
    if frame.cache is not None and ("json", frame.key) in frame.cache:
        return frame.cache[("json", frame.key)]
    writers = [value_writer(t) for t in frame.types]
    rows = ",".join("[" + ",".join(w(v) for w, v in zip(writers, row)) + "]" for row in frame.rows)
    text = f'{{"offset":{frame.offset},"done":{_bool(frame.done)},"rows":[{rows}]}}'
    if frame.cache is not None:
        frame.cache[("json", frame.key)] = text
    return text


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
            "label": c.label or c.name, "columnName": c.name, "schemaName": c.schema, "precision": t.precision,
            "scale": t.scale, "tableName": c.table, "catalogName": c.catalog, "type": _type(t),
            "readOnly": not c.writable, "writable": c.writable, "definitelyWritable": False,
            "columnClassName": t.class_name,
        })
    parameters = [{"signed": p.vtype.signed, "precision": p.vtype.precision, "scale": p.vtype.scale,
                   "parameterType": p.vtype.id, "typeName": p.vtype.name, "className": p.vtype.class_name,
                   "name": p.name} for p in signature.parameters]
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


def encode_error(error, server_address):
    return encode({"response": "error", "exceptions": [error.stack_trace], "errorMessage": error.message,
                   "errorCode": error.error_code, "sqlState": error.sql_state, "severity": "ERROR"},
                  server_address)
