"""unixODBC's connection pool (Pooling=Yes) with pyodbc over a local query server that is killed
and started again on its port between two uses, in each dialect: the pool asks the driver whether
a connection is dead before it hands it out again, so after the one use that finds the server
gone, every connect gets a working connection."""

import json
import subprocess

from odbc_world import CLIENT_TIMEOUT, connection_string, server_journal

# One use: connect (through the pool), query, close (back into the pool). The uses before the
# restart, then a line from the test once the server is back, then the uses after it.
POOLED_USES = r"""
import json, sys
import pyodbc

def use(text):
    try:
        connection = pyodbc.connect(text, autocommit=True, timeout=30)
    except pyodbc.Error as e:
        return {"connect": e.args[0]}
    try:
        return [list(row) for row in connection.cursor().execute("SELECT ID FROM T ORDER BY ID").fetchall()]
    except pyodbc.Error as e:
        return {"error": e.args[0]}
    finally:
        connection.close()

print(json.dumps([use(sys.argv[1]) for _ in range(2)]), flush=True)
sys.stdin.readline()
print(json.dumps([use(sys.argv[1]) for _ in range(3)]), flush=True)
"""

ROWS = [[1], [2]]


def connects(server, dialect):
    """The connections the server saw opened: JSON 1.3 has no openConnection, its connect starts
    with a connectionSync."""
    first = "connectionSync" if dialect == "json13" else "openConnection"
    return [kind for _, kind in server_journal(server)].count(first)


def test_after_a_server_restart_the_pool_hands_out_working_connections(start_server, registry, dialect):
    options = ("--dialects", dialect, "--sql", "CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (1), (2)")
    server = start_server(*options)
    # Longer than the test: no pooled connection expires while it runs.
    registry.pool_connections(timeout_seconds=600)
    client = subprocess.Popen(["/usr/bin/python3", "-c", POOLED_USES,
                               connection_string(Host="127.0.0.1", Port=server.port)],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              env=registry.environment(), cwd=registry.directory)
    try:
        before = json.loads(client.stdout.readline())
        assert before == [ROWS, ROWS], before
        # The second use got the first one's connection from the pool.
        assert connects(server, dialect) == 1

        server.process.kill()
        server.process.wait()
        restarted = start_server("--port", str(server.port), *options)
        client.stdin.write("\n")
        client.stdin.flush()
        after = json.loads(client.stdout.readline())
        client.wait(timeout=CLIENT_TIMEOUT)
    finally:
        client.kill()
    # The first use may find the server gone (nothing could know it before); it tells the pool so.
    assert after[0] in (ROWS, {"error": "08S01"}), after
    assert after[1:] == [ROWS, ROWS], after
    # A connection is opened in place of the dead one, and pooled in its turn.
    assert connects(restarted, dialect) == (0 if after[0] == ROWS else 1), server_journal(restarted)
