#!/usr/bin/env python3
"""The message files of the driver, from one key table per component.

Each table (src/<layer>/messages.txt) names its message file and package and lists its keys:

    @file ODBCMessages
    @package 2 DSI
    FuncNotSupported 20001 The driver does not support this function.

one key a line: the key, the native error code, then the text (%1%, %2%... stand for the
message's parameters). '#' starts a comment line.

  message_files.py generate OUT_DIR TABLE...   writes OUT_DIR/en-US/<file>.xml
  message_files.py check SRC_DIR TABLE...      fails when a key the code throws, posts or loads
                                               has no text in its component's table
"""
import os
import re
import sys
from xml.sax.saxutils import escape, quoteattr

# The component of the code in each layer folder, unless a statement names another.
LAYER_COMPONENTS = {"odbc": 1, "dsi": 2, "support": 3, "sqlengine": 4, "vazedez": 101, "driver_support": 110}
# Names in a statement that fix its component.
COMPONENT_NAMES = [
    (1, ("ODBC_ERROR", "ODBCException", "ODBCInternalException")),
    (2, ("DSI_ERROR", "DSIException", "BadColumnException", "BadDefaultParamException", "ThrowPropertyNotFound", "InvalidCatalogException")),
    (3, ("SUPPORT_ERROR",)),
    (4, ("SQLENGINE_ERROR",)),
]
# Error tables whose rows are X(enumerator, state, "key"): they hold keys of one component.
ERROR_TABLES = {"support/exceptions/SupportErrorTable.inc": 3, "support/exceptions/SEErrorTable.inc": 4}
# A statement with one of these throws, posts or loads a message by key.
TRIGGERS = re.compile(r"(?<!LogCurrent)Exception\s*\(|ORVANE_THROW|\bPost(Error|Warning)\s*\(|\bThrow\w*\s*\(|"
                      r"LoadMessage\s*\(|\bMake\s*\(|\b(ODBC|DSI|SUPPORT|SQLENGINE)_ERROR\b|MessageKey|"
                      r"constexpr const char\* k\w+ = \"")
KEY_LITERAL = re.compile(r'u?"([A-Z][A-Za-z0-9]{2,})"')
# Literals of the shape of a key that trigger statements use as something else.
NOT_KEYS_FILE = "message_keys_ignored.txt"


class Table:
    def __init__(self, path):
        self.path = path
        self.file = None
        self.package = None
        self.component = None
        self.keys = {}
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            where = "%s:%d" % (path, number)
            if line.startswith("@file "):
                self.file = line.split(None, 1)[1].strip()
            elif line.startswith("@package "):
                parts = line.split()
                if len(parts) != 3:
                    sys.exit(where + ": @package needs an id and a component name")
                self.package, self.component = int(parts[1]), parts[2]
            else:
                parts = line.split(None, 2)
                if len(parts) != 3 or not re.fullmatch(r"-?\d+", parts[1]):
                    sys.exit(where + ": a key line is: key, native error code, text")
                key, native, text = parts
                if key in self.keys:
                    sys.exit(where + ": key %s is listed twice" % key)
                self.keys[key] = (int(native), text.strip())
        if self.file is None or self.package is None:
            sys.exit(path + ": @file and @package are required")


def parameter_count(text):
    numbers = [int(n) for n in re.findall(r"%(\d+)%", text)]
    return max(numbers) if numbers else 0


def generate(out_dir, tables):
    by_file = {}
    for table in tables:
        by_file.setdefault(table.file, []).append(table)
    folder = os.path.join(out_dir, "en-US")
    os.makedirs(folder, exist_ok=True)
    for file, members in sorted(by_file.items()):
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Messages>"]
        for table in sorted(members, key=lambda t: t.package):
            lines.append("  <Package DefaultComponent=%s ID=\"%d\">" % (quoteattr(table.component), table.package))
            for key, (native, text) in sorted(table.keys.items()):
                params = parameter_count(text)
                extra = ' Params="%d"' % params if params else ""
                lines.append('    <Error Key=%s NativeErrorCode="%d"%s>%s</Error>' % (quoteattr(key), native, extra,
                                                                                      escape(text)))
            lines.append("  </Package>")
        lines.append("</Messages>")
        target = os.path.join(folder, file + ".xml")
        content = "\n".join(lines) + "\n"
        if not os.path.exists(target) or open(target, encoding="utf-8").read() != content:
            with open(target, "w", encoding="utf-8") as out:
                out.write(content)


def strip_comments(source):
    source = re.sub(r"/\*.*?\*/", " ", source, flags=re.S)
    return re.sub(r"//[^\n]*", " ", source)


def key_component(statement, match, default):
    """The component a name right after the key gives (up to the second ')'), else the nearest
    one just before it, else the layer's."""
    after = statement[match.end():]
    closing = [i for i, c in enumerate(after) if c == ")"][:2]
    window = after[:closing[-1]] if closing else after
    for component, names in COMPONENT_NAMES:
        if any(re.search(r"\b%s\b" % n, window) for n in names):
            return component
    best, best_at = default, -1
    before = statement[max(0, match.start() - 60):match.start()]
    for component, names in COMPONENT_NAMES:
        for name in names:
            for found in re.finditer(r"\b%s\b" % name, before):
                if found.start() > best_at:
                    best, best_at = component, found.start()
    return best


def used_keys(src_dir):
    """(component, key) -> first place it is used."""
    ignored = set()
    ignored_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), NOT_KEYS_FILE)
    if os.path.exists(ignored_path):
        ignored = {line.strip() for line in open(ignored_path) if line.strip() and not line.startswith("#")}
    used = {}
    for relative, component in ERROR_TABLES.items():
        path = os.path.join(src_dir, relative)
        if not os.path.exists(path):
            continue
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            match = re.match(r'\s*X\([^,]+,[^,]+,\s*"([^"]+)"\)', line)
            if match:
                used.setdefault((component, match.group(1)), "%s:%d" % (path, number))
    for root, _, files in os.walk(src_dir):
        layer = os.path.relpath(root, src_dir).split(os.sep)[0]
        if layer not in LAYER_COMPONENTS:
            continue
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(root, name)
            source = strip_comments(open(path, encoding="utf-8", errors="replace").read())
            offset = 0
            for statement in re.split(r"[;{}]", source):
                start = offset
                offset += len(statement) + 1
                if not TRIGGERS.search(statement):
                    continue
                for match in KEY_LITERAL.finditer(statement):
                    key = match.group(1)
                    if key in ignored:
                        continue
                    component = key_component(statement, match, LAYER_COMPONENTS[layer])
                    line = source.count("\n", 0, start + match.start()) + 1
                    used.setdefault((component, key), "%s:%d" % (path, line))
    return used


def check(src_dir, tables):
    texts = {}
    for table in tables:
        for key in table.keys:
            texts[(table.package, key)] = table.path
    used = used_keys(src_dir)
    missing = [(where, component, key) for (component, key), where in used.items() if (component, key) not in texts]
    for where, component, key in sorted(missing):
        print("%s: message key %s of component %d has no text (add it to the component's messages.txt)"
              % (where, key, component))
    print("%d message keys used, %d without a text" % (len(used), len(missing)))
    return 1 if missing else 0


def main(argv):
    if len(argv) < 3 or argv[1] not in ("generate", "check"):
        sys.exit(__doc__)
    tables = [Table(path) for path in argv[3:]]
    packages = {}
    for table in tables:
        if table.package in packages:
            sys.exit("%s and %s both hold package %d" % (packages[table.package], table.path, table.package))
        packages[table.package] = table.path
    if argv[1] == "generate":
        generate(argv[2], tables)
        return 0
    return check(argv[2], tables)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
