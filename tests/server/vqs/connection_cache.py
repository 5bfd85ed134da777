"""The connections the server holds, bounded as a real server's connection cache is.

A connection that no request has looked up for `expiry` seconds expires, and opening a connection
when the cache is full evicts the one looked up longest ago. Either way the connection is closed
as a closeConnection closes it; a later request that names it is answered as for a connection
that never existed. A lookup is what refreshes a connection: the requests that name a connection
(connectionSync, prepare, createStatement, commit, the catalog requests, ...), not those that name
only a statement (fetch, execute, closeStatement).

The default maximum is a real server's, 1000, or fewer where the process's file limit cannot hold
that many: every connection keeps two files open for each database file (the file and its
write-ahead log; the main database and each schema), and a quarter of the limit stays for the
sockets of the clients and the rest of the server. A schema added later is attached by every
connection held, so the maximum drops with it; fit() then evicts the connections beyond it.
"""

import resource
import time
from collections import OrderedDict

DEFAULT_EXPIRY = 600.0   # seconds: a real server's 10 minutes
REAL_SERVER_MAXIMUM = 1000
FILES_PER_DATABASE_FILE = 2
SPARE_FILES_SHARE = 4    # a quarter of the file limit stays for sockets and the rest
MIN_SPARE_FILES = 64


def file_limit():
    soft, _ = resource.getrlimit(resource.RLIMIT_NOFILE)
    return 1 << 20 if soft == resource.RLIM_INFINITY else soft


def room_for(database_files, limit=None):
    """How many connections the file limit holds while each has database_files files attached
    (0: not even one)."""
    limit = file_limit() if limit is None else limit
    spare = max(MIN_SPARE_FILES, limit // SPARE_FILES_SHARE)
    return max(0, (limit - spare) // (FILES_PER_DATABASE_FILE * max(1, database_files)))


def fitting_maximum(database_files, limit=None):
    """The most connections the file limit holds while each has database_files files attached."""
    return max(1, min(REAL_SERVER_MAXIMUM, room_for(database_files, limit)))


class ConnectionCache:
    """id -> Connection, least recently looked up first. close(connection) is called for every
    connection that expires or is evicted; database_files() says how many database files a
    connection attaches now (for the default maximum)."""

    def __init__(self, close, database_files, expiry=None, maximum=None, clock=time.monotonic):
        self._close = close
        self._database_files = database_files
        self.expiry = DEFAULT_EXPIRY if expiry is None else expiry
        self._maximum = maximum
        self._clock = clock
        self._entries = OrderedDict()   # id -> [connection, time of the last lookup]
        self.expired = 0
        self.evicted = 0

    def maximum(self):
        return self._maximum if self._maximum is not None else fitting_maximum(self._database_files())

    def get(self, connection_id):
        """The connection of that id, or None; a found one counts as just used."""
        self.sweep()
        entry = self._entries.get(connection_id)
        if entry is None:
            return None
        entry[1] = self._clock()
        self._entries.move_to_end(connection_id)
        return entry[0]

    def __contains__(self, connection_id):
        self.sweep()
        return connection_id in self._entries

    def add(self, connection_id, connection):
        """Holds a new connection, first evicting the least recently used ones beyond the maximum."""
        self.sweep()
        while self._entries and len(self._entries) >= self.maximum():
            _, (oldest, _) = self._entries.popitem(last=False)
            self.evicted += 1
            self._close(oldest)
        self._entries[connection_id] = [connection, self._clock()]

    def fit(self, keep=None):
        """Evicts the least recently used connections beyond the maximum, which a schema added
        lowers; the connection keep (the one that added it) stays."""
        self.sweep()
        beyond = max(0, len(self._entries) - self.maximum())
        for connection_id in [i for i in self._entries if i != keep][:beyond]:
            oldest, _ = self._entries.pop(connection_id)
            self.evicted += 1
            self._close(oldest)

    def remove(self, connection_id):
        """Takes the connection out without closing it; None when there is none."""
        entry = self._entries.pop(connection_id, None)
        return entry[0] if entry is not None else None

    def sweep(self):
        """Closes the connections that no request has looked up for the expiry time."""
        deadline = self._clock() - self.expiry
        while self._entries:
            connection_id, (connection, used) = next(iter(self._entries.items()))
            if used > deadline:
                break
            del self._entries[connection_id]
            self.expired += 1
            self._close(connection)

    def ids(self):
        self.sweep()
        return list(self._entries)

    def connections(self):
        """Every connection held, expired ones included (for closing them all)."""
        return [entry[0] for entry in self._entries.values()]
