"""The driver beside other users of libprotobuf in one process: a library whose own schema file is
named common.proto too (in another package), opened before the driver loads or after it
connected. The driver's message classes must take no name in libprotobuf's process-wide pool that
another library may hold: the runtime ends the process on a name it already holds."""

import os

import pytest

from odbc_world import connection_string


@pytest.mark.parametrize("order", ["before", "after"])
def test_a_library_with_a_common_proto_of_its_own_and_the_driver_share_a_process(start_server, registry, order):
    server = start_server("--dialects", "protobuf")
    status, output = registry.run([os.environ["ORVANE_PROTOBUF_NEIGHBOUR"],
                                   os.environ["ORVANE_PROTOBUF_NEIGHBOUR_LIBRARY"],
                                   connection_string(Host="127.0.0.1", Port=server.port), order])
    expected = {"before": ["neighbour 1", "connected", "row 42", "neighbour 1"],
                "after": ["connected", "row 42", "neighbour 1", "row 42"]}[order]
    assert (status, output.splitlines()) == (0, expected), output
