"""The protobuf dialect: the POST body is a serialized WireMessage whose name is
"org.apache.calcite.avatica.proto.Requests$" + the request type and whose wrapped_message is the
request; the answer is a WireMessage named "...Responses$" + the response type.

Frame cells carry each scalar twice, in scalar_value and in the older value list, unless the
legacy-column-values switch asks for the value list alone; binary cells hold the bytes and their
Base64 text. A parameter of rep NUMBER is read from number_value and one of BIG_DECIMAL from the
exact text in string_value.
"""

import base64
from decimal import Decimal, InvalidOperation

from google.protobuf.message import DecodeError

from .errors import request_error
from .model import Frame, Signature
from .protocol import REQUEST_MESSAGES
from .values import BOOLEAN_REPS, DATE_REPS, FLOAT_REPS, INT_REPS

REQUEST_PREFIX = "org.apache.calcite.avatica.proto.Requests$"
RESPONSE_PREFIX = "org.apache.calcite.avatica.proto.Responses$"
CONTENT_TYPE = "application/octet-stream;charset=utf-8"

_KINDS = {message: kind for kind, message in REQUEST_MESSAGES.items()}
_NUMBER_REPS = INT_REPS | DATE_REPS | {"NUMBER"}
_MASK32 = 0xFFFFFFFF


def _varint(n):
    out = bytearray()
    while True:
        byte = n & 0x7F
        n >>= 7
        if n:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def _message_field(number, payload):
    """A length-delimited field; appended to a serialized message it adds that sub-message."""
    return _varint(number << 3 | 2) + _varint(len(payload)) + payload


class ProtoDialect:
    def __init__(self, modules, switches):
        self.common, self.requests, self.responses = modules
        self.switches = switches
        self.rep_names = self.common.Rep.Name

    # --- requests ----------------------------------------------------------------------

    def decode(self, body):
        """The request of a body: (its JSON form with (rep, value) parameters, the request as it
        arrived in JSON form, False: no typed JSON values)."""
        try:
            envelope = self.common.WireMessage.FromString(body)
        except DecodeError as e:
            raise request_error("InvalidProtocolBufferException", f"Cannot read the request as a WireMessage: {e}")
        name = envelope.name
        message_name = name[len(REQUEST_PREFIX):] if name.startswith(REQUEST_PREFIX) else None
        kind = _KINDS.get(message_name)
        if kind is None:
            raise request_error("java.lang.IllegalArgumentException", f"Unknown request type: {name!r}")
        message_class = getattr(self.requests, message_name)
        try:
            message = message_class.FromString(envelope.wrapped_message)
        except DecodeError as e:
            raise request_error("InvalidProtocolBufferException", f"Cannot read the {message_name}: {e}")
        received = dict(self._as_json(message), request=kind)
        request = self._as_json(message)
        request["request"] = kind
        if message_name == "ExecuteRequest":
            # Values count only when flagged; otherwise the statement keeps the values in force.
            request["parameterValues"] = [self._parameter(v) for v in message.parameter_values] \
                if message.has_parameter_values else None
        if message_name == "TablesRequest" and not message.has_type_list and not message.type_list:
            request.pop("typeList", None)
        if message_name == "ConnectionSyncRequest" and message.HasField("conn_props"):
            props = message.conn_props
            request["connProps"] = {
                "autoCommit": props.auto_commit if props.has_auto_commit else None,
                "readOnly": props.read_only if props.has_read_only else None,
                "transactionIsolation": props.transaction_isolation or None,
                "catalog": props.catalog or None, "schema": props.schema or None,
            }
        return request, received, False

    def _as_json(self, message):
        out = {}
        for field, value in message.ListFields():
            if field.message_type is not None and field.message_type.GetOptions().map_entry:
                out[field.json_name] = dict(value)
            elif field.message_type is not None:
                if field.label == field.LABEL_REPEATED:
                    out[field.json_name] = [self._as_json(v) for v in value]
                else:
                    out[field.json_name] = self._as_json(value)
            elif field.enum_type is not None:
                names = field.enum_type.values_by_number
                name = lambda n: names[n].name if n in names else n  # noqa: E731
                out[field.json_name] = [name(v) for v in value] if field.label == field.LABEL_REPEATED else name(value)
            elif field.label == field.LABEL_REPEATED:
                out[field.json_name] = list(value)
            elif isinstance(value, bytes):
                out[field.json_name] = base64.b64encode(value).decode("ascii")
            else:
                out[field.json_name] = value
        return out

    def _parameter(self, value):
        try:
            rep = self.rep_names(value.type)
        except ValueError:
            raise request_error("java.lang.IllegalArgumentException", f"Unknown parameter type {value.type}") from None
        if value.null or rep == "NULL":
            return rep, None
        if rep in BOOLEAN_REPS:
            return rep, value.bool_value
        if rep in _NUMBER_REPS:
            return rep, value.number_value
        if rep in FLOAT_REPS:
            return rep, value.double_value
        if rep == "BIG_DECIMAL":
            try:
                return rep, Decimal(value.string_value)
            except InvalidOperation:
                raise request_error("java.lang.NumberFormatException",
                                    f"Character array is not a decimal: {value.string_value!r}") from None
        if rep == "BYTE_STRING":
            return rep, value.bytes_values if value.bytes_values else value.string_value
        if rep == "OBJECT":
            for name in ("string_value", "number_value", "double_value", "bool_value"):
                if getattr(value, name):
                    return rep, getattr(value, name)
            return rep, None
        return rep, value.string_value

    # --- answers -----------------------------------------------------------------------

    def _metadata(self, server_address):
        return self.responses.RpcMetadata(server_address=server_address)

    def _avatica_type(self, vtype):
        t = self.common.AvaticaType(id=vtype.id & _MASK32, name=vtype.name, rep=self.common.Rep.Value(vtype.rep))
        if vtype.is_array:
            t.component.CopyFrom(self._avatica_type(vtype.component))
        return t

    def signature(self, signature):
        c, out = self.common, self.common.Signature(sql=signature.sql)
        for i, column in enumerate(signature.columns):
            t = column.vtype
            out.columns.add(
                ordinal=i, auto_increment=False, case_sensitive=column.case_sensitive, searchable=True,
                currency=False, nullable=column.nullable, signed=t.signed, display_size=t.display_size,
                label=column.label or column.name, column_name=column.name, schema_name=column.schema,
                precision=t.signature_precision, scale=t.signature_scale, table_name=column.table,
                catalog_name=column.catalog,
                read_only=not column.writable, writable=column.writable, definitely_writable=False,
                column_class_name=t.class_name, type=self._avatica_type(t))
        for p in signature.parameters:
            out.parameters.add(signed=p.vtype.signed, precision=p.vtype.signature_precision,
                               scale=p.vtype.signature_scale,
                               parameter_type=p.vtype.id & _MASK32, type_name=p.vtype.name,
                               class_name=p.vtype.class_name, name=p.name)
        out.cursor_factory.style = c.CursorFactory.LIST
        out.statementType = c.StatementType.Value(signature.statement_type)
        return out

    def _typed_value(self, vtype, value, target):
        c = self.common
        if value is None:
            target.type = c.NULL
            target.null = True
            return
        target.type = c.Rep.Value(vtype.cell_rep)
        kind = vtype.kind
        if kind in ("int", "date", "time", "timestamp"):
            target.number_value = int(value)
        elif kind == "float":
            target.double_value = float(value)
        elif kind == "decimal":
            target.string_value = format(value, "f")
        elif kind == "bool":
            target.bool_value = bool(value)
        elif kind == "bytes" and isinstance(value, str):
            target.type = c.STRING  # a text in a binary column (text-in-binary-columns)
            target.string_value = value
        elif kind == "bytes":
            target.bytes_values = bytes(value)
            target.string_value = base64.b64encode(value).decode("ascii")
        else:
            target.string_value = value

    def frame_bytes(self, frame):
        # offset and done (fields 1 and 2) then the rows: the order the serializer writes.
        return self.common.Frame(offset=frame.offset, done=frame.done).SerializeToString() + self._rows_bytes(frame)

    def _rows_bytes(self, frame):
        if frame.cache is None:
            return self._encode_rows(frame.types, frame.rows)
        # Each row's field entry (field 3) is encoded once: a frame's rows are those joined.
        legacy = self.switches["legacy-column-values"]
        keys = [("protobuf", legacy, k) for k in frame.keys]
        for j, key in enumerate(keys):
            if key not in frame.cache:
                frame.cache[key] = self._encode_rows(frame.types, [frame.rows[j]])
        return b"".join(frame.cache[key] for key in keys)

    def _encode_rows(self, types, rows):
        legacy = self.switches["legacy-column-values"]
        out = self.common.Frame()
        for row in rows:
            message_row = out.rows.add()
            for vtype, value in zip(types, row):
                column = message_row.value.add()
                if vtype.is_array and value is not None:
                    column.has_array_value = True
                    for element in value:
                        self._typed_value(vtype.component, element, column.array_value.add())
                elif legacy:
                    self._typed_value(vtype, value, column.value.add())
                else:
                    self._typed_value(vtype, value, column.scalar_value)
                    column.value.add().CopyFrom(column.scalar_value)
        return out.SerializeToString()

    def _result_set(self, r, server_address):
        message = self.responses.ResultSetResponse(
            connection_id=r.get("connectionId") or "", statement_id=r["statementId"] & _MASK32,
            own_statement=r.get("ownStatement", True), update_count=r["updateCount"] & 0xFFFFFFFFFFFFFFFF,
            metadata=self._metadata(server_address))
        if isinstance(r.get("signature"), Signature):
            message.signature.CopyFrom(self.signature(r["signature"]))
        data = message.SerializeToString()
        if isinstance(r.get("firstFrame"), Frame):
            data += _message_field(5, self.frame_bytes(r["firstFrame"]))
        return data

    def encode(self, response, server_address):
        kind = response["response"]
        r, md = self.responses, self._metadata(server_address)
        if kind == "resultSet":
            name, data = "ResultSetResponse", self._result_set(response, server_address)
        elif kind == "executeResults":
            name = "ExecuteResponse"
            data = r.ExecuteResponse(missing_statement=response.get("missingStatement", False),
                                     metadata=md).SerializeToString()
            for result in response["results"] or ():
                data += _message_field(1, self._result_set(result, server_address))
        elif kind == "fetch":
            name = "FetchResponse"
            data = r.FetchResponse(missing_statement=response.get("missingStatement", False),
                                   missing_results=response.get("missingResults", False),
                                   metadata=md).SerializeToString()
            if response["frame"] is not None:
                data += _message_field(1, self.frame_bytes(response["frame"]))
        elif kind == "prepare":
            name = "PrepareResponse"
            statement = response["statement"]
            message = r.PrepareResponse(metadata=md)
            message.statement.connection_id = statement["connectionId"] or ""
            message.statement.id = statement["id"] & _MASK32
            message.statement.signature.CopyFrom(self.signature(statement["signature"]))
            data = message.SerializeToString()
        else:
            name, message = self._simple(kind, response, md)
            data = message.SerializeToString()
        envelope = self.common.WireMessage(name=RESPONSE_PREFIX + name, wrapped_message=data)
        return envelope.SerializeToString()

    def _simple(self, kind, response, md):
        r, c = self.responses, self.common
        if kind == "openConnection":
            return "OpenConnectionResponse", r.OpenConnectionResponse(metadata=md)
        if kind == "closeConnection":
            return "CloseConnectionResponse", r.CloseConnectionResponse(metadata=md)
        if kind == "closeStatement":
            return "CloseStatementResponse", r.CloseStatementResponse(metadata=md)
        if kind == "commit":
            return "CommitResponse", r.CommitResponse()
        if kind == "rollback":
            return "RollbackResponse", r.RollbackResponse()
        if kind == "createStatement":
            return "CreateStatementResponse", r.CreateStatementResponse(
                connection_id=response["connectionId"] or "", statement_id=response["statementId"], metadata=md)
        if kind == "syncResults":
            return "SyncResultsResponse", r.SyncResultsResponse(
                missing_statement=response["missingStatement"], more_results=response["moreResults"], metadata=md)
        if kind == "connectionSync":
            p = response["connProps"]
            props = c.ConnectionProperties(
                is_dirty=bool(p.get("dirty")), auto_commit=bool(p["autoCommit"]), has_auto_commit=True,
                read_only=bool(p["readOnly"]), has_read_only=True,
                transaction_isolation=p.get("transactionIsolation") or 0,
                catalog=p.get("catalog") or "", schema=p.get("schema") or "")
            return "ConnectionSyncResponse", r.ConnectionSyncResponse(conn_props=props, metadata=md)
        if kind == "databaseProperties":
            message = r.DatabasePropertyResponse(metadata=md)
            for key, value in response["map"].items():
                element = message.props.add()
                element.key.name = key
                if isinstance(value, bool):
                    element.value.type = c.REP_BOOLEAN
                    element.value.bool_value = value
                elif isinstance(value, int):
                    element.value.type = c.INTEGER
                    element.value.number_value = value
                else:
                    element.value.type = c.STRING
                    element.value.string_value = str(value)
            return "DatabasePropertyResponse", message
        raise request_error("java.lang.IllegalStateException", f"No protobuf answer for {kind}")

    def encode_error(self, error, server_address, pass_sql_states=False):
        text, state, code, severity = error.answer(pass_sql_states)
        message = self.responses.ErrorResponse(
            exceptions=[error.trace], has_exceptions=True, error_message=text or "",
            severity=self.common.Severity.Value(severity + "_SEVERITY"), error_code=code & _MASK32,
            sql_state=state, metadata=self._metadata(server_address))
        envelope = self.common.WireMessage(name=RESPONSE_PREFIX + "ErrorResponse",
                                           wrapped_message=message.SerializeToString())
        return envelope.SerializeToString()
