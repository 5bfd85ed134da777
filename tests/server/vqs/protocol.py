"""The requests of the protocol, answered alike in every dialect.

A request arrives as its JSON form (the dialects turn protobuf messages into it): a dict whose
"request" names the operation, with the members of the JSON dialect, and whose parameter values
are (rep, value) pairs. The answer is a dict in the same form whose "signature", "firstFrame"
and "frame" members hold model objects; the dialect writes it out.
"""

from . import catalog
from .errors import ServerError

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


def result_set(outcome, connection_id):
    return {
        "response": "resultSet",
        "connectionId": connection_id,
        "statementId": outcome.statement.id,
        "ownStatement": True,
        "signature": outcome.signature,
        "firstFrame": outcome.frame,
        "updateCount": outcome.update_count,
    }


def execute_results(outcome, connection_id):
    return {"response": "executeResults", "missingStatement": False,
            "results": [result_set(outcome, connection_id)]}


class Protocol:
    def __init__(self, engine):
        self.engine = engine

    def handle(self, request, dialect):
        kind = request.get("request")
        handler = getattr(self, "_" + str(kind), None) if kind in REQUEST_MESSAGES else None
        if handler is None:
            raise ServerError(f"Unknown request: {kind}", exception="java.lang.IllegalArgumentException")
        with self.engine.lock:
            return handler(request, dialect)

    def _connection(self, request, dialect):
        # The JSON 1.3 dialect has no openConnection: its connections come into being when used.
        connection_id = request.get("connectionId")
        return self.engine.connection(connection_id, create=(dialect == "json13"))

    # --- connections -----------------------------------------------------------------

    def _openConnection(self, request, dialect):
        self.engine.open_connection(request.get("connectionId"), request.get("info"))
        return {"response": "openConnection"}

    def _connectionSync(self, request, dialect):
        connection = self._connection(request, dialect)
        props = request.get("connProps") or {}
        if "autoCommit" in props and props["autoCommit"] is not None:
            connection.auto_commit = bool(props["autoCommit"])
        if "readOnly" in props and props["readOnly"] is not None:
            connection.read_only = bool(props["readOnly"])
        for member, attribute in (("transactionIsolation", "transaction_isolation"), ("catalog", "catalog"),
                                  ("schema", "schema")):
            if props.get(member) is not None:
                setattr(connection, attribute, props[member])
        return {"response": "connectionSync", "connProps": {
            "connProps": "connPropsImpl", "autoCommit": connection.auto_commit,
            "readOnly": connection.read_only, "transactionIsolation": connection.transaction_isolation,
            "catalog": connection.catalog, "schema": connection.schema, "dirty": False}}

    def _closeConnection(self, request, dialect):
        self.engine.close_connection(request.get("connectionId"))
        return {"response": "closeConnection"}

    def _commit(self, request, dialect):
        if self.engine.db.in_transaction:
            self.engine.db.commit()
        return {"response": "commit"}

    def _rollback(self, request, dialect):
        if self.engine.db.in_transaction:
            self.engine.db.rollback()
        return {"response": "rollback"}

    def _databaseProperties(self, request, dialect):
        return {"response": "databaseProperties", "map": {
            "GET_DATABASE_PRODUCT_NAME": "Vazedez", "GET_DATABASE_PRODUCT_VERSION": "1.0",
            "GET_DRIVER_NAME": "Vazedez local query server", "GET_DEFAULT_TRANSACTION_ISOLATION": 0}}

    # --- statements ------------------------------------------------------------------

    def _createStatement(self, request, dialect):
        connection = self._connection(request, dialect)
        statement = self.engine.new_statement(connection.id)
        return {"response": "createStatement", "connectionId": connection.id, "statementId": statement.id}

    def _closeStatement(self, request, dialect):
        self.engine.close_statement(request.get("statementId"))
        return {"response": "closeStatement"}

    def _prepare(self, request, dialect):
        connection = self._connection(request, dialect)
        statement = self.engine.prepare(connection.id, request.get("sql") or "", request.get("maxRowCount"))
        return {"response": "prepare", "statement": {
            "connectionId": connection.id, "id": statement.id, "signature": statement.signature}}

    def _execute(self, request, dialect):
        handle = request.get("statementHandle") or {}
        statement = self.engine.statement(handle.get("id"))
        rows = request.get("maxRowCount", request.get("firstFrameMaxSize"))
        outcome = self.engine.execute(statement, request.get("parameterValues"), rows)
        return execute_results(outcome, handle.get("connectionId") or statement.connection_id)

    def _prepareAndExecute(self, request, dialect):
        connection = self._connection(request, dialect)
        existing = self.engine.statements.get(request.get("statementId"))
        statement = self.engine.prepare(connection.id, request.get("sql") or "", request.get("maxRowCount"),
                                        statement=existing)
        outcome = self.engine.execute(statement, [], request.get("maxRowsInFirstFrame"))
        return execute_results(outcome, connection.id)

    def _fetch(self, request, dialect):
        statement = self.engine.statement(request.get("statementId"))
        rows = request.get("fetchMaxRowCount", request.get("maxRowCount"))
        if request.get("parameterValues") is not None:
            # A fetch that carries parameter values (the JSON 1.3 dialect) runs the statement.
            outcome = self.engine.execute(statement, request["parameterValues"], rows)
            if outcome.frame is None:
                return execute_results(outcome, statement.connection_id)
            return {"response": "fetch", "frame": outcome.frame}
        return {"response": "fetch", "frame": self.engine.next_frame(statement, rows),
                "missingStatement": False, "missingResults": False}

    def _syncResults(self, request, dialect):
        statement = self.engine.statements.get(request.get("statementId"))
        more = statement is not None and statement.rows is not None and statement.position < statement.total
        return {"response": "syncResults", "missingStatement": statement is None, "moreResults": more}

    # --- catalog ---------------------------------------------------------------------

    def _catalog(self, request, answer):
        signature, rows = answer
        outcome = self.engine.result_of_rows(request.get("connectionId"), signature, rows)
        return result_set(outcome, request.get("connectionId"))

    def _getTables(self, request, dialect):
        return self._catalog(request, catalog.tables(
            self.engine, request.get("schemaPattern"), request.get("tableNamePattern"),
            catalog.type_list(request.get("typeList"))))

    def _getColumns(self, request, dialect):
        return self._catalog(request, catalog.columns(
            self.engine, request.get("schemaPattern"), request.get("tableNamePattern"),
            request.get("columnNamePattern")))

    def _getSchemas(self, request, dialect):
        return self._catalog(request, catalog.schemas(self.engine, request.get("schemaPattern")))

    def _getTableTypes(self, request, dialect):
        return self._catalog(request, catalog.table_types(self.engine))

    def _getTypeInfo(self, request, dialect):
        return self._catalog(request, catalog.type_info(self.engine))

    def _getCatalogs(self, request, dialect):
        return self._catalog(request, catalog.catalogs(self.engine))
