"""What the engine answers with, before a dialect writes it: signatures, cursors and frames.

A result is read through a cursor, the way a JDBC backend's result set is: a frame takes up to the
rows asked for and says done only when it met the end before it had them all, so a frame that ends
exactly at the last row says done false and the next one is empty and done. A done frame closes
the cursor; fetching from a closed cursor is an error. A first frame holds at most 100 rows, and
none when its size is 0 or absent (that frame is done and closes the cursor); a fetch of 0 rows
gives an empty done frame and leaves the cursor as it is; -1 asks for all the rows that remain.
"""

from dataclasses import dataclass, field
from typing import Callable, List, Optional

from .errors import backend_error
from .vtypes import VType

FIRST_FRAME_CAP = 100
ALL = None                  # a row count that asks for every row
_INT_LIMIT = 1 << 31        # counts at or above this are unsigned forms of -1 or beyond an int


@dataclass
class Column:
    name: str
    vtype: VType
    label: Optional[str] = None
    table: str = ""
    schema: str = ""
    catalog: str = ""
    nullable: int = 1          # 0 no nulls, 1 nullable, 2 unknown
    writable: bool = False

    @property
    def case_sensitive(self):
        return self.vtype.kind == "str"


@dataclass
class Parameter:
    vtype: VType
    name: str


@dataclass
class Signature:
    columns: List[Column]
    parameters: List[Parameter]
    sql: str
    statement_type: str = "SELECT"   # StatementType enum name


@dataclass
class Frame:
    offset: int
    done: bool
    types: List[VType]
    rows_fn: Callable[[], list]      # the rows, as lists of wire values (see values.to_wire)
    # The rows of the speed table are encoded once per dialect and kept here, each by its key
    # (keys[j] that of row j of the frame; rows of equal values share one).
    cache: Optional[dict] = None
    keys: Optional[list] = None
    _rows: Optional[list] = field(default=None, repr=False)

    @property
    def rows(self):
        if self._rows is None:
            self._rows = self.rows_fn()
        return self._rows


def row_count(requested):
    """The rows a request asks for: ALL, 0 (also when absent) or a positive count. -1, other negative
    counts and unsigned all-ones values ask for all."""
    if requested is None:
        return 0
    n = int(requested)
    return ALL if n < 0 or n >= _INT_LIMIT else n


def row_limit(requested):
    """A statement's limit on its rows: ALL when absent, 0, negative or beyond an int."""
    n = row_count(requested)
    return ALL if n == 0 else n


def cursor_not_open():
    return backend_error("invalid cursor state: identified cursor is not open", "24000")


class Cursor:
    """The rows of one result and where the client stands in them.

    rows_fn(start, end) gives rows start..end-1 as wire values. With a cache, each row is encoded
    once per dialect and kept by its key (row_key(i), by default its index), so that a frame of
    rows encoded before is their encodings joined, wherever it starts and ends.
    """

    def __init__(self, total, types, rows_fn, cache=None, row_key=None):
        self.total = total
        self.types = types
        self.rows_fn = rows_fn
        self.cache = cache
        self.row_key = row_key or (lambda i: i)
        self.position = 0
        self.open = True

    def first_frame(self, requested):
        n = row_count(requested)
        if n == 0:
            self.open = False
            return self._frame(0, 0, 0, True)
        return self._take(FIRST_FRAME_CAP if n is ALL else min(n, FIRST_FRAME_CAP), 0)

    def fetch(self, requested, offset):
        n = row_count(requested)
        if n == 0:
            return self._frame(offset, self.position, self.position, True)
        if not self.open:
            raise cursor_not_open()
        return self._take(n, offset)

    def whole(self):
        return self._take(ALL, 0)

    def skip_to(self, row):
        self.position = max(0, min(int(row or 0), self.total))

    def _take(self, n, offset):
        start = self.position
        end = self.total if n is ALL else min(start + n, self.total)
        self.position = end
        done = n is ALL or end - start < n
        if done:
            self.open = False
        return self._frame(offset, start, end, done)

    def _frame(self, offset, start, end, done):
        return Frame(offset=offset, done=done, types=self.types, rows_fn=lambda: self.rows_fn(start, end),
                     cache=self.cache,
                     keys=[self.row_key(i) for i in range(start, end)] if self.cache is not None else None)


@dataclass
class Outcome:
    """What an execution gives: a result set (signature and cursor) or an update count."""
    statement: object
    signature: Optional[Signature] = None
    cursor: Optional[Cursor] = None
    update_count: int = -1
