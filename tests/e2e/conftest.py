"""Fixtures of the end-to-end tests: the built driver, servers started on free ports and stopped
after the test, and a unixODBC registry per test. The tests and what they start run without the
variables of the user's shell that the driver and its libraries read (tests/user_variables.txt)."""

import os
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from odbc_world import DIALECTS, Registry, self_signed, started_servers  # noqa: E402
from user_variables import leave_out_user_variables  # noqa: E402

leave_out_user_variables()


@pytest.fixture(scope="session")
def driver_library():
    path = os.environ.get("ORVANE_DRIVER_LIBRARY")
    if not path or not Path(path).is_file():
        pytest.fail("ORVANE_DRIVER_LIBRARY must name the built driver library")
    return path


@pytest.fixture(scope="session")
def proto_dir(tmp_path_factory):
    return os.environ.get("VQS_PROTO_DIR") or str(tmp_path_factory.mktemp("proto"))


@pytest.fixture
def start_server(proto_dir, tmp_path):
    """start_server(*options) starts a local query server; each is stopped after the test."""
    yield from started_servers(proto_dir, tmp_path)


@pytest.fixture
def registry(driver_library, tmp_path):
    return Registry(tmp_path / "odbc", driver_library)


@pytest.fixture(params=DIALECTS)
def dialect(request):
    """A dialect; the server is started accepting only that one, so the driver must fall back to it."""
    return request.param


@pytest.fixture(scope="session")
def certificate(tmp_path_factory):
    """A self-made certificate for 127.0.0.1: (certificate file, key file)."""
    return self_signed(tmp_path_factory.mktemp("tls"), "127.0.0.1")

