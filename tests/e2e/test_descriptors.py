"""The driver holds no descriptor longer than the connection it serves: a process that connects,
reads part of a result (the driver reading ahead) and disconnects again and again holds, after
each disconnect, the descriptors it held after the first one, and no socket it did not hold
before connecting. Its connection logs are closed with their connections."""

import json

import pytest

from odbc_world import connection_string

CYCLES = 40

# Connects with argv[1] CYCLES (argv[2]) times; what the process holds before the first connect,
# after the first disconnect and after the last, as the targets of /proc/self/fd.
DESCRIPTORS_CLIENT = r"""
import json, os, sys
import pyodbc

def held():
    listing = os.open("/proc/self/fd", os.O_RDONLY | os.O_DIRECTORY)
    try:
        targets = []
        for name in os.listdir(listing):
            if int(name) != listing:
                try:
                    targets.append(os.readlink(f"/proc/self/fd/{name}"))
                except OSError:
                    pass
        return sorted(targets)
    finally:
        os.close(listing)

def cycle():
    connection = pyodbc.connect(sys.argv[1], autocommit=True, timeout=30)
    cursor = connection.cursor()
    cursor.execute("SELECT * FROM SPEED")
    cursor.fetchmany(10)
    connection.close()

before = held()
cycle()
first = held()
for _ in range(int(sys.argv[2]) - 1):
    cycle()
print(json.dumps({"before": before, "first": first, "last": held()}))
"""


def sockets(targets):
    return [target for target in targets if target.startswith("socket:")]


@pytest.mark.parametrize("logging", [False, True], ids=["no-log", "connection-logs"])
def test_each_disconnect_gives_back_what_its_connection_held(start_server, registry, dialect, logging, tmp_path):
    if logging:
        settings = tmp_path / "settings"
        settings.mkdir()
        (settings / "user.ini").write_text(f"[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nLogLevel=4\n"
                                          f"LogPath={tmp_path}\n")
        registry.variables = {"ORVANE_REGISTRY_DIR": str(settings)}
    server = start_server("--dialects", dialect, "--speed-rows", "1000")
    text = connection_string(Host="127.0.0.1", Port=server.port, RowsFetchPerBlock=100)
    held = registry.python(DESCRIPTORS_CLIENT, text, str(CYCLES))
    assert held["last"] == held["first"], held
    assert sockets(held["first"]) == sockets(held["before"]), held
    if logging:
        assert len(list(tmp_path.glob("*_connection_*.log"))) == CYCLES
