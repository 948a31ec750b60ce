#pragma once
// The mail library: one function that sends one mail through an SMTP server
// (libcurl) and answers whether the server took it. Texts are CP1252.
//
// - The server is "host", "host:port", "[v6-address]:port" or one of these
//   behind "smtp://" or "smtps://". Without a port: 25, or 465 for smtps.
//   Port 465 speaks TLS from the first byte (SMTPS).
// - The account's password never travels in clear: with a password the mail
//   goes only over SMTPS or a STARTTLS that the server must offer, with the
//   server's certificate checked, except to a loopback address. A server that
//   offers neither gets nothing; the mail is then not sent. Without a
//   password no login is made.
// - The body's line breaks (LF CR as the program writes them, or CR LF) go
//   as CR LF; the text is declared as windows-1252 and sent quoted-printable.
// - A connect, and every answer of the server, is awaited for a bounded time,
//   and the attempt as a whole ends within the sum of the two limits below
//   (30 s), whatever the server does: silent, hanging after its greeting,
//   never confirming the data, or answering byte by byte. Once the server
//   has confirmed the mail, the answer to QUIT is not awaited.
// - A mail that the server read whole and never confirmed may have been
//   kept: it counts as not sent, and the next sending of the same mail goes
//   as the same message (Message-ID and Date), so that where both arrive the
//   copy is known for one.
// - Empty settings, or an address or a name that could change the mail's
//   header or envelope (control characters, "<", ">", blanks in an address),
//   answer false before any connection is made.
#include <string>

namespace plat {

bool sendemail(const std::string& empfaenger, const std::string& absenderadresse, const std::string& absendername,
               const std::string& mailserver, const std::string& konto, const std::string& passwort,
               const std::string& betreff, const std::string& text);

// The settings can carry a mail at all: a server, a sender and a recipient
// are given and none of them is refused. When false, sendemail answers false
// without a connection, and no retry can change that.
bool mailSendable(const std::string& empfaenger, const std::string& absenderadresse, const std::string& mailserver);

// Why the last sendemail of this thread failed; empty after a success.
std::string lastMailError();

// Time limits: the connection and the server's greeting and handshake
// (TLS and login included), and then the wait for each further answer. The
// attempt as a whole: connectMs + responseSeconds.
struct MailTimeouts {
    int connectMs = 15000;
    int responseSeconds = 15;
};
MailTimeouts mailTimeouts();

// For tests: other limits; trust the certificates of this CA file in place
// of the system's; let loopback addresses count as remote ones, so that the
// TLS rules for a password apply to a server on 127.0.0.1.
void setMailTimeouts(const MailTimeouts& t);
void setMailCaFile(const std::string& hostPath);
void setMailLoopbackCountsAsRemote(bool on);

} // namespace plat
