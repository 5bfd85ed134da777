"""The README's commands, in its order, on a fresh copy of the clone, as a new user runs them:
`scripts/demo` (which builds the driver in a build folder of its own, build/normal of the copy),
then the install section: `cmake --install` into a prefix of the test's own, the registration in
a registry folder the user makes, the first query (the local query server started, a data source
`Sales` added and queried with isql and pyodbc through the installed driver), the example data
source added through SQLConfigDataSource beside it, and the installed setup program run by hand
on that data source and for a new one. The commands run are the
README's text: each block is found in the README as one whole block (its lines, and no other line
of it before or after them), below the block run before it, with only the prefix, the home folder
and the server's port the test's own.
The user is one behind a proxy: every proxy variable names a port of 127.0.0.1 that refuses
connections; and one who has turned the driver's logging on in ~/.orvane/registry.ini, where the
demo's connections must not be logged. The copy lives in a folder whose path holds a space, as
many users' projects do."""

import json
import os
import re
import shlex
import shutil
import socket
import subprocess
from pathlib import Path

import pytest

from user_variables import leave_out_user_variables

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
echo "SELECT NAME, POPULATION FROM CITIES ORDER BY NAME" | no_proxy=127.0.0.1 isql Sales -b
no_proxy=127.0.0.1 /usr/bin/python3 -c 'import pyodbc; print(pyodbc.connect("DSN=Sales", autocommit=True).execute("SELECT COUNT(*) FROM CITIES").fetchone()[0])'"""
FIRST_QUERY_PORT = "8765"
# The example of a data source added through SQLConfigDataSource, run after the first query: a
# name of its own leaves Sales as the first query made it.
CONFIG_DSN = r"""import ctypes
odbcinst = ctypes.CDLL("libodbcinst.so.2")
items = b"DSN=Warehouse\0Host=vqs.example.com\0AuthMech=1\0UID=alice\0PWD=...\0\0"
odbcinst.SQLConfigDataSource(None, 1, b"Vazedez", items)"""
# The setup program on that data source, and for a new one.
SETUP_BY_HAND = """/usr/local/lib/odbc/vazedezodbc-setup --dsn Sales
/usr/local/lib/odbc/vazedezodbc-setup --new"""
# Where the README's demo output says it ran, and on which port.
README_CLONE, README_PORT = "/home/you/vazedez-odbc", "40123"

# A cold build of the demo's targets takes minutes on two processors; the compiler cache makes
# it seconds after a build of the same sources.
DEMO_TIMEOUT = 1100
# The setup program's name and host fields and its OK button, as its dialog script names them.
NAME_FIELD, HOST_FIELD, OK_BUTTON = 2011, 2031, 1
# The variables through which a user's shell names a proxy (libcurl reads http_proxy in lower
# case only, the others in both cases).
PROXY_VARIABLES = ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY")
# Where the copy lives: a folder whose path holds a space.
PROJECTS = "My Projects"


def shows(shown, line):
    """Whether a line of the README shows a command line: indented by four spaces, and going on
    with a comment at most."""
    if not shown.startswith("    " + line):
        return False
    rest = shown[4 + len(line):]
    return rest == "" or (rest.startswith(" ") and rest.strip().startswith("#"))


def indented_blocks(lines):
    """The indented blocks of a markdown text as (index of the first line, index past the last):
    each begins with a line indented by four spaces after a blank line (or the text's start) and
    ends with its last indented line; blank lines between indented ones belong to it."""
    blocks, start, last = [], None, None
    for index, line in enumerate(lines + [""]):
        indented = line.startswith("    ") and line.strip() != ""
        if start is None:
            if indented and (index == 0 or lines[index - 1].strip() == ""):
                start = last = index
        elif indented:
            last = index
        elif line.strip() != "":
            blocks.append((start, last + 1))
            start = None
    if start is not None:
        blocks.append((start, last + 1))
    return blocks


class ReadmeBlocks:
    """The README read in the order the test runs its commands: each block is found as one whole
    indented block, below the block found before it."""

    def __init__(self, text=None):
        text = (ROOT / "README.md").read_text(encoding="utf-8") if text is None else text
        self.lines = text.splitlines()
        self.blocks = indented_blocks(self.lines)
        self.below = 0

    def block(self, commands):
        wanted = commands.splitlines()
        for start, end in self.blocks:
            if start >= self.below and end - start == len(wanted) and \
                    all(shows(self.lines[start + k], line) for k, line in enumerate(wanted)):
                self.below = end
                return commands
        shown = "".join("    " + line + "\n" for line in wanted)
        pytest.fail(f"the README no longer shows, as one whole block below its line {self.below}:\n{shown}")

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


def started_environment():
    """The environment this process was started with, the shell's as ctest hands it on, without the
    variables the harness leaves out and without what this process has set since: in a C locale
    Python sets LC_CTYPE=C.UTF-8 for itself as it starts, and the compiler cache hashes the locale
    variables into every object's key, so a demo built with it would find none of the build's
    objects in the cache."""
    started = Path("/proc/self/environ").read_bytes().split(b"\0")
    return leave_out_user_variables(dict(os.fsdecode(entry).split("=", 1) for entry in started if b"=" in entry))


def run(command, cwd, env, timeout=120, stdin_text=""):
    done = subprocess.run(command, cwd=cwd, env=env, input=stdin_text, capture_output=True, text=True,
                          timeout=timeout)
    return done.returncode, done.stdout, done.stderr


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return str(probe.getsockname()[1])


@pytest.fixture
def refusing_port():
    """A port of 127.0.0.1 that refuses every connection: bound, so that no server takes it
    meanwhile, and not listening."""
    with socket.socket() as held:
        held.bind(("127.0.0.1", 0))
        yield held.getsockname()[1]


# A README with one block of two commands between two others, and what a line added next to it
# or into it makes of it.
PLANTED = "Text.\n\n    first\n\nRun:\n\n    one\n    two\n\nThen:\n\n    last\n"
PLANTED_BLOCK = "one\ntwo"


@pytest.mark.parametrize("text, found", [
    (PLANTED, True),
    (PLANTED.replace("    one\n", "    one   # a comment\n"), True),
    (PLANTED.replace("    one\n", "    zero\n    one\n"), False),
    (PLANTED.replace("    two\n", "    two\n    three\n"), False),
    # After a blank line, an indented line is still the block's.
    (PLANTED.replace("    two\n", "    two\n\n    three\n"), False),
    (PLANTED.replace("    two\n", "    one and a half\n    two\n"), False),
    # Without a blank line before it, an indented line goes on the paragraph: no block of its own.
    (PLANTED.replace("Run:\n\n", "Run:\n"), False),
], ids=["whole", "with-a-comment", "a-line-before", "a-line-after", "a-line-after-a-blank", "a-line-inside",
        "no-blank-line-before"])
def test_a_block_is_found_only_whole(text, found):
    readme = ReadmeBlocks(text)
    readme.block("first")
    if found:
        readme.block(PLANTED_BLOCK)
        assert readme.block("last") == "last"
    else:
        with pytest.raises(pytest.fail.Exception):
            readme.block(PLANTED_BLOCK)


def test_the_commands_run_in_the_locale_the_test_was_started_in():
    # Started in a C locale, Python sets LC_CTYPE for itself; the README's commands must not get it.
    script = ("import json, os, sys; sys.path[:0] = sys.argv[1:]; from test_readme_commands import started_environment; "
              "print(json.dumps([os.environ.get('LC_CTYPE'), started_environment()]))")
    done = subprocess.run(["/usr/bin/python3", "-c", script, str(Path(__file__).parent), str(ROOT / "tests")],
                          env={"PATH": os.environ["PATH"], "LANG": "C", "http_proxy": "http://127.0.0.1:9"},
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    own, started = json.loads(done.stdout)
    assert own == "C.UTF-8", "Python did not set LC_CTYPE: the case shows nothing"
    assert started == {"PATH": os.environ["PATH"], "LANG": "C"}, started


def test_the_readme_commands_work_as_written_on_a_fresh_clone(tmp_path, refusing_port):
    readme = ReadmeBlocks()
    clone = fresh_copy(tmp_path / PROJECTS / "vazedez-odbc")
    # The user's own environment (the harness has left out what a shell may hold for the driver),
    # without the tests' registry and sanitizer settings, and with the proxy of a user behind one.
    user = {k: v for k, v in started_environment().items()
            if not k.startswith(("ODBC", "ORVANE_DRIVER", "ORVANE_REGISTRY", "ASAN_", "UBSAN_", "LD_PRELOAD",
                                 "VQS_"))}
    user.update({name: f"http://127.0.0.1:{refusing_port}" for name in PROXY_VARIABLES})
    # A home of the test's own ($HOME in the README's commands), in whose driver settings the user
    # has turned logging on; the compiler cache stays the user's.
    prefix, home, logs = tmp_path / "prefix", tmp_path / "home", tmp_path / "logs"
    (home / ".orvane").mkdir(parents=True)
    logs.mkdir()
    (home / ".orvane" / "registry.ini").write_text(
        f"[SOFTWARE\\Orvane\\Orvane Quillon Driver\\Driver]\nLogLevel=4\nLogPath={logs}\n")
    if not (user.get("ORVANE_CCACHE_DIR") or user.get("CCACHE_DIR")):
        user["CCACHE_DIR"] = str(Path.home() / ".cache" / "orvane-ccache")
    user["HOME"] = str(home)

    # Try it: the demo builds in the copy's build/normal; its connections read a driver registry of
    # the demo's own, so they leave no log in the user's log folder.
    status, output, errors = run(readme.block(DEMO).split(), clone, user, DEMO_TIMEOUT)
    assert status == 0, output + errors
    port = re.search(r"listening on 127\.0\.0\.1:(\d+)", output).group(1)
    printed = output.replace(str(clone), README_CLONE).replace(port, README_PORT)
    assert printed == readme.demo_output(), f"the demo printed:\n{printed}"
    assert not list(logs.iterdir()), "the demo's connections were logged into the user's log folder"

    # Install and configure.
    status, output, errors = run(shlex.split(readme.block(INSTALL).replace("/usr/local", shlex.quote(str(prefix)))),
                                 clone, user)
    assert status == 0, output + errors
    # unixODBC finds a user's odbc.ini in the home of the user's account, not in $HOME.
    user = dict(user, HOME=str(home), ODBCINI=str(home / ".odbc.ini"))
    script = readme.block(REGISTER).replace("/usr/local", shlex.quote(str(prefix)))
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

        # The data source with every setting, added through SQLConfigDataSource as the README shows,
        # stands beside Sales, which still answers the first query's isql.
        status, output, errors = run(["/usr/bin/python3", "-"], home, user, stdin_text=readme.block(CONFIG_DSN))
        assert status == 0, output + errors
        sources = (home / ".odbc.ini").read_text()
        assert "[Warehouse]" in sources and "Host=vqs.example.com" in sources, sources
        isql = next(line for line in FIRST_QUERY.splitlines() if "isql Sales" in line)
        status, output, errors = run(["bash", "-e", "-o", "pipefail"], clone, user, stdin_text=isql)
        assert status == 0 and "| Lisboa" in output, output + errors
    finally:
        server.terminate()
        server.wait(timeout=30)

    # The setup program, by its installed path, edits that data source and adds another (its test
    # hook answers the dialogs on Qt's offscreen platform).
    edit, add = (shlex.split(line) for line in
                 readme.block(SETUP_BY_HAND).replace("/usr/local", shlex.quote(str(prefix))).splitlines())
    if not (Path(os.environ["ORVANE_BUILD_DIR"]) / "lib" / "vazedezodbc-setup").is_file():
        return  # built without Qt 6
    answers = home / "answers"
    setup_user = dict(user, QT_QPA_PLATFORM="offscreen", ORVANE_SETUP_SCRIPT=str(answers))
    answers.write_text(f"type {HOST_FIELD} localhost\npress {OK_BUTTON}\n")
    status, output, errors = run(edit, home, setup_user)
    assert status == 0, output + errors
    answers.write_text(f"type {NAME_FIELD} Added\ntype {HOST_FIELD} added.example\npress {OK_BUTTON}\n")
    status, output, errors = run(add, home, setup_user)
    assert status == 0, output + errors
    sources = (home / ".odbc.ini").read_text()
    assert "Host=localhost" in sources and "[Added]" in sources and "Host=added.example" in sources, sources
