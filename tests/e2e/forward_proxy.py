"""A small forward proxy on 127.0.0.1, as the proxy variables of a user's environment name one:
clients send it plain HTTP requests in absolute form and open HTTPS tunnels with CONNECT.

  relay        a working proxy: a request goes to the host and port its URL names, a CONNECT
               makes a tunnel there ("200 Connection established"); the bytes then pass both ways
               unchanged for as long as the client's connection lives
  STATUS       (a number) every request, CONNECT included, is answered with that status and a
               short page of the proxy's own (407 with "Proxy-Authenticate: Basic"), then closed
  close        the connection is closed once the request has arrived, with no answer
  silent       the connection is kept and never answered

The heads lists the head of the first request of every client connection, as it arrived.
"""

import re
import socket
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
        else:
            upstream.sendall(head.encode("latin-1") + b"\r\n\r\n")
        if rest:
            upstream.sendall(rest)
        threading.Thread(target=_pipe, args=(upstream, connection), daemon=True).start()
        _pipe(connection, upstream)
