"""Fixtures of the desktop tests: the built driver and its setup program, local query servers, and
a unixODBC registry of each test's own. The tests and what they start run without the variables
of the user's shell that the driver and its libraries read (tests/user_variables.txt), but the
display xvfb-run gives them."""

import os
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from odbc_world import started_servers  # noqa: E402
from user_variables import leave_out_user_variables  # noqa: E402

leave_out_user_variables(keep=("DISPLAY",))


@pytest.fixture(scope="session")
def driver_library():
    path = os.environ.get("ORVANE_DRIVER_LIBRARY")
    if not path or not Path(path).is_file():
        pytest.fail("ORVANE_DRIVER_LIBRARY must name the built driver library")
    program = Path(path).parent / "vazedezodbc-setup"
    if not os.access(program, os.X_OK):
        pytest.fail(f"the setup program must be built beside the driver: {program}")
    if not os.environ.get("DISPLAY"):
        pytest.fail("the desktop tests run under xvfb-run (DISPLAY is not set)")
    return path


@pytest.fixture
def start_server(tmp_path):
    """start_server(*options) starts a local query server; each is stopped after the test."""
    yield from started_servers(os.environ.get("VQS_PROTO_DIR") or str(tmp_path / "proto"), tmp_path)
