"""Other people's ODBC clients, each running its script of cases (NAME_client.*: one connection by
connection string, one by DSN) against a seeded local query server that accepts one dialect only
and answers its catalog requests in an order of its own.
A script prints "ok CASE" or "not ok CASE: ..." per case and "done", and exits 0 when all passed."""

import os
import subprocess
from pathlib import Path

import pytest

from odbc_world import DIALECTS, connection_string

HERE = Path(__file__).resolve().parent
SEED = HERE / "seed.sql"
SOURCE_NAME = "VazedezClients"
CLIENT_TIMEOUT = 300  # seconds; generous for the sanitizer build, a hang still ends
# Where scripts/install-deps puts node's odbc package (outside the clone and the build folder).
NODE_CLIENT_DIR = Path(os.environ.get("ORVANE_NODE_CLIENT_DIR") or Path.home() / ".cache/orvane-clients/node")


def node():
    modules = NODE_CLIENT_DIR / "node_modules"
    if not (modules / "odbc").is_dir():
        pytest.fail(f"node's odbc package is not in {modules}: run scripts/install-deps")
    return ["/usr/bin/node", str(HERE / "node_client.js")], {"NODE_PATH": str(modules)}, []


def qt():
    return [os.environ["ORVANE_QT_CLIENT"]], {}, []


# client -> (command, further environment, further libraries to preload)
CLIENTS = {
    "node": node,
    "perl": lambda: (["/usr/bin/perl", str(HERE / "perl_client.pl")], {}, []),
    "php": lambda: (["/usr/bin/php", str(HERE / "php_client.php")], {}, []),
    "qt": qt,
    # Debian's ruby-odbc finds no driver manager when it loads one itself at run time ("Cannot
    # allocate SQLHENV"): with unixODBC's library preloaded its calls go straight to it.
    "ruby": lambda: (["/usr/bin/ruby", str(HERE / "ruby_client.rb")], {}, ["libodbc.so.2"]),
}


@pytest.mark.parametrize("dialect", DIALECTS)
@pytest.mark.parametrize("client", CLIENTS)
def test_client(client, dialect, start_server, registry):
    command, environment, preload = CLIENTS[client]()
    # Catalog answers come last row first: the clients' catalog cases see the driver's order.
    server = start_server("--dialects", dialect, "--init-sql", str(SEED), "--reverse-catalog-rows")
    registry.add_source(SOURCE_NAME, Host="127.0.0.1", Port=server.port)
    env = registry.environment()
    env.update(environment)
    preload = [*os.environ.get("ORVANE_SANITIZER_PRELOAD", "").split(), *preload]
    if preload:
        env["LD_PRELOAD"] = " ".join(preload)
    done = subprocess.run([*command, connection_string(Host="127.0.0.1", Port=server.port), SOURCE_NAME],
                          capture_output=True, text=True, env=env, cwd=registry.directory, timeout=CLIENT_TIMEOUT)
    output = done.stdout + done.stderr
    lines = done.stdout.splitlines()
    assert done.returncode == 0 and lines[-1:] == ["done"], f"{client} ({done.returncode}):\n{output}"
    assert not [line for line in lines if line.startswith("not ok")], output
