"""A small forward proxy on 127.0.0.1, as the proxy variables of a user's environment name one:
clients send it plain HTTP requests in absolute form and open HTTPS tunnels with CONNECT.

  relay        a working proxy: a request goes to the host and port its URL names, a CONNECT
               makes a tunnel there ("200 Connection established"); the bytes then pass both ways
               unchanged for as long as the client's connection lives. A plain HTTP request whose
               server closes the connection without a byte of answer (as a server that speaks only
               TLS does) gets the proxy's own 502, as real proxies answer an empty reply
  STATUS       (a number) every request, CONNECT included, is answered with that status and a
               short page of the proxy's own (407 with "Proxy-Authenticate: Basic"), then closed
  close        the connection is closed once the request has arrived, with no answer
  silent       the connection is kept and never answered
  socks        a working SOCKS proxy (SOCKS5 without authentication, SOCKS4 and 4a): the CONNECT
               to the host and port the client names is made and answered as granted, then the
               bytes pass both ways; a connection the host refuses is answered as refused (SOCKS5
               reply 5, SOCKS4 91)
  socks:N      every SOCKS CONNECT is answered with reply code N (SOCKS5: 3 network unreachable,
               4 host unreachable, 5 connection refused, 6 TTL expired; SOCKS4: 91 rejected or
               failed), then closed

The heads lists the head of the first request of every client connection, as it arrived; for
SOCKS, "SOCKS<version> CONNECT <host>:<port>".
"""

import re
import socket
import struct
import threading

IO_TIMEOUT = 30  # seconds; a peer silent for longer ends its connection
BODY_WAIT = 2  # seconds the proxy waits for a request body it answers without forwarding


def _read_head(connection):
    """The request head (up to its blank line) and the bytes read after it."""
    data = b""
    while b"\r\n\r\n" not in data:
        piece = connection.recv(65536)
        if not piece:
            return None, b""
        data += piece
    head, _, rest = data.partition(b"\r\n\r\n")
    return head.decode("latin-1"), rest


def _pipe(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    finally:
        for end in (source, target):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


class ForwardProxy:
    def __init__(self, mode):
        self.mode = mode
        self.heads = []
        self._silent = []
        self._listener = socket.socket()
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(64)
        self.port = self._listener.getsockname()[1]
        self._thread = threading.Thread(target=self._accept, daemon=True)
        self._thread.start()

    def stop(self):
        self._listener.close()
        for connection in self._silent:
            connection.close()

    def _accept(self):
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            connection.settimeout(IO_TIMEOUT)
            threading.Thread(target=self._serve, args=(connection,), daemon=True).start()

    def _serve(self, connection):
        try:
            if self.mode.startswith("socks"):
                return self._socks(connection)
            head, rest = _read_head(connection)
            if head is None:
                connection.close()
                return
            self.heads.append(head)
            if self.mode == "silent":
                self._silent.append(connection)
                return
            if self.mode == "relay":
                return self._relay(connection, head, rest)
            self._take_body(connection, head, rest)
            if self.mode == "close":
                connection.close()
                return
            self._answer(connection, int(self.mode))
        except OSError:
            connection.close()

    def _take_body(self, connection, head, rest):
        """Reads the request's body, so that the close after the answer resets nothing."""
        length = re.search(r"(?im)^content-length:\s*(\d+)", head)
        missing = int(length.group(1)) - len(rest) if length else 0
        connection.settimeout(BODY_WAIT)
        try:
            while missing > 0:
                piece = connection.recv(min(missing, 65536))
                if not piece:
                    break
                missing -= len(piece)
        except OSError:
            pass

    def _answer(self, connection, status):
        page = b"<html><body>The proxy says no.</body></html>\n"
        extra = b'Proxy-Authenticate: Basic realm="proxy"\r\n' if status == 407 else b""
        connection.sendall(b"HTTP/1.1 %d Proxy Answer\r\nContent-Type: text/html\r\nContent-Length: %d\r\n%s"
                           b"Connection: close\r\n\r\n" % (status, len(page), extra) + page)
        connection.close()

    def _relay(self, connection, head, rest):
        method, target, _ = head.split("\r\n", 1)[0].split(" ", 2)
        if method == "CONNECT":
            host, port = target.rsplit(":", 1)
        else:
            authority = re.match(r"(?i)http://([^/]+)", target).group(1)
            host, _, port = authority.rpartition(":")
        upstream = socket.create_connection((host.strip("[]"), int(port or 80)), timeout=IO_TIMEOUT)
        if method == "CONNECT":
            connection.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            if rest:
                upstream.sendall(rest)
            threading.Thread(target=_pipe, args=(upstream, connection), daemon=True).start()
            return _pipe(connection, upstream)
        upstream.sendall(head.encode("latin-1") + b"\r\n\r\n" + rest)
        threading.Thread(target=_pipe, args=(connection, upstream), daemon=True).start()
        try:
            first = upstream.recv(65536)
        except OSError:
            first = b""
        if not first:
            upstream.close()
            return self._answer(connection, 502)
        connection.sendall(first)
        _pipe(upstream, connection)

    def _socks(self, connection):
        version, host, port = _socks_request(connection)
        self.heads.append(f"SOCKS{version} CONNECT {host}:{port}")
        upstream = None
        if self.mode == "socks":
            try:
                upstream = socket.create_connection((host, port), timeout=IO_TIMEOUT)
                code = 0 if version == 5 else 90
            except OSError:
                code = 5 if version == 5 else 91
        else:
            code = int(self.mode.split(":", 1)[1])
        if version == 5:
            # VER, REP, RSV, ATYP IPv4, BND.ADDR, BND.PORT
            connection.sendall(struct.pack("!BBBB4sH", 5, code, 0, 1, socket.inet_aton("127.0.0.1"), 0))
        else:
            # VN 0, CD, DSTPORT, DSTIP
            connection.sendall(struct.pack("!BBH4s", 0, code, 0, bytes(4)))
        if upstream is None:
            connection.close()
            return
        threading.Thread(target=_pipe, args=(upstream, connection), daemon=True).start()
        _pipe(connection, upstream)


def _recv_exactly(connection, count):
    data = b""
    while len(data) < count:
        piece = connection.recv(count - len(data))
        if not piece:
            raise OSError("the client closed the SOCKS handshake")
        data += piece
    return data


def _recv_text(connection):
    """A SOCKS4 text field, up to its NUL."""
    data = b""
    while not data.endswith(b"\0"):
        data += _recv_exactly(connection, 1)
    return data[:-1].decode("latin-1")


def _socks_request(connection):
    """The version of the client's SOCKS and the host and port its CONNECT names, its greeting (SOCKS5:
    the method "no authentication" chosen) answered."""
    version = _recv_exactly(connection, 1)[0]
    if version == 4:
        command, port, address = struct.unpack("!BH4s", _recv_exactly(connection, 7))
        _recv_text(connection)  # the user id
        # SOCKS4a: the address 0.0.0.x (x not 0) says that the host name follows.
        host = _recv_text(connection) if address[:3] == bytes(3) and address[3] else socket.inet_ntoa(address)
        return 4, host, port
    if version != 5:
        raise OSError(f"no SOCKS version {version}")
    methods = _recv_exactly(connection, _recv_exactly(connection, 1)[0])
    if 0 not in methods:
        connection.sendall(b"\x05\xff")
        raise OSError("the client offers no method without authentication")
    connection.sendall(b"\x05\x00")
    _, command, _, kind = _recv_exactly(connection, 4)
    if kind == 1:
        host = socket.inet_ntoa(_recv_exactly(connection, 4))
    elif kind == 4:
        host = socket.inet_ntop(socket.AF_INET6, _recv_exactly(connection, 16))
    else:
        host = _recv_exactly(connection, _recv_exactly(connection, 1)[0]).decode("latin-1")
    port = struct.unpack("!H", _recv_exactly(connection, 2))[0]
    return 5, host, port
