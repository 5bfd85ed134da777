"""The protobuf message classes, generated from the repository's schema files by protoc.

The classes are generated into a folder of their own (the build folder when the build made them,
else "build/server-proto" under the repository) and regenerated when a schema file is newer.
"""

import importlib
import os
import shutil
import subprocess
import sys
from pathlib import Path

REPOSITORY = Path(__file__).resolve().parents[3]
SCHEMA_DIR = REPOSITORY / "proto"
# The schema files' path below SCHEMA_DIR, which is also the package of the generated modules.
SCHEMA_PATH = ("orvane", "vazedez")
SCHEMAS = ("common", "requests", "responses")
DEFAULT_OUTPUT = REPOSITORY / "build" / "server-proto"


def _schema_file(name):
    return SCHEMA_DIR.joinpath(*SCHEMA_PATH, f"{name}.proto")


def _stale(output):
    for name in SCHEMAS:
        generated = output.joinpath(*SCHEMA_PATH, f"{name}_pb2.py")
        if not generated.exists() or generated.stat().st_mtime < _schema_file(name).stat().st_mtime:
            return True
    return False


def generate(output):
    protoc = os.environ.get("PROTOC") or shutil.which("protoc") or "/usr/bin/protoc"
    output.mkdir(parents=True, exist_ok=True)
    subprocess.run([protoc, f"--python_out={output}", f"-I{SCHEMA_DIR}"]
                   + [str(_schema_file(n)) for n in SCHEMAS], check=True)


def load(output=None):
    """The three generated modules (common, requests, responses)."""
    output = Path(output or os.environ.get("VQS_PROTO_DIR") or DEFAULT_OUTPUT)
    if _stale(output):
        generate(output)
    if str(output) not in sys.path:
        sys.path.insert(0, str(output))
    return tuple(importlib.import_module(".".join(SCHEMA_PATH + (f"{n}_pb2",))) for n in SCHEMAS)
