"""Statement text through the C client as the application wrote it, byte for byte: a zero byte
outside a literal is a syntax error instead of the end of the text, zero code units that end a
text given with its length are no part of it (applications that count the terminator), and text
that is not valid in its encoding (invalid UTF-8 in the ANSI form, a lone surrogate in the wide
form) is 22018, with no statement sent to the server."""

import pytest

from odbc_world import connection_string, diagnostics, odbc_client, server_journal

COUNTED = "CREATE TABLE QT_T (ID INTEGER, NAME VARCHAR(20)); UPSERT INTO QT_T VALUES (1, 'one')"


def ansi(text):
    return text.encode("utf-8", "surrogatepass").hex()


def wide(text):
    return text.encode("utf-16-le", "surrogatepass").hex()


def run(server, registry, form, text):
    status, lines = odbc_client(registry, connection_string(Host="127.0.0.1", Port=server.port), "direct",
                                form, text)
    return status, lines, [state for call, state, _ in diagnostics(lines) if call == "SQLExecDirect"]


def statements_sent(server):
    return [kind for _, kind in server_journal(server) if kind in ("prepare", "prepareAndExecute", "execute")]


# The text is run whole, and zero units that end it are no part of it: with or without them, the
# text runs and a zero byte inside it, outside a literal, is refused.
@pytest.mark.parametrize("form,encode", [("ansi", ansi), ("wide", wide)])
@pytest.mark.parametrize("ending", ["", "\0", "\0\0\0"], ids=["no-ending", "one-zero", "three-zeros"])
def test_text_is_run_whole_and_a_zero_byte_outside_a_literal_is_refused(start_server, registry, form, encode,
                                                                       ending):
    server = start_server()
    status, lines, states = run(server, registry, form, encode("SELECT 'Grüße', 1" + ending))
    assert status == 0 and "row\tGrüße\t1" in lines, lines
    status, lines, states = run(server, registry, form, encode("SELECT 1\0 garbage" + ending))
    assert status == 1 and not any(line.startswith("row") for line in lines), lines
    assert states and states[0] == "42000", lines


# The wide calls of a client that counts the terminator in every length it passes (Qt 6.4's QODBC):
# the native text, the prepared statement and the catalog names are the texts without it.
def test_lengths_that_count_the_terminator_run_the_text_and_find_the_table(start_server, registry, dialect):
    server = start_server("--dialects", dialect, "--sql", COUNTED)
    status, lines = odbc_client(registry, connection_string(Host="127.0.0.1", Port=server.port), "counted",
                                "SELECT ID, NAME FROM QT_T", "QT_T")
    assert status == 0, lines
    assert lines == ["native SELECT ID, NAME FROM QT_T", "row\t1\tone", "table QT_T", "column ID", "column NAME"]


@pytest.mark.parametrize("form,text", [
    ("ansi", "53454C45435420276361FF27"),  # SELECT 'ca\xFF'
    ("ansi", "53454C4543542027C3"),  # SELECT '\xC3 (cut inside a character)
    ("wide", wide("SELECT '\ud800x'")),
    ("wide", wide("SELECT 1\udc00")),
], ids=["ansi-invalid-byte", "ansi-cut", "wide-high-surrogate", "wide-low-surrogate"])
def test_text_that_is_not_valid_in_its_encoding_is_22018_and_never_sent(start_server, registry, form, text):
    server = start_server()
    before = statements_sent(server)
    status, lines, states = run(server, registry, form, text)
    assert status == 1 and states == ["22018"], lines
    assert statements_sent(server) == before
