"""scripts/install-deps checks the packages of its selection only (--demo: the demo's build and its
own server and clients, none that only the tests use, and no node package), and scripts/demo,
where one of its packages is missing, stops with install-deps' message. The scripts run from a
copy in a folder of the test's own, as a user who is not root, with a package database in which
the packages a case names are missing: dpkg-query, id and apt-get are the test's own on the PATH,
so that nothing is ever installed."""

import os
import shutil
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
# What scripts/demo runs before its build.
SCRIPTS = ("scripts/demo", "scripts/install-deps", "scripts/user-variables.bash", "tests/user_variables.txt",
           "tests/clients/node/package.json", "tests/clients/node/package-lock.json")
DEMO_PACKAGE = "python3-pyodbc"
TEST_PACKAGES = ("krb5-kdc", "libbenchmark-dev", "qt6-base-dev", "php-odbc", "ruby-odbc", "nodejs")
INSTALL = "run: sudo apt-get update && sudo apt-get install -y --no-install-recommends"

# The test's own commands: a dpkg-query that reports the packages of MISSING as not installed and
# the others as the system's does, an id of a user who is not root, and an apt-get and an npm that
# fail (install-deps must never come to them here).
FAKES = {
    "dpkg-query": """#!/bin/sh
for package; do :; done
case " MISSING " in *" $package "*) exit 1 ;; esac
exec /usr/bin/dpkg-query "$@"
""",
    "id": """#!/bin/sh
if [ "$1" = -u ]; then echo 1000; else exec /usr/bin/id "$@"; fi
""",
    "apt-get": """#!/bin/sh
echo "apt-get $*: run by the test's scripts" >&2
exit 97
""",
    "npm": """#!/bin/sh
echo "npm $*: run by the test's scripts" >&2
exit 97
""",
}


@pytest.fixture
def scripts(tmp_path):
    """run(script, *arguments, missing=()) runs a copy of a script with those packages missing;
    gives (exit status, output, the home it ran with)."""
    clone = tmp_path / "My Projects" / "vazedez-odbc"
    for name in SCRIPTS:
        (clone / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(ROOT / name, clone / name)
    home = tmp_path / "home"
    home.mkdir()

    def run(script, *arguments, missing=()):
        fakes = tmp_path / "bin"
        fakes.mkdir(exist_ok=True)
        for name, text in FAKES.items():
            (fakes / name).write_text(text.replace("MISSING", " ".join(missing)))
            (fakes / name).chmod(0o755)
        env = dict(os.environ, HOME=str(home), PATH=f"{fakes}:{os.environ['PATH']}")
        env.pop("ORVANE_NODE_CLIENT_DIR", None)
        done = subprocess.run([str(clone / script), *arguments], cwd=tmp_path, env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
        return done.returncode, done.stdout, home

    return run


@pytest.mark.parametrize("arguments, missing, named", [
    # The demo's selection passes without the tests' packages, and builds no node package.
    (["--demo"], TEST_PACKAGES, ()),
    (["--demo"], (DEMO_PACKAGE, *TEST_PACKAGES), (DEMO_PACKAGE,)),
    # Everything (the test command's selection) still holds the tests' packages.
    ([], TEST_PACKAGES, TEST_PACKAGES),
], ids=["demo-without-the-tests-packages", "demo-without-one-of-its-own", "all-without-the-tests-packages"])
def test_install_deps_checks_the_packages_of_its_selection(scripts, arguments, missing, named):
    status, output, home = scripts("scripts/install-deps", *arguments, missing=missing)
    if not named:
        assert status == 0 and output == "install-deps: all packages present\n", output
        assert not (home / ".cache").exists(), output
        return
    assert status == 1, output
    lines = output.splitlines()
    assert lines[0].startswith("install-deps: missing packages: ") and lines[1].startswith(INSTALL + " "), output
    assert lines[0].split(": ")[2].split() == lines[1][len(INSTALL) + 1:].split(), output
    assert sorted(lines[0].split(": ")[2].split()) == sorted(named), output


def test_the_demo_stops_with_the_message_of_install_deps(scripts):
    status, output, _ = scripts("scripts/demo", missing=(DEMO_PACKAGE, *TEST_PACKAGES))
    assert status == 1, output
    assert output.splitlines() == [
        f"install-deps: missing packages: {DEMO_PACKAGE}",
        f"{INSTALL} {DEMO_PACKAGE}",
        "scripts/demo: stopped: the demo needs the packages above (scripts/install-deps --demo)",
    ], output
