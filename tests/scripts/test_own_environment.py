"""Every test of the build runs without the variables of a user's shell that the driver and its
libraries read (tests/user_variables.txt): ctest unsets each of them for it, but one the test sets
itself. Read from ctest's own listing of the tests and their properties."""
import json
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from user_variables import user_variables  # noqa: E402


def names(entries, operation=""):
    return {entry.split("=", 1)[0] for entry in entries if entry.endswith(operation)}


def test_every_test_of_the_build_unsets_the_users_variables():
    listed = subprocess.run([os.environ["ORVANE_CTEST"], "--test-dir", os.environ["ORVANE_BUILD_DIR"],
                             "--show-only=json-v1"], capture_output=True, text=True, timeout=60)
    assert listed.returncode == 0, listed.stderr
    tests = json.loads(listed.stdout)["tests"]
    kept = {}
    for test in tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        unset = names(properties.get("ENVIRONMENT_MODIFICATION", []), "=unset:")
        own = names(properties.get("ENVIRONMENT", []))
        left = [name for name in user_variables() if name not in unset | own]
        if left:
            kept[test["name"]] = left
    assert tests and not kept, f"tests that keep variables of the user's shell: {kept}"
