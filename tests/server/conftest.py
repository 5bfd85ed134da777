"""Fixtures of the server's tests: servers started as the command a user runs, on a free port,
without the variables of the user's shell that the driver and its libraries read
(tests/user_variables.txt)."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent))

from user_variables import leave_out_user_variables  # noqa: E402
from vqs import messages  # noqa: E402
from wire_client import CLIENTS  # noqa: E402

leave_out_user_variables()

SERVER = HERE / "vazedez_query_server.py"


@pytest.fixture(scope="session")
def proto_dir(tmp_path_factory):
    directory = os.environ.get("VQS_PROTO_DIR") or str(tmp_path_factory.mktemp("proto"))
    messages.load(directory)
    return directory


@pytest.fixture(scope="session")
def modules(proto_dir):
    return messages.load(proto_dir)


class RunningServer:
    def __init__(self, process, port):
        self.process = process
        self.port = port

    def terminate(self):
        if self.process.poll() is None:
            self.process.terminate()

    def wait(self):
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


@pytest.fixture(scope="session")
def start_server(proto_dir, tmp_path_factory):
    """start_server(*options) starts a server and returns it; all are stopped at the end."""
    started = []
    logs = tmp_path_factory.mktemp("server-logs")

    def start(*options):
        log = open(logs / f"server-{len(started)}.log", "w+")  # a file: a full pipe would stall the server
        process = subprocess.Popen([sys.executable, str(SERVER), "--proto-dir", proto_dir, *options],
                                   stdout=subprocess.PIPE, stderr=log, text=True)
        line = process.stdout.readline()
        if not line.strip().isdigit():
            process.kill()
            process.wait()
            log.seek(0)
            raise RuntimeError(f"server did not start: {line!r} {log.read()}")
        server = RunningServer(process, int(line))
        started.append(server)
        return server

    yield start
    for server in started:  # all at once: each takes a moment to wind down
        server.terminate()
    for server in started:
        server.wait()


@pytest.fixture(params=sorted(CLIENTS))
def dialect(request):
    return request.param


def client_for(dialect, port, modules, **options):
    return CLIENTS[dialect](port, modules, **options)


def connected(dialect, port, modules):
    """A client that has gone through the driver's connect sequence."""
    c = client_for(dialect, port, modules)
    c.connect()
    return c


@pytest.fixture
def client(dialect, server, modules):
    """A connected client of the module's server (each module defines the server fixture)."""
    return connected(dialect, server.port, modules)
