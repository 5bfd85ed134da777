"""Fixtures of the client tests: the built driver, servers started on free ports and stopped after
the test, and a unixODBC registry per test (the end-to-end tests' own, from tests/e2e)."""

import os
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))

from odbc_world import Registry, started_servers  # noqa: E402


@pytest.fixture(scope="session")
def driver_library():
    path = os.environ.get("ORVANE_DRIVER_LIBRARY")
    if not path or not Path(path).is_file():
        pytest.fail("ORVANE_DRIVER_LIBRARY must name the built driver library")
    return path


@pytest.fixture
def start_server(tmp_path):
    yield from started_servers(os.environ.get("VQS_PROTO_DIR") or str(tmp_path / "proto"), tmp_path)


@pytest.fixture
def registry(driver_library, tmp_path):
    return Registry(tmp_path / "odbc", driver_library)
