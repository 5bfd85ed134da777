"""The driver beside other users of libprotobuf in one process: a library whose own schema file is
named common.proto too (in another package), opened before the driver loads or after it
connected, and two copies of the driver library behind two data sources. The driver's message
classes must take no name in libprotobuf's process-wide pool that another library may hold, nor
the same names twice: the runtime ends the process on a name it already holds."""

import os
import shutil

import pytest

from odbc_world import connection_string


# The rows of the speed table the copies read: a first frame of BLOCK rows, then frames of BLOCK.
ROWS = 250
BLOCK = 100


@pytest.mark.parametrize("order", ["before", "after"])
def test_a_library_with_a_common_proto_of_its_own_and_the_driver_share_a_process(start_server, registry, order):
    server = start_server("--dialects", "protobuf")
    status, output = registry.run([os.environ["ORVANE_PROTOBUF_NEIGHBOUR"],
                                   os.environ["ORVANE_PROTOBUF_NEIGHBOUR_LIBRARY"],
                                   connection_string(Host="127.0.0.1", Port=server.port), order])
    expected = {"before": ["neighbour 1", "connected", "row 42", "neighbour 1"],
                "after": ["connected", "row 42", "neighbour 1", "row 42"]}[order]
    assert (status, output.splitlines()) == (0, expected), output


# Two connections, each through its own copy of the driver library, reading rows in turn; what
# /proc/self/maps shows of the driver's copies at the end.
TWO_COPIES_CLIENT = r"""
import json, sys
import pyodbc

rows = int(sys.argv[2])
connections = [pyodbc.connect(f"DSN={name}", autocommit=True, timeout=30) for name in ("first", "second")]
cursors = [c.cursor() for c in connections]
for cursor in cursors:
    cursor.execute("SELECT * FROM SPEED")
counts = [0, 0]
while any(c is not None for c in cursors):
    for i, cursor in enumerate(cursors):
        if cursor is not None:
            got = cursor.fetchmany(40)
            counts[i] += len(got)
            if not got:
                cursors[i] = None
answers = [c.execute("SELECT 42").fetchone()[0] for c in connections]
for connection in connections:
    connection.close()
with open("/proc/self/maps") as maps:
    # A line's sixth field, the file, runs to the line's end: its path may hold spaces.
    copies = sorted({fields[5] for fields in (line.rstrip("\n").split(maxsplit=5) for line in maps)
                     if len(fields) == 6 and fields[5].endswith(sys.argv[1])})
print(json.dumps({"counts": counts, "answers": answers, "copies": copies}))
"""


def test_two_copies_of_the_driver_library_connect_and_fetch_in_one_process(start_server, registry, driver_library,
                                                                          tmp_path):
    # A copy is another file: glibc loads it as an object of its own (a link would be the same one).
    # Its folder's name holds a space, as a user's folders may.
    copy_dir = tmp_path / "a copy"
    copy_dir.mkdir()
    library_name = os.path.basename(driver_library)
    copy = copy_dir / library_name
    shutil.copy2(driver_library, copy)
    shutil.copytree(os.path.join(os.path.dirname(driver_library), "en-US"), copy_dir / "en-US")
    registry.add_driver("Vazedez Copy", str(copy))
    server = start_server("--dialects", "protobuf", "--speed-rows", str(ROWS))
    registry.add_source("first", Driver="Vazedez", Host="127.0.0.1", Port=server.port, RowsFetchPerBlock=BLOCK)
    registry.add_source("second", Driver="Vazedez Copy", Host="127.0.0.1", Port=server.port,
                        RowsFetchPerBlock=BLOCK)
    result = registry.python(TWO_COPIES_CLIENT, "/" + library_name, str(ROWS))
    assert result == {"counts": [ROWS, ROWS], "answers": [42, 42],
                      "copies": sorted([os.path.realpath(driver_library), str(copy)])}
