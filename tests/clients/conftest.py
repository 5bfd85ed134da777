"""Fixtures of the client tests: those of the end-to-end tests (tests/e2e/conftest.py), the built
driver, servers started on free ports and stopped after the test, and a unixODBC registry per
test."""

import importlib.util
import sys
from pathlib import Path

E2E = Path(__file__).resolve().parent.parent / "e2e"
sys.path.insert(0, str(E2E))

_spec = importlib.util.spec_from_file_location("e2e_conftest", E2E / "conftest.py")
_e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_e2e)
driver_library, proto_dir, start_server, registry = _e2e.driver_library, _e2e.proto_dir, _e2e.start_server, _e2e.registry
