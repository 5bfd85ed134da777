"""The database properties the server reports: the keys a JDBC backend answers with, the SQL
functions sqlite offers by the usual groups, and the words of the server's SQL beyond SQL:2003."""

import sqlite3

from .engine import DEFAULT_ISOLATION

PROTOCOL_VERSION = "1.29.0"
SERVER_VERSION = (1, 0)

NUMERIC_FUNCTIONS = ("ABS", "ACOS", "ASIN", "ATAN", "ATAN2", "CEILING", "COS", "DEGREES", "EXP", "FLOOR", "LOG",
                     "LOG10", "MOD", "PI", "POWER", "RADIANS", "RANDOM", "ROUND", "SIGN", "SIN", "SQRT", "TAN",
                     "TRUNCATE")
STRING_FUNCTIONS = ("CHAR", "CONCAT", "INSTR", "LENGTH", "LOWER", "LTRIM", "REPLACE", "RTRIM", "SUBSTR", "TRIM",
                    "UPPER")
SYSTEM_FUNCTIONS = ("COALESCE", "IFNULL", "NULLIF", "TYPEOF")
TIME_DATE_FUNCTIONS = ("CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "DATE", "DATETIME", "JULIANDAY",
                       "STRFTIME", "TIME")
SQL_KEYWORDS = ("ATTACH", "AUTOINCREMENT", "DETACH", "GLOB", "LIMIT", "OFFSET", "PRAGMA", "REPLACE", "UPSERT",
                "VACUUM")


def database_properties():
    """Property name -> value (text, number or truth value)."""
    return {
        "GET_NUMERIC_FUNCTIONS": ",".join(NUMERIC_FUNCTIONS),
        "GET_STRING_FUNCTIONS": ",".join(STRING_FUNCTIONS),
        "GET_SYSTEM_FUNCTIONS": ",".join(SYSTEM_FUNCTIONS),
        "GET_TIME_DATE_FUNCTIONS": ",".join(TIME_DATE_FUNCTIONS),
        "GET_S_Q_L_KEYWORDS": ",".join(SQL_KEYWORDS),
        "GET_DEFAULT_TRANSACTION_ISOLATION": DEFAULT_ISOLATION,
        "AVATICA_VERSION": PROTOCOL_VERSION,
        "GET_DRIVER_VERSION": "%d.%d" % SERVER_VERSION,
        "GET_DRIVER_MAJOR_VERSION": SERVER_VERSION[0],
        "GET_DRIVER_MINOR_VERSION": SERVER_VERSION[1],
        "GET_DRIVER_NAME": "Vazedez local query server",
        "GET_DATABASE_PRODUCT_NAME": "Vazedez",
        "GET_DATABASE_PRODUCT_VERSION": sqlite3.sqlite_version,
        "GET_DATABASE_MAJOR_VERSION": sqlite3.sqlite_version_info[0],
        "GET_DATABASE_MINOR_VERSION": sqlite3.sqlite_version_info[1],
    }
