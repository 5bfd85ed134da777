"""The installed driver: `cmake --install` into a fresh prefix, the driver registered from the
installed odbcinst.ini template with `odbcinst -i -d`, then used through a data source, over
HTTPS with the system's trust store when no other TLS setting is given."""

import os
import subprocess
from pathlib import Path

import pytest

from odbc_world import Registry


@pytest.fixture
def installed(tmp_path):
    build = os.environ.get("ORVANE_BUILD_DIR")
    if not build:
        pytest.fail("ORVANE_BUILD_DIR must name the build folder")
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", build, "--prefix", str(prefix)], check=True, capture_output=True)
    return prefix


def test_the_installed_template_registers_the_driver_and_its_messages_come_along(installed, start_server,
                                                                                 tmp_path):
    library = installed / "lib" / "odbc" / "libvazedezodbc.so"
    assert library.is_file() and (library.parent / "en-US" / "QNMessages.xml").is_file()
    # The setup program, where it was built, is installed beside the library that starts it.
    if (Path(os.environ["ORVANE_DRIVER_LIBRARY"]).parent / "vazedezodbc-setup").is_file():
        assert os.access(library.parent / "vazedezodbc-setup", os.X_OK)
    # An empty registry: the driver comes only from the installed template.
    registry = Registry(tmp_path / "odbc", library)
    (registry.directory / "odbcinst.ini").write_text("")
    status, output = registry.run(["odbcinst", "-i", "-d", "-f",
                                   str(installed / "share" / "vazedezodbc" / "odbcinst.ini")])
    assert status == 0, output
    registered = (registry.directory / "odbcinst.ini").read_text()
    assert f"Driver={library}" in registered and f"Setup={library}" in registered, registered

    server = start_server("--user", "alice", "--password", "right")
    registry.add_source("vz", Host="127.0.0.1", Port=server.port, AuthMech=1, UID="alice")
    status, output = registry.isql("vz", credentials=("alice", "right"))
    assert "Connected!" in output, output
    # A refusal's text comes from the installed message files.
    status, output = registry.isql("vz", credentials=("alice", "wrong"))
    assert "The server refused the credentials" in output, output


def test_the_password_never_reaches_the_driver_logs(installed, start_server, tmp_path):
    # The driver logs at the most detailed level into a folder of the test's own (the user's
    # settings of the driver, under the registry's HOME).
    library = installed / "lib" / "odbc" / "libvazedezodbc.so"
    logs = tmp_path / "logs"
    logs.mkdir()
    registry = Registry(tmp_path / "odbc", library)
    (registry.directory / ".orvane").mkdir()
    (registry.directory / ".orvane" / "registry.ini").write_text(
        f"[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nLogLevel=6\nLogPath={logs}\n")
    password = "pw-0f3c9e-never-logged"
    server = start_server("--user", "alice", "--password", password)
    registry.add_source("vz", Host="127.0.0.1", Port=server.port, AuthMech=1, UID="alice", PWD=password)
    status, output = registry.isql("vz", "SELECT 42", "SELECT * FROM no_such_table")
    assert "Connected!" in output and "42" in output, output
    status, output = registry.run(["/usr/bin/python3", "-c",
                                   "import pyodbc, sys; c = pyodbc.connect(sys.argv[1], autocommit=True); "
                                   "assert c.execute('SELECT 42').fetchone()[0] == 42; c.close()",
                                   f"DRIVER={{Vazedez}};Host=127.0.0.1;Port={server.port};AuthMech=1;UID=alice;"
                                   f"PWD={password}"])
    assert status == 0, output
    written = [path for path in logs.rglob("*") if path.is_file()]
    assert written, "the driver wrote no log"
    for path in written:
        assert password.encode() not in path.read_bytes(), path


def test_a_log_folder_that_does_not_exist_is_named_once_before_the_log_on_standard_error(installed, start_server,
                                                                                         tmp_path):
    library = installed / "lib" / "odbc" / "libvazedezodbc.so"
    logs = tmp_path / "no-such-folder" / "logs"
    registry = Registry(tmp_path / "odbc", library)
    (registry.directory / ".orvane").mkdir()
    (registry.directory / ".orvane" / "registry.ini").write_text(
        f"[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nLogLevel=4\nLogPath={logs}\n")
    server = start_server()
    registry.add_source("vz", Host="127.0.0.1", Port=server.port)
    done = subprocess.run(["isql", "vz", "-v", "-b"], input="SELECT 42\n", capture_output=True, text=True,
                          env=registry.environment(), cwd=registry.directory, timeout=60)
    assert "42" in done.stdout, done.stdout + done.stderr
    lines = done.stderr.splitlines()
    why = f"The log goes to standard error: the log folder {logs}/ cannot be written (No such file or directory)."
    assert lines and lines[0].endswith(why), done.stderr
    # The driver's and the connection's lines follow, with no second word on the folder.
    assert len(lines) > 2 and sum("log folder" in line for line in lines) == 1, done.stderr
    assert not logs.exists()


def test_ssl_without_other_tls_settings_trusts_the_system_store_on_an_installed_driver(installed, start_server,
                                                                                        certificate, tmp_path):
    # No certificate bundle is installed beside the library. The system's store is the one OpenSSL
    # finds at its default locations, which the variables move to the test's own CA here.
    library = installed / "lib" / "odbc" / "libvazedezodbc.so"
    assert not (library.parent / "cacerts.pem").exists()
    cert, key = certificate
    server = start_server("--tls-cert", str(cert), "--tls-key", str(key))
    registry = Registry(tmp_path / "odbc", library)
    registry.add_source("vz", Host="127.0.0.1", Port=server.port, SSL=1)
    empty = tmp_path / "no-certificates"
    empty.mkdir()
    registry.variables = {"SSL_CERT_FILE": str(cert), "SSL_CERT_DIR": str(empty)}
    status, output = registry.isql("vz", "SELECT 42")
    assert "Connected!" in output and "42" in output, output
    # A store that does not hold the server's CA is no trust at all.
    registry.variables = {"SSL_CERT_FILE": str(empty / "none.pem"), "SSL_CERT_DIR": str(empty)}
    status, output = registry.isql("vz")
    assert "Connected!" not in output, output
