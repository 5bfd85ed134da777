"""The README's commands, in its order, on a fresh copy of the clone, as a new user runs them:
`scripts/demo` (which builds the driver in a build folder of its own, build/normal of the copy),
then the install section: `cmake --install` into a prefix of the test's own, the registration in
a registry folder the user makes, the first query (the local query server started, a data source
`Sales` added and queried with isql and pyodbc through the installed driver), and the installed
setup program run by hand on that data source. The commands run are the README's text: each block
is found in the README as one block, below the block run before it, with only the prefix, the home
folder and the server's port the test's own."""

import os
import re
import shlex
import shutil
import socket
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]

# The README's blocks, as it shows them (indented by four spaces, /usr/local the prefix), in the
# order the test runs them.
DEMO = "scripts/demo"
INSTALL = "cmake --install build/normal --prefix /usr/local"
REGISTER = """mkdir -p $HOME/odbc
export ODBCSYSINI=$HOME/odbc
odbcinst -i -d -f /usr/local/share/vazedezodbc/odbcinst.ini"""
# The first query: the server in one shell, the data source and the queries in another.
START_SERVER = "/usr/bin/python3 tests/server/vazedez_query_server.py --port 8765 --init-sql scripts/demo.sql"
FIRST_QUERY = """cat >> ~/.odbc.ini <<'EOF'
[Sales]
Driver=Vazedez
Host=127.0.0.1
Port=8765
EOF
echo "SELECT NAME, POPULATION FROM CITIES ORDER BY NAME" | isql Sales -b
/usr/bin/python3 -c 'import pyodbc; print(pyodbc.connect("DSN=Sales", autocommit=True).execute("SELECT COUNT(*) FROM CITIES").fetchone()[0])'"""
FIRST_QUERY_PORT = "8765"
SETUP_BY_HAND = "/usr/local/lib/odbc/vazedezodbc-setup --dsn Sales"
# Where the README's demo output says it ran, and on which port.
README_CLONE, README_PORT = "/home/you/vazedez-odbc", "40123"

# A cold build of the demo's targets takes minutes on two processors; the compiler cache makes
# it seconds after a build of the same sources.
DEMO_TIMEOUT = 1100
# The setup program's host field and OK button, as its dialog script names them.
HOST_FIELD, OK_BUTTON = 2031, 1


def shows(shown, line):
    """Whether a line of the README shows a command line: indented by four spaces, and going on
    with a comment at most."""
    if not shown.startswith("    " + line):
        return False
    rest = shown[4 + len(line):]
    return rest == "" or (rest.startswith(" ") and rest.strip().startswith("#"))


class ReadmeBlocks:
    """The README read in the order the test runs its commands: each block is found as one run of
    lines, below the block found before it."""

    def __init__(self):
        self.lines = (ROOT / "README.md").read_text(encoding="utf-8").splitlines()
        self.below = 0

    def block(self, commands):
        wanted = commands.splitlines()
        for start in range(self.below, len(self.lines) - len(wanted) + 1):
            if all(shows(self.lines[start + k], line) for k, line in enumerate(wanted)):
                self.below = start + len(wanted)
                return commands
        shown = "".join("    " + line + "\n" for line in wanted)
        pytest.fail(f"the README no longer shows, as one block below its line {self.below}:\n{shown}")

    def demo_output(self):
        """The output the README shows for scripts/demo (the block after "Its output"), without its
        indentation."""
        start = next(i for i in range(self.below, len(self.lines)) if self.lines[i].startswith("Its output"))
        begin = next(i for i in range(start, len(self.lines)) if self.lines[i] == "") + 1
        end = next(i for i in range(begin, len(self.lines)) if self.lines[i].startswith("## "))
        block = self.lines[begin:end]
        while block and block[-1] == "":
            block.pop()
        self.below = end
        return "".join(line[4:] + "\n" for line in block)


def fresh_copy(destination):
    """The files a clone of the work tree holds now (committed, changed or new, never ignored)."""
    listed = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, check=False)
    if listed.returncode != 0:
        pytest.fail(f"the sources are no git clone: {listed.stderr.decode(errors='replace')}")
    for name in filter(None, listed.stdout.decode().split("\0")):
        source = ROOT / name
        if source.is_file():  # a file deleted but not yet committed is not there
            target = destination / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target)
    return destination


def run(command, cwd, env, timeout=120, stdin_text=""):
    done = subprocess.run(command, cwd=cwd, env=env, input=stdin_text, capture_output=True, text=True,
                          timeout=timeout)
    return done.returncode, done.stdout, done.stderr


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return str(probe.getsockname()[1])


def test_the_readme_commands_work_as_written_on_a_fresh_clone(tmp_path):
    readme = ReadmeBlocks()
    clone = fresh_copy(tmp_path / "vazedez-odbc")
    # The user's own environment, without the tests' registry and sanitizer settings.
    user = {k: v for k, v in os.environ.items()
            if not k.startswith(("ODBC", "ORVANE_DRIVER", "ORVANE_REGISTRY", "ASAN_", "UBSAN_", "LD_PRELOAD",
                                 "VQS_"))}

    # Try it: the demo builds in the copy's build/normal (the compiler cache is the user's).
    status, output, errors = run(readme.block(DEMO).split(), clone, user, DEMO_TIMEOUT)
    assert status == 0, output + errors
    port = re.search(r"listening on 127\.0\.0\.1:(\d+)", output).group(1)
    printed = output.replace(str(clone), README_CLONE).replace(port, README_PORT)
    assert printed == readme.demo_output(), f"the demo printed:\n{printed}"

    # Install and configure, in a home of the test's own ($HOME in the README's commands).
    prefix, home = tmp_path / "prefix", tmp_path / "home"
    home.mkdir()
    status, output, errors = run(readme.block(INSTALL).replace("/usr/local", str(prefix)).split(), clone, user)
    assert status == 0, output + errors
    # unixODBC finds a user's odbc.ini in the home of the user's account, not in $HOME.
    user = dict(user, HOME=str(home), ODBCINI=str(home / ".odbc.ini"))
    script = readme.block(REGISTER).replace("/usr/local", str(prefix))
    status, output, errors = run(["bash", "-e"], home, user, stdin_text=script)
    assert status == 0, output + errors
    library = prefix / "lib" / "odbc" / "libvazedezodbc.so"
    registered = (home / "odbc" / "odbcinst.ini").read_text()
    assert f"Driver={library}" in registered, registered
    # The registration's export holds in the user's shell from then on.
    user["ODBCSYSINI"] = str(home / "odbc")

    # The first query: the server started in the clone as the README shows it, on a free port.
    port = free_port()
    server_command = shlex.split(readme.block(START_SERVER).replace(FIRST_QUERY_PORT, port))
    server = subprocess.Popen(server_command, cwd=clone, env=user, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    try:
        assert server.stdout.readline().strip() == port, server.stderr.read() if server.poll() is not None else ""
        script = readme.block(FIRST_QUERY).replace(FIRST_QUERY_PORT, port)
        status, output, errors = run(["bash", "-e", "-o", "pipefail"], clone, user, stdin_text=script)
        assert status == 0, output + errors
        assert re.search(r"\| Kraków +\| 804000", output) and "| Lisboa" in output and "| Zürich" in output, output
        assert output.splitlines()[-1] == "3", output
    finally:
        server.terminate()
        server.wait(timeout=30)

    # The setup program, by its installed path, edits that data source (its test hook answers the
    # dialog on Qt's offscreen platform).
    command = readme.block(SETUP_BY_HAND).replace("/usr/local", str(prefix)).split()
    if not (Path(os.environ["ORVANE_BUILD_DIR"]) / "lib" / "vazedezodbc-setup").is_file():
        return  # built without Qt 6
    answers = home / "answers"
    answers.write_text(f"type {HOST_FIELD} localhost\npress {OK_BUTTON}\n")
    status, output, errors = run(command, home,
                                 dict(user, QT_QPA_PLATFORM="offscreen", ORVANE_SETUP_SCRIPT=str(answers)))
    assert status == 0, output + errors
    assert "Host=localhost" in (home / ".odbc.ini").read_text()
