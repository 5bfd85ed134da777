"""Connections as a server with a JDBC backend keeps them: one database shared by connections
with real transactions of their own, read-only connections, the properties in force, a second
openConnection of one id refused, syncResults running the statement again."""

import pytest

from conftest import client_for, connected
from wire_client import HttpError, error_answer

SEED = """
CREATE TABLE accounts (id INTEGER PRIMARY KEY, owner VARCHAR(20));
UPSERT INTO accounts VALUES (1, 'ann');
CREATE SCHEMA S;
"""


@pytest.fixture(scope="module")
def server(start_server):
    return start_server("--sql", SEED)


def run(client, sql):
    statement, _ = client.prepare(sql)
    result = client.execute(statement)
    frame = result["firstFrame"]
    return result["updateCount"] if frame is None else frame["rows"]


def owners(client):
    return [r[0] for r in run(client, "SELECT owner FROM accounts ORDER BY id")]


@pytest.mark.parametrize("dialect", ["protobuf", "json15"])   # JSON 1.3 has no openConnection
def test_a_second_open_connection_of_one_id_is_refused(dialect, server, modules):
    c = client_for(dialect, server.port, modules)
    c.open_connection()
    with pytest.raises(HttpError) as again:
        c.open_connection()
    answer = error_answer(dialect, modules, again.value)
    assert "Connection already exists" in answer["errorMessage"]
    assert (answer["errorCode"], answer["sqlState"], answer["severity"]) == (-1, "00000", "UNKNOWN")


def test_transactions_are_per_connection(dialect, server, modules):
    writer, reader = connected(dialect, server.port, modules), connected(dialect, server.port, modules)
    assert writer.sync(autoCommit=False)["autoCommit"] is False
    name = f"tx-{dialect}"
    steps = [  # (action, what the writer sees, what the reader sees)
        (lambda: run(writer, f"UPSERT INTO accounts VALUES (2, '{name}')"), ["ann", name], ["ann"]),
        (writer.rollback, ["ann"], ["ann"]),
        (lambda: run(writer, f"UPSERT INTO accounts VALUES (2, '{name}')"), ["ann", name], ["ann"]),
        (writer.commit, ["ann", name], ["ann", name]),
        (lambda: run(writer, "DELETE FROM accounts WHERE id = 2"), ["ann"], ["ann", name]),
        (writer.close_connection, None, ["ann", name]),   # closing rolls the open transaction back
    ]
    for action, seen_by_writer, seen_by_reader in steps:
        action()
        if seen_by_writer is not None:
            assert owners(writer) == seen_by_writer
        assert owners(reader) == seen_by_reader
    run(reader, "DELETE FROM accounts WHERE id = 2")


def test_switching_autocommit_on_commits(server, modules):
    writer, reader = connected("json15", server.port, modules), connected("json15", server.port, modules)
    writer.sync(autoCommit=False)
    run(writer, "UPSERT INTO accounts VALUES (3, 'carl')")
    assert owners(reader) == ["ann"]
    writer.sync(autoCommit=True)
    assert owners(reader) == ["ann", "carl"]
    run(reader, "DELETE FROM accounts WHERE id = 3")


def test_read_only_connections_refuse_writes(dialect, server, modules):
    c = connected(dialect, server.port, modules)
    assert c.sync(readOnly=True)["readOnly"] is True
    for sql in ("UPSERT INTO accounts VALUES (4, 'dan')", "CREATE TABLE ro_t (a INTEGER)", "CREATE SCHEMA RO"):
        statement, _ = c.prepare(sql)
        with pytest.raises(HttpError) as refused:
            c.execute(statement)
        answer = error_answer(dialect, modules, refused.value)
        assert "readonly" in answer["errorMessage"] and answer["sqlState"] == "00000", sql
    assert owners(c) == ["ann"]
    c.sync(readOnly=False)
    assert run(c, "UPSERT INTO accounts VALUES (4, 'dan')") == 1
    run(c, "DELETE FROM accounts WHERE id = 4")


# connectionSync properties sent -> the properties in force it answers.
DEFAULTS = {"autoCommit": True, "readOnly": False, "transactionIsolation": 8, "catalog": "", "schema": ""}
SYNC_CASES = [
    ({}, DEFAULTS),
    ({"transactionIsolation": 2}, dict(DEFAULTS, transactionIsolation=2)),
    ({"schema": "S"}, dict(DEFAULTS, transactionIsolation=2, schema="S")),
    ({"catalog": "ELSEWHERE"}, dict(DEFAULTS, transactionIsolation=2, schema="S")),  # one catalog: not changed
    ({"autoCommit": False, "readOnly": True}, dict(DEFAULTS, autoCommit=False, readOnly=True,
                                                   transactionIsolation=2, schema="S")),
]


def test_connection_sync_answers_the_properties_in_force(dialect, server, modules):
    c = connected(dialect, server.port, modules)
    for sent, answered in SYNC_CASES:
        assert c.sync(**sent) == answered, sent


@pytest.mark.parametrize("props, text", [({"schema": "NOWHERE"}, "invalid schema name: NOWHERE"),
                                         ({"transactionIsolation": 3}, "invalid transaction isolation level")])
def test_connection_sync_refuses_unknown_schemas_and_isolation_levels(dialect, server, modules, props, text):
    c = connected(dialect, server.port, modules)
    with pytest.raises(HttpError) as refused:
        c.sync(**props)
    assert text in error_answer(dialect, modules, refused.value)["errorMessage"]
    assert c.sync() == DEFAULTS


@pytest.mark.parametrize("dialect", ["protobuf", "json15"])
def test_sync_results_runs_the_statement_again_from_the_offset(dialect, server, modules):
    c, other = connected(dialect, server.port, modules), connected(dialect, server.port, modules)
    sql = "SELECT owner FROM accounts ORDER BY id"
    statement, _ = c.prepare(sql)
    assert c.execute(statement)["firstFrame"]["rows"] == [["ann"]]
    run(other, f"UPSERT INTO accounts VALUES (5, 'eve-{dialect}')")
    for offset, rows in ((0, [["ann"], [f"eve-{dialect}"]]), (1, [[f"eve-{dialect}"]])):
        assert c.sync_results(statement, offset, sql) == {"missingStatement": False, "moreResults": True}
        assert c.fetch(statement, 10)["rows"] == rows
    assert c.sync_results(99999)["missingStatement"] is True
    run(other, "DELETE FROM accounts WHERE id = 5")
