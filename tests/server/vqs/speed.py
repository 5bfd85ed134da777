"""The speed table: a synthetic table of N rows of mixed types for fetch benchmarks.

The table exists in the database (empty) so that prepares and catalog requests see it; the
query "SELECT * FROM <table>" reads its synthetic rows instead. Each frame is encoded once per
dialect and kept, so that answering a fetch costs the server almost nothing and a benchmark
measures the client.
"""

import datetime
from decimal import Decimal

from . import sqltext
from .model import Frame, Outcome, frame_size

COLUMNS = (
    ("ID", "BIGINT"),
    ("QTY", "INTEGER"),
    ("PRICE", "DECIMAL(12,2)"),
    ("RATIO", "DOUBLE"),
    ("NAME", "VARCHAR(32)"),
    ("DAY", "DATE"),
    ("STAMP", "TIMESTAMP"),
    ("FLAG", "BOOLEAN"),
)

_BASE_DAY = (datetime.date(2020, 1, 1) - datetime.date(1970, 1, 1)).days
_BASE_MS = _BASE_DAY * 86400000


def speed_row(i):
    """Row i as wire values; every other row has a null NAME."""
    return [
        i,
        i % 1000,
        Decimal(i % 100000).scaleb(-2),
        i * 0.5,
        None if i % 2 else f"row-{i}",
        _BASE_DAY + i % 3650,
        _BASE_MS + i * 1000,
        i % 3 == 0,
    ]


class SpeedTable:
    def __init__(self, engine, rows, name):
        self.rows = rows
        self.name = name
        self.query = sqltext.normalized(f"SELECT * FROM {name}")
        self.cache = {}
        columns = ", ".join(f'"{c}" {t}' for c, t in COLUMNS)
        engine.db.execute(f'CREATE TABLE IF NOT EXISTS "{name}" ({columns})')

    def matches(self, sql):
        return sqltext.normalized(sql) == self.query

    def execute(self, statement, frame_rows):
        statement.rows = None
        statement.position = 0
        statement.total = self.rows
        statement.types = [c.vtype for c in statement.signature.columns]
        return Outcome(statement, signature=statement.signature, frame=self.frame(statement, frame_rows))

    def frame(self, statement, frame_rows):
        size = frame_size(frame_rows)
        start = statement.position
        end = min(start + size, self.rows)
        statement.position = end
        return Frame(offset=start, done=end >= self.rows, types=statement.types,
                     rows_fn=lambda: [speed_row(i) for i in range(start, end)],
                     cache=self.cache, key=(start, size))
