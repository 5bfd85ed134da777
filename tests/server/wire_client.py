"""A plain client of the protocol for the server's tests, one class per dialect.

Each client sends the requests a driver sends and hands back answers in one shape for every
dialect: JSON-like dicts, with the rows of frames as lists of Python values (protobuf values
read by their type's field; dates as day counts, times and timestamps as milliseconds, binary
values as bytes, decimals as Decimal). JSON numbers are read with their exact digits.
"""

import base64
import http.client
import json
import ssl
import uuid
from decimal import Decimal

REQUESTS = "org.apache.calcite.avatica.proto.Requests$"


class HttpError(Exception):
    def __init__(self, status, body, headers):
        super().__init__(f"HTTP {status}: {body[:200]!r}")
        self.status = status
        self.body = body
        self.headers = headers


def connect(port, tls_ca=None, timeout=10):
    if tls_ca is not None:
        context = ssl.create_default_context(cafile=tls_ca)
        return http.client.HTTPSConnection("127.0.0.1", port, timeout=timeout, context=context)
    return http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)


def exchange(connection, path, body, headers, auth):
    """One POST on an open connection; returns (status, body bytes, headers)."""
    all_headers = {"Content-Type": "application/octet-stream", "Connection": "keep-alive"}
    if auth is not None:
        all_headers["Authorization"] = "Basic " + base64.b64encode(f"{auth[0]}:{auth[1]}".encode()).decode()
    all_headers.update(headers or {})
    connection.request("POST", path, body=body, headers=all_headers)
    response = connection.getresponse()
    return response.status, response.read(), dict(response.getheaders())


def post(port, path="/", body=b"", headers=None, tls_ca=None, auth=None, timeout=10):
    """One POST on a connection of its own; returns (status, body bytes, headers)."""
    connection = connect(port, tls_ca, timeout)
    try:
        return exchange(connection, path, body, headers, auth)
    finally:
        connection.close()


def _decimal(value):
    return None if value is None else Decimal(str(value))


def json_text(value):
    """Compact JSON with UTF-8 left unescaped, as a driver's JSON writer does; a Decimal is written
    as a JSON number with all its digits."""
    numbers = []

    def mark(v):
        if isinstance(v, Decimal):
            numbers.append(format(v, "f"))
            return f"\u0000{len(numbers) - 1}\u0000"
        if isinstance(v, dict):
            return {k: mark(e) for k, e in v.items()}
        if isinstance(v, (list, tuple)):
            return [mark(e) for e in v]
        return v
    text = json.dumps(mark(value), ensure_ascii=False, separators=(",", ":"))
    for i, number in enumerate(numbers):
        text = text.replace(f'"\\u0000{i}\\u0000"', number)
    return text


def error_answer(dialect, modules, error):
    """The members of an error answer (HTTP 500) in JSON form: errorMessage, sqlState, errorCode,
    severity ("UNKNOWN", "ERROR", ...) and exceptions."""
    assert error.status == 500, error
    if dialect != "protobuf":
        answer = json.loads(error.body)
        assert answer["response"] == "error"
        return answer
    common, _, responses = modules
    envelope = common.WireMessage.FromString(error.body)
    assert envelope.name == "org.apache.calcite.avatica.proto.Responses$ErrorResponse"
    answer = responses.ErrorResponse.FromString(envelope.wrapped_message)
    assert answer.has_exceptions
    code = answer.error_code - (1 << 32) if answer.error_code >= 1 << 31 else answer.error_code
    return {"errorMessage": answer.error_message, "sqlState": answer.sql_state, "errorCode": code,
            "severity": common.Severity.Name(answer.severity).replace("_SEVERITY", ""),
            "exceptions": list(answer.exceptions)}


class Client:
    dialect = None

    def __init__(self, port, modules, path="/", tls_ca=None, auth=None):
        self.port, self.path, self.tls_ca, self.auth = port, path, tls_ca, auth
        self.common, self.requests, self.responses = modules
        self.connection_id = str(uuid.uuid4())
        self.signatures = {}  # statement id -> signature of its prepare answer
        self.http = None      # one keep-alive HTTP connection, as a driver keeps

    def _post(self, body=b"", headers=None):
        if self.http is None:
            self.http = connect(self.port, self.tls_ca)
        try:
            status, data, response_headers = exchange(self.http, self.path, body, headers, self.auth)
        except (OSError, http.client.HTTPException):
            self.http.close()
            self.http = None
            raise
        if status != 200:
            raise HttpError(status, data, response_headers)
        return data

    # Requests every dialect answers alike (shapes of the JSON dialect).
    def connect(self):
        self.open_connection()
        self.connection_sync()
        return self.table_types()


class JsonClient(Client):
    """JSON 1.5: the request is the POST body."""

    dialect = "json15"
    sends_connection_id_with_metadata = True

    def call(self, request):
        return json.loads(self.send(json_text(request)), parse_float=Decimal)

    def send(self, text):
        return self._post(text.encode("utf-8"))

    def open_connection(self):
        return self.call({"request": "openConnection", "connectionId": self.connection_id, "info": {}})

    def connection_sync(self, auto_commit=True):
        return self.call({"request": "connectionSync", "connectionId": self.connection_id, "connProps": {
            "connProps": "connPropsImpl", "autoCommit": auto_commit, "readOnly": False,
            "transactionIsolation": None, "catalog": None, "schema": None, "dirty": True}})

    def close_connection(self):
        return self.call({"request": "closeConnection", "connectionId": self.connection_id})

    def sync(self, **props):
        """A connectionSync that sends only the given properties; returns the properties answered."""
        answer = self.call({"request": "connectionSync", "connectionId": self.connection_id,
                            "connProps": {"connProps": "connPropsImpl", **props}})
        return {k: v for k, v in answer["connProps"].items() if k not in ("connProps", "dirty")}

    def commit(self):
        return self.call({"request": "commit", "connectionId": self.connection_id})

    def sync_results(self, statement_id, offset=0, sql=None):
        request = {"request": "syncResults", "connectionId": self.connection_id, "statementId": statement_id,
                   "offset": offset}
        if sql is not None:
            request["state"] = {"type": "SQL", "sql": sql}
        answer = self.call(request)
        return {"missingStatement": answer["missingStatement"], "moreResults": answer["moreResults"]}

    def rollback(self):
        return self.call({"request": "rollback", "connectionId": self.connection_id})

    def prepare(self, sql):
        answer = self.call({"request": "prepare", "connectionId": self.connection_id, "sql": sql,
                            "maxRowCount": -1})
        statement = answer["statement"]
        self.signatures[statement["id"]] = statement["signature"]
        return statement["id"], statement["signature"]

    def typed(self, parameters):
        return [{"type": rep, "value": value} for rep, value in parameters]

    def execute_answer(self, statement_id, parameters=(), rows=10000, signature=True):
        """The executeResults answer. parameters: [(JSON rep name, JSON value)]; rows None leaves
        maxRowCount out; signature False sends a handle without one."""
        handle = {"connectionId": self.connection_id, "id": statement_id}
        if signature:
            handle["signature"] = {}  # an empty signature, as the driver sends
        request = {"request": "execute", "statementHandle": handle, "parameterValues": self.typed(parameters)}
        if rows is not None:
            request["maxRowCount"] = rows
        answer = self.call(request)
        assert answer["response"] == "executeResults"
        if answer["results"] is not None:
            answer["results"] = [self._result(r) for r in answer["results"]]
        return answer

    def execute(self, statement_id, parameters=(), rows=10000):
        """Returns the first result of the answer."""
        return self.execute_answer(statement_id, parameters, rows)["results"][0]

    def _result(self, result):
        result = dict(result)
        if result.get("firstFrame") is not None:
            signature = result.get("signature") or self.signatures.get(result.get("statementId"))
            result["firstFrame"] = self._frame(result["firstFrame"], signature)
        return result

    def _frame(self, frame, signature=None):
        types = [c["type"] for c in signature["columns"]] if signature else None
        rows = [[self._value(v, types[i] if types else None) for i, v in enumerate(row)] for row in frame["rows"]]
        return {"offset": frame["offset"], "done": frame["done"], "rows": rows}

    def _value(self, value, avatica_type):
        if value is None or avatica_type is None:
            return value
        name = avatica_type["name"]
        if avatica_type["type"] == "array":
            return [self._value(v, avatica_type["component"]) for v in value]
        if name == "DECIMAL":
            return _decimal(value)
        if name in ("BINARY", "VARBINARY"):
            return base64.b64decode(value)
        return float(value) if isinstance(value, Decimal) else value

    def fetch_answer(self, statement_id, rows, offset=0):
        """The fetch answer with its frame read (None when the answer has none); rows None leaves
        fetchMaxRowCount out."""
        request = {"request": "fetch", "connectionId": self.connection_id, "statementId": statement_id,
                   "offset": offset}
        if rows is not None:
            request["fetchMaxRowCount"] = rows
        answer = self.call(request)
        assert answer["response"] == "fetch"
        if answer["frame"] is not None:
            answer["frame"] = self._frame(answer["frame"], self.signatures.get(statement_id))
        return answer

    def fetch(self, statement_id, rows, offset=0):
        answer = self.fetch_answer(statement_id, rows, offset)
        assert answer["frame"] is not None, answer
        return answer["frame"]

    def close_statement(self, statement_id):
        return self.call({"request": "closeStatement", "connectionId": self.connection_id,
                          "statementId": statement_id})

    def _metadata(self, request):
        if self.sends_connection_id_with_metadata:
            request = {"request": request.pop("request"), "connectionId": self.connection_id, **request}
        answer = self.call(request)
        assert answer["response"] == "resultSet"
        return self._result(answer)

    def tables(self, schema=None, table="%", types=None):
        return self._metadata({"request": "getTables", "catalog": None, "schemaPattern": schema,
                               "tableNamePattern": table, "typeList": types})

    def columns(self, schema=None, table=None, column=None):
        return self._metadata({"request": "getColumns", "catalog": None, "schemaPattern": schema,
                               "tableNamePattern": table, "columnNamePattern": column})

    def schemas(self):
        return self._metadata({"request": "getSchemas"})

    def table_types(self):
        return self._metadata({"request": "getTableTypes"})


class Json13Client(JsonClient):
    """JSON 1.3: the request is a "request:" header line and the body is empty; a statement runs
    by a fetch that carries its parameter values; there is no openConnection."""

    dialect = "json13"
    sends_connection_id_with_metadata = False
    untyped = False

    def send(self, text):
        return self._post(b"", {"request": text.encode("utf-8")})

    def connect(self):
        self.connection_sync()
        return self.table_types()

    def typed(self, parameters):
        if self.untyped:
            return [value for _, value in parameters]
        return super().typed(parameters)

    def execute(self, statement_id, parameters=(), rows=10000):
        answer = self.call({"request": "fetch", "connectionId": self.connection_id, "statementId": statement_id,
                            "offset": 0, "fetchMaxRowCount": rows, "parameterValues": self.typed(parameters)})
        if answer["response"] == "executeResults":
            return self._result(answer["results"][0])
        assert answer["response"] == "fetch"
        return {"response": "fetch", "updateCount": -1,
                "firstFrame": self._frame(answer["frame"], self.signatures.get(statement_id))}

    def prepare_and_execute(self, sql, **members):
        """members: the row counts to send (maxRowCount -1 when none is given, as the driver sends)."""
        answer = self.call({"request": "prepareAndExecute", "connectionId": self.connection_id, "sql": sql,
                            **(members or {"maxRowCount": -1})})
        return self._result(answer["results"][0])


# Protobuf reps of the JSON rep names used by the tests.
_REPS = {"STRING": "STRING", "BOOLEAN": "REP_BOOLEAN", "BYTE": "REP_BYTE", "SHORT": "REP_SHORT",
         "INTEGER": "INTEGER", "LONG": "REP_LONG", "FLOAT": "DOUBLE", "DOUBLE": "DOUBLE",
         "JAVA_SQL_DATE": "JAVA_SQL_DATE", "JAVA_SQL_TIME": "JAVA_SQL_TIME",
         "JAVA_SQL_TIMESTAMP": "JAVA_SQL_TIMESTAMP", "BYTE_STRING": "BYTE_STRING", "OBJECT": "OBJECT",
         "NUMBER": "NUMBER", "BIG_DECIMAL": "BIG_DECIMAL"}


class ProtoClient(Client):
    """Protobuf: the body is a WireMessage around the request."""

    dialect = "protobuf"

    def call(self, request, response_type):
        envelope = self.common.WireMessage(name=REQUESTS + type(request).__name__,
                                           wrapped_message=request.SerializeToString())
        answer = self.common.WireMessage.FromString(self._post(envelope.SerializeToString()))
        assert answer.name == "org.apache.calcite.avatica.proto.Responses$" + response_type.__name__, answer.name
        return response_type.FromString(answer.wrapped_message)

    def open_connection(self):
        return self.call(self.requests.OpenConnectionRequest(connection_id=self.connection_id),
                         self.responses.OpenConnectionResponse)

    def connection_sync(self, auto_commit=True):
        props = self.common.ConnectionProperties(is_dirty=True, auto_commit=auto_commit, has_auto_commit=True,
                                                 has_read_only=True)
        return self.call(self.requests.ConnectionSyncRequest(connection_id=self.connection_id, conn_props=props),
                         self.responses.ConnectionSyncResponse)

    def close_connection(self):
        return self.call(self.requests.CloseConnectionRequest(connection_id=self.connection_id),
                         self.responses.CloseConnectionResponse)

    def sync(self, autoCommit=None, readOnly=None, transactionIsolation=0, catalog="", schema=""):
        props = self.common.ConnectionProperties(is_dirty=True, transaction_isolation=transactionIsolation,
                                                 catalog=catalog, schema=schema)
        if autoCommit is not None:
            props.auto_commit, props.has_auto_commit = autoCommit, True
        if readOnly is not None:
            props.read_only, props.has_read_only = readOnly, True
        answer = self.call(self.requests.ConnectionSyncRequest(connection_id=self.connection_id, conn_props=props),
                           self.responses.ConnectionSyncResponse).conn_props
        return {"autoCommit": answer.auto_commit, "readOnly": answer.read_only,
                "transactionIsolation": answer.transaction_isolation, "catalog": answer.catalog,
                "schema": answer.schema}

    def commit(self):
        return self.call(self.requests.CommitRequest(connection_id=self.connection_id), self.responses.CommitResponse)

    def sync_results(self, statement_id, offset=0, sql=None):
        request = self.requests.SyncResultsRequest(connection_id=self.connection_id, statement_id=statement_id,
                                                   offset=offset)
        if sql is not None:
            request.state.CopyFrom(self.common.QueryState(type=self.common.SQL, sql=sql, has_sql=True))
        answer = self.call(request, self.responses.SyncResultsResponse)
        return {"missingStatement": answer.missing_statement, "moreResults": answer.more_results}

    def rollback(self):
        return self.call(self.requests.RollbackRequest(connection_id=self.connection_id),
                         self.responses.RollbackResponse)

    def prepare(self, sql):
        answer = self.call(self.requests.PrepareRequest(connection_id=self.connection_id, sql=sql,
                                                        max_row_count=(1 << 64) - 1),
                           self.responses.PrepareResponse)
        self.signatures[answer.statement.id] = answer.statement.signature
        return answer.statement.id, self._signature(answer.statement.signature)

    def _signature(self, s):
        def signed(n):  # the type codes travel as uint32
            return n - (1 << 32) if n >= 1 << 31 else n

        def avatica_type(t):
            out = {"type": "array" if t.HasField("component") else "scalar", "id": signed(t.id), "name": t.name,
                   "rep": self.common.Rep.Name(t.rep)}
            if t.HasField("component"):
                out["component"] = avatica_type(t.component)
            return out
        columns = [{"columnName": c.column_name, "label": c.label, "nullable": c.nullable,
                    "displaySize": c.display_size, "precision": c.precision, "scale": c.scale,
                    "tableName": c.table_name, "schemaName": c.schema_name, "type": avatica_type(c.type)}
                   for c in s.columns]
        parameters = [{"typeName": p.type_name, "parameterType": signed(p.parameter_type), "precision": p.precision,
                       "scale": p.scale} for p in s.parameters]
        return {"columns": columns, "parameters": parameters, "sql": s.sql,
                "statementType": self.common.StatementType.Name(s.statementType)}

    def _typed_value(self, rep, value):
        c = self.common
        v = c.TypedValue(type=c.Rep.Value(_REPS[rep]))
        if value is None:
            v.type, v.null = c.OBJECT, True
        elif rep == "BOOLEAN":
            v.bool_value = value
        elif rep in ("BYTE", "SHORT", "INTEGER", "LONG", "JAVA_SQL_DATE", "JAVA_SQL_TIME", "JAVA_SQL_TIMESTAMP"):
            v.number_value = value
        elif rep in ("FLOAT", "DOUBLE"):
            v.double_value = value
        elif rep == "NUMBER":
            v.number_value = value
        else:
            v.string_value = value  # STRING, and BYTE_STRING as base64 text
        return v

    def execute_answer(self, statement_id, parameters=(), rows=10000, signature=True, has_values=True):
        """The ExecuteResponse in JSON form. rows None (or 0) leaves max_row_count out; signature
        False sends a handle without one; has_values sets has_parameter_values."""
        handle = self.common.StatementHandle(connection_id=self.connection_id, id=statement_id)
        if signature:
            handle.signature.SetInParent()
            handle.signature.MergeFrom(self.signatures.get(statement_id, self.common.Signature()))
        request = self.requests.ExecuteRequest(statementHandle=handle, max_row_count=(rows or 0) & ((1 << 64) - 1),
                                               has_parameter_values=has_values)
        for rep, value in parameters:
            request.parameter_values.append(self._typed_value(rep, value))
        answer = self.call(request, self.responses.ExecuteResponse)
        return {"response": "executeResults", "missingStatement": answer.missing_statement,
                "results": [self._result(r) for r in answer.results] or None}

    def execute(self, statement_id, parameters=(), rows=10000):
        return self.execute_answer(statement_id, parameters, rows)["results"][0]

    def _result(self, r):
        out = {"response": "resultSet", "statementId": r.statement_id, "connectionId": r.connection_id,
               "updateCount": r.update_count if r.update_count < (1 << 63) else r.update_count - (1 << 64)}
        out["signature"] = self._signature(r.signature) if r.HasField("signature") else None
        out["firstFrame"] = self._frame(r.first_frame) if r.HasField("first_frame") else None
        return out

    def _value(self, typed):
        c = self.common
        if typed.null or typed.type == c.NULL:
            return None
        rep = c.Rep.Name(typed.type)
        if rep in ("REP_BOOLEAN", "PRIMITIVE_BOOLEAN"):
            return typed.bool_value
        if rep in ("INTEGER", "REP_LONG", "REP_SHORT", "REP_BYTE", "JAVA_SQL_DATE", "JAVA_SQL_TIME",
                   "JAVA_SQL_TIMESTAMP"):
            return typed.number_value
        if rep in ("DOUBLE", "FLOAT"):
            return typed.double_value
        if rep == "BIG_DECIMAL":
            return Decimal(typed.string_value)
        if rep == "NUMBER":
            return typed.number_value
        if rep == "BYTE_STRING":
            return typed.bytes_values
        return typed.string_value

    def _frame(self, frame):
        rows = []
        for row in frame.rows:
            values = []
            for column in row.value:
                if column.has_array_value:
                    values.append([self._value(v) for v in column.array_value])
                elif column.HasField("scalar_value"):
                    values.append(self._value(column.scalar_value))
                else:
                    values.append(self._value(column.value[0]) if column.value else None)
            rows.append(values)
        return {"offset": frame.offset, "done": frame.done, "rows": rows}

    def fetch_answer(self, statement_id, rows, offset=0):
        """The FetchResponse in JSON form; rows None (or 0) leaves fetch_max_row_count out, -1 is
        sent as the unsigned all-ones value."""
        answer = self.call(self.requests.FetchRequest(connection_id=self.connection_id, statement_id=statement_id,
                                                      offset=offset, fetch_max_row_count=(rows or 0) & 0xFFFFFFFF),
                           self.responses.FetchResponse)
        return {"response": "fetch", "frame": self._frame(answer.frame) if answer.HasField("frame") else None,
                "missingStatement": answer.missing_statement, "missingResults": answer.missing_results}

    def fetch(self, statement_id, rows, offset=0):
        answer = self.fetch_answer(statement_id, rows, offset)
        assert answer["frame"] is not None, answer
        return answer["frame"]

    def close_statement(self, statement_id):
        return self.call(self.requests.CloseStatementRequest(connection_id=self.connection_id,
                                                             statement_id=statement_id),
                         self.responses.CloseStatementResponse)

    def _metadata(self, request):
        return self._result(self.call(request, self.responses.ResultSetResponse))

    def tables(self, schema=None, table="%", types=None):
        request = self.requests.TablesRequest(connection_id=self.connection_id, schema_pattern=schema or "",
                                              table_name_pattern=table or "")
        if types:
            request.type_list.extend(types)
            request.has_type_list = True
        return self._metadata(request)

    def columns(self, schema=None, table=None, column=None):
        return self._metadata(self.requests.ColumnsRequest(
            connection_id=self.connection_id, schema_pattern=schema or "", table_name_pattern=table or "",
            column_name_pattern=column or ""))

    def schemas(self):
        return self._metadata(self.requests.SchemasRequest(connection_id=self.connection_id))

    def table_types(self):
        return self._metadata(self.requests.TableTypesRequest(connection_id=self.connection_id))


CLIENTS = {"protobuf": ProtoClient, "json15": JsonClient, "json13": Json13Client}
