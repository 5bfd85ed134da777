"""The local query server: the Avatica protocol over HTTP in three dialects, over sqlite3."""
