#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the mail tests (aiosmtpd).

Writes into the folder given by --dir:
  port          the port it listens on, once it listens
  wire.log      one JSON line per chunk received: {"tls": bool, "data": latin-1 text}
  auth.log      one JSON line per login: {"mechanism", "login", "password", "tls"}
  mail-N.json   envelope and header of mail N as Python's email parser reads them
  mail-N.body   the body of mail N after decoding its transfer encoding
  mail-N.eml    mail N as it arrived
mail-N.eml is written last, so its presence means the mail is complete.

--tls CERT KEY offers STARTTLS with that certificate; --implicit-tls speaks
TLS from the first byte (SMTPS). Logins are accepted also without TLS, so
that a test can see whether a client sends its password in clear.
"""
import argparse
import asyncio
import email
import email.header
import email.policy
import email.utils
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


def write_atomic(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def append_line(path, obj):
    with open(path, "a", encoding="utf-8") as f:
        f.write(json.dumps(obj) + "\n")


def decoded(value):
    if value is None:
        return None
    return str(email.header.make_header(email.header.decode_header(value)))


class Recording(SMTP):
    implicit = False
    folder = "."

    def data_received(self, data):
        tls = self.implicit or self._tls_protocol is not None
        append_line(os.path.join(self.folder, "wire.log"), {"tls": tls, "data": data.decode("latin-1")})
        super().data_received(data)


class Sink:
    def __init__(self, folder, implicit):
        self.folder = folder
        self.implicit = implicit
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "mail-%d" % self.count)
        raw = envelope.original_content
        msg = email.message_from_bytes(raw, policy=email.policy.compat32)
        name, addr = email.utils.parseaddr(msg.get("From", ""))
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": self.implicit or server._tls_protocol is not None,
            "headers": [[k, v] for k, v in msg.items()],
            "subject": decoded(msg.get("Subject")),
            "from_name": decoded(name),
            "from_addr": addr,
            "to": msg.get("To"),
            "content_type": msg.get_content_type(),
            "charset": msg.get_content_charset(),
            "transfer_encoding": msg.get("Content-Transfer-Encoding"),
        }
        write_atomic(base + ".json", json.dumps(info).encode("utf-8"))
        write_atomic(base + ".body", msg.get_payload(decode=True) or b"")
        write_atomic(base + ".eml", raw)
        return "250 OK"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    p.add_argument("--implicit-tls", action="store_true")
    a = p.parse_args()

    ctx = None
    if a.tls:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(a.tls[0], a.tls[1])

    def authenticator(server, session, envelope, mechanism, auth_data):
        login = getattr(auth_data, "login", b"") or b""
        password = getattr(auth_data, "password", b"") or b""
        append_line(os.path.join(a.dir, "auth.log"), {
            "mechanism": mechanism,
            "login": login.decode("latin-1"),
            "password": password.decode("latin-1"),
            "tls": a.implicit_tls or server._tls_protocol is not None,
        })
        return AuthResult(success=True)

    Recording.implicit = a.implicit_tls
    Recording.folder = a.dir
    handler = Sink(a.dir, a.implicit_tls)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return Recording(handler, hostname="sink.test", authenticator=authenticator, auth_require_tls=False,
                         tls_context=None if a.implicit_tls else ctx, loop=loop)

    server = loop.run_until_complete(
        loop.create_server(factory, host="127.0.0.1", port=0, ssl=ctx if a.implicit_tls else None))
    port = server.sockets[0].getsockname()[1]
    write_atomic(os.path.join(a.dir, "port"), str(port).encode())
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())
