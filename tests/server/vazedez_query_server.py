#!/usr/bin/python3
"""The local query server: speaks the Avatica protocol on 127.0.0.1 in the protobuf, JSON 1.5 and
JSON 1.3 dialects, with sqlite3 as its SQL engine. See README.md for the options.

The first line it prints on standard output is the port it listens on.
"""

import argparse
import errno
import logging
import signal
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from vqs import faults, messages  # noqa: E402
from vqs.engine import Engine  # noqa: E402
from vqs.server import SWITCHES, Application, QueryServer, Settings, tls_context  # noqa: E402


def parse_arguments(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: a free one; it is printed)")
    p.add_argument("--dialects", default=",".join(faults.DIALECTS),
                   help="dialects accepted, comma-separated: protobuf, json15, json13 (default all)")
    p.add_argument("--tls-cert", help="serve HTTPS with this PEM certificate (it may hold the key too)")
    p.add_argument("--tls-key", help="PEM private key of --tls-cert")
    p.add_argument("--user", help="require HTTP Basic authentication with this user name")
    p.add_argument("--password", help="the password of --user")
    p.add_argument("--password-file", help="read the password of --user from this file (first line)")
    p.add_argument("--kerberos", metavar="KEYTAB",
                   help="require HTTP Negotiate (Kerberos) with the service key of this keytab")
    p.add_argument("--kerberos-principal", help="the service principal of --kerberos (default HTTP/localhost)")
    p.add_argument("--path-prefix", default="", help="answer only under this HTTP path, e.g. /vazedez")
    p.add_argument("--set-cookie", help="send this Set-Cookie value with every answer of the protocol")
    p.add_argument("--fault", action="append", default=[], metavar="SPEC",
                   help="inject a fault, e.g. status=503,count=2 or redirect=8766 or drop,request=fetch")
    p.add_argument("--reject-typed-parameters", action="store_true",
                   help="answer JSON 1.3 requests with typed parameter values by a ClassCastException error")
    p.add_argument("--pass-sql-states", action="store_true",
                   help="SQL errors carry the backend's SQL state and error code and severity ERROR")
    p.add_argument("--connection-expiry", type=float, metavar="SECONDS",
                   help="a connection no request has named for this long is closed (default 600)")
    p.add_argument("--max-connections", type=int, metavar="N",
                   help="opening a connection beyond N closes the least recently used one (default 1000, "
                        "or fewer when the file limit cannot hold that many)")
    p.add_argument("--database", help="sqlite database file (default: one in a temporary folder)")
    p.add_argument("--init-sql", action="append", default=[], metavar="FILE", help="run this SQL file at start")
    p.add_argument("--sql", action="append", default=[], help="run this SQL text at start")
    p.add_argument("--speed-rows", type=int, default=0, help="serve a synthetic table of this many rows")
    p.add_argument("--speed-table", default="SPEED", help="name of the synthetic table (default SPEED)")
    p.add_argument("--speed-columns", type=int, default=8,
                   help="columns of the synthetic table: its eight mixed columns repeated or cut (default 8)")
    p.add_argument("--speed-period", type=int, default=0,
                   help="row i of the synthetic table holds the values of row i modulo this (default: none)")
    p.add_argument("--legacy-column-values", action="store_true",
                   help="protobuf: put scalar values only in ColumnValue.value, not in scalar_value")
    p.add_argument("--standard-type-names", action="store_true",
                   help="declared CLOB, BLOB, NUMERIC, UUID, JSON, ... keep their standard names and type ids")
    p.add_argument("--reverse-catalog-rows", action="store_true",
                   help="answer every catalog request with its rows in reverse order")
    p.add_argument("--text-in-binary-columns", action="store_true",
                   help="a text stored in a BINARY or VARBINARY column goes out as text, not as its bytes")
    p.add_argument("--upper-case-identifiers", action="store_true", default=True,
                   help="fold unquoted identifiers to upper case (CREATE TABLE t stores T; the default)")
    p.add_argument("--keep-identifier-case", dest="upper_case_identifiers", action="store_false",
                   help="keep unquoted identifiers as written")
    p.add_argument("--proto-dir", help="folder of the generated protobuf modules (made when missing)")
    p.add_argument("--verbose", "-v", action="count", default=0, help="log requests to standard error")
    args = p.parse_args(argv)
    args.dialects = [d.strip() for d in args.dialects.split(",") if d.strip()]
    for d in args.dialects:
        if d not in faults.DIALECTS:
            p.error(f"unknown dialect {d!r}")
    if not args.dialects:
        p.error("no dialect given")
    if args.connection_expiry is not None and not args.connection_expiry > 0:
        p.error("--connection-expiry must be more than 0 seconds")
    if args.max_connections is not None and args.max_connections < 1:
        p.error("--max-connections must be at least 1")
    if args.password_file:
        args.password = Path(args.password_file).read_text().splitlines()[0] if Path(args.password_file).stat().st_size else ""
    if args.password is not None and args.user is None:
        p.error("--password needs --user")
    if args.kerberos and args.user:
        p.error("--kerberos and --user exclude each other")
    try:
        args.fault = [faults.parse(spec) for spec in args.fault]
    except ValueError as e:
        p.error(str(e))
    return args


def build(args):
    log = None
    if args.verbose:
        logging.basicConfig(level=logging.DEBUG if args.verbose > 1 else logging.INFO, stream=sys.stderr,
                            format="vqs: %(message)s")
        log = logging.getLogger("vqs")
    modules = messages.load(args.proto_dir)
    engine = Engine(args.database, args.speed_rows, args.speed_table, args.upper_case_identifiers,
                    args.speed_columns, args.speed_period, args.connection_expiry, args.max_connections)
    try:
        for path in args.init_sql:
            engine.run_script(Path(path).read_text())
        for text in args.sql:
            engine.run_script(text)
    except Exception:
        engine.close()
        raise
    switches = [name for name in SWITCHES if getattr(args, name.replace("-", "_"))]
    kerberos = None
    if args.kerberos:
        from vqs.kerberos import NegotiateGate
        kerberos = NegotiateGate(args.kerberos, args.kerberos_principal)
    settings = Settings(args.dialects, args.user, args.password, args.path_prefix, tls=bool(args.tls_cert),
                        switches=switches, set_cookie=args.set_cookie, kerberos=kerberos)
    app = Application(engine, modules, settings, log)
    for fault in args.fault:
        app.faults.add(fault)
    context = tls_context(args.tls_cert, args.tls_key) if args.tls_cert else None
    try:
        return QueryServer(app, args.port, context)
    except OSError:
        engine.close()  # a port in use: its database folder goes too
        raise


def main(argv=None):
    args = parse_arguments(argv)
    try:
        server = build(args)
    except OSError as e:
        if e.errno != errno.EADDRINUSE:
            raise
        print(f"vazedez_query_server: port {args.port} on 127.0.0.1 is in use; choose another with --port, "
              "or --port 0 for a free one", file=sys.stderr)
        return 2

    def stop(signum, frame):
        threading.Thread(target=server.shutdown, daemon=True).start()

    # Before the port is printed: a client may stop the server as soon as it has read it, and the
    # database folder goes away on the way out.
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    print(server.server_port, flush=True)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        server.app.engine.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
