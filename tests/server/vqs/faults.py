"""Faults injected into the answers of the next requests.

A fault is written "KIND[=VALUE][,count=N][,skip=M][,request=NAME][,dialect=D]":
  status=CODE      answer with that HTTP status (an error response for 500, else a short text)
  redirect=PORT    answer 307 with a Location on 127.0.0.1:PORT (same scheme and path); code=N,
                   scheme=S, host=H and path=P change the status and those parts of the Location,
                   and relative=1 sends the path alone
  delay=SECONDS    wait, then answer normally (the control path's release ends the wait early)
  hold=SECONDS     work on the request that long, then answer normally: as on a server busy with
                   one statement, every other request waits meanwhile
  drop             close the connection without an answer
  truncate         answer normally but send only the first half of the body
  garbage          answer 200 with bytes that are no answer of any dialect
  refuse[=TEXT]    the server cannot open the connection behind a request that opens one
                   (openConnection; in JSON 1.3 the first request that names a connection): HTTP
                   500 and the error answer of the backend's failure, TEXT its reason (no comma)
count is how many requests it hits (default 1, "always" for every one), skip how many matching
requests pass untouched first, request limits it to one request kind (the JSON name: prepare,
fetch, openConnection, ...) and dialect to one dialect (protobuf, json15, json13).
"""

import threading
from dataclasses import dataclass
from typing import Optional

KINDS = ("status", "redirect", "delay", "hold", "drop", "truncate", "garbage", "refuse")
# The reason of a refuse fault without one: what sqlite says of a database file it cannot open.
REFUSAL_REASON = "unable to open database file"
DIALECTS = ("protobuf", "json15", "json13")
REDIRECT_CODES = (301, 302, 303, 307, 308)


@dataclass
class Fault:
    kind: str
    value: Optional[float] = None
    count: Optional[int] = 1          # None: every request
    skip: int = 0
    request: Optional[str] = None
    dialect: Optional[str] = None
    code: Optional[int] = None        # redirect: the status
    scheme: Optional[str] = None      # redirect: the parts of the Location
    host: Optional[str] = None
    path: Optional[str] = None
    relative: bool = False

    def matches(self, request, dialect, opening=False):
        """opening: the server is about to open a connection for the request, which only a refuse
        fault hits; the other faults hit requests as they arrive."""
        return (self.kind == "refuse") == opening and \
               (self.request is None or self.request == request) and \
               (self.dialect is None or self.dialect == dialect)

    def describe(self):
        return {"kind": self.kind, "value": self.value, "count": self.count, "skip": self.skip,
                "request": self.request, "dialect": self.dialect, "code": self.code, "scheme": self.scheme,
                "host": self.host, "path": self.path, "relative": self.relative}


def parse(spec):
    parts = [p.strip() for p in spec.split(",") if p.strip()]
    if not parts:
        raise ValueError("empty fault")
    kind, _, value = parts[0].partition("=")
    if kind not in KINDS:
        raise ValueError(f"unknown fault {kind!r}; known: {', '.join(KINDS)}")
    fault = Fault(kind)
    if kind in ("status", "redirect", "delay", "hold"):
        if not value:
            raise ValueError(f"fault {kind} needs a value")
        fault.value = float(value) if kind in ("delay", "hold") else int(value)
    elif kind == "refuse":
        fault.value = value or REFUSAL_REASON
    for part in parts[1:]:
        key, _, v = part.partition("=")
        if key == "count":
            fault.count = None if v == "always" else int(v)
        elif key == "skip":
            fault.skip = int(v)
        elif key == "request":
            fault.request = v
        elif key == "dialect":
            if v not in DIALECTS:
                raise ValueError(f"unknown dialect {v!r}")
            fault.dialect = v
        elif kind == "redirect" and key == "code":
            if int(v) not in REDIRECT_CODES:
                raise ValueError(f"redirect code {v!r} is none of {REDIRECT_CODES}")
            fault.code = int(v)
        elif kind == "redirect" and key in ("scheme", "host", "path"):
            setattr(fault, key, v)
        elif kind == "redirect" and key == "relative":
            fault.relative = v not in ("", "0")
        else:
            raise ValueError(f"unknown fault option {key!r}")
    return fault


class FaultQueue:
    def __init__(self):
        self._faults = []
        self._lock = threading.Lock()

    def add(self, fault):
        with self._lock:
            self._faults.append(fault)

    def clear(self):
        with self._lock:
            self._faults.clear()

    def pending(self):
        with self._lock:
            return [f.describe() for f in self._faults]

    def take(self, request, dialect, opening=False):
        """The fault that hits this request, if any; uses up one of its counts."""
        with self._lock:
            for fault in self._faults:
                if not fault.matches(request, dialect, opening):
                    continue
                if fault.skip > 0:
                    fault.skip -= 1
                    continue
                if fault.count is not None:
                    fault.count -= 1
                    if fault.count <= 0:
                        self._faults.remove(fault)
                return fault
            return None
