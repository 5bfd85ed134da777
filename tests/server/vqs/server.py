"""The HTTP side: dialect detection, path prefix, Basic authentication, TLS, fault injection,
the request journal, the control path and the switches.

Answers above CHUNK_SIZE bytes go out with Transfer-Encoding: chunked in chunks of that size, as a
servlet container sends what outgrows its output buffer; smaller ones carry a Content-Length.
"""

import base64
import hmac
import json
import socket
import ssl
import threading
import time
import urllib.parse
from collections import deque
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from . import faults as faults_module
from . import json_dialect, proto_dialect, vtypes
from .errors import ServerError, connection_refused, request_error
from .proto_dialect import ProtoDialect
from .protocol import Protocol

CONTROL_PATH = "/_control"
CHUNK_SIZE = 32768
NO_BODY_STATUSES = (204, 304)
GARBAGE = b"\xff\xfe\x00garbage\x00\x01 not an answer of any dialect \xc3\x28"
CLASS_CAST = "java.util.LinkedHashMap cannot be cast to a parameter value of the statement"

# The switches that make the server answer as other servers do, all off by default.
SWITCHES = (
    "reject-typed-parameters",   # JSON 1.3: typed parameter values get a ClassCastException
    "pass-sql-states",           # SQL errors carry the backend's SQL state, error code and severity ERROR
    "legacy-column-values",      # protobuf: frame cells fill only the older value list
    "standard-type-names",       # standard SQL type names the Vazedez table lacks (CLOB, UUID, ...)
    "reverse-catalog-rows",      # catalog answers list their rows last first
    "text-in-binary-columns",    # a text stored in a binary column goes out as text, not as its bytes
)


class Settings:
    def __init__(self, dialects=faults_module.DIALECTS, user=None, password=None, path_prefix="", tls=False,
                 switches=(), set_cookie=None, kerberos=None):
        self.dialects = tuple(dialects)
        self.user = user
        self.password = password
        self.path_prefix = "/" + path_prefix.strip("/") if path_prefix and path_prefix.strip("/") else ""
        self.tls = tls
        self.switches = {name: name in switches for name in SWITCHES}
        self.set_cookie = set_cookie
        self.kerberos = kerberos  # a kerberos.NegotiateGate, or None


class Application:
    """Everything a request meets between the socket and the protocol."""

    def __init__(self, engine, modules, settings, log=None):
        self.engine = engine
        self.protocol = Protocol(engine, settings.switches)
        self.proto = ProtoDialect(modules, settings.switches)
        self.settings = settings
        vtypes.use_switches(settings.switches)
        self.faults = faults_module.FaultQueue()
        self.journal = deque(maxlen=2000)
        self.journal_lock = threading.Lock()
        # The delays in progress; a release of the control path ends them before their time.
        self.delays = threading.Condition()
        self.delays_waiting = 0
        self.releases = 0
        self.log = log
        self.server_address = "127.0.0.1"

    # --- entry -----------------------------------------------------------------------

    def serve(self, h):
        # The body is read first on every path, so that a keep-alive connection stays in step.
        body = h.read_body()
        path = urllib.parse.urlsplit(h.path).path
        if path == CONTROL_PATH or path.startswith(CONTROL_PATH + "/"):
            return self.control(h, body)
        prefix = self.settings.path_prefix
        if prefix and not (path == prefix or path.startswith(prefix + "/")):
            return self.reply(h, 404, b"No such path\n", "text/plain")
        if h.command != "POST":
            return self.reply(h, 405, b"Only POST is answered\n", "text/plain", extra={"Allow": "POST"})
        negotiated = self.negotiate(h)
        if negotiated is not None and negotiated[0] is None:
            return self.reply(h, 401, b"Authentication required\n", "text/plain", extra=negotiated[2])
        user = negotiated[0] if negotiated is not None else self.authenticate(h)
        if user is False:
            return self.reply(h, 401, b"Authentication required\n", "text/plain",
                              extra={"WWW-Authenticate": 'Basic realm="vazedez"'})
        dialect = self.detect(h, body)
        # The dialect whose rules serve the request; a JSON 1.5 server reads a request of the
        # "request:" header line as one of its own.
        served = dialect if dialect in self.settings.dialects else \
            "json15" if dialect == "json13" and "json15" in self.settings.dialects else None
        if served is None:
            return self.reply(h, 500, *self.encode_error(*self.unreadable(body, dialect)))
        try:
            request, received, typed = self.decode(h, body, dialect, served)
        except ServerError as e:
            self.record(h, dialect, None, None, user, None)
            return self.reply(h, 500, *self.encode_error(e, served))
        kind = request.get("request")
        fault = self.faults.take(kind, dialect)
        entry = self.record(h, dialect, kind, received, user, fault)
        if fault is not None:
            if fault.kind == "status":
                return self.reply_status_fault(h, int(fault.value), dialect)
            if fault.kind == "redirect":
                scheme = fault.scheme or ("https" if self.settings.tls else "http")
                path = fault.path if fault.path is not None else h.path
                location = path if fault.relative else \
                    f"{scheme}://{fault.host or '127.0.0.1'}:{int(fault.value)}{path}"
                return self.reply(h, fault.code or 307, b"", "text/plain", extra={"Location": location})
            if fault.kind == "drop":
                return h.drop()
            if fault.kind == "garbage":
                return self.reply(h, 200, GARBAGE, "application/octet-stream")
            if fault.kind == "delay":
                self.wait_delay(fault.value)
        if typed and served == "json13" and self.settings.switches["reject-typed-parameters"]:
            error = request_error("java.lang.ClassCastException", CLASS_CAST)
            return self.reply(h, 500, *self.encode_error(error, served))

        def refusal():
            # A refuse fault makes the backend fail to open the connection the request opens.
            refused = self.faults.take(kind, dialect, opening=True)
            if refused is None:
                return None
            with self.journal_lock:
                entry["fault"] = refused.kind
            return connection_refused(refused.value)

        try:
            if fault is not None and fault.kind == "hold":
                # The engine is held as by a long statement, which then runs: requests run one at
                # a time, so every other one waits for it.
                with self.engine.lock:
                    time.sleep(fault.value)
                    response = self.protocol.handle(request, served, refusal)
            else:
                response = self.protocol.handle(request, served, refusal)
            status, (data, content_type) = 200, self.encode(response, served)
        except ServerError as e:
            status, (data, content_type) = e.status, self.encode_error(e, served)
        except Exception as e:  # a fault of the server itself still gets an answer
            error = request_error("java.lang.RuntimeException", f"Internal error: {type(e).__name__}: {e}")
            status, (data, content_type) = 500, self.encode_error(error, served)
            if self.log:
                self.log.exception("request failed")
        if fault is not None and fault.kind == "truncate":
            return self.reply(h, status, data[: len(data) // 2], content_type, chunked=False)
        cookie = {"Set-Cookie": self.settings.set_cookie} if self.settings.set_cookie else None
        if negotiated is not None:
            cookie = {**(cookie or {}), **negotiated[2]}
        return self.reply(h, status, data, content_type, extra=cookie)

    # --- pieces ----------------------------------------------------------------------

    def negotiate(self, h):
        """With --kerberos: (client principal or None, how, answer headers); else None."""
        if self.settings.kerberos is None:
            return None
        negotiated = self.settings.kerberos.authenticate(h)
        h.auth = negotiated[1]
        return negotiated

    def authenticate(self, h):
        """The user name of a request, None without authentication, False when refused."""
        if self.settings.user is None:
            return None
        header = h.headers.get("Authorization", "")
        scheme, _, token = header.partition(" ")
        if scheme.lower() != "basic":
            return False
        try:
            user, _, password = base64.b64decode(token.strip(), validate=True).decode("utf-8").partition(":")
        except (ValueError, UnicodeDecodeError):
            return False
        expected_user = self.settings.user.encode("utf-8")
        expected_password = (self.settings.password or "").encode("utf-8")
        if hmac.compare_digest(user.encode("utf-8"), expected_user) & \
                hmac.compare_digest(password.encode("utf-8"), expected_password):
            return user
        return False

    @staticmethod
    def detect(h, body):
        if h.headers.get("request") is not None:
            return "json13"
        if body.lstrip()[:1] == b"{":
            return "json15"
        return "protobuf"

    def decode(self, h, body, dialect, served):
        """The request as the rules of the served dialect read it from where the dialect puts it."""
        if dialect == "protobuf":
            return self.proto.decode(body)
        if dialect == "json13":
            # Header values arrive decoded as Latin-1; the JSON text itself is UTF-8.
            raw = h.headers.get("request").encode("latin-1", "replace")
            return json_dialect.decode(raw.decode("utf-8", "replace"), served)
        return json_dialect.decode(body.decode("utf-8", "replace"), served)

    def unreadable(self, body, dialect):
        """(error, dialect of its answer) for a request in a dialect the server does not speak, as
        a real server answers it: a JSON server reads a protobuf body as JSON, a JSON 1.3 server
        knows no request of JSON 1.5's own, a protobuf server reads a JSON request as a WireMessage."""
        spoken_json = [d for d in self.settings.dialects if d != "protobuf"]
        if dialect == "protobuf":
            if not body:
                return request_error("MismatchedInputException", "No content to map due to end-of-input"), \
                    spoken_json[0]
            return request_error("JsonParseException", f"Unexpected character (code {body[0]}): expected a valid "
                                 "value (JSON String, Number, Array, Object or token 'null', 'true' or 'false')"), \
                spoken_json[0]
        if spoken_json:
            try:
                kind = json_dialect.decode(body.decode("utf-8", "replace"), "json15")[0].get("request")
            except ServerError as e:
                return e, spoken_json[0]
            return request_error("InvalidTypeIdException", f"Could not resolve type id '{kind}' as a subtype of "
                                 "`org.apache.calcite.avatica.remote.Service$Request`"), spoken_json[0]
        try:
            self.proto.decode(body)
        except ServerError as e:
            return e, "protobuf"
        return request_error("java.lang.IllegalArgumentException", "Cannot find request parser"), "protobuf"

    def encode(self, response, dialect):
        if dialect == "protobuf":
            return self.proto.encode(response, self.server_address), proto_dialect.CONTENT_TYPE
        return json_dialect.encode(response, self.server_address), json_dialect.CONTENT_TYPE

    def encode_error(self, error, dialect):
        pass_states = self.settings.switches["pass-sql-states"]
        if dialect == "protobuf":
            return self.proto.encode_error(error, self.server_address, pass_states), proto_dialect.CONTENT_TYPE
        return json_dialect.encode_error(error, self.server_address, pass_states), json_dialect.CONTENT_TYPE

    def wait_delay(self, seconds):
        """A delay fault's wait, which a release ends at once: a test may keep a request waiting
        for as long as it needs and then let it be answered."""
        with self.delays:
            release = self.releases
            self.delays_waiting += 1
            try:
                self.delays.wait_for(lambda: self.releases != release, timeout=seconds)
            finally:
                self.delays_waiting -= 1

    def release_delays(self):
        """Ends the delays in progress (later ones wait their time); gives how many there were."""
        with self.delays:
            self.releases += 1
            self.delays.notify_all()
            return self.delays_waiting

    def reply_status_fault(self, h, status, dialect):
        extra = {"WWW-Authenticate": 'Basic realm="vazedez"'} if status == 401 else None
        if status == 500:
            error = request_error("java.lang.RuntimeException", "Injected fault: HTTP status 500")
            return self.reply(h, 500, *self.encode_error(error, dialect))
        return self.reply(h, status, f"Injected fault: HTTP status {status}\n".encode(), "text/plain", extra=extra)

    def record(self, h, dialect, kind, request, user, fault):
        entry = {"time": time.time(), "path": h.path, "dialect": dialect, "request": kind, "user": user,
                 "fault": fault.kind if fault else None, "body": request, "auth": getattr(h, "auth", None),
                 "headers": {k: v for k, v in h.headers.items() if k.lower() != "authorization"}}
        with self.journal_lock:
            self.journal.append(entry)
        if self.log:
            self.log.info("%s %s%s", dialect, kind, f" (fault {fault.kind})" if fault else "")
        return entry

    @staticmethod
    def reply(h, status, data, content_type, extra=None, chunked=True):
        if status in NO_BODY_STATUSES:  # HTTP allows no body here; a client would read it as the next answer
            data = b""
        chunked = chunked and len(data) > CHUNK_SIZE and h.request_version == "HTTP/1.1"
        h.send_response(status)
        h.send_header("Content-Type", content_type)
        if chunked:
            h.send_header("Transfer-Encoding", "chunked")
        else:
            h.send_header("Content-Length", str(len(data)))
        for key, value in (extra or {}).items():
            h.send_header(key, value)
        h.end_headers()
        if h.command == "HEAD":
            return
        if not chunked:
            h.wfile.write(data)
            return
        view = memoryview(data)
        for start in range(0, len(data), CHUNK_SIZE):
            piece = view[start:start + CHUNK_SIZE]
            h.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
        h.wfile.write(b"0\r\n\r\n")

    # --- control ---------------------------------------------------------------------

    def control(self, h, body):
        """POST /_control with {"action": ...}: fault (with "spec"), clear-faults, release, journal,
        clear-journal, sql (with "sql"), switch (with "name" and "on"), status."""
        try:
            command = json.loads(body or b"{}") if h.command == "POST" else {"action": "status"}
            answer = self.control_action(command)
            status = 200
        except (ValueError, KeyError, TypeError, ServerError) as e:
            answer, status = {"error": str(e)}, 400
        self.reply(h, status, json.dumps(answer).encode(), "application/json")

    def control_action(self, command):
        action = command.get("action")
        if action == "fault":
            specs = command["spec"] if isinstance(command["spec"], list) else [command["spec"]]
            for spec in specs:
                self.faults.add(faults_module.parse(spec))
            return {"faults": self.faults.pending()}
        if action == "clear-faults":
            self.faults.clear()
            return {"faults": []}
        if action == "release":
            return {"released": self.release_delays()}
        if action == "journal":
            with self.journal_lock:
                return {"journal": list(self.journal)}
        if action == "clear-journal":
            with self.journal_lock:
                self.journal.clear()
            return {"journal": []}
        if action == "sql":
            self.engine.run_script(command["sql"])
            return {"ok": True}
        if action == "switch":
            name = command["name"]
            if name not in self.settings.switches:
                raise ValueError(f"unknown switch {name!r}; known: {', '.join(SWITCHES)}")
            self.settings.switches[name] = bool(command.get("on", True))
            return {"switches": dict(self.settings.switches)}
        if action == "status":
            speed = self.engine.speed
            with self.engine.lock:
                cache = self.engine.connections
                connections = sorted(str(c) for c in cache.ids())
                statements = len(self.engine.statements)
                bounds = {"maximum": cache.maximum(), "expiry": cache.expiry, "expired": cache.expired,
                          "evicted": cache.evicted}
            return {"dialects": list(self.settings.dialects), "faults": self.faults.pending(),
                    "switches": dict(self.settings.switches), "connections": connections,
                    "connection_cache": bounds, "statements": statements,
                    "speed_frames_encoded": len(speed.cache) if speed else 0}
        raise ValueError(f"unknown action {action!r}")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body leave in separate writes: without this a keep-alive client waits for a
    # delayed acknowledgement before each answer.
    disable_nagle_algorithm = True
    server_version = "VazedezQueryServer/1.0"

    def read_body(self):
        if getattr(self, "_body", None) is not None:
            return self._body
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            self._body = self._read_chunks()
        else:
            length = int(self.headers.get("Content-Length") or 0)
            self._body = self.rfile.read(length) if length > 0 else b""
        return self._body

    def _read_chunks(self):
        pieces = []
        while True:
            size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
            if size == 0:
                while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                    pass  # trailer lines
                return b"".join(pieces)
            pieces.append(self.rfile.read(size))
            self.rfile.readline()

    def drop(self):
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _serve(self):
        self._body = None
        self.server.app.serve(self)

    do_POST = do_GET = do_PUT = do_DELETE = do_HEAD = _serve

    def log_message(self, format, *args):
        if self.server.app.log:
            self.server.app.log.debug("%s " + format, self.address_string(), *args)


class QueryServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, app, port=0, tls_context=None):
        self.app = app
        self.tls_context = tls_context
        super().__init__(("127.0.0.1", port), Handler)
        app.server_address = f"127.0.0.1:{self.server_port}"

    def finish_request(self, request, client_address):
        # The TLS handshake runs on the connection's own thread, so a slow client holds up no one.
        if self.tls_context is None:
            return super().finish_request(request, client_address)
        try:
            request = self.tls_context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return None
        try:
            return super().finish_request(request, client_address)
        finally:
            request.close()


def tls_context(certificate, key=None):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    return context
