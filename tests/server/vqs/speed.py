"""The speed table: a synthetic table of N rows of mixed types for fetch benchmarks.

The table exists in the database (empty) so that prepares and catalog requests see it; the
query "SELECT * FROM <table>" reads its synthetic rows instead. Each row is encoded once per
dialect and kept, so that answering a fetch costs the server almost nothing and a benchmark
measures the client. A table of another width repeats the eight columns below (ID, QTY, ...,
FLAG, ID_1, QTY_1, ...); with a period, row i holds the values of row i % period, so that a wide
table of a million rows is a period of rows to encode and keep, whatever rows a frame holds.
"""

import datetime
from decimal import Decimal

from . import sqltext
from .model import Cursor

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


def speed_columns(width):
    """The names and types of a speed table of this many columns."""
    return [(name if k < len(COLUMNS) else f"{name}_{k // len(COLUMNS)}", vtype)
            for k, (name, vtype) in ((k, COLUMNS[k % len(COLUMNS)]) for k in range(width))]


class SpeedTable:
    def __init__(self, db, rows, name, width=len(COLUMNS), period=0):
        self.rows = rows
        self.name = name
        self.width = width
        self.period = period
        self.query = sqltext.normalized(f"SELECT * FROM {name}")
        self.cache = {}
        columns = ", ".join(f'"{c}" {t}' for c, t in speed_columns(width))
        db.execute(f'CREATE TABLE IF NOT EXISTS "{name}" ({columns})')

    def _row(self, i):
        values = speed_row(i % self.period if self.period else i)
        return values[:self.width] if self.width <= len(values) else \
            [values[k % len(values)] for k in range(self.width)]

    def _row_key(self, i):
        return i % self.period if self.period else i

    def matches(self, sql):
        return sqltext.normalized(sql) == self.query

    def cursor(self, signature):
        """A cursor over the synthetic rows whose frames share one cache across executions."""
        return Cursor(self.rows, [c.vtype for c in signature.columns],
                      lambda start, end: [self._row(i) for i in range(start, end)], cache=self.cache,
                      row_key=self._row_key)
