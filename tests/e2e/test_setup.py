"""DSN setup through unixODBC: SQLConfigDataSource (which calls the driver's ConfigDSN through the
odbcinst.ini `Setup` line) and the odbcinst tool add, configure and remove data sources of the
driver, for the user and for the system; a password saved with a DSN is stored encrypted and
then connects isql and pyodbc; saves beside connecting processes; the key file's safety."""

import json
import os
import stat
import subprocess
from pathlib import Path

import pytest

from odbc_world import CLIENT_TIMEOUT, DRIVER_NAME, hand_written_dsn_file, odbc_client_command

# Calls SQLConfigDataSource(NULL, argv[1], driver, argv[2] with ";" as the item separator) and
# prints its result and the installer's error records as JSON.
CONFIG_DSN = r"""
import ctypes, json, sys
installer = ctypes.CDLL("libodbcinst.so.2")
items = sys.argv[2].split(";") if sys.argv[2] else []
attributes = b"".join(item.encode() + b"\0" for item in items) + b"\0"
result = installer.SQLConfigDataSource(None, ctypes.c_ushort(int(sys.argv[1])), sys.argv[3].encode(),
                                       ctypes.c_char_p(attributes))
errors = []
for record in range(1, 9):
    code, text, length = ctypes.c_uint32(), ctypes.create_string_buffer(1024), ctypes.c_ushort()
    if installer.SQLInstallerError(ctypes.c_ushort(record), ctypes.byref(code), text, 1024, ctypes.byref(length)) != 0:
        break
    errors.append([code.value, text.value.decode()])
print(json.dumps({"result": result, "errors": errors}))
"""

ADD, CONFIG, REMOVE, ADD_SYS, CONFIG_SYS, REMOVE_SYS = 1, 2, 3, 4, 5, 6

# Configures the DSN argv[2] again and again, each save changing only its Description, as a setup
# tool does, until the file argv[3] exists (at most 2000 saves); prints the count of saves and of
# failed ones.
REPEATED_SAVES = r"""
import ctypes, os, sys
installer = ctypes.CDLL("libodbcinst.so.2")
saves = failed = 0
while saves < 2000 and not os.path.exists(sys.argv[3]):
    items = f"DSN={sys.argv[2]}\0Description=save {saves}\0\0".encode()
    if not installer.SQLConfigDataSource(None, ctypes.c_ushort(2), sys.argv[1].encode(), ctypes.c_char_p(items)):
        failed += 1
    saves += 1
print(saves, failed)
"""


def read_ini(path):
    """The sections of an ini file: {section: {key: value}}."""
    sections, current = {}, None
    if not Path(path).is_file():
        return sections
    for line in Path(path).read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line or line[0] in "#;":
            continue
        if line.startswith("["):
            current = sections.setdefault(line[1:line.index("]")], {})
        elif "=" in line:
            key, value = line.split("=", 1)
            current[key.strip()] = value.strip()
    return sections


class SetupWorld:
    """A user odbc.ini, a system folder with odbcinst.ini naming the driver as Driver and Setup, and a
    HOME of its own (the driver's registry and key file live under it)."""

    def __init__(self, directory, driver_library):
        self.directory = Path(directory)
        self.system = self.directory / "system"
        self.home = self.directory / "home"
        for folder in (self.system, self.home):
            folder.mkdir(parents=True)
        self.user_ini = self.home / ".odbc.ini"
        self.system_ini = self.system / "odbc.ini"
        for path in (self.user_ini, self.system_ini):
            path.write_text("")
        (self.system / "odbcinst.ini").write_text(
            f"[{DRIVER_NAME}]\nDriver={driver_library}\nSetup={driver_library}\n")

    def environment(self):
        env = dict(os.environ)
        env.update(ODBCSYSINI=str(self.system), ODBCINI=str(self.user_ini), HOME=str(self.home),
                   PYTHONDONTWRITEBYTECODE="1")
        env.pop("ORVANE_REGISTRY_DIR", None)
        return env

    def run(self, command, stdin_text=""):
        done = subprocess.run(command, input=stdin_text, capture_output=True, text=True, env=self.environment(),
                              cwd=self.directory, timeout=CLIENT_TIMEOUT)
        return done.returncode, done.stdout + done.stderr

    def config_dsn(self, request, *items, driver=DRIVER_NAME):
        status, output = self.run(["/usr/bin/python3", "-c", CONFIG_DSN, str(request), ";".join(items), driver])
        assert status == 0, output
        return json.loads(output.strip().splitlines()[-1])

    def user(self):
        return read_ini(self.user_ini)

    def system_sources(self):
        return read_ini(self.system_ini)


@pytest.fixture
def world(driver_library, tmp_path):
    return SetupWorld(tmp_path / "setup", driver_library)


def connect_dsn(world, dsn):
    """(exit status, output) of one connect of the C client to the DSN."""
    return world.run(odbc_client_command(f"DSN={dsn}", "cycles", 1))


def test_a_user_dsn_is_added_with_the_defaults_configured_and_removed(world):
    answer = world.config_dsn(ADD, "DSN=Sales", "Host=vqs.example.com", "Description=the sales data")
    assert answer == {"result": 1, "errors": []}
    sales = world.user()["Sales"]
    assert sales["Driver"] == DRIVER_NAME and sales["Host"] == "vqs.example.com"
    assert sales["Port"] == "8765" and sales["AuthMech"] == "0" and sales["SSL"] == "0"
    assert "Sales" not in world.system_sources()

    # The same name in other letter case is the same DSN: changed, nothing removed.
    assert world.config_dsn(CONFIG, "DSN=sales", "Port=9000")["result"] == 1
    (name, sales), = world.user().items()
    assert name.lower() == "sales" and sales["Port"] == "9000" and sales["Host"] == "vqs.example.com"

    assert world.config_dsn(REMOVE, "DSN=Sales")["result"] == 1
    assert world.user() == {}


def test_a_system_dsn_lives_in_the_system_file(world):
    assert world.config_dsn(ADD_SYS, "DSN=Shared", "Host=h")["result"] == 1
    assert world.system_sources()["Shared"]["Host"] == "h"
    assert world.user() == {}
    assert world.config_dsn(CONFIG_SYS, "DSN=Shared", "Host=h2")["result"] == 1
    assert world.system_sources()["Shared"]["Host"] == "h2"
    assert world.config_dsn(REMOVE_SYS, "DSN=Shared")["result"] == 1
    assert world.system_sources() == {}


@pytest.mark.parametrize("request_code, items, error", [
    (0, ["DSN=Any"], 5),  # refused by unixODBC before the driver is asked
    (7, ["DSN=Any"], 5),
    (ADD, ["DSN=Bad(Name)"], 11),
    # A removal that names no DSN is answered as unixODBC's own removal answers it.
    (REMOVE, [], 9),
    (REMOVE, ["Description=no name"], 9),
    (REMOVE_SYS, ["DSN="], 9),
])
def test_refused_requests_write_nothing(world, request_code, items, error):
    world.config_dsn(ADD, "DSN=Kept", "Host=h")
    world.config_dsn(ADD_SYS, "DSN=KeptToo", "Host=h")
    answer = world.config_dsn(request_code, *items)
    assert answer["result"] == 0
    assert [code for code, _ in answer["errors"]] == [error], answer
    if error == 11:
        assert answer["errors"][0][1] == ("Data Source Name value cannot contain any of the following characters: "
                                          "[]{}(),;?*=!@\\")
    if error == 9:
        assert answer["errors"][0][1] == "Invalid DSN", answer
    assert list(world.user()) == ["Kept"] and list(world.system_sources()) == ["KeptToo"]


def test_odbcinst_adds_and_removes_what_the_setup_configures(world):
    template = world.directory / "template.ini"
    template.write_text(f"[Tool]\nDriver={DRIVER_NAME}\nHost=tool-host\nOwnKey=kept\n")
    status, output = world.run(["odbcinst", "-i", "-s", "-f", str(template)])
    assert status == 0, output
    assert world.config_dsn(CONFIG, "DSN=Tool", "Port=1234")["result"] == 1
    tool = world.user()["Tool"]
    assert tool["Host"] == "tool-host" and tool["OwnKey"] == "kept" and tool["Port"] == "1234"
    assert tool["ConnectionSyncInterval"] == "300", "the defaults are filled in"
    status, output = world.run(["odbcinst", "-q", "-s"])
    assert "[Tool]" in output, output
    status, output = world.run(["odbcinst", "-u", "-s", "-n", "Tool"])
    assert status == 0, output
    assert "Tool" not in world.user()


def test_a_saved_password_is_stored_encrypted_and_connects(world, start_server):
    password = "pw-7e1d-saved-not-shown"
    server = start_server("--user", "alice", "--password", password)
    logs = world.directory / "logs"
    logs.mkdir()
    registry = world.home / ".orvane"
    registry.mkdir()
    (registry / "registry.ini").write_text(
        f"[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nLogLevel=6\nLogPath={logs}\n")
    answer = world.config_dsn(ADD, "DSN=Secured", "Host=127.0.0.1", f"Port={server.port}", "AuthMech=1",
                              "UID=alice", f"PWD={password}")
    assert answer == {"result": 1, "errors": []}
    secured = world.user()["Secured"]
    assert "PWD" not in secured and secured["EncryptedPWD"].startswith("V1F:"), secured
    key_file = registry / "stored-password.key"
    assert stat.S_IMODE(key_file.stat().st_mode) == 0o600

    status, output = world.run(["isql", "Secured", "-v"], "SELECT 42\n")
    assert "Connected!" in output and "42" in output, output
    status, output = world.run(["/usr/bin/python3", "-c",
                                "import pyodbc; c = pyodbc.connect('DSN=Secured', autocommit=True); "
                                "print(c.execute('SELECT 43').fetchone()[0])"])
    assert status == 0 and "43" in output, output

    written = [path for path in world.directory.rglob("*") if path.is_file()]
    assert any(path.parent == logs for path in written), "the driver wrote no log"
    for path in written:
        assert password.encode() not in path.read_bytes(), path


def test_text_beyond_ascii_is_saved_as_utf8_and_a_connection_reads_it_unchanged(world, start_server):
    user, password = "J\u00fcrgen-\u0141\u00f3d\u017a", "p\u00e4ss-\u76ee\u9332"
    description = "Katalog \u76ee\u9332 \U0001f4ca"
    server = start_server("--user", user, "--password", password)
    answer = world.config_dsn(ADD, "DSN=Unicode", "Host=127.0.0.1", f"Port={server.port}", "AuthMech=1",
                              f"UID={user}", f"PWD={password}", f"Description={description}")
    assert answer == {"result": 1, "errors": []}
    text = world.user_ini.read_bytes()
    for line in (f"UID={user}", f"Description={description}"):
        assert line.encode() in text, text  # UTF-8, not one byte per UTF-16 unit
    assert world.user()["Unicode"]["EncryptedPWD"].startswith("V1F:")

    # The connection reads the user name (and the stored password) back unchanged: the server
    # takes only the exact UTF-8 name and password.
    status, output = world.run(["/usr/bin/python3", "-c",
                                "import pyodbc; c = pyodbc.connect('DSN=Unicode', autocommit=True); "
                                "print(c.execute('SELECT 44').fetchone()[0])"])
    assert status == 0 and "44" in output, output

    # A configure keeps what it does not change, byte for byte.
    assert world.config_dsn(CONFIG, "DSN=Unicode", "Port=9000")["result"] == 1
    assert world.user()["Unicode"]["Description"] == description


def test_a_hand_written_password_stays_through_a_configure_until_one_is_stored_in_its_place(world, start_server):
    password = "pw-written-by-hand"
    server = start_server("--user", "alice", "--password", password)
    template = hand_written_dsn_file(world.directory, "Hand", server.port, password)
    status, output = world.run(["odbcinst", "-i", "-s", "-f", str(template)])
    assert status == 0, output
    status, output = connect_dsn(world, "Hand")
    assert (status, output.strip()) == (0, "cycles 1 done"), output

    assert world.config_dsn(CONFIG, "DSN=Hand") == {"result": 1, "errors": []}
    status, output = connect_dsn(world, "Hand")
    assert (status, output.strip()) == (0, "cycles 1 done"), output
    hand = world.user()["Hand"]
    assert hand["PWD"] == password and "EncryptedPWD" not in hand, hand
    assert hand["MyToolSetting"] == "1" and hand["ConnectionSyncInterval"] == "300", hand

    # A password given to a configure is stored encrypted in place of the clear one, and is the
    # one used: the server now takes only it.
    new_password = "pw-given-to-the-configure"
    server.stop()
    start_server("--port", str(server.port), "--user", "alice", "--password", new_password)
    assert world.config_dsn(CONFIG, "DSN=Hand", f"PWD={new_password}") == {"result": 1, "errors": []}
    status, output = connect_dsn(world, "Hand")
    assert (status, output.strip()) == (0, "cycles 1 done"), output
    hand = world.user()["Hand"]
    assert "PWD" not in hand and hand["EncryptedPWD"].startswith("V1F:") and hand["MyToolSetting"] == "1", hand
    assert new_password not in world.user_ini.read_text()


def test_connections_beside_repeated_saves_always_read_the_whole_dsn(world, start_server):
    server = start_server()
    assert world.config_dsn(ADD, "DSN=Race", "Host=127.0.0.1", f"Port={server.port}")["result"] == 1
    stop = world.directory / "stop-saving"
    saver = subprocess.Popen(["/usr/bin/python3", "-c", REPEATED_SAVES, DRIVER_NAME, "Race", str(stop)],
                             env=world.environment(), cwd=world.directory, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
    # Each connect is a process of its own, as unixODBC keeps what it read of odbc.ini for a while.
    connects, failures = 30, []
    try:
        for _ in range(connects):
            status, output = connect_dsn(world, "Race")
            if (status, output.strip()) != (0, "cycles 1 done"):
                failures.append(output)
    finally:
        stop.write_text("")
        output, _ = saver.communicate(timeout=CLIENT_TIMEOUT)
    saves, failed = map(int, output.split())
    assert saver.returncode == 0 and failed == 0, output
    assert saves >= 2, "the saves did not overlap the connects"
    assert failures == [], f"{len(failures)} of {connects} connects failed, the first: {failures[0]}"
    race = world.user()["Race"]
    assert race["Description"] == f"save {saves - 1}" and race["Port"] == str(server.port), race
    assert not [p.name for p in world.home.iterdir() if p.name.startswith(".odbc.ini.")
                and p.name != ".odbc.ini.lock"], "no temporary file is left"


def driver_settings(world, **values):
    """Writes the driver-wide settings of the user's registry (what StoredPassword* read)."""
    registry = world.home / ".orvane"
    registry.mkdir(exist_ok=True)
    (registry / "registry.ini").write_text("[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\n" +
                                           "".join(f"{k}={v}\n" for k, v in values.items()))


def test_without_a_key_file_a_password_is_saved_only_under_a_key_text_of_the_installation(world, start_server):
    password = "pw-no-key-file"
    server = start_server("--user", "alice", "--password", password)
    (world.directory / "blocker").write_text("")
    key_file = world.directory / "blocker" / "pwd.key"  # cannot be made: its folder is a file
    driver_settings(world, StoredPasswordKeyFile=key_file)
    items = ("DSN=Kept", "Host=127.0.0.1", f"Port={server.port}", "AuthMech=1", "UID=alice", f"PWD={password}")
    answer = world.config_dsn(ADD, *items)
    assert answer["result"] == 0 and [code for code, _ in answer["errors"]] == [11], answer
    text = answer["errors"][0][1]
    assert "The password was not saved" in text and str(key_file) in text and "StoredPasswordKeyText" in text
    assert "Kept" not in world.user(), "nothing is stored"

    driver_settings(world, StoredPasswordKeyFile=key_file, StoredPasswordKeyText="k" * 32)
    assert world.config_dsn(ADD, *items) == {"result": 1, "errors": []}
    assert world.user()["Kept"]["EncryptedPWD"].startswith("V1P:")
    status, output = connect_dsn(world, "Kept")
    assert (status, output.strip()) == (0, "cycles 1 done"), output


def test_a_key_file_open_to_other_users_or_of_another_user_is_refused(world, start_server):
    password = "pw-private-key"
    server = start_server("--user", "alice", "--password", password)
    items = ("DSN=Private", "Host=127.0.0.1", f"Port={server.port}", "AuthMech=1", "UID=alice", f"PWD={password}")
    assert world.config_dsn(ADD, *items)["result"] == 1
    key_file = world.home / ".orvane" / "stored-password.key"
    stored = world.user()["Private"]["EncryptedPWD"]
    cases = [(0o644, "is open to other users (mode 0644)", "chmod 600"),
             (0o620, "is open to other users (mode 0620)", "chmod 600")]
    if os.geteuid() == 0:
        cases.append((0o600, "belongs to another user (user id 65534)", "StoredPasswordKeyFile"))
    for mode, problem, fix in cases:
        key_file.chmod(mode)
        if "another user" in problem:
            os.chown(key_file, 65534, 65534)
        status, output = connect_dsn(world, "Private")
        assert status != 0 and str(key_file) in output and problem in output and fix in output, output
        answer = world.config_dsn(CONFIG, "DSN=Private", f"PWD={password}-new")
        assert answer["result"] == 0 and [code for code, _ in answer["errors"]] == [11], answer
        assert problem in answer["errors"][0][1] and str(key_file) in answer["errors"][0][1]
        assert world.user()["Private"]["EncryptedPWD"] == stored, "the save stored nothing"
        os.chown(key_file, os.geteuid(), os.getegid())
    key_file.chmod(0o600)
    status, output = connect_dsn(world, "Private")
    assert (status, output.strip()) == (0, "cycles 1 done"), output


def test_a_bad_cipher_setting_fails_only_the_passwords_that_need_it(world, start_server):
    password = "pw-bad-salt"
    server = start_server("--user", "alice", "--password", password)
    open_server = start_server()
    assert world.config_dsn(ADD, "DSN=Stored", "Host=127.0.0.1", f"Port={server.port}", "AuthMech=1",
                            "UID=alice", f"PWD={password}")["result"] == 1
    # An older value, stored under the built-in key text and salt: its reading needs the salt.
    with open(world.user_ini, "a") as ini:
        ini.write(f"[Old]\nDriver={DRIVER_NAME}\nHost=127.0.0.1\nPort={server.port}\nAuthMech=1\nUID=alice\n"
                  "EncryptedPWD=8A8CC896DDC011CC38E872E9516A024E\n")
    driver_settings(world, StoredPasswordSalt="0102")

    assert world.config_dsn(ADD, "DSN=Open", "Host=127.0.0.1", f"Port={open_server.port}") == {"result": 1,
                                                                                             "errors": []}
    status, output = connect_dsn(world, "Open")
    assert (status, output.strip()) == (0, "cycles 1 done"), output
    status, output = connect_dsn(world, "Stored")
    assert (status, output.strip()) == (0, "cycles 1 done"), "a key file's password needs no salt: " + output
    status, output = connect_dsn(world, "Old")
    assert status != 0 and "StoredPasswordSalt is invalid" in output, output
    assert world.config_dsn(REMOVE, "DSN=Open") == {"result": 1, "errors": []}
    assert "Open" not in world.user()
