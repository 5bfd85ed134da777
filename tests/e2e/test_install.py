"""The installed driver: `cmake --install` into a fresh prefix, the driver registered from the
installed odbcinst.ini template with `odbcinst -i -d`, then used through a data source."""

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
    # An empty registry: the driver comes only from the installed template.
    registry = Registry(tmp_path / "odbc", library)
    (registry.directory / "odbcinst.ini").write_text("")
    status, output = registry.run(["odbcinst", "-i", "-d", "-f",
                                   str(installed / "share" / "vazedezodbc" / "odbcinst.ini")])
    assert status == 0, output
    assert f"Driver={library}" in (registry.directory / "odbcinst.ini").read_text()

    server = start_server("--user", "alice", "--password", "right")
    registry.add_source("vz", Host="127.0.0.1", Port=server.port, AuthMech=1, UID="alice")
    status, output = registry.isql("vz", credentials=("alice", "right"))
    assert "Connected!" in output, output
    # A refusal's text comes from the installed message files.
    status, output = registry.isql("vz", credentials=("alice", "wrong"))
    assert "The server refused the credentials" in output, output
