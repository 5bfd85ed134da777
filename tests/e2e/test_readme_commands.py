"""The README's commands, in its order, on a fresh copy of the clone, as a new user runs them:
`scripts/demo` (which builds the driver in a build folder of its own, build/normal of the copy),
then the install section: `cmake --install` into a prefix of the test's own, the registration in
a registry folder the user makes, a data source, a connection through the installed driver, and
the installed setup program run by hand. The commands run are the README's text: each block is
found in the README before it runs, with only the prefix and the home folder the test's own."""

import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]

# The README's blocks, as it shows them (indented by four spaces, /usr/local the prefix).
INSTALL = "cmake --install build/normal --prefix /usr/local"
REGISTER = """mkdir -p $HOME/odbc
export ODBCSYSINI=$HOME/odbc
odbcinst -i -d -f /usr/local/share/vazedezodbc/odbcinst.ini"""
SETUP_BY_HAND = "/usr/local/lib/odbc/vazedezodbc-setup --dsn Sales"
# Where the README's demo output says it ran, and on which port.
README_CLONE, README_PORT = "/home/you/vazedez-odbc", "40123"

# A cold build of the demo's targets takes minutes on two processors; the compiler cache makes
# it seconds after a build of the same sources.
DEMO_TIMEOUT = 1100
# The setup program's host field and OK button, as its dialog script names them.
HOST_FIELD, OK_BUTTON = 2031, 1


def readme():
    return (ROOT / "README.md").read_text(encoding="utf-8")


def shown_block(commands):
    """The README's text of a block of commands: each line indented by four spaces (a line of the
    README may go on with a comment)."""
    lines = readme().splitlines()
    for line in commands.splitlines():
        assert any(shown == "    " + line or shown.startswith("    " + line + " ") for shown in lines), \
            f"the README no longer shows:\n    {line}"
    return commands


def demo_output_in_readme():
    """The output the README shows for scripts/demo, without its indentation."""
    text = readme()
    start = text.index("Its output")
    block = text[text.index("\n\n", start) + 2:text.index("\n## ", start)]
    return "".join(line[4:] + "\n" for line in block.rstrip("\n").splitlines())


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


def test_the_readme_commands_work_as_written_on_a_fresh_clone(start_server, tmp_path):
    clone = fresh_copy(tmp_path / "vazedez-odbc")
    # The user's own environment, without the tests' registry and sanitizer settings.
    user = {k: v for k, v in os.environ.items()
            if not k.startswith(("ODBC", "ORVANE_DRIVER", "ORVANE_REGISTRY", "ASAN_", "UBSAN_", "LD_PRELOAD"))}

    # Try it: the demo builds in the copy's build/normal (the compiler cache is the user's).
    status, output, errors = run(["scripts/demo"], clone, user, DEMO_TIMEOUT)
    assert status == 0, output + errors
    port = re.search(r"listening on 127\.0\.0\.1:(\d+)", output).group(1)
    printed = output.replace(str(clone), README_CLONE).replace(port, README_PORT)
    assert printed == demo_output_in_readme(), f"the demo printed:\n{printed}"

    # Install and configure, in a home of the test's own ($HOME in the README's commands).
    prefix, home = tmp_path / "prefix", tmp_path / "home"
    home.mkdir()
    status, output, errors = run(shown_block(INSTALL).replace("/usr/local", str(prefix)).split(), clone, user)
    assert status == 0, output + errors
    # unixODBC finds a user's odbc.ini in the home of the user's account, not in $HOME.
    user = dict(user, HOME=str(home), ODBCINI=str(home / ".odbc.ini"))
    script = shown_block(REGISTER).replace("/usr/local", str(prefix))
    status, output, errors = run(["bash", "-e"], home, user, stdin_text=script)
    assert status == 0, output + errors
    library = prefix / "lib" / "odbc" / "libvazedezodbc.so"
    registered = (home / "odbc" / "odbcinst.ini").read_text()
    assert f"Driver={library}" in registered, registered

    user["ODBCSYSINI"] = str(home / "odbc")
    server = start_server()
    (home / ".odbc.ini").write_text(f"[Vazedez]\nDriver=Vazedez\nHost=127.0.0.1\nPort={server.port}\n")
    status, output, errors = run(["isql", "Vazedez", "-v", "-b"], home, user, stdin_text="SELECT 42\n")
    assert status == 0 and "| 42" in output, output + errors

    # The setup program, by its installed path, edits the data source (its test hook answers the
    # dialog on Qt's offscreen platform).
    program = Path(shown_block(SETUP_BY_HAND).split()[0].replace("/usr/local", str(prefix)))
    if not (Path(os.environ["ORVANE_BUILD_DIR"]) / "lib" / "vazedezodbc-setup").is_file():
        return  # built without Qt 6
    answers = home / "answers"
    answers.write_text(f"type {HOST_FIELD} localhost\npress {OK_BUTTON}\n")
    status, output, errors = run([str(program), "--dsn", "Vazedez"], home,
                                 dict(user, QT_QPA_PLATFORM="offscreen", ORVANE_SETUP_SCRIPT=str(answers)))
    assert status == 0, output + errors
    assert "Host=localhost" in (home / ".odbc.ini").read_text()
