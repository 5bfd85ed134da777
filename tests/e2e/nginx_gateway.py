"""nginx as the HTTPS gateway in front of a query server, as deployments put one: it speaks HTTP/2
(and HTTP/1.1) over TLS to the clients on 127.0.0.1 and HTTP/1.1 to the servers behind it.

NginxGateway(folder, certificate, key, routes) writes a configuration of its own into folder and
runs /usr/sbin/nginx as one process in the foreground, with every file it writes (logs, pid, the
temporary files of request and answer bodies) in that folder, so a plain user runs it. routes maps
a path of the gateway to the URL it forwards to: "/x" forwards /x and everything under it with the
matched part replaced by the URL's path; "= /x" forwards /x alone. Other paths get 404 from the
gateway itself. stop() ends it; requests() reads its access log, which also holds the
Authorization of each request and the Set-Cookie of its answer when credentials_logged is set (a
test that looks for what went over the wire; a gateway of deployments logs neither).
"""

import ctypes
import os
import shutil
import signal
import socket
import subprocess
import time
from pathlib import Path

from odbc_world import end_process

START_TIMEOUT = 20  # seconds
# Where nginx is looked for after the PATH: a user's PATH holds no sbin folder.
ADMIN_FOLDERS = ("/usr/local/sbin", "/usr/sbin", "/sbin")
# The access log: one request a line, fields split by tabs.
LOG_FIELDS = ("protocol", "method", "uri", "status", "upstream_status", "request_length")
CREDENTIAL_FIELDS = ("authorization", "set_cookie")
PR_SET_PDEATHSIG = 1

CONFIGURATION = """\
daemon off;
master_process off;
worker_processes 1;
pid "{folder}/nginx.pid";
error_log "{folder}/error.log" info;
events {{
    worker_connections 256;
}}
http {{
    log_format fields "$server_protocol\\t$request_method\\t$request_uri\\t"
                      "$status\\t$upstream_status\\t$request_length{credentials}";
    access_log "{folder}/access.log" fields;
    client_body_temp_path "{folder}/body";
    proxy_temp_path "{folder}/proxy";
    fastcgi_temp_path "{folder}/fastcgi";
    uwsgi_temp_path "{folder}/uwsgi";
    scgi_temp_path "{folder}/scgi";
    # Bodies of any size pass; a request header line as long as the servers take (64 KiB).
    client_max_body_size 0;
    large_client_header_buffers 4 64k;
    server {{
        listen 127.0.0.1:{port} ssl http2;
        ssl_certificate "{certificate}";
        ssl_certificate_key "{key}";
        ssl_protocols TLSv1.2 TLSv1.3;
        proxy_http_version 1.1;
        proxy_set_header Connection "";
        proxy_read_timeout 120s;
{locations}
        location / {{
            return 404;
        }}
    }}
}}
"""

LOCATION = """\
        location {path} {{
            proxy_pass {target};
        }}
"""


def nginx_program():
    found = shutil.which("nginx") or shutil.which("nginx", path=os.pathsep.join(ADMIN_FOLDERS))
    if found is None:
        raise RuntimeError(f"nginx is neither on the PATH nor in {', '.join(ADMIN_FOLDERS)}: install nginx-light "
                           "(scripts/install-deps)")
    return found


def end_with_the_parent():
    """Run in nginx's process before it starts: the kernel ends it when the test's process dies,
    however that dies (a killed test run leaves no nginx listening)."""
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class NginxGateway:
    def __init__(self, folder, certificate, key, routes, credentials_logged=False):
        self.folder = Path(folder)
        self.fields = LOG_FIELDS + (CREDENTIAL_FIELDS if credentials_logged else ())
        credentials = "\\t$http_authorization\\t$upstream_http_set_cookie" if credentials_logged else ""
        self.folder.mkdir(parents=True, exist_ok=True)
        self.process = None
        locations = "".join(LOCATION.format(path=path, target=target) for path, target in routes.items())
        # The port is free when chosen; another program may take it before nginx binds it.
        for _ in range(5):
            self.port = free_port()
            (self.folder / "nginx.conf").write_text(CONFIGURATION.format(
                folder=self.folder, port=self.port, certificate=certificate, key=key, locations=locations,
                credentials=credentials))
            if self._start():
                return
        raise RuntimeError(f"nginx did not start: {self._error_log()}")

    def _start(self):
        (self.folder / "error.log").unlink(missing_ok=True)
        self.process = subprocess.Popen(
            [nginx_program(), "-p", f"{self.folder}/", "-c", str(self.folder / "nginx.conf"),
             "-e", str(self.folder / "error.log")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=end_with_the_parent)
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline and self.process.poll() is None:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return True
            except OSError:
                time.sleep(0.05)
        if self.process.poll() is None:
            self.stop()
            raise RuntimeError(f"nginx did not listen on port {self.port} within {START_TIMEOUT} s: "
                               f"{self._error_log()}")
        if "Address already in use" not in self._error_log():
            raise RuntimeError(f"nginx did not start: {self._error_log()}")
        return False

    def _error_log(self):
        path = self.folder / "error.log"
        return path.read_text(errors="replace") if path.exists() else ""

    def logs(self):
        """The files nginx logged into."""
        return [self.folder / "access.log", self.folder / "error.log"]

    def requests(self):
        """The requests in the access log so far: one dict of the logged fields each."""
        path = self.folder / "access.log"
        lines = path.read_text().splitlines() if path.exists() else []
        return [dict(zip(self.fields, line.split("\t"))) for line in lines]

    def stop(self):
        if self.process is not None:
            # SIGQUIT: the answers under way are finished, then nginx exits.
            end_process(self.process, signal.SIGQUIT)
        self.process = None
