"""The harness's own layer alone: an end-to-end case run by pytest without ctest (whose unset would
hide a harness that kept the user's variables), from a shell that holds what a user's may: every
proxy variable names a port of 127.0.0.1 that refuses connections, ORVANE_REGISTRY_DIR a folder
whose user.ini turns the driver's logging on, and each other variable of tests/user_variables.txt
a value of its own. The case connects and queries through the driver, and nothing is logged."""

import os
import socket
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))

from user_variables import user_variables  # noqa: E402

CASE = "test_queries.py::test_isql_shows_rows_with_nulls_and_wide_text_and_row_counts"
PROXY_VARIABLES = ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY")


def test_an_end_to_end_case_run_without_ctest_takes_nothing_from_the_users_shell(tmp_path):
    registry, logs = tmp_path / "registry", tmp_path / "logs"
    registry.mkdir()
    logs.mkdir()
    (registry / "user.ini").write_text(f"[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nLogLevel=4\nLogPath={logs}\n")
    with socket.socket() as refusing:
        refusing.bind(("127.0.0.1", 0))
        shell = dict(os.environ, **{name: "set-in-the-shell" for name in user_variables()})
        shell.update({name: f"http://127.0.0.1:{refusing.getsockname()[1]}" for name in PROXY_VARIABLES},
                     ORVANE_REGISTRY_DIR=str(registry))
        done = subprocess.run(["/usr/bin/python3", "-B", "-m", "pytest", "-q", "-p", "no:cacheprovider",
                               f"--rootdir={HERE}", f"--basetemp={tmp_path / 'case'}", str(HERE / CASE)],
                              env=shell, cwd=tmp_path, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stdout + done.stderr
    assert not list(logs.iterdir()), "the case's clients logged into the folder the shell's ORVANE_REGISTRY_DIR names"
