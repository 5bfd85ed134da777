"""The errors a request ends in, answered with HTTP 500 and an error response.

A server with a JDBC backend answers in three shapes, and so does this one:

- an error of the SQL backend (`backend_error`): errorCode -1, sqlState "00000", severity
  UNKNOWN, the message a chain of exception texts ("RuntimeException: java.sql.X: text -> X: text
  -> cause: text"). The switch pass-sql-states gives the backend's own SQL state, its error code
  and severity ERROR instead, as a backend that passes its states through does;
- a fault of the request as the server itself meets it (`request_error`): an unknown JSON member,
  a missing signature, a wrong value type: errorCode -1, sqlState "00000", severity UNKNOWN;
- an unknown connection (`missing_connection`: never opened, closed, expired or evicted):
  errorCode 1, sqlState "00000", severity ERROR, the message the exception's own text ("Connection
  not found: invalid id, closed, or expired: <id>"); errorCode 1 is how clients learn that their
  connection is gone.

Every error carries a stack trace of many lines in "exceptions".
"""

UNKNOWN_STATE = "00000"
UNKNOWN_CODE = -1
MISSING_CONNECTION_CODE = 1

_SERVICE_FRAMES = (
    "vazedez.queryserver.Service.apply(Service.java:112)",
    "vazedez.queryserver.RequestHandler.handle(RequestHandler.java:81)",
    "vazedez.queryserver.HttpServer.serve(HttpServer.java:157)",
    "vazedez.queryserver.HttpServer$Worker.run(HttpServer.java:233)",
    "java.base/java.util.concurrent.ThreadPoolExecutor.runWorker(ThreadPoolExecutor.java:1136)",
    "java.base/java.util.concurrent.ThreadPoolExecutor$Worker.run(ThreadPoolExecutor.java:635)",
    "java.base/java.lang.Thread.run(Thread.java:840)",
)


def _short(class_name):
    return class_name.rsplit(".", 1)[-1]


def _trace(links):
    """A Java stack trace for a chain of (class, text) from the outermost exception inwards."""
    lines = []
    for depth, (class_name, text) in enumerate(links):
        head = f"{class_name}: {text}" if depth == 0 else f"Caused by: {class_name}: {text}"
        lines.append(head)
        if depth == 0:
            lines.append("\tat vazedez.queryserver.Backend.propagate(Backend.java:214)")
            lines.extend("\tat " + frame for frame in _SERVICE_FRAMES)
        else:
            lines.append(f"\tat vazedez.queryserver.Backend.translate(Backend.java:{90 + depth})")
            lines.append(f"\t... {len(_SERVICE_FRAMES) + depth - 1} more")
    return "\n".join(lines)


class ServerError(Exception):
    """What an error answer carries. passed holds (sql state, error code) of a backend error for the
    pass-sql-states switch; other errors answer the same either way."""

    def __init__(self, message, sql_state, error_code, severity, trace, passed=None, status=500):
        super().__init__(message or trace.splitlines()[0])
        self.message = message
        self.sql_state = sql_state
        self.error_code = error_code
        self.severity = severity
        self.trace = trace
        self.passed = passed
        self.status = status

    def answer(self, pass_sql_states=False):
        """(errorMessage, sqlState, errorCode, severity) as the server's switch asks."""
        if pass_sql_states and self.passed is not None:
            state, code = self.passed
            return self.message, state, code, "ERROR"
        return self.message, self.sql_state, self.error_code, self.severity


def backend_error(text, sql_state, jdbc_class="java.sql.SQLException", code=UNKNOWN_CODE, cause=None):
    """An error of the SQL backend; cause names the backend's own exception class."""
    links = [("java.lang.RuntimeException", f"{jdbc_class}: {text}"), (jdbc_class, text)]
    if cause:
        links.append((cause, text))
    message = " -> ".join(f"{_short(c)}: {t}" for c, t in links)
    return ServerError(message, UNKNOWN_STATE, UNKNOWN_CODE, "UNKNOWN", _trace(links), passed=(sql_state, code))


def request_error(exception_class, text):
    """A fault of the request itself, met by the server before or outside the backend."""
    return ServerError(f"{_short(exception_class)}: {text}", UNKNOWN_STATE, UNKNOWN_CODE, "UNKNOWN",
                       _trace([(exception_class, text)]))


def connection_refused(reason):
    """The backend could not open the connection behind a request (its database is missing or
    locked, it wants credentials the server was not given, it is down): the server passes on the
    JDBC driver's failure as it passes on an SQL error."""
    return backend_error(reason, "08001", "java.sql.SQLNonTransientConnectionException", -14,
                         cause="sqlite3.OperationalError")


def missing_connection(connection_id):
    text = f"Connection not found: invalid id, closed, or expired: {connection_id}"
    trace = _trace([("org.apache.calcite.avatica.NoSuchConnectionException", text)])
    return ServerError(text, UNKNOWN_STATE, MISSING_CONNECTION_CODE, "ERROR", trace)
