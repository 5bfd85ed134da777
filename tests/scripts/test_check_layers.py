"""The include check on small planted trees, and on this tree itself."""
import os
import subprocess
import sys

import pytest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "check-layers")


def run(root):
    done = subprocess.run([sys.executable, SCRIPT, "--root", str(root)], capture_output=True, text=True)
    return done.returncode, done.stdout


def plant(tmp_path, files):
    for name, text in files.items():
        path = tmp_path / "src" / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return tmp_path


ALLOWED = [
    ("support/platform/Clock.cpp", '#include "support/text/orvane_wstring.h"'),
    ("support/text/orvane_wstring.cpp", '#include "support/text/Platform.h"'),
    ("support/text/icu/ICUUtils.cpp", '#include "support/utilities/MemUtils.h"'),
    ("support/typed_data/SqlData.h", '#include "support/OdbcTypes.h"'),
    ("dsi/DSIDriver.h", '#include "support/logging/ILogger.h"'),
    ("odbc/Handle.cpp", '#include "driver_support/LoggerFactory.h"'),
    ("sqlengine/PSParser.cpp", '#include "dsi/DSIConnection.h"'),
    ("vazedez/QNStatement.cpp", '#include "odbc/Handle.h"'),
    ("vazedez/QNStatement.cpp", '#include "sqlengine/PSParseTree.h"'),
    ("sqlengine/PSGrammar.y", '#include "PSGrammar.hpp"'),
    ("vazedez/QNWire.cpp", '#include "orvane/vazedez/common.pb.h"\n#include <sql.h>'),
    ("support/text/Kernels.cpp", '// #include "support/logging/ILogger.h" is not a line the compiler reads'),
    ("vazedez/client/QNAvaticaClient.cpp", '#include "vazedez/transport/RESTAction.h"'),
    ("vazedez/engine/QNDataEngine.cpp", '#include "vazedez/catalog/QNCatalogSources.h"'),
    ("vazedez/wire/QNJsonFrames.cpp", '#include "vazedez/wire/QNJsonValues.h"'),
    ("odbc/diagnostics/DiagManager.cpp", '#include "odbc/output/OutputValue.h"'),
    ("odbc/connection/Connection.cpp", '#include "odbc/statement/Statement.h"'),
    ("odbc/statement/Statement.cpp", '#include "odbc/connection/Connection.h"'),
    ("odbc/cinterface/StatementExports.cpp", '#include "odbc/statement/Statement.h"'),
    ("odbc/environment/EnvironmentAttributes.cpp", '#include "odbc/OdbcConstants.h"'),
]


@pytest.mark.parametrize("name,text", ALLOWED)
def test_includes_down_the_order_pass(tmp_path, name, text):
    assert run(plant(tmp_path, {name: text + "\n"})) == (0, "")


FORBIDDEN = [
    ("support/text/orvane_wstring.cpp", '#include "support/platform/Platform.h"',
     "support/text comes before support/platform"),
    ("support/exceptions/ErrorException.cpp", '#include "dsi/IMessageSource.h"',
     "support may include only itself, not dsi"),
    ("support/utilities/Shared.cpp", '#  include <support/trace/Trace.h>',
     "support/utilities comes before support/trace"),
    ("support/text/Trim.cpp", '#include "../platform/Platform.h"',
     "support/text comes before support/platform"),
    ("support/OdbcTypes.h", '#include "support/text/EncodingType.h"',
     "support/(top) comes before support/text"),
    ("dsi/DSIStatement.cpp", '#include "sqlengine/PSParseTree.h"',
     "dsi may include only support, not sqlengine"),
    ("sqlengine/PSParser.cpp", '#include "odbc/Handle.h"', "not odbc"),
    ("odbc/Statement.cpp", '#include "sqlengine/PSParseTree.h"', "not sqlengine"),
    ("odbc/Statement.cpp", '#include "vazedez/QNDriver.h"', "not vazedez"),
    ("driver_support/DSLog.cpp", '#include "odbc/Handle.h"', "not odbc"),
    ("vazedez/wire/QNJsonFrames.cpp", '#include "vazedez/client/QNAvaticaExecutionContext.h"',
     "vazedez/wire comes before vazedez/client in the vazedez order"),
    ("vazedez/base/QNErrors.h", '#include "vazedez/transport/RESTAction.h"',
     "vazedez/base comes before vazedez/transport"),
    ("vazedez/QNLoose.cpp", '#include "vazedez/base/QNErrors.h"', "vazedez/(top) comes before vazedez/base"),
    ("odbc/output/ColumnOutput.cpp", '#include "odbc/diagnostics/DiagManager.h"',
     "odbc/output comes before odbc/diagnostics in the odbc order"),
    ("odbc/attributes/Attributes.cpp", '#include "odbc/connection/Connection.h"',
     "odbc/attributes comes before odbc/connection"),
    ("odbc/statement/Statement.cpp", '#include "odbc/cinterface/EntryFrame.h"',
     "odbc/statement comes before odbc/cinterface"),
]


@pytest.mark.parametrize("name,text,reason", FORBIDDEN)
def test_includes_up_the_order_fail_with_file_and_line(tmp_path, name, text, reason):
    code, out = run(plant(tmp_path, {name: "// a file\n\n" + text + "\n"}))
    assert code == 1
    assert out.startswith(f"src/{name}:3: includes ")
    assert reason in out


def test_a_quoted_include_is_found_beside_the_file_first(tmp_path):
    # The compiler reads "text/EncodingType.h" from support/ itself before it tries src/.
    code, out = run(plant(tmp_path, {
        "support/OdbcTypes.h": '#include "text/EncodingType.h"\n',
        "support/text/EncodingType.h": "",
        "support/text/Trim.cpp": '#include "EncodingType.h"\n#include <text/EncodingType.h>\n',
    }))
    assert (code, out) == (1, "src/support/OdbcTypes.h:1: includes text/EncodingType.h: "
                              "support/(top) comes before support/text in the support order\n")


def test_folders_outside_the_tables_fail_once_each(tmp_path):
    code, out = run(plant(tmp_path, {
        "newlayer/A.cpp": "",
        "newlayer/B.cpp": "",
        "support/gadgets/C.cpp": "",
        "vazedez/gadgets/D.cpp": "",
        "odbc/gadgets/E.cpp": "",
    }))
    assert code == 1
    assert out.count("src/newlayer is not in the layer table") == 1
    assert "src/support/gadgets is not in the support order" in out
    assert "src/vazedez/gadgets is not in the vazedez order" in out
    assert "src/odbc/gadgets is not in the odbc order" in out


def test_every_finding_is_reported(tmp_path):
    code, out = run(plant(tmp_path, {
        "support/text/A.cpp": '#include "support/logging/ILogger.h"\n#include "support/files/TextFile.h"\n',
        "dsi/B.cpp": '#include "vazedez/QNDriver.h"\n',
    }))
    assert code == 1
    assert out.splitlines() == [
        "src/dsi/B.cpp:1: includes vazedez/QNDriver.h: dsi may include only support, not vazedez",
        "src/support/text/A.cpp:1: includes support/logging/ILogger.h: "
        "support/text comes before support/logging in the support order",
        "src/support/text/A.cpp:2: includes support/files/TextFile.h: "
        "support/text comes before support/files in the support order",
    ]


def test_a_root_without_sources_is_refused(tmp_path):
    assert run(tmp_path)[0] == 2


def test_this_tree_follows_the_order():
    code, out = run(ROOT)
    assert (code, out) == (0, "")
