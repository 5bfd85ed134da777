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
SCHEMAS = ("common", "requests", "responses")
DEFAULT_OUTPUT = REPOSITORY / "build" / "server-proto"


def _stale(output):
    for name in SCHEMAS:
        generated = output / f"{name}_pb2.py"
        if not generated.exists() or generated.stat().st_mtime < (SCHEMA_DIR / f"{name}.proto").stat().st_mtime:
            return True
    return False


def generate(output):
    protoc = os.environ.get("PROTOC") or shutil.which("protoc") or "/usr/bin/protoc"
    output.mkdir(parents=True, exist_ok=True)
    subprocess.run([protoc, f"--python_out={output}", f"-I{SCHEMA_DIR}"]
                   + [str(SCHEMA_DIR / f"{n}.proto") for n in SCHEMAS], check=True)


def load(output=None):
    """The three generated modules (common, requests, responses)."""
    output = Path(output or os.environ.get("VQS_PROTO_DIR") or DEFAULT_OUTPUT)
    if _stale(output):
        generate(output)
    if str(output) not in sys.path:
        sys.path.insert(0, str(output))
    return tuple(importlib.import_module(f"{n}_pb2") for n in SCHEMAS)
