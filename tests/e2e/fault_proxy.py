"""A small HTTP proxy on 127.0.0.1 that stands between the driver and the local query server and
breaks the link in the ways a network does, which the server itself cannot do because they
happen after it has answered.

Each client connection gets a kept-alive connection of its own to the server; requests and
answers pass through unchanged unless a fault hits them. A fault is aimed at the requests of some
kinds (the Avatica names: "fetch", "execute", "openConnection", ...), optionally of one dialect,
after `skip` of them have passed, `count` of them (one unless told; ALWAYS: every one):

  drop-after-forward  the request reaches the server and is answered there; the client's
                      connection is then closed before any byte of the answer
  replay              the request reaches the server; the client gets the answer the server gave
                      to the previous request of that kind instead
  reset               the client's connection is reset (RST) as soon as the request has arrived;
                      the server never sees it
  forge               the request reaches the server; the client gets, instead of the server's
                      answer, the body the fault's forge function makes of the request (its body,
                      or for JSON 1.3 its "request" header) with a Content-Length: a hostile
                      server's answer of the right kind. The function gives the body as pieces,
                      so that a large body prepared beforehand is sent without a copy; with
                      `within` seconds, the body is sent at an even pace that ends that long
                      after the request arrived

The journal lists every request the proxy received as (dialect, kind); connections counts the
connections clients opened to the proxy.
"""

import json
import socket
import struct
import threading
import time
from dataclasses import dataclass, field
from typing import Callable, Optional

ALWAYS = None  # the count of a fault that hits every request it is aimed at
NO_BODY_STATUSES = (204, 304)
IO_TIMEOUT = 30  # seconds; a peer silent for longer ends its connection
PACED_PART = 1 << 20  # bytes of a forged body sent at a time


@dataclass
class Fault:
    kind: str
    requests: tuple
    dialect: Optional[str] = None
    skip: int = 0
    count: Optional[int] = 1  # how many requests it hits; ALWAYS: every one
    forge: Optional[Callable[[bytes], list]] = None  # forge: the answer body of a request, in pieces
    within: float = 0  # forge: the seconds the body's sending ends after the request's arrival
    hits: int = field(default=0)

    def takes(self, dialect, request):
        if request not in self.requests or (self.dialect is not None and self.dialect != dialect):
            return False
        if self.skip > 0:
            self.skip -= 1
            return False
        if self.count is not ALWAYS and self.hits >= self.count:
            return False
        self.hits += 1
        return True


class LinkClosed(Exception):
    pass


class Reader:
    """Reads HTTP messages from a socket: head lines, then a body by Content-Length or chunks."""

    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""

    def _more(self):
        data = self.sock.recv(65536)
        if not data:
            raise LinkClosed()
        self.buffer += data

    def until(self, marker):
        while marker not in self.buffer:
            self._more()
        text, _, self.buffer = self.buffer.partition(marker)
        return text + marker

    def exactly(self, n):
        while len(self.buffer) < n:
            self._more()
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def head(self):
        raw = self.until(b"\r\n\r\n")
        lines = raw.decode("latin-1").split("\r\n")
        headers = {}
        for line in lines[1:]:
            name, sep, value = line.partition(":")
            if sep:
                headers[name.strip().lower()] = value.strip()
        return raw, lines[0], headers

    def body(self, headers):
        """The raw bytes of the body as they came (chunked bodies with their framing)."""
        if headers.get("transfer-encoding", "").lower() == "chunked":
            raw = b""
            while True:
                size_line = self.until(b"\r\n")
                raw += size_line
                size = int(size_line.split(b";")[0].strip(), 16)
                if size == 0:
                    return raw + self.until(b"\r\n")  # no trailers are sent
                raw += self.exactly(size + 2)
        return self.exactly(int(headers.get("content-length", "0")))


def request_of(headers, body):
    """(dialect, request kind) of an Avatica request."""
    if "request" in headers:
        return "json13", _json_kind(headers["request"])
    if body.lstrip()[:1] == b"{":
        return "json15", _json_kind(body.decode("utf-8", "replace"))
    return "protobuf", _protobuf_kind(body)


def _json_kind(text):
    try:
        return json.loads(text).get("request")
    except ValueError:
        return None


def _protobuf_kind(body):
    # WireMessage field 1 (tag 0x0a) names the request class, e.g. "...Requests$FetchRequest".
    if body[:1] != b"\x0a":
        return None
    length, shift, at = 0, 0, 1
    while at < len(body):
        byte = body[at]
        at += 1
        length |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            break
    name = body[at:at + length].decode("utf-8", "replace").rpartition("$")[2]
    if not name.endswith("Request"):
        return None
    name = name[:-len("Request")]
    return name[:1].lower() + name[1:]


class FaultProxy:
    def __init__(self, upstream_port, *faults):
        self.upstream_port = upstream_port
        self.faults = list(faults)
        self.journal = []
        self.connections = 0
        self._last_answers = {}
        self._lock = threading.Lock()
        self._listener = socket.socket()
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(16)
        self.port = self._listener.getsockname()[1]
        self._open = set()
        self._thread = threading.Thread(target=self._accept, daemon=True)
        self._thread.start()

    def stop(self):
        try:
            # A listener closed under a thread blocked in accept does not wake it; shut down, it does.
            self._listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        try:
            self._listener.close()
        except OSError:
            pass
        with self._lock:
            for sock in list(self._open):
                _close(sock)
        self._thread.join(timeout=5)

    def requests(self, kind):
        return [dialect for dialect, request in self.journal if request == kind]

    def _accept(self):
        while True:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            client.settimeout(IO_TIMEOUT)
            with self._lock:
                self.connections += 1
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _track(self, sock, add=True):
        with self._lock:
            (self._open.add if add else self._open.discard)(sock)

    def _fault_for(self, dialect, request):
        with self._lock:
            self.journal.append((dialect, request))
            for fault in self.faults:
                if fault.takes(dialect, request):
                    return fault
        return None

    def _serve(self, client):
        upstream = None
        self._track(client)
        try:
            reader = Reader(client)
            upstream_reader = None
            while True:
                raw_head, _, headers = reader.head()
                if headers.get("expect", "").lower() == "100-continue":
                    client.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
                    raw_head = b"\r\n".join(line for line in raw_head.split(b"\r\n")
                                            if not line.lower().startswith(b"expect:"))
                body = reader.body(headers)
                arrived = time.monotonic()
                dialect, request = request_of(headers, body)
                fault = self._fault_for(dialect, request)
                if fault is not None and fault.kind == "reset":
                    client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    return
                if upstream is None:
                    upstream = socket.create_connection(("127.0.0.1", self.upstream_port), timeout=IO_TIMEOUT)
                    self._track(upstream)
                    upstream_reader = Reader(upstream)
                upstream.sendall(raw_head + body)
                answer_head, status_line, answer_headers = upstream_reader.head()
                status = int(status_line.split(" ")[1])
                answer_body = b"" if status in NO_BODY_STATUSES else upstream_reader.body(answer_headers)
                answer = answer_head + answer_body
                with self._lock:
                    previous = self._last_answers.get((dialect, request))
                    self._last_answers[(dialect, request)] = answer
                if fault is not None and fault.kind == "drop-after-forward":
                    return
                if fault is not None and fault.kind == "replay" and previous is not None:
                    answer = previous
                if fault is not None and fault.kind == "forge":
                    request_text = headers["request"].encode() if "request" in headers else body
                    forged = fault.forge(request_text)
                    client.sendall(_head_of_body(answer_head, sum(len(piece) for piece in forged)))
                    _send_paced(client, forged, arrived + fault.within)
                else:
                    client.sendall(answer)
                if answer_headers.get("connection", "").lower() == "close":
                    return
        except (LinkClosed, OSError, ValueError, IndexError):
            return
        finally:
            _close(client)
            self._track(client, False)
            if upstream is not None:
                _close(upstream)
                self._track(upstream, False)


def _send_paced(sock, pieces, ends):
    """Sends the pieces in parts at an even pace, the last part at the moment ends (at once when
    that has passed)."""
    total, sent = sum(len(piece) for piece in pieces), 0
    start = time.monotonic()
    for piece in pieces:
        view = memoryview(piece)
        for at in range(0, len(view), PACED_PART):
            part = view[at:at + PACED_PART]
            sent += len(part)
            wait = start + (ends - start) * sent / total - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            sock.sendall(part)


def _head_of_body(head, length):
    """The head of an answer, its body now of that length."""
    lines = [line for line in head.split(b"\r\n") if line and not line.lower().startswith(
        (b"content-length:", b"transfer-encoding:"))]
    return b"\r\n".join(lines + [b"Content-Length: %d" % length]) + b"\r\n\r\n"


def _close(sock):
    try:
        sock.close()
    except OSError:
        pass
