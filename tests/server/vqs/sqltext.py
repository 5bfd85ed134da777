"""The server's SQL as the driver writes it, turned into sqlite's.

Vazedez writes every data change as UPSERT: "UPSERT INTO t ..." becomes sqlite's
"INSERT OR REPLACE INTO t ..." and "UPSERT t SET ..." an UPDATE. Typed literals
(DATE '2020-01-02'), ODBC escapes ({d '...'}, {fn f(...)}), array constructors (ARRAY[1, 2]) and
array types (INTEGER[]) are rewritten too; everything else is left to sqlite.
"""

import json
import re
from dataclasses import dataclass

from .errors import ServerError


@dataclass
class Token:
    kind: str  # ws, comment, str, qid, num, word, param, punct
    text: str

    @property
    def upper(self):
        return self.text.upper() if self.kind == "word" else None


_TOKEN = re.compile(r"""
    (?P<ws>\s+)
  | (?P<comment>--[^\n]*|/\*.*?(\*/|$))
  | (?P<str>'(?:[^']|'')*'?)
  | (?P<qid>"(?:[^"]|"")*"?|`(?:[^`]|``)*`?)
  | (?P<num>(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)
  | (?P<word>[A-Za-z_\u0080-\uffff][A-Za-z0-9_$#\u0080-\uffff]*)
  | (?P<param>\?)
  | (?P<punct><=|>=|<>|!=|\|\||::|.)
""", re.VERBOSE | re.DOTALL)


def tokenize(sql):
    return [Token(m.lastgroup, m.group()) for m in _TOKEN.finditer(sql)]


def render(tokens):
    return "".join(t.text for t in tokens)


def upper_case_identifiers(sql):
    """sql with every unquoted word in upper case, as a server that folds unquoted identifiers
    reads it; strings, quoted identifiers and comments stay as written."""
    return render(Token("word", t.text.upper()) if t.kind == "word" else t for t in tokenize(sql))


def significant(tokens):
    return [t for t in tokens if t.kind not in ("ws", "comment")]


def first_word(sql):
    for t in significant(tokenize(sql)):
        return t.upper or ""
    return ""


def parameter_count(sql):
    return sum(1 for t in tokenize(sql) if t.kind == "param")


def with_null_parameters(sql):
    """The text with every parameter marker replaced by NULL (views cannot hold parameters)."""
    return render([Token("word", "NULL") if t.kind == "param" else t for t in tokenize(sql)])


def unquote(token):
    if token.kind == "qid":
        q = token.text[0]
        return token.text[1:-1].replace(q + q, q)
    return token.text


def _next_significant(tokens, i):
    j = i + 1
    while j < len(tokens) and tokens[j].kind in ("ws", "comment"):
        j += 1
    return j


_ESCAPES = {"D", "T", "TS", "FN", "OJ", "ESCAPE", "CALL"}
_TYPED_LITERALS = {"DATE", "TIME", "TIMESTAMP"}


def _array_literal(tokens, start):
    """ARRAY[...] at tokens[start] (the word ARRAY): returns (sqlite string literal, end index)."""
    i = _next_significant(tokens, start)
    elements, negative = [], False
    i = _next_significant(tokens, i)  # past "["
    while i < len(tokens):
        t = tokens[i]
        if t.text == "]":
            text = json.dumps(elements, separators=(",", ":"))
            return "'" + text.replace("'", "''") + "'", i
        if t.text == ",":
            pass
        elif t.text == "-":
            negative = True
        elif t.kind == "num":
            number = float(t.text) if any(c in t.text for c in ".eE") else int(t.text)
            elements.append(-number if negative else number)
            negative = False
        elif t.kind == "str":
            elements.append(t.text[1:-1].replace("''", "'"))
        elif t.upper in ("NULL", "TRUE", "FALSE"):
            elements.append({"NULL": None, "TRUE": True, "FALSE": False}[t.upper])
        else:
            raise ServerError(f"Unsupported array element {t.text!r}", sql_state="42000")
        i = _next_significant(tokens, i)
    raise ServerError("Unterminated ARRAY[...]", sql_state="42000")


def to_sqlite(sql):
    """sqlite's form of a statement in the server's SQL."""
    tokens = tokenize(sql)
    out = []
    braces = []  # for each open "{": whether it was an ODBC escape that is dropped
    i = 0
    first = True
    while i < len(tokens):
        t = tokens[i]
        u = t.upper
        if first and t.kind not in ("ws", "comment"):
            first = False
            if u == "UPSERT":
                j = _next_significant(tokens, i)
                is_insert = j < len(tokens) and tokens[j].upper == "INTO"
                out.append(Token("word", "INSERT OR REPLACE" if is_insert else "UPDATE"))
                i += 1
                continue
        if t.text == "{":
            j = _next_significant(tokens, i)
            word = tokens[j].upper if j < len(tokens) else None
            if word in _ESCAPES:
                braces.append(True)
                if word == "ESCAPE":
                    out.append(Token("word", "ESCAPE"))
                i = j + 1
                continue
            braces.append(False)
        elif t.text == "}" and braces:
            if braces.pop():
                i += 1
                continue
        elif u in _TYPED_LITERALS:
            j = _next_significant(tokens, i)
            if j < len(tokens) and tokens[j].kind == "str":
                i = j
                continue
        elif u == "ARRAY":
            j = _next_significant(tokens, i)
            if j < len(tokens) and tokens[j].text == "[":
                literal, end = _array_literal(tokens, i)
                out.append(Token("str", literal))
                i = end + 1
                continue
        elif t.text == "[":
            j = _next_significant(tokens, i)
            if j < len(tokens) and tokens[j].text == "]":
                out.append(Token("word", " ARRAY"))
                i = j + 1
                continue
        out.append(t)
        i += 1
    return render(out)


def statement_type(sql):
    """The StatementType enum name of a statement."""
    word = first_word(sql)
    return {
        "SELECT": "SELECT", "WITH": "SELECT", "VALUES": "SELECT", "INSERT": "INSERT", "UPDATE": "UPDATE",
        "DELETE": "ST_DELETE", "UPSERT": "UPSERT", "MERGE": "MERGE", "CREATE": "CREATE", "DROP": "DROP",
        "ALTER": "ALTER", "CALL": "CALL",
    }.get(word, "OTHER_DDL")


def returns_rows(sql):
    return first_word(sql) in ("SELECT", "WITH", "VALUES")


_TABLE_KEYWORDS = {"FROM", "JOIN", "INTO", "UPDATE", "TABLE", "UPSERT"}
_COMPARISONS = {"=", "<>", "!=", "<", ">", "<=", ">=", "LIKE"}


def referenced_tables(sql):
    """(schema or None, table) of the names after FROM, JOIN, INTO, UPDATE and UPSERT."""
    sig = significant(tokenize(sql))
    tables = []
    for i, t in enumerate(sig[:-1]):
        if t.upper not in _TABLE_KEYWORDS:
            continue
        j = i + 1
        if sig[j].upper == "INTO" or sig[j].upper in ("IF", "ONLY"):
            continue
        if sig[j].kind not in ("word", "qid"):
            continue
        name = unquote(sig[j])
        if j + 2 < len(sig) and sig[j + 1].text == "." and sig[j + 2].kind in ("word", "qid"):
            tables.append((name, unquote(sig[j + 2])))
        else:
            tables.append((None, name))
    return tables


def parameter_columns(sql):
    """For each parameter marker, the column name it is compared with or assigned to, or None.

    Covers "col = ?", "? = col", "SET col = ?" and "INSERT/UPSERT INTO t (cols) VALUES (?, ...)";
    with no column list the VALUES positions are given as integers (0-based column positions).
    """
    sig = significant(tokenize(sql))
    result = []
    insert_columns = None
    in_values = False
    position = 0
    depth = 0
    for i, t in enumerate(sig):
        if t.upper == "INTO" and i + 1 < len(sig):
            # INTO t [(a, b, ...)]
            j = i + 2
            if j + 1 < len(sig) and sig[j].text == "." and sig[j + 1].kind in ("word", "qid"):
                j += 2
            if j < len(sig) and sig[j].text == "(":
                insert_columns = []
                k = j + 1
                while k < len(sig) and sig[k].text != ")":
                    if sig[k].kind in ("word", "qid"):
                        insert_columns.append(unquote(sig[k]))
                    k += 1
        elif t.upper == "VALUES":
            in_values, position, depth = True, 0, 0
        elif in_values and t.text == "(":
            depth += 1
            if depth == 1:
                position = 0
        elif in_values and t.text == ")":
            depth -= 1
        elif in_values and t.text == "," and depth == 1:
            position += 1
        if t.kind != "param":
            continue
        if in_values and depth == 1:
            if insert_columns is not None:
                result.append(insert_columns[position] if position < len(insert_columns) else None)
            else:
                result.append(position)
            continue
        column = None
        if i >= 2 and (sig[i - 1].text in _COMPARISONS or sig[i - 1].upper == "LIKE") and \
                sig[i - 2].kind in ("word", "qid"):
            column = unquote(sig[i - 2])
        elif i + 2 < len(sig) and sig[i + 1].text in _COMPARISONS and sig[i + 2].kind in ("word", "qid"):
            column = unquote(sig[i + 2])
        result.append(column)
    return result


_SPACE = re.compile(r"\s+")


def normalized(sql):
    """Upper-case text with runs of blanks folded, quotes and a final semicolon removed."""
    text = _SPACE.sub(" ", sql.replace('"', "")).strip().rstrip(";").strip()
    return text.upper()
