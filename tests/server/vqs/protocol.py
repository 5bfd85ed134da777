"""The requests of the protocol, answered alike in every dialect.

A request arrives as its JSON form (the dialects turn protobuf messages into it): a dict whose
"request" names the operation, with the members of the JSON dialect, and whose parameter values
are (rep, value) pairs. The answer is a dict in the same form whose "signature", "firstFrame"
and "frame" members hold model objects; the dialect writes it out.

Statements are found by their id alone, from one counter that starts at 0. A statement that is not
(or no longer) open is no error: the answer says missingStatement. JSON 1.3 differs from the
others in three ways: it has no openConnection (a connection comes into being when first named),
its fetch may carry parameter values and then runs the statement, and its prepareAndExecute makes
a statement of its own when it names none.
"""

from . import catalog, properties
from .errors import missing_connection, request_error

# Request kinds of the JSON dialects and the protobuf message names they correspond to.
REQUEST_MESSAGES = {
    "getCatalogs": "CatalogsRequest",
    "databaseProperties": "DatabasePropertyRequest",
    "getSchemas": "SchemasRequest",
    "getTables": "TablesRequest",
    "getTableTypes": "TableTypesRequest",
    "getColumns": "ColumnsRequest",
    "getTypeInfo": "TypeInfoRequest",
    "prepareAndExecute": "PrepareAndExecuteRequest",
    "prepare": "PrepareRequest",
    "fetch": "FetchRequest",
    "createStatement": "CreateStatementRequest",
    "closeStatement": "CloseStatementRequest",
    "openConnection": "OpenConnectionRequest",
    "closeConnection": "CloseConnectionRequest",
    "connectionSync": "ConnectionSyncRequest",
    "execute": "ExecuteRequest",
    "syncResults": "SyncResultsRequest",
    "commit": "CommitRequest",
    "rollback": "RollbackRequest",
}


def result_set(outcome, connection_id, frame):
    return {
        "response": "resultSet",
        "connectionId": connection_id,
        "statementId": outcome.statement.id,
        "ownStatement": True,
        "signature": outcome.signature,
        "firstFrame": frame,
        "updateCount": outcome.update_count,
    }


def execute_results(outcome, connection_id, frame):
    return {"response": "executeResults", "missingStatement": False,
            "results": [result_set(outcome, connection_id, frame)]}


MISSING_EXECUTE = {"response": "executeResults", "missingStatement": True, "results": None}


def missing_fetch(statement_missing):
    return {"response": "fetch", "frame": None, "missingStatement": statement_missing, "missingResults": True}


def first_frame(outcome, requested):
    return outcome.cursor.first_frame(requested) if outcome.cursor is not None else None


class Protocol:
    def __init__(self, engine, switches=None):
        self.engine = engine
        self.switches = switches if switches is not None else {}
        self._refusal = None  # the refusal of the request being handled (under the engine's lock)

    def handle(self, request, dialect, refusal=None):
        """refusal: called before the request opens a connection; the error it gives, if any, is
        the request's answer instead (the backend could not open the connection)."""
        kind = request.get("request")
        handler = getattr(self, "_" + str(kind), None) if kind in REQUEST_MESSAGES else None
        if handler is None:
            raise request_error("java.lang.IllegalArgumentException", f"Unknown request: {kind}")
        with self.engine.lock:
            self._refusal = refusal
            try:
                return handler(request, dialect)
            finally:
                self._refusal = None

    def _open(self, connection_id, info=None):
        error = self._refusal() if self._refusal is not None else None
        if error is not None:
            raise error
        return self.engine.open_connection(connection_id, info)

    def _connection(self, request, dialect):
        connection_id = request.get("connectionId")
        connection = self.engine.connection(connection_id)
        if connection is None:
            if dialect != "json13":
                raise missing_connection(connection_id)
            connection = self._open(connection_id)
        return connection

    # --- connections -----------------------------------------------------------------

    def _openConnection(self, request, dialect):
        self._open(request.get("connectionId"), request.get("info"))
        return {"response": "openConnection"}

    def _connectionSync(self, request, dialect):
        connection = self._connection(request, dialect)
        self.engine.sync_connection(connection, request.get("connProps") or {})
        return {"response": "connectionSync",
                "connProps": {"connProps": "connPropsImpl", **connection.properties(), "dirty": False}}

    def _closeConnection(self, request, dialect):
        self.engine.close_connection(request.get("connectionId"))
        return {"response": "closeConnection"}

    def _commit(self, request, dialect):
        self.engine.commit(self._connection(request, dialect))
        return {"response": "commit"}

    def _rollback(self, request, dialect):
        self.engine.rollback(self._connection(request, dialect))
        return {"response": "rollback"}

    def _databaseProperties(self, request, dialect):
        self._connection(request, dialect)
        return {"response": "databaseProperties", "map": properties.database_properties()}

    # --- statements ------------------------------------------------------------------

    def _createStatement(self, request, dialect):
        connection = self._connection(request, dialect)
        statement = self.engine.new_statement(connection)
        return {"response": "createStatement", "connectionId": connection.id, "statementId": statement.id}

    def _closeStatement(self, request, dialect):
        self.engine.close_statement(request.get("statementId"))
        return {"response": "closeStatement"}

    def _prepare(self, request, dialect):
        connection = self._connection(request, dialect)
        statement = self.engine.prepare(connection, request.get("sql") or "", request.get("maxRowCount"))
        return {"response": "prepare", "statement": {
            "connectionId": connection.id, "id": statement.id, "signature": statement.signature}}

    def _execute(self, request, dialect):
        handle = request.get("statementHandle") or {}
        statement = self.engine.statement(handle.get("id"))
        if statement is None:
            return MISSING_EXECUTE
        if handle.get("signature") is None:
            raise request_error("java.lang.NullPointerException",
                                "the statement handle carries no signature: the handle of the prepare answer is needed")
        outcome = self.engine.execute(statement, request.get("parameterValues"))
        return execute_results(outcome, handle.get("connectionId") or statement.connection.id,
                               first_frame(outcome, request.get("maxRowCount")))

    def _prepareAndExecute(self, request, dialect):
        connection = self._connection(request, dialect)
        statement = None
        if dialect != "json13" or request.get("statementId") is not None:
            statement = self.engine.statement(request.get("statementId"))
            if statement is None:
                return MISSING_EXECUTE
        if dialect == "protobuf":
            # This schema's request carries only max_row_count: it limits the rows and the first frame.
            total = first = request.get("maxRowCount")
        else:
            # The older maxRowCount is accepted and ignored; a first frame not asked for is empty.
            total, first = request.get("maxRowsTotal"), request.get("maxRowsInFirstFrame", 0)
        statement = self.engine.prepare(connection, request.get("sql") or "", total, statement=statement)
        outcome = self.engine.execute(statement)
        return execute_results(outcome, connection.id, first_frame(outcome, first))

    def _fetch(self, request, dialect):
        statement = self.engine.statement(request.get("statementId"))
        if statement is None:
            return missing_fetch(True)
        rows, offset = request.get("fetchMaxRowCount"), request.get("offset", 0)
        if request.get("parameterValues") is not None:
            # A JSON 1.3 fetch that carries parameter values runs the statement.
            outcome = self.engine.execute(statement, request["parameterValues"])
            if outcome.cursor is None:
                return execute_results(outcome, statement.connection.id, None)
        if statement.cursor is None:
            return missing_fetch(False)
        return {"response": "fetch", "frame": statement.cursor.fetch(rows, offset),
                "missingStatement": False, "missingResults": False}

    def _syncResults(self, request, dialect):
        self._connection(request, dialect)  # a real server looks the connection up first
        statement = self.engine.statement(request.get("statementId"))
        if statement is None:
            return {"response": "syncResults", "missingStatement": True, "moreResults": False}
        # The statement runs again and its cursor moves to the offset the client stands at.
        state_sql = (request.get("state") or {}).get("sql")
        if statement.signature is None and state_sql:
            self.engine.prepare(statement.connection, state_sql, statement=statement)
        if statement.signature is not None:
            outcome = self.engine.execute(statement)
            if outcome.cursor is not None:
                outcome.cursor.skip_to(request.get("offset"))
        return {"response": "syncResults", "missingStatement": False, "moreResults": True}

    # --- catalog ---------------------------------------------------------------------

    def _catalog(self, request, dialect, build, *arguments):
        connection = self._connection(request, dialect)
        signature, rows = build(connection.session, *arguments)
        if self.switches.get("reverse-catalog-rows"):
            # A server whose catalog answers come in an order of their own.
            rows = rows[::-1]
        outcome = self.engine.catalog_result(connection, signature, rows)
        return result_set(outcome, connection.id, outcome.cursor.whole())

    def _getTables(self, request, dialect):
        return self._catalog(request, dialect, catalog.tables, request.get("schemaPattern"),
                             request.get("tableNamePattern"), catalog.type_list(request.get("typeList")))

    def _getColumns(self, request, dialect):
        return self._catalog(request, dialect, catalog.columns, request.get("schemaPattern"),
                             request.get("tableNamePattern"), request.get("columnNamePattern"))

    def _getSchemas(self, request, dialect):
        return self._catalog(request, dialect, catalog.schemas, request.get("schemaPattern"))

    def _getTableTypes(self, request, dialect):
        return self._catalog(request, dialect, catalog.table_types)

    def _getTypeInfo(self, request, dialect):
        return self._catalog(request, dialect, catalog.type_info)

    def _getCatalogs(self, request, dialect):
        return self._catalog(request, dialect, catalog.catalogs)
