"""The variables of a user's shell that the driver and its libraries read (user_variables.txt).
The harnesses leave them out of their own process's environment as they start, so that the
clients and servers they start (and their own requests to those servers) see none of them; a
case that needs one sets it for itself."""

import os
from pathlib import Path

LIST = Path(__file__).resolve().with_name("user_variables.txt")


def user_variables():
    """The names the list holds, in its order."""
    names = []
    for line in LIST.read_text(encoding="utf-8").splitlines():
        name = line.split("#", 1)[0].strip()
        if name:
            names.append(name)
    return names


def leave_out_user_variables(environment=None, keep=()):
    """Removes every listed variable but those in keep from environment (this process's own by
    default); gives the environment."""
    environment = os.environ if environment is None else environment
    for name in user_variables():
        if name not in keep:
            environment.pop(name, None)
    return environment
