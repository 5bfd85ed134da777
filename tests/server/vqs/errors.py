"""The error a request ends in: answered with HTTP 500 and an error response."""


class ServerError(Exception):
    def __init__(self, message, sql_state="HY000", error_code=-1, status=500, exception="java.sql.SQLException"):
        super().__init__(message)
        self.message = message
        self.sql_state = sql_state
        self.error_code = error_code
        self.status = status
        self.exception = exception

    @property
    def stack_trace(self):
        return f"{self.exception}: {self.message}\n\tat vazedez.queryserver.local"
