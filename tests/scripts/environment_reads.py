"""The names of the environment variables that C++ sources read: the names given to getenv (or
std::getenv, secure_getenv) as text, and those given to a function of the same file that hands one
of its parameters (or each element of one) on to getenv, a wrapper such as
`FirstSet({"no_proxy", "NO_PROXY"})`, as text or as a constant of that file that holds them, and
the names of a constant of the file that getenv is given (or each element of one, in a loop)."""

import re
from pathlib import Path

COMMENT_OR_TEXT = re.compile(r'("(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\')|//[^\n]*|/\*.*?\*/', re.S)
TEXT = re.compile(r'"((?:\\.|[^"\\\n])*)"')
NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")
IDENTIFIER = re.compile(r"\b[A-Za-z_]\w*\b")
GETENV = re.compile(r"\b(?:std::)?(?:secure_)?getenv\s*\(")
# A function definition's name and parameters, up to its opening brace.
DEFINITION = re.compile(r"\b(?!(?:for|if|while|switch|catch)\b)(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?\{")


def without_comments(code):
    return COMMENT_OR_TEXT.sub(lambda match: match.group(1) or " ", code)


def arguments(code, open_at):
    """The top-level arguments of the call whose "(" is at open_at."""
    depth, start, found, index = 0, open_at + 1, [], open_at
    while index < len(code):
        char = code[index]
        if char == '"':
            index = TEXT.match(code, index).end()
            continue
        if char in "([{":
            depth += 1
        elif char in ")]}":
            depth -= 1
            if depth == 0:
                found.append(code[start:index].strip())
                return found
        elif char == "," and depth == 1:
            found.append(code[start:index].strip())
            start = index + 1
        index += 1
    raise ValueError(f"no end to the call at {open_at}")


def texts(expression, code):
    """The texts an argument holds: its own, and those of the file's constants it names."""
    found = TEXT.findall(expression)
    for identifier in set(IDENTIFIER.findall(TEXT.sub("", expression))):
        for constant in re.finditer(rf"\b{identifier}\s*(?:\[\w*\]\s*)?=?\s*\{{([^{{}}]*)\}}|\b{identifier}\s*(?:\[\w*\]\s*)?=\s*(\"[^\"]*\")", code):
            found += TEXT.findall(constant.group(0))
    return found


def names_read(code):
    """The variable names one source file reads; raises ValueError for a read it cannot follow."""
    code = without_comments(code)
    names = set()
    for call in GETENV.finditer(code):
        argument = arguments(code, call.end() - 1)[0]
        if TEXT.fullmatch(argument):
            names.add(TEXT.fullmatch(argument).group(1))
            continue
        # A parameter handed on (or an element of one, in a loop over it): the function it belongs
        # to, and what its callers give in its place.
        loop = re.compile(rf"\bfor\s*\([^;:()]*\b{re.escape(argument)}\s*:\s*(\w+)\s*\)")
        loops = list(loop.finditer(code, 0, call.start()))
        if loops:
            argument = loops[-1].group(1)
        # A constant of the file (or each element of one).
        constants = texts(argument, code)
        if constants:
            names.update(constants)
            continue
        wrappers = [d for d in DEFINITION.finditer(code, 0, call.start())
                    if argument in IDENTIFIER.findall(d.group(2))]
        if not wrappers:
            raise ValueError(f"getenv({argument}): not a name, nor a parameter of the function that reads it")
        wrapper = wrappers[-1]
        position = [argument in IDENTIFIER.findall(p) for p in wrapper.group(2).split(",")].index(True)
        callers = [c for c in re.finditer(rf"\b{wrapper.group(1)}\s*\(", code) if c.start() != wrapper.start()]
        given = [t for c in callers for t in texts(arguments(code, c.end() - 1)[position], code)]
        if not given:
            raise ValueError(f"getenv({argument}) in {wrapper.group(1)}: no caller gives it a name")
        names.update(given)
    return {name for name in names if NAME.match(name)}


def names_read_under(folder):
    """{name: [the files that read it]} for the C++ sources under folder."""
    found = {}
    for path in sorted(Path(folder).rglob("*")):
        if path.suffix in (".cpp", ".h", ".c") and path.is_file():
            try:
                names = names_read(path.read_text(encoding="utf-8", errors="replace"))
            except ValueError as error:
                raise ValueError(f"{path}: {error}") from None
            for name in names:
                found.setdefault(name, []).append(str(path.relative_to(folder)))
    return found
