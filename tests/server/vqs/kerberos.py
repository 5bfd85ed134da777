"""HTTP Negotiate (SPNEGO, RFC 4559) with Kerberos for the local query server: a request without
a valid session cookie must carry an `Authorization: Negotiate <token>` that GSSAPI accepts with
the service's key from the keytab; the answer then sets a session cookie, and later requests that
send it back need no new handshake. Needs python3-gssapi; imported only with --kerberos."""

import base64
import os
import secrets
import threading

import gssapi

COOKIE_NAME = "VQSSESSION"
CHALLENGE = {"WWW-Authenticate": "Negotiate"}


class NegotiateGate:
    def __init__(self, keytab, principal=None):
        # The keytab is this server's own: it is named for this process only.
        os.environ["KRB5_KTNAME"] = f"FILE:{os.path.abspath(keytab)}"
        name = gssapi.Name(principal or "HTTP/localhost", gssapi.NameType.kerberos_principal)
        self.credentials = gssapi.Credentials(name=name, usage="accept")
        self.sessions = {}
        self.lock = threading.Lock()

    def authenticate(self, h):
        """(client principal, how: "cookie" or "negotiate", headers for the answer), or
        (None, reason, headers of the 401 answer) when the request is refused."""
        session = self._session_of(h.headers.get("Cookie", ""))
        if session is not None:
            return session, "cookie", {}
        scheme, _, token = h.headers.get("Authorization", "").partition(" ")
        if scheme.lower() != "negotiate" or not token.strip():
            return None, "no token", CHALLENGE
        try:
            context = gssapi.SecurityContext(creds=self.credentials, usage="accept")
            answer = context.step(base64.b64decode(token.strip(), validate=True))
            if not context.complete:
                return None, "incomplete", {"WWW-Authenticate": "Negotiate " + base64.b64encode(answer).decode()}
            client = str(context.initiator_name)
        except (gssapi.exceptions.GSSError, ValueError) as e:
            return None, f"refused: {e}", CHALLENGE
        session = secrets.token_hex(16)
        with self.lock:
            self.sessions[session] = client
        headers = {"Set-Cookie": f"{COOKIE_NAME}={session}; Path=/; HttpOnly"}
        if answer:
            headers["WWW-Authenticate"] = "Negotiate " + base64.b64encode(answer).decode()
        return client, "negotiate", headers

    def _session_of(self, cookies):
        for part in cookies.split(";"):
            key, _, value = part.strip().partition("=")
            if key == COOKIE_NAME:
                with self.lock:
                    return self.sessions.get(value)
        return None
