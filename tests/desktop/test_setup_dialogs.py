"""The setup dialogs on a display, started by the driver library: SQLConfigDataSource with a window
and SQLDriverConnect that must prompt run the setup program, whose dialogs a script answers as a
user would; the DSN lands in the test's odbc.ini, the prompted connection reaches the local query
server, and the dialog's connection test shows its result. Without a display or without the
program the calls take the path without a window. The program also runs by hand (--dsn, --new)."""

import json
import os
import socket
import subprocess
import sys
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))

from odbc_world import CLIENT_TIMEOUT, DRIVER_NAME, hand_written_dsn_file, self_signed  # noqa: E402

# Control numbers of the dialogs.
DSN, DESCRIPTION, HOST, PORT, MECHANISM, USER, PASSWORD, SAVE_PASSWORD = 2011, 2021, 2031, 2041, 1001, 1002, 1003, 1008
TEST, OK, CANCEL, RESULT_TEXT, HTTP_PATH = 5014, 1, 2, 9128, 1009
SSL_OPTIONS, ADVANCED_OPTIONS, LOGGING_OPTIONS = 5018, 5019, 5015
ENABLE_SSL, ALLOW_SELF_SIGNED, SYSTEM_TRUST_STORE, DOUBLE_BUFFER = 19131, 19133, 19137, 4000
LOG_LEVEL, LOG_BROWSE, LOG_COUNT, LOG_SIZE = 8014, 8019, 8012, 8011

# SQLConfigDataSource(window, argv[1], driver, argv[2] with ";" between items): result and errors.
CONFIG_DSN = r"""
import ctypes, json, sys
installer = ctypes.CDLL("libodbcinst.so.2")
items = sys.argv[2].split(";") if sys.argv[2] else []
attributes = b"".join(item.encode() + b"\0" for item in items) + b"\0"
result = installer.SQLConfigDataSource(ctypes.c_void_p(1), ctypes.c_ushort(int(sys.argv[1])), sys.argv[3].encode(),
                                       ctypes.c_char_p(attributes))
print(json.dumps({"result": result}))
"""

# SQLDriverConnect(window, argv[1], completion argv[2]) and, when connected, one query: the result,
# the completed connection string, the query's value and the diagnostics.
DRIVER_CONNECT = r"""
import ctypes, json, sys
odbc = ctypes.CDLL("libodbc.so.2")
env, dbc, stmt = ctypes.c_void_p(), ctypes.c_void_p(), ctypes.c_void_p()
odbc.SQLAllocHandle(1, None, ctypes.byref(env))
odbc.SQLSetEnvAttr(env, 200, ctypes.c_void_p(3), 0)
odbc.SQLAllocHandle(2, env, ctypes.byref(dbc))
out, length = ctypes.create_string_buffer(2048), ctypes.c_short()
result = odbc.SQLDriverConnect(dbc, ctypes.c_void_p(1), sys.argv[1].encode(), -3, out, 2048, ctypes.byref(length),
                               ctypes.c_ushort(int(sys.argv[2])))
answer = {"result": result, "out": out.value.decode(), "diagnostics": []}
state, native, text, n = ctypes.create_string_buffer(6), ctypes.c_int(), ctypes.create_string_buffer(1024), ctypes.c_short()
record = 1
while odbc.SQLGetDiagRec(2, dbc, record, state, ctypes.byref(native), text, 1024, ctypes.byref(n)) in (0, 1):
    answer["diagnostics"].append([state.value.decode(), text.value.decode()])
    record += 1
if result in (0, 1):
    odbc.SQLAllocHandle(3, dbc, ctypes.byref(stmt))
    odbc.SQLExecDirect(stmt, b"SELECT 42", -3)
    odbc.SQLFetch(stmt)
    value, got = ctypes.create_string_buffer(64), ctypes.c_long()
    odbc.SQLGetData(stmt, 1, 1, value, 64, ctypes.byref(got))
    answer["value"] = value.value.decode()
    odbc.SQLFreeHandle(3, stmt)
    odbc.SQLDisconnect(dbc)
print(json.dumps(answer))
"""

ADD, CONFIG = 1, 2
NO_DISPLAY = 3  # the program's exit status when it can open no window
SQL_DRIVER_COMPLETE, SQL_DRIVER_PROMPT, SQL_DRIVER_COMPLETE_REQUIRED, SQL_NO_DATA = 1, 2, 3, 100


def read_ini(path):
    sections, current = {}, None
    for line in Path(path).read_text().splitlines() if Path(path).is_file() else []:
        line = line.strip()
        if line.startswith("["):
            current = sections.setdefault(line[1:line.index("]")], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current[key.strip()] = value.strip()
    return sections


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Desktop:
    """odbcinst.ini naming the driver as Driver and Setup, a user odbc.ini and a HOME of its own;
    the clients run with the display of xvfb-run and the dialog script of the test."""

    def __init__(self, directory, driver_library):
        self.directory = Path(directory)
        self.home = self.directory / "home"
        self.home.mkdir(parents=True)
        self.odbc_ini = self.home / ".odbc.ini"
        self.odbc_ini.write_text("")
        (self.directory / "odbcinst.ini").write_text(
            f"[{DRIVER_NAME}]\nDriver={driver_library}\nSetup={driver_library}\n")
        self.program = str(Path(driver_library).parent / "vazedezodbc-setup")
        self.script = self.directory / "dialog-script"
        self.variables = {}

    def answer(self, *steps):
        """The steps the dialogs are answered with (see the program's DialogScript.h)."""
        self.script.write_text("".join(" ".join(map(str, step)) + "\n" for step in steps))

    def environment(self):
        env = dict(os.environ)
        env.update(ODBCSYSINI=str(self.directory), ODBCINI=str(self.odbc_ini), HOME=str(self.home),
                   ORVANE_SETUP_SCRIPT=str(self.script), PYTHONDONTWRITEBYTECODE="1")
        env.pop("ORVANE_REGISTRY_DIR", None)
        env.update(self.variables)
        return {k: v for k, v in env.items() if v is not None}

    def run(self, command, stdin_text=""):
        done = subprocess.run(command, input=stdin_text, capture_output=True, text=True, env=self.environment(),
                              cwd=self.directory, timeout=CLIENT_TIMEOUT)
        return done.returncode, done.stdout, done.stderr

    def python(self, script, *arguments):
        status, output, errors = self.run([sys.executable, "-c", script, *map(str, arguments)])
        assert status == 0 and output.strip(), errors
        return json.loads(output.strip().splitlines()[-1]), errors

    def config_dsn(self, request, *items):
        return self.python(CONFIG_DSN, request, ";".join(items), DRIVER_NAME)

    def driver_connect(self, text, completion=SQL_DRIVER_COMPLETE):
        return self.python(DRIVER_CONNECT, text, completion)

    def sources(self):
        return read_ini(self.odbc_ini)


@pytest.fixture
def desktop(driver_library, tmp_path):
    return Desktop(tmp_path / "desktop", driver_library)


def test_adding_with_a_window_saves_what_the_dialog_was_given(desktop, start_server):
    server = start_server("--user", "alice", "--password", "pw-dialog")
    desktop.answer(("type", DSN, "Desk"), ("type", DESCRIPTION, "typed in the dialog"), ("type", HOST, "127.0.0.1"),
                   ("type", PORT, server.port), ("select", MECHANISM, 1), ("type", USER, "alice"),
                   ("type", PASSWORD, "pw-dialog"), ("check", SAVE_PASSWORD, 1), ("press", OK))
    answer, errors = desktop.config_dsn(ADD, "Host=from-the-attributes")
    assert answer == {"result": 1}, errors
    desk = desktop.sources()["Desk"]
    assert desk["Host"] == "127.0.0.1" and desk["Port"] == str(server.port) and desk["AuthMech"] == "1"
    assert {key.lower(): value for key, value in desk.items()}["description"] == "typed in the dialog"
    assert "PWD" not in desk and desk["EncryptedPWD"].startswith("V1F:"), desk
    # isql reads its statements from standard input; given none, it connects and ends.
    status, output, errors = desktop.run(["isql", "Desk", "-v"])
    assert "Connected!" in output, output + errors


def test_cancel_writes_nothing_and_configuring_edits_the_existing_dsn(desktop):
    desktop.answer(("type", DSN, "Never"), ("press", CANCEL))
    answer, _ = desktop.config_dsn(ADD, "DSN=Never", "Host=h")
    assert answer == {"result": 1}
    assert desktop.sources() == {}

    desktop.variables = {"DISPLAY": None}  # no display: saved at once from the attributes
    answer, _ = desktop.config_dsn(ADD, "DSN=Kept", "Host=first.example")
    assert answer == {"result": 1}
    assert desktop.sources()["Kept"]["Host"] == "first.example"

    desktop.variables = {}
    desktop.answer(("type", HOST, "second.example"), ("press", OK))
    answer, _ = desktop.config_dsn(CONFIG, "DSN=Kept")
    assert answer == {"result": 1}
    assert desktop.sources()["Kept"]["Host"] == "second.example"

    desktop.variables = {"ORVANE_SETUP_PROGRAM": str(desktop.directory / "no-such-program")}
    answer, _ = desktop.config_dsn(CONFIG, "DSN=Kept", "Port=4321")
    assert answer == {"result": 1}
    assert desktop.sources()["Kept"]["Port"] == "4321", "without the program: saved as without a window"


def test_a_hand_written_password_stays_through_the_dialog_until_a_new_one_is_kept(desktop, start_server):
    password = "pw-written-by-hand"
    server = start_server("--user", "alice", "--password", password)
    template = hand_written_dsn_file(desktop.directory, "Hand", server.port, password)
    status, output, errors = desktop.run(["odbcinst", "-i", "-s", "-f", str(template)])
    assert status == 0, output + errors

    def assert_connects(after):
        status, output, errors = desktop.run(["isql", "Hand", "-v"])
        assert "Connected!" in output, (after, output + errors)

    # Cancel writes nothing; OK with nothing changed saves the DSN (with the defaults it lacked).
    for button, saved in ((CANCEL, False), (OK, True)):
        desktop.answer(("press", button))
        answer, errors = desktop.config_dsn(CONFIG, "DSN=Hand")
        assert answer == {"result": 1}, errors
        assert_connects(button)
        hand = desktop.sources()["Hand"]
        assert ("ConnectionSyncInterval" in hand) == saved, (button, hand)
        assert hand["PWD"] == password and "EncryptedPWD" not in hand and hand["MyToolSetting"] == "1", (button, hand)

    # A new password, kept: stored encrypted in place of the clear one, and the one the server now takes.
    new_password = "pw-typed-in-the-dialog"
    server.stop()
    start_server("--port", str(server.port), "--user", "alice", "--password", new_password)
    desktop.answer(("type", PASSWORD, new_password), ("check", SAVE_PASSWORD, 1), ("press", OK))
    answer, errors = desktop.config_dsn(CONFIG, "DSN=Hand")
    assert answer == {"result": 1}, errors
    assert_connects("a new password kept")
    hand = desktop.sources()["Hand"]
    assert "PWD" not in hand and hand["EncryptedPWD"].startswith("V1F:") and hand["MyToolSetting"] == "1", hand
    assert new_password not in desktop.odbc_ini.read_text()


def test_a_connect_that_must_complete_the_host_prompts_and_connects(desktop, start_server):
    server = start_server()
    text = f"DRIVER={{{DRIVER_NAME}}};Port={server.port}"
    desktop.answer(("type", HOST, "127.0.0.1"), ("press", OK))
    answer, errors = desktop.driver_connect(text)
    assert answer["result"] == 0, (answer, errors)
    assert "Host=127.0.0.1" in answer["out"] and answer["value"] == "42", answer

    desktop.answer(("press", CANCEL))
    answer, _ = desktop.driver_connect(text)
    assert answer["result"] == SQL_NO_DATA, answer

    desktop.variables = {"DISPLAY": None}
    answer, _ = desktop.driver_connect(text)
    assert answer["result"] == SQL_NO_DATA, "no display: the prompt ends as cancelled"


@pytest.mark.parametrize("display", [
    # Only a Wayland display, for which this toolkit has no plugin (and there is no compositor).
    {"DISPLAY": None, "WAYLAND_DISPLAY": "wayland-nowhere"},
    # An X display with no server behind it.
    {"DISPLAY": ":9999", "WAYLAND_DISPLAY": None},
])
def test_a_display_that_opens_no_window_counts_as_none(desktop, start_server, display):
    server = start_server()
    desktop.variables = {**display, "XDG_RUNTIME_DIR": str(desktop.directory)}
    status, output, errors = desktop.run([desktop.program, "--new"])
    assert status == NO_DISPLAY and "no window can be opened" in errors, (status, errors)
    answer, errors = desktop.config_dsn(ADD, "DSN=Plain", "Host=plain.example")
    assert answer == {"result": 1}, errors
    assert desktop.sources()["Plain"]["Host"] == "plain.example", "saved as without a window"
    answer, _ = desktop.driver_connect(f"DRIVER={{{DRIVER_NAME}}};Host=127.0.0.1;Port={server.port}",
                                       SQL_DRIVER_PROMPT)
    assert answer["result"] == SQL_NO_DATA, answer


def test_prompt_always_asks_and_complete_required_offers_only_the_required_settings(desktop, start_server):
    server = start_server()
    complete = f"DRIVER={{{DRIVER_NAME}}};Host=127.0.0.1;Port={server.port}"
    desktop.answer(("print", HOST), ("press", OK))
    answer, errors = desktop.driver_connect(complete, SQL_DRIVER_PROMPT)
    assert answer["result"] == 0 and answer["value"] == "42", (answer, errors)
    assert f"control {HOST}: 127.0.0.1" in errors, "the dialog showed the given settings"

    desktop.answer(("type", HTTP_PATH, "elsewhere"), ("type", HOST, "127.0.0.1"), ("press", OK))
    answer, errors = desktop.driver_connect(f"DRIVER={{{DRIVER_NAME}}};Port={server.port}",
                                            SQL_DRIVER_COMPLETE_REQUIRED)
    assert answer["result"] == 0 and answer["value"] == "42", (answer, errors)
    assert f'"type {HTTP_PATH} elsewhere" could not be done' in errors, errors


@pytest.mark.parametrize("reachable", [True, False], ids=["server", "nothing-listening"])
def test_the_dialogs_connection_test_shows_its_result(desktop, start_server, reachable):
    port = start_server().port if reachable else closed_port()
    desktop.answer(("type", DSN, "Tested"), ("type", HOST, "127.0.0.1"), ("type", PORT, port), ("press", TEST),
                   ("wait",), ("print", RESULT_TEXT), ("press", OK), ("press", CANCEL))
    answer, errors = desktop.config_dsn(ADD)
    assert answer == {"result": 1}, errors
    assert desktop.sources() == {}, "the dialog was cancelled after the test"
    shown = errors[errors.index(f"control {RESULT_TEXT}: "):]
    if reachable:
        assert shown.startswith(f"control {RESULT_TEXT}: SUCCESS! ") and "Bitness: 64-bit" in shown, shown
    else:
        assert shown.startswith(f"control {RESULT_TEXT}: FAILED!") and "Bitness" not in shown, shown


@pytest.fixture
def silent_port():
    """A port of 127.0.0.1 that takes connections (the kernel's backlog) and never answers."""
    with socket.socket() as listener:
        listener.bind(("127.0.0.1", 0))
        listener.listen(8)
        yield listener.getsockname()[1]


@pytest.mark.parametrize("ending", [
    # The DSN's login timeout ends the test, which shows why.
    [("wait",), ("print", RESULT_TEXT), ("press", OK)],
    # Cancel in the result window, or its close box, ends it long before the default 30 s.
    [("press", CANCEL)],
    [("close",)],
], ids=["time-limit", "cancel", "close"])
def test_a_test_against_a_server_that_never_answers_keeps_the_window_responsive_and_ends(
        desktop, silent_port, ending):
    limited = ending[0] == ("wait",)
    desktop.odbc_ini.write_text(f"[Silent]\nDriver={DRIVER_NAME}\nHost=127.0.0.1\nPort={silent_port}\n" +
                                ("LoginTimeout=2\n" if limited else ""))
    # The steps after Test run while the test is under way: the window answers them.
    desktop.answer(("press", TEST), ("print", RESULT_TEXT), *ending, ("print", HOST), ("press", CANCEL))
    started = time.monotonic()
    status, output, errors = desktop.run([desktop.program, "--dsn", "Silent"])
    elapsed = time.monotonic() - started
    assert status == 0, errors
    shown = [line for line in errors.splitlines() if line.startswith(f"control {RESULT_TEXT}: ")]
    assert shown[0] == f"control {RESULT_TEXT}: Testing the connection...", errors
    assert f"control {HOST}: 127.0.0.1" in errors, "the main dialog is back and answers"
    if limited:
        assert shown[1].startswith(f"control {RESULT_TEXT}: FAILED!"), errors
        assert "timed out" in errors.lower() or "timeout" in errors.lower(), errors
        assert 2 <= elapsed < 20, elapsed
    else:
        assert len(shown) == 1, errors
        assert elapsed < 15, f"the test went on after it was ended: {elapsed:.1f} s"


def test_a_dsn_made_in_the_dialogs_with_ssl_on_trusts_the_system_store(desktop, start_server, tmp_path):
    cert, key = self_signed(tmp_path, "127.0.0.1")
    server = start_server("--tls-cert", str(cert), "--tls-key", str(key))
    # The system's store, as OpenSSL's variable names it, holds the server's certificate.
    desktop.variables = {"SSL_CERT_FILE": str(cert)}
    desktop.answer(("type", DSN, "Secure"), ("type", HOST, "127.0.0.1"), ("type", PORT, server.port),
                   ("press", SSL_OPTIONS), ("check", ENABLE_SSL, 1), ("press", OK), ("press", OK))
    answer, errors = desktop.config_dsn(ADD)
    assert answer == {"result": 1}, errors
    assert desktop.sources()["Secure"]["SSL"] == "1", desktop.sources()
    status, output, errors = desktop.run(["isql", "Secure", "-v"])
    assert "Connected!" in output, output + errors


def test_logging_values_that_cannot_be_saved_are_shown_and_the_dialog_stays_open(desktop):
    # A registry folder under a file: no user can write there, root neither.
    (desktop.directory / "blocker").write_text("")
    registry = desktop.directory / "blocker" / "registry"
    desktop.variables = {"ORVANE_REGISTRY_DIR": str(registry)}
    desktop.odbc_ini.write_text(f"[Logged]\nDriver={DRIVER_NAME}\nHost=127.0.0.1\n")
    folder = desktop.directory / "logs"
    folder.mkdir()
    desktop.answer(("press", LOGGING_OPTIONS), ("select", LOG_LEVEL, 4), ("choose", folder), ("press", LOG_BROWSE),
                   ("type", LOG_COUNT, 3), ("type", LOG_SIZE, 10), ("press", OK), ("press", OK),
                   ("print", HOST), ("press", CANCEL))
    answer, errors = desktop.config_dsn(CONFIG, "DSN=Logged")
    assert answer == {"result": 1}, errors
    warning = next(line for line in errors.splitlines() if line.startswith("warning: "))
    assert "The logging settings could not be saved" in warning and f"{registry}/machine.ini" in warning, warning
    assert "Not a directory" in warning, warning
    assert errors.index(warning) < errors.index(f"control {HOST}: 127.0.0.1"), "the dialog stayed open"


def test_the_program_edits_and_adds_data_sources_by_hand(desktop):
    desktop.odbc_ini.write_text(f"[Manual]\nDriver={DRIVER_NAME}\nHost=before.example\n")
    desktop.answer(("type", HOST, "after.example"), ("press", OK))
    status, output, errors = desktop.run([desktop.program, "--dsn", "Manual"])
    assert status == 0, errors
    assert desktop.sources()["Manual"]["Host"] == "after.example"

    desktop.answer(("type", DSN, "Fresh"), ("type", HOST, "fresh.example"), ("press", OK))
    status, output, errors = desktop.run([desktop.program, "--new"])
    assert status == 0, errors
    fresh = desktop.sources()["Fresh"]
    assert fresh["Host"] == "fresh.example" and fresh["Driver"] == DRIVER_NAME

    status, output, errors = desktop.run([desktop.program, "--dsn", "Nowhere"])
    assert status == 1 and "Nowhere" in errors
    status, output, errors = desktop.run([desktop.program, "--bogus"])
    assert status == 2 and "usage" in errors
    status, output, errors = desktop.run([desktop.program, "--exchange"], "orvane-setup-dialog 1\nconfirmed=1\n")
    assert status == 2 and output == "", "an exchange cut short is refused before any dialog"
    desktop.variables = {"DISPLAY": None}
    status, output, errors = desktop.run([desktop.program, "--new"])
    assert status == NO_DISPLAY and "no display" in errors


def test_the_program_started_by_name_from_path_finds_the_files_beside_it(desktop):
    # Its message files are found beside it also when it was started by name from PATH: the
    # failure shows the driver's text, not a message-file error.
    desktop.answer(("type", DSN, "Named"), ("type", HOST, "127.0.0.1"), ("type", PORT, closed_port()),
                   ("press", TEST), ("wait",), ("print", RESULT_TEXT), ("press", OK), ("press", CANCEL))
    desktop.variables = {"PATH": str(Path(desktop.program).parent) + os.pathsep + os.environ.get("PATH", "")}
    status, output, errors = desktop.run(["vazedezodbc-setup", "--new"])
    assert status == 0, errors
    assert "FAILED!" in errors and "No query server answered at Host" in errors, errors


def test_the_option_dialogs_show_switches_as_connections_read_them_and_keep_what_was_not_turned(desktop):
    desktop.odbc_ini.write_text(f"[Tls]\nDriver={DRIVER_NAME}\nHost=127.0.0.1\nSSL=yes\n"
                                "AllowSelfSignedServerCert=no\nUseSystemTrustStore=true\nEnableDoubleBuffer=No\n")
    # OK in each option dialog and in the main dialog, nothing turned.
    desktop.answer(("press", SSL_OPTIONS), ("print", ENABLE_SSL), ("print", ALLOW_SELF_SIGNED),
                   ("print", SYSTEM_TRUST_STORE), ("press", OK), ("press", ADVANCED_OPTIONS),
                   ("print", DOUBLE_BUFFER), ("press", OK), ("press", OK))
    answer, errors = desktop.config_dsn(CONFIG, "DSN=Tls")
    assert answer == {"result": 1}, errors
    shown = {int(line.split()[1][:-1]): line.rsplit(" ", 1)[1] for line in errors.splitlines()
             if line.startswith("control ") and line.endswith("checked]")}
    assert shown == {ENABLE_SSL: "[checked]", ALLOW_SELF_SIGNED: "[unchecked]", SYSTEM_TRUST_STORE: "[checked]",
                     DOUBLE_BUFFER: "[unchecked]"}, errors
    tls = desktop.sources()["Tls"]
    assert (tls["SSL"], tls["AllowSelfSignedServerCert"], tls["UseSystemTrustStore"], tls["EnableDoubleBuffer"]) == \
        ("yes", "no", "true", "No"), tls

    # A box the user turns is written as 1 or 0.
    desktop.answer(("press", SSL_OPTIONS), ("check", ENABLE_SSL, 0), ("press", OK), ("press", ADVANCED_OPTIONS),
                   ("check", DOUBLE_BUFFER, 1), ("press", OK), ("press", OK))
    answer, errors = desktop.config_dsn(CONFIG, "DSN=Tls")
    assert answer == {"result": 1}, errors
    tls = desktop.sources()["Tls"]
    assert (tls["SSL"], tls["EnableDoubleBuffer"], tls["UseSystemTrustStore"]) == ("0", "1", "true"), tls


def test_logging_values_reach_the_driver_wide_settings_only_from_an_ok_in_both_dialogs(desktop):
    registry = desktop.directory / "registry"
    desktop.variables = {"ORVANE_REGISTRY_DIR": str(registry)}
    machine = registry / "machine.ini"
    folder = desktop.directory / "logs"
    folder.mkdir()
    desktop.odbc_ini.write_text(f"[Logged]\nDriver={DRIVER_NAME}\nHost=127.0.0.1\n")
    chosen = (("press", LOGGING_OPTIONS), ("select", LOG_LEVEL, 5), ("choose", folder), ("press", LOG_BROWSE),
              ("type", LOG_COUNT, 3))

    # A size the dialog refuses (its warning), then Cancel there and OK in the main dialog.
    desktop.answer(*chosen, ("type", LOG_SIZE, 5000), ("press", OK), ("press", CANCEL), ("press", OK))
    answer, errors = desktop.config_dsn(CONFIG, "DSN=Logged")
    assert answer == {"result": 1}, errors
    assert "warning: DSN Configuration Error: Invalid value for the maximum size" in errors, errors
    assert "LogLevel" not in (machine.read_text() if machine.exists() else ""), "the cancelled dialog wrote"

    # OK in the logging dialog, then Cancel in the main dialog.
    desktop.answer(*chosen, ("type", LOG_SIZE, 10), ("press", OK), ("press", CANCEL))
    answer, errors = desktop.config_dsn(CONFIG, "DSN=Logged")
    assert answer == {"result": 1}, errors
    assert "LogLevel" not in (machine.read_text() if machine.exists() else ""), "the cancelled setup wrote"

    # OK in both: the values are the driver's.
    desktop.answer(*chosen, ("type", LOG_SIZE, 10), ("press", OK), ("press", OK))
    answer, errors = desktop.config_dsn(CONFIG, "DSN=Logged")
    assert answer == {"result": 1}, errors
    written = machine.read_text()
    assert "LogLevel=5" in written and f"LogPath={folder}" in written and "LogFileSize=10485760" in written, written
