"""What the end-to-end tests stand on: the local query server started as a user starts it, a
unixODBC registry of its own (ODBCSYSINI, ODBCINI) naming the built driver, and the clients run
as separate processes with that registry (isql, iusql, python3 with pyodbc)."""

import ipaddress
import json
import os
import signal
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
SERVER = HERE.parent / "server" / "vazedez_query_server.py"
DIALECTS = ("protobuf", "json15", "json13")
DRIVER_NAME = "Vazedez"
CLIENT_TIMEOUT = 60  # seconds; a client that takes longer is a hang


class QueryServer:
    """The local query server on 127.0.0.1, on a free port."""

    def __init__(self, proto_dir, log_path, *options):
        self.log_path = log_path
        self._log = open(log_path, "w+")  # a file: a full pipe would stall the server
        self.process = subprocess.Popen([sys.executable, str(SERVER), "--proto-dir", proto_dir, *options],
                                        stdout=subprocess.PIPE, stderr=self._log, text=True)
        line = self.process.stdout.readline()
        if not line.strip().isdigit():
            self.stop()
            raise RuntimeError(f"server did not start: {line!r} {Path(log_path).read_text()}")
        self.port = int(line)
        # Its certificate when it serves HTTPS (--tls-cert), which its control path is reached by too.
        self.certificate = options[options.index("--tls-cert") + 1] if "--tls-cert" in options else None

    def stop(self):
        end_process(self.process)
        self._log.close()


def end_process(process, signal_number=signal.SIGTERM):
    """Sends a running process signal_number and waits for its end; kills it after 5 seconds."""
    if process.poll() is None:
        process.send_signal(signal_number)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def self_signed(folder, name):
    """A self-made certificate of name, a host name or an IP address (its subject and its one
    subjectAltName), valid for a day: (certificate file, key file) in folder."""
    try:
        ipaddress.ip_address(name)
        alt_name = f"IP:{name}"
    except ValueError:
        alt_name = f"DNS:{name}"
    cert, key = Path(folder) / "cert.pem", Path(folder) / "key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key), "-out",
                    str(cert), "-days", "1", "-subj", f"/CN={name}", "-addext", f"subjectAltName={alt_name}"],
                   check=True, capture_output=True)
    return cert, key


def hand_written_dsn_file(folder, name, port, password):
    """A file for `odbcinst -i -s -f`: the DSN name of the driver as a user writes one by hand,
    against the local server on port as alice with her password in the clear, and a key of
    another tool (MyToolSetting=1)."""
    path = Path(folder) / f"{name}.ini"
    path.write_text(f"[{name}]\nDriver={DRIVER_NAME}\nHost=127.0.0.1\nPort={port}\nAuthMech=1\nUID=alice\n"
                    f"PWD={password}\nMyToolSetting=1\n")
    return path


def started_servers(proto_dir, directory):
    """For a fixture: yields start(*options), which starts a local query server logging into
    directory; stops every server it started when resumed."""
    started = []

    def start(*options):
        server = QueryServer(proto_dir, Path(directory) / f"server-{len(started)}.log", *options)
        started.append(server)
        return server

    yield start
    for server in started:
        server.stop()


class Registry:
    """odbcinst.ini naming the driver and odbc.ini holding the data sources of one test."""

    def __init__(self, directory, driver_library):
        self.directory = Path(directory)
        self.directory.mkdir(parents=True, exist_ok=True)
        self.driver_library = driver_library
        self.drivers = {DRIVER_NAME: driver_library}
        self._pooling = ("", "")
        self._write_drivers()
        self.sources = {}
        self._write_sources()

    def pool_connections(self, timeout_seconds):
        """Turns unixODBC's connection pool on (Pooling=Yes) and lets it keep an unused connection
        of the driver for timeout_seconds (CPTimeout)."""
        self._pooling = ("[ODBC]\nPooling=Yes\n\n", f"CPTimeout={timeout_seconds}\n")
        self._write_drivers()

    def add_driver(self, name, library):
        """Registers another driver, named name, whose library is library."""
        self.drivers[name] = library
        self._write_drivers()

    def _write_drivers(self):
        head, driver_lines = self._pooling
        (self.directory / "odbcinst.ini").write_text(
            head + "\n".join(f"[{name}]\nDriver={library}\n{driver_lines}" for name, library in self.drivers.items()))

    def add_source(self, name, **settings):
        self.sources[name] = {"Driver": DRIVER_NAME, **settings}
        self._write_sources()

    def _write_sources(self):
        text = "".join(f"[{name}]\n" + "".join(f"{k}={v}\n" for k, v in settings.items()) + "\n"
                       for name, settings in self.sources.items())
        (self.directory / "odbc.ini").write_text(text)

    def environment(self):
        env = dict(os.environ)
        env.update(ODBCSYSINI=str(self.directory), ODBCINI=str(self.directory / "odbc.ini"),
                   HOME=str(self.directory), PYTHONDONTWRITEBYTECODE="1")
        env.update(self.variables)
        return env

    # Further environment variables of the clients.
    variables = {}

    def run(self, command, stdin_text="", encoding="utf-8"):
        """Runs a client with this registry; gives (exit status, standard output and error)."""
        done = subprocess.run(command, input=stdin_text, capture_output=True, text=True, encoding=encoding,
                              env=self.environment(), cwd=self.directory, timeout=CLIENT_TIMEOUT)
        return done.returncode, done.stdout + done.stderr

    def isql(self, source, *statements, wide=False, credentials=()):
        """isql (or iusql) reading one statement a line, as at its prompt (it prints "Connected!")."""
        command = ["iusql" if wide else "isql", source, *credentials, "-v"]
        # iusql prints the low byte of each UTF-16 code unit, which is no UTF-8.
        return self.run(command, "".join(s + "\n" for s in statements), "latin-1" if wide else "utf-8")

    def python(self, script, *arguments):
        """A python3 script that prints one JSON document as its last line; gives that document."""
        status, output = self.run(["/usr/bin/python3", "-c", script, *arguments])
        lines = output.strip().splitlines()
        if status != 0 or not lines:
            raise AssertionError(f"python client failed ({status}):\n{output}")
        return json.loads(lines[-1])


def log_into(registry, folder, log_level=None):
    """Gives the clients a driver registry folder of their own (ORVANE_REGISTRY_DIR), folder, in
    which the driver logs at log_level (None: it does not log). Gives folder."""
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    if log_level is not None:
        (folder / "user.ini").write_text(f"[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\n"
                                         f"LogLevel={log_level}\nLogPath={folder}\n")
    registry.variables = {**registry.variables, "ORVANE_REGISTRY_DIR": str(folder)}
    return folder


def driver_log(folder):
    """The text of every log file the driver wrote into folder; fails when it wrote none."""
    written = sorted(Path(folder).rglob("*.log"))
    assert written, f"the driver wrote no log into {folder}"
    return "\n".join(path.read_text(errors="replace") for path in written)


def assert_shows_no_secret(secrets, *texts):
    """No secret stands in any of texts (logs, diagnostics, a client's output); a failure shows
    the first lines that hold each one shown."""
    lines = [line for text in texts for line in str(text).splitlines()]
    shown = {secret: [line for line in lines if secret in line][:3] for secret in secrets}
    shown = {secret: where for secret, where in shown.items() if where}
    assert not shown, f"secrets shown: {shown}"


def connection_string(**settings):
    return ";".join(f"{k}={v}" for k, v in {"DRIVER": "{" + DRIVER_NAME + "}", **settings}.items())


# A pyodbc client: connects with argv[1] and runs the steps of argv[2] (a JSON list) in order; each
# step gives a result or the SQLSTATE and text of its error. Prints the results as JSON.
PYODBC_CLIENT = r"""
import json, sys
import pyodbc

def error(e):
    return {"error": e.args[0] if e.args else "", "text": str(e)}

results = []
try:
    connection = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
except pyodbc.Error as e:
    print(json.dumps([error(e)]))
    sys.exit(0)
results.append({"connected": True})
cursor = connection.cursor()
for step in json.loads(sys.argv[2]):
    try:
        kind = step[0]
        if kind == "getinfo":
            results.append(connection.getinfo(getattr(pyodbc, step[1])))
        elif kind == "query":
            cursor.execute(step[1], *step[2:])
            results.append([list(row) for row in cursor.fetchall()])
        elif kind == "execute":
            cursor.execute(step[1], *step[2:])
            results.append(cursor.rowcount)
        elif kind == "tables":
            results.append(sorted(row.table_name for row in cursor.tables()))
    except pyodbc.Error as e:
        results.append(error(e))
connection.close()
print(json.dumps(results, default=str))
"""


def pyodbc_session(registry, connection_text, *steps):
    return registry.python(PYODBC_CLIENT, connection_text, json.dumps(list(steps)))


def odbc_client_command(connection_text, command, *arguments, connect=(), statement=()):
    """The command line of the C client (odbc_client.c); connect and statement are (attribute,
    value) pairs set on the connection before it connects and on each statement."""
    options = [o for attribute, value in connect for o in ("-a", f"{attribute}={value}")]
    options += [o for attribute, value in statement for o in ("-s", f"{attribute}={value}")]
    return [os.environ["ORVANE_ODBC_CLIENT"], *options, connection_text, command, *map(str, arguments)]


def odbc_client(registry, connection_text, command, *arguments, **attributes):
    """Runs the C client with the registry: (exit status, its output lines)."""
    status, output = registry.run(odbc_client_command(connection_text, command, *arguments, **attributes))
    return status, output.splitlines()


def diagnostics(lines):
    """The diagnostics the C client printed: [(call, SQLSTATE, text)]."""
    return [tuple(line.split(" ", 4)[i] for i in (1, 2, 4)) for line in lines if line.startswith("diag ")]


def slow_execution(dialect, seconds=30):
    """Server options that make the first execution of a statement wait: JSON 1.3 has no execute
    request, its first fetch runs the statement."""
    requests = ["fetch"] if dialect == "json13" else ["prepareAndExecute", "execute"]
    return [option for request in requests for option in ("--fault", f"delay={seconds},request={request}")]


def server_control(server, action, **members):
    """The answer of the server's control path to one action ("journal", "status", ...) and its
    members (the "spec" of a "fault"). The request goes to the server directly, also where a test
    names a proxy for its clients."""
    import ssl
    import urllib.request
    scheme, context = ("https", ssl.create_default_context(cafile=server.certificate)) if server.certificate \
        else ("http", None)
    request = urllib.request.Request(f"{scheme}://127.0.0.1:{server.port}/_control", method="POST",
                                     data=json.dumps({"action": action, **members}).encode())
    direct = urllib.request.build_opener(urllib.request.ProxyHandler({}), urllib.request.HTTPSHandler(context=context))
    with direct.open(request, timeout=10) as answer:
        return json.load(answer)


def server_journal(server):
    """The requests the server received so far: [(dialect, request kind)]."""
    entries = server_control(server, "journal")
    entries = entries if isinstance(entries, list) else entries["journal"]
    return [(entry["dialect"], entry["request"]) for entry in entries]
