"""Every test of the build runs without the variables of a user's shell that the driver and its
libraries read (tests/user_variables.txt). The list is checked against what reads them: the names
the driver's sources (the setup program's too) pass to getenv, and a table here of the libraries'
own. Each of the two layers that leave them out is checked alone: ctest unsets each of them for
every test (from ctest's own listing of the tests, and in a test run through ctest from a shell
that holds them all), and each Python harness leaves them out of its process as it loads."""
import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
TESTS = HERE.parent
sys.path.insert(0, str(TESTS))

from environment_reads import names_read, names_read_under  # noqa: E402
from user_variables import user_variables  # noqa: E402

# The variables of a user's shell that the driver's libraries read, beside those its own sources
# read (found in them). A library's variable that changes what a connection, a setup window or a
# registration does belongs here.
LIBRARY_VARIABLES = {
    # libcurl: its proxies (http_proxy in lower case only) and the file it writes the TLS session
    # keys of every connection into.
    "libcurl": ("http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY",
                "SSLKEYLOGFILE"),
    # Python's urllib (the harnesses' own requests to their servers), node and other clients read
    # the upper-case one too.
    "the clients' HTTP libraries": ("HTTP_PROXY",),
    # OpenSSL: the default trust store, and the configuration that changes protocol versions,
    # security levels and providers.
    "OpenSSL": ("SSL_CERT_FILE", "SSL_CERT_DIR", "OPENSSL_CONF", "OPENSSL_MODULES", "OPENSSL_ENGINES"),
    # MIT Kerberos and its GSSAPI: configuration, credentials, keytabs, replay cache, tracing,
    # mechanisms.
    "MIT Kerberos": ("KRB5_CONFIG", "KRB5_KDC_PROFILE", "KRB5CCNAME", "KRB5_KTNAME", "KRB5_CLIENT_KTNAME",
                     "KRB5RCACHEDIR", "KRB5RCACHETYPE", "KRB5RCACHENAME", "KRB5_TRACE", "GSS_MECH_CONFIG"),
    # unixODBC: where drivers and data sources are registered, which of them it reads, and the
    # library of its setup windows.
    "unixODBC": ("ODBCSYSINI", "ODBCINI", "ODBCINSTINI", "ODBCSEARCH", "ODBCINSTUI"),
    # Qt (the setup program): the display, the platform and the plugins.
    "Qt": ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH"),
}
# Read by the driver and left to the user's shell on purpose, and why.
LEFT_ON_PURPOSE = {
    "HOME": "the user's own driver settings and key file live under it; each harness gives its clients a home "
            "of its own",
}

SHELL_VALUE = "set-in-the-shell"
# Prints the names of the variables that still hold the value the shell gave them.
PRINT = f"import json, os; print(json.dumps(sorted(n for n, v in os.environ.items() if v == {SHELL_VALUE!r})))"
LOAD = f"import runpy, sys; runpy.run_path(sys.argv[1]); {PRINT}"
# The Python harnesses, each loaded (or run) as the tests load it: the arguments of /usr/bin/python3,
# and the variables it keeps.
HARNESSES = {
    "e2e": (["-c", LOAD, TESTS / "e2e" / "conftest.py"], ()),
    "clients": (["-c", LOAD, TESTS / "clients" / "conftest.py"], ()),
    "server": (["-c", LOAD, TESTS / "server" / "conftest.py"], ()),
    # The desktop tests run under xvfb-run, whose display they use.
    "desktop": (["-c", LOAD, TESTS / "desktop" / "conftest.py"], ("DISPLAY",)),
    "kerberos realm": ([TESTS / "kerberos" / "realm.py", "run", "--", "/usr/bin/python3", "-c", PRINT], ()),
}


def names(entries, operation=""):
    return {entry.split("=", 1)[0] for entry in entries if entry.endswith(operation)}


def the_shell():
    """This process's environment with every listed variable set, as a user's shell may hold it."""
    return dict(os.environ, **{name: SHELL_VALUE for name in user_variables()})


def test_every_test_of_the_build_unsets_the_users_variables():
    listed = subprocess.run([os.environ["ORVANE_CTEST"], "--test-dir", os.environ["ORVANE_BUILD_DIR"],
                             "--show-only=json-v1"], capture_output=True, text=True, timeout=60)
    assert listed.returncode == 0, listed.stderr
    tests = json.loads(listed.stdout)["tests"]
    kept = {}
    for test in tests:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        unset = names(properties.get("ENVIRONMENT_MODIFICATION", []), "=unset:")
        own = names(properties.get("ENVIRONMENT", []))
        left = [name for name in user_variables() if name not in unset | own]
        if left:
            kept[test["name"]] = left
    assert tests and not kept, f"tests that keep variables of the user's shell: {kept}"


def test_the_list_holds_every_variable_the_driver_and_its_libraries_read():
    read = {name: f"read by {', '.join(files)}" for name, files in names_read_under(TESTS.parent / "src").items()}
    for library, variables in LIBRARY_VARIABLES.items():
        read.update({name: f"read by {library}" for name in variables if name not in read})
    for name in LEFT_ON_PURPOSE:
        assert name in read, f"{name} is left on purpose, but nothing reads it any more"
        del read[name]
    listed = user_variables()
    missing = {name: why for name, why in read.items() if name not in listed}
    assert not missing, f"variables the tests would take from the user's shell (add them to tests/user_variables.txt): " \
                        f"{missing}"
    unknown = [name for name in listed if name not in read]
    assert not unknown, f"listed, but read by nothing this test knows (drop them, or name what reads them in " \
                        f"LIBRARY_VARIABLES): {unknown}"


# The forms of a read the scan follows, and one it cannot, which fails rather than passing unseen.
@pytest.mark.parametrize("code, names", [
    ('const char* v = std::getenv("A_NAME");', {"A_NAME"}),
    ('const char* First(std::initializer_list<const char*> names) { for (const char* n : names) '
     '{ if (getenv(n)) return n; } return nullptr; }\nvoid F() { First({"B_ONE", "B_TWO"}); }', {"B_ONE", "B_TWO"}),
    ('constexpr const char* kNames[] = {"C_ONE", "C_TWO"};\nvoid F() { for (const char* n : kNames) '
     '{ getenv(n); } }', {"C_ONE", "C_TWO"}),
    ('constexpr char kName[] = "D_NAME";\nvoid F() { getenv(kName); }', {"D_NAME"}),
    ('void F(std::string n) { getenv(n.c_str()); }', ValueError),
])
def test_the_scan_of_the_sources_follows_each_form_of_a_read(code, names):
    if names is ValueError:
        with pytest.raises(ValueError):
            names_read(code)
    else:
        assert names_read(code) == names


def test_a_test_run_by_ctest_holds_none_of_the_users_variables(tmp_path):
    # ctest's layer alone: the build's test that prints the names of its environment, run through
    # ctest from a shell that holds every listed variable, with no Python harness between.
    shutil.copy(Path(os.environ["ORVANE_BUILD_DIR"]) / "tests" / "scripts" / "CTestTestfile.cmake", tmp_path)
    done = subprocess.run([os.environ["ORVANE_CTEST"], "--test-dir", str(tmp_path), "-R", "^environment_of_a_test$",
                           "-V"], env=the_shell(), cwd=tmp_path, capture_output=True, text=True, timeout=60)
    printed = [line.split("environment:", 1)[1].split() for line in done.stdout.splitlines()
               if re.match(r"\d+: environment:", line)]
    assert done.returncode == 0 and printed, done.stdout + done.stderr
    kept = sorted(set(printed[0]) & set(user_variables()))
    assert not kept, f"variables of the shell that a test run by ctest holds: {kept}"


@pytest.mark.parametrize("harness", sorted(HARNESSES))
def test_each_python_harness_leaves_the_users_variables_out(harness, tmp_path):
    # The harnesses' layer alone: a harness loaded outside ctest, in a shell that holds every
    # listed variable (in a folder of the test's own: a library that still read one would write
    # into a file of that name).
    arguments, kept = HARNESSES[harness]
    done = subprocess.run(["/usr/bin/python3", "-B", *map(str, arguments)], env=the_shell(), cwd=tmp_path,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout.splitlines()[-1]) == sorted(kept), done.stdout
