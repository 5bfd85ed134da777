"""What the engine answers with, before a dialect writes it: signatures and frames."""

from dataclasses import dataclass, field
from typing import Callable, List, Optional

from .vtypes import VType

DEFAULT_FRAME_ROWS = 100
UNLIMITED = 1 << 62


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
    # Frames of the speed table are encoded once per dialect and kept here by their key.
    cache: Optional[dict] = None
    key: Optional[tuple] = None
    _rows: Optional[list] = field(default=None, repr=False)

    @property
    def rows(self):
        if self._rows is None:
            self._rows = self.rows_fn()
        return self._rows


@dataclass
class Outcome:
    """What an execution gives: a result set (signature and first frame) or an update count."""
    statement: object
    signature: Optional[Signature] = None
    frame: Optional[Frame] = None
    update_count: int = -1


def frame_size(requested):
    try:
        n = int(requested)
    except (TypeError, ValueError):
        return DEFAULT_FRAME_ROWS
    return n if 0 < n < UNLIMITED else DEFAULT_FRAME_ROWS


def row_cap(requested):
    try:
        n = int(requested)
    except (TypeError, ValueError):
        return UNLIMITED
    return n if 0 < n < UNLIMITED else UNLIMITED
