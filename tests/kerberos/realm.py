#!/usr/bin/python3
"""A Kerberos realm of its own for tests: an MIT KDC (krb5kdc) on 127.0.0.1 on free ports, run
from a temporary folder with its own krb5.conf and kdc.conf. The system's Kerberos files are never
read or written: everything the tools and libraries need is named by environment variables that
only the test's processes get (KRB5_CONFIG, KRB5_KDC_PROFILE, KRB5CCNAME, KRB5_KTNAME,
KRB5RCACHEDIR).

As a module: Realm(folder) starts it, realm.environment() gives those variables, realm.kinit()
gets a ticket from a keytab, realm.stop() ends the KDC by its process id.

As a program: `realm.py run -- COMMAND ...` starts a realm, runs the command with its variables
(plus ORVANE_KRB5_REALM and ORVANE_KRB5_DIR, the folder of the keytabs below) and without the
other variables of the user's shell that the driver and its libraries read
(tests/user_variables.txt), stops the KDC and exits with the command's status.

The KDC's programs (kdb5_util, krb5kdc, kadmin.local) are found on the PATH or where Debian puts
them, /usr/sbin, which a user's PATH does not hold.

Principals, each with a keytab in the folder:
  alice@REALM        alice.keytab      a user
  brief@REALM        brief.keytab      a user whose tickets live at most SHORT_LIFE seconds
  HTTP/localhost     http.keytab       the service; http-stale.keytab holds an older key of it
  HTTP/127.0.0.1     http-address.keytab  the same service under the loopback address, for a
                                       server that another one redirects to
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

from user_variables import leave_out_user_variables  # noqa: E402

REALM = "ORVANE.TEST"
SERVICE = "HTTP/localhost"
SERVICE_BY_ADDRESS = "HTTP/127.0.0.1"
USERS = ("alice", "brief")
SHORT_LIFE = 4  # seconds: the longest ticket of brief
MASTER_PASSWORD = "master-of-a-throwaway-test-realm"
START_TIMEOUT = 20
# Where the KDC's programs are looked for after the PATH: a user's PATH holds no sbin folder.
ADMIN_FOLDERS = ("/usr/local/sbin", "/usr/sbin", "/sbin")

KRB5_CONF = """[libdefaults]
    default_realm = {realm}
    dns_lookup_kdc = false
    dns_lookup_realm = false
    dns_canonicalize_hostname = false
    rdns = false
    ignore_acceptor_hostname = true
    udp_preference_limit = 1
    clockskew = 1
    forwardable = true

[realms]
    {realm} = {{
        kdc = 127.0.0.1:{port}
    }}

[domain_realm]
    localhost = {realm}
    127.0.0.1 = {realm}
"""

KDC_CONF = """[kdcdefaults]
    kdc_listen = 127.0.0.1:{port}
    kdc_tcp_listen = 127.0.0.1:{port}

[realms]
    {realm} = {{
        database_name = {folder}/principal
        key_stash_file = {folder}/stash
        acl_file = {folder}/kadm5.acl
        max_life = 1h
        max_renewable_life = 0
        supported_enctypes = aes256-cts-hmac-sha1-96:normal aes128-cts-hmac-sha1-96:normal
    }}

[logging]
    kdc = FILE:{folder}/kdc.log
"""


def program(name):
    """The path of a KDC program: the first on the PATH, else in the administrators' folders."""
    found = shutil.which(name) or shutil.which(name, path=os.pathsep.join(ADMIN_FOLDERS))
    if found is None:
        raise RuntimeError(f"{name} is neither on the PATH nor in {', '.join(ADMIN_FOLDERS)}: install krb5-kdc "
                           "and krb5-admin-server")
    return found


def free_port():
    """A port of 127.0.0.1 free for TCP and UDP alike (the KDC listens on both)."""
    for _ in range(50):
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as tcp:
            tcp.bind(("127.0.0.1", 0))
            port = tcp.getsockname()[1]
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as udp:
                try:
                    udp.bind(("127.0.0.1", port))
                except OSError:
                    continue
                return port
    raise RuntimeError("no free port for the KDC")


class Realm:
    def __init__(self, folder):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.process = None
        self.port = free_port()
        (self.folder / "krb5.conf").write_text(KRB5_CONF.format(realm=REALM, port=self.port))
        (self.folder / "kdc.conf").write_text(KDC_CONF.format(realm=REALM, port=self.port, folder=self.folder))
        (self.folder / "kadm5.acl").write_text("")
        (self.folder / "rcache").mkdir(exist_ok=True)
        self._run(program("kdb5_util"), "create", "-s", "-r", REALM, "-P", MASTER_PASSWORD)
        for user in USERS:
            life = f"-maxlife \"{SHORT_LIFE} seconds\" " if user == "brief" else ""
            self._admin(f"addprinc -randkey {life}{user}")
            self._admin(f"ktadd -k \"{self.keytab(user)}\" -norandkey {user}")
        self._admin(f"addprinc -randkey {SERVICE}")
        # The stale keytab keeps the first key; the service's key is changed after it.
        self._admin(f"ktadd -k \"{self.folder / 'http-stale.keytab'}\" -norandkey {SERVICE}")
        self._admin(f"ktadd -k \"{self.keytab('http')}\" {SERVICE}")
        self._admin(f"addprinc -randkey {SERVICE_BY_ADDRESS}")
        self._admin(f"ktadd -k \"{self.keytab('http-address')}\" {SERVICE_BY_ADDRESS}")
        self._start()

    def principal(self, user):
        return f"{user}@{REALM}"

    def keytab(self, name):
        return self.folder / f"{name}.keytab"

    def environment(self, base=None):
        env = dict(os.environ if base is None else base)
        env.update(KRB5_CONFIG=str(self.folder / "krb5.conf"), KRB5_KDC_PROFILE=str(self.folder / "kdc.conf"),
                   KRB5CCNAME=f"FILE:{self.folder / 'ccache'}", KRB5_KTNAME=f"FILE:{self.keytab('http')}",
                   KRB5RCACHEDIR=str(self.folder / "rcache"), ORVANE_KRB5_REALM=REALM,
                   ORVANE_KRB5_DIR=str(self.folder))
        return env

    def kinit(self, user, ccache, lifetime=None):
        """A ticket of the user from its keytab into the credential cache ccache (a path)."""
        command = ["kinit", "-k", "-t", str(self.keytab(user)), "-c", f"FILE:{ccache}"]
        if lifetime is not None:
            command += ["-l", f"{lifetime}s"]
        self._run(*command, self.principal(user))

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def _start(self):
        log = open(self.folder / "krb5kdc.out", "w")
        self.process = subprocess.Popen([program("krb5kdc"), "-n", "-r", REALM], env=self.environment(), stdout=log,
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        log.close()
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                break
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return
            except OSError:
                time.sleep(0.05)
        output = (self.folder / "krb5kdc.out").read_text() + (self.folder / "kdc.log").read_text() \
            if (self.folder / "kdc.log").exists() else ""
        self.stop()
        raise RuntimeError(f"the KDC did not start on port {self.port}: {output}")

    def _admin(self, query):
        """A query of kadmin.local (which splits it at blanks, but not inside double quotes)."""
        self._run(program("kadmin.local"), "-r", REALM, "-q", query)

    def _run(self, *command):
        done = subprocess.run(command, env=self.environment(), capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=60)
        if done.returncode != 0:
            raise RuntimeError(f"{' '.join(command)} failed ({done.returncode}): {done.stdout}{done.stderr}")
        return done.stdout


def main(argv):
    if len(argv) < 3 or argv[0] != "run" or argv[1] != "--":
        print("usage: realm.py run -- COMMAND [ARGUMENTS...]", file=sys.stderr)
        return 2
    leave_out_user_variables()
    folder = tempfile.mkdtemp(prefix="orvane-realm-")
    realm = None
    try:
        realm = Realm(folder)
        return subprocess.run(argv[2:], env=realm.environment()).returncode
    finally:
        if realm is not None:
            realm.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
