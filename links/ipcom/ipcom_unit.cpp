/*
 * Tipcom holds both ends of the line-based message link, together with a debug window whose
 * buttons drive each end on port 1309. The server end keeps one LineCollector per accepted
 * connection in serverLines_. It reads and writes only on serverConnection_, which the connect,
 * disconnect and drop handlers move between connections. The client end opens a single connection
 * whose state clientConnection_ follows only through the OnConnect and OnDisconnect callbacks.
 * Each end puts its own sender prefix before outgoing text and hands back one CR-ended line per
 * receive call. status_ keeps the last state or error text for getlaststatus.
 */
#include "links/ipcom/ipcom_unit.h"

#include "ui/controls.h"
#include "ui/dialogs.h"

#include <exception>

Tipcom* ipcom = nullptr;

namespace {
const char* const kConnected = "connected";
const char* const kDisconnected = "disconnected";
constexpr int kPort = 1309;
} // namespace

Tipcom::Tipcom()
    : ui::TForm("ipcom", "IPCOM Unit (Debug-Screen)"),
      Server(std::make_unique<plat::TcpServer>()),
      Client(std::make_unique<plat::TcpClient>()) {
    // Only the first instance becomes the global; a later one leaves it as it is.
    if (!ipcom) ipcom = this;
    setClientWidth(330);
    setClientHeight(260);

    daten = std::make_unique<ui::TListBox>(this);
    daten->setBounds(8, 176, 314, 76);

    GroupBox1 = std::make_unique<ui::TPanel>(this, "Server-Testbuttons");
    GroupBox1->setBounds(8, 8, 153, 160);
    GroupBox2 = std::make_unique<ui::TPanel>(this, "Client-Testbuttons");
    GroupBox2->setBounds(169, 8, 153, 160);
    QWidget* s = GroupBox1->widget();
    QWidget* c = GroupBox2->widget();
    Button1 = std::make_unique<ui::TButton>(s, "init");
    Button2 = std::make_unique<ui::TButton>(s, "close");
    Button3 = std::make_unique<ui::TButton>(s, "lesen");
    Button4 = std::make_unique<ui::TButton>(s, "schreiben");
    Button5 = std::make_unique<ui::TButton>(c, "init");
    Button6 = std::make_unique<ui::TButton>(c, "close");
    Button7 = std::make_unique<ui::TButton>(c, "lesen");
    Button8 = std::make_unique<ui::TButton>(c, "schreiben");
    ui::TButton* all[] = {Button1.get(), Button2.get(), Button3.get(), Button4.get(),
                          Button5.get(), Button6.get(), Button7.get(), Button8.get()};
    // i % 4 puts four buttons in each panel, at heights 24, 56, 88 and 120.
    for (int i = 0; i < 8; ++i) all[i]->setBounds(16, 24 + (i % 4) * 32, 121, 25);
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button5->OnClick = [this] { Button5Click(); };
    Button6->OnClick = [this] { Button6Click(); };
    Button7->OnClick = [this] { Button7Click(); };
    Button8->OnClick = [this] { Button8Click(); };

    Server->OnClientConnect = [this](int id) { ServerClientConnect(id); };
    Server->OnClientDisconnect = [this](int id) { ServerClientDisconnect(id); };
    Client->OnConnect = [this] { ClientConnect(); };
    Client->OnDisconnect = [this] { ClientDisconnect(); };
}

Tipcom::~Tipcom() {
    // The callbacks are cleared first so that socket events raised while the members are torn down
    // cannot reach this form.
    Server->OnClientConnect = nullptr;
    Server->OnClientDisconnect = nullptr;
    Client->OnConnect = nullptr;
    Client->OnDisconnect = nullptr;
    if (ipcom == this) ipcom = nullptr;
}

// ---------------------------------------------------------------- server end

bool Tipcom::serverinit(int port, const std::string& name) {
    // A listener that is already open is closed first, which also forgets every collector and the
    // current connection. A failed listen leaves the error text in status_.
    try {
        serverclose();
        serverPrefix_ = ipcomframing::senderPrefix(name);
        serverLines_.clear();
        std::string error;
        if (!Server->listen(port, error)) {
            status_ = error;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        status_ = e.what();
        return false;
    }
}

void Tipcom::serverclose() {
    Server->close();
    serverLines_.clear();
    serverConnection_ = 0;
    status_ = kDisconnected;
}

// The available bytes are peeked, and only the ones the collector took are read. Example: with 8
// bytes "ab", CR, "cdefg" waiting, 3 are read and "ab" is returned; "cdefg" stays in the socket
// for the next call. Without a CR, every peeked byte moves into the collector and an empty string
// is returned.
std::string Tipcom::serverrcv() {
    try {
        if (serverConnection_ == 0) return {};
        const int64_t n = Server->bytesAvailable(serverConnection_);
        if (n <= 0) return {};
        std::string bytes(static_cast<size_t>(n), '\0');
        const long got = Server->peek(serverConnection_, bytes.data(), static_cast<long>(n));
        if (got <= 0) return {};
        bytes.resize(static_cast<size_t>(got));
        bool complete = false;
        std::string line;
        // try_emplace creates a collector that handles backspace if this connection has none yet.
        auto collector = serverLines_.try_emplace(serverConnection_, true).first;
        const size_t used = collector->second.feed(bytes, complete, line);
        // What follows the CR stays waiting for the next call.
        Server->read(serverConnection_, bytes.data(), static_cast<long>(used));
        if (complete && ipcomframing::looksLikeHttp(line)) {
            // A web page speaks through the user's browser: nothing of this
            // connection is taken for a request.
            const int connection = serverConnection_;
            const std::string peer = Server->peerAddress(connection);
            // serverdrop runs first and erases the collector, so the disconnect event this close
            // raises is ignored by ServerClientDisconnect. The peer's address is taken before the
            // close.
            serverdrop(connection);
            Server->closeConnection(connection);
            if (OnHttpRefused) OnHttpRefused(peer);
            return {};
        }
        return complete ? line : std::string();
    } catch (const std::exception& e) {
        status_ = e.what();
        return {};
    }
}

bool Tipcom::serversend(const std::string& text) {
    // Without a current connection this returns false and status_ is left unchanged.
    if (serverConnection_ == 0) return false;
    std::string error;
    if (!Server->send(serverConnection_, ipcomframing::frame(serverPrefix_, text), error)) {
        status_ = error;
        return false;
    }
    return true;
}

bool Tipcom::serverdatenwartend() {
    // This is true even for a partial line, so serverrcv may still return empty.
    return serverConnection_ != 0 && Server->bytesAvailable(serverConnection_) > 0;
}

std::string Tipcom::servergetclientip() {
    if (serverConnection_ == 0) return {};
    return Server->peerAddress(serverConnection_);
}

void Tipcom::ServerClientConnect(int connection) {
    const std::string peer = Server->peerAddress(connection);
    if (!plat::isOwnNetworkAddress(peer)) {
        // The server starts programs on request and the protocol has no
        // login: only peers of the user's own network may talk to it.
        Server->closeConnection(connection);
        if (OnPeerRefused) OnPeerRefused(peer);
        return;
    }
    // The connection accepted most recently becomes the one the server reads and writes.
    serverConnection_ = connection;
    // A partial line belongs to the connection that sent it; the new client
    // starts with a line of its own.
    serverLines_.insert_or_assign(connection, ipcomframing::LineCollector(true));
    status_ = kConnected;
    // Other connections are closed, oldest first, until no more than kHeldConnections remain. The
    // loop stops when no other connection is left to close.
    while (Server->connectionCount() > kHeldConnections) {
        const int oldest = Server->oldestConnectionExcept(serverConnection_);
        if (oldest == 0) break;
        serverdrop(oldest);
        Server->closeConnection(oldest);
    }
}

void Tipcom::ServerClientDisconnect(int connection) {
    // Only the current connection's own close ends it: a stale link or a
    // port scan closing must not silence the client that is talking now.
    if (serverLines_.count(connection) == 0) return;
    serverdrop(connection);
}

void Tipcom::serverdrop(int connection) {
    serverLines_.erase(connection);
    if (connection != serverConnection_) return;
    // A connection that came and went (a port scan, a closed web request)
    // hands the server back to the newest client still connected, so that
    // the main program is not ignored until it connects again.
    serverConnection_ = 0;
    status_ = kDisconnected;
    // Walks serverLines_ from its last key backwards and takes the first connection the server
    // still reports as open.
    for (auto it = serverLines_.rbegin(); it != serverLines_.rend(); ++it) {
        if (Server->isOpen(it->first)) {
            serverConnection_ = it->first;
            status_ = kConnected;
            break;
        }
    }
}

// ---------------------------------------------------------------- client end

bool Tipcom::clientinit(const std::string& host, int port, const std::string& name) {
    // Any earlier connection is closed first, even when the new host turns out to be empty.
    try {
        clientclose();
        if (host.empty()) return false;
        clientPrefix_ = ipcomframing::senderPrefix(name);
        // The host counts as numeric when it begins with a digit, so "localhost" goes to open as a
        // name.
        const bool numeric = host[0] >= '0' && host[0] <= '9';
        std::string error;
        if (!Client->open(host, numeric, port, error)) {
            status_ = error;
            return false;
        }
        // clientConnection_ is not set here; only ClientConnect sets it, and until then clientsend
        // and clientrcv refuse.
        return true;
    } catch (const std::exception& e) {
        status_ = e.what();
        return false;
    }
}

void Tipcom::clientclose() {
    Client->close();
    clientConnection_ = false;
    status_ = kDisconnected;
}

std::string Tipcom::clientrcv() {
    try {
        if (!clientConnection_) return {};
        const int64_t n = Client->bytesAvailable();
        if (n <= 0) return {};
        // A fresh collector is made on each call, with no backspace handling at the client end.
        ipcomframing::LineCollector local(false);
        std::string line;
        bool complete = false;
        // The bytes are read one at a time so that nothing after the CR is consumed; those bytes
        // stay for the next call.
        for (int64_t i = 0; i < n && !complete; ++i) {
            char c = 0;
            if (Client->read(&c, 1) != 1) return {};
            local.feed(std::string_view(&c, 1), complete, line);
        }
        // Without its CR the bytes read are dropped.
        return complete ? line : std::string();
    } catch (const std::exception& e) {
        status_ = e.what();
        return {};
    }
}

bool Tipcom::clientsend(const std::string& text) {
    if (!clientConnection_) return false;
    std::string error;
    if (!Client->send(ipcomframing::frame(clientPrefix_, text), error)) {
        status_ = error;
        return false;
    }
    return true;
}

bool Tipcom::clientcheckinit() {
    // Asking the socket lets a close by the peer report itself first.
    if (clientConnection_) Client->connected();
    return clientConnection_;
}

void Tipcom::ClientConnect() {
    clientConnection_ = true;
    status_ = kConnected;
}

void Tipcom::ClientDisconnect() {
    clientConnection_ = false;
    status_ = kDisconnected;
}

// ---------------------------------------------------------------- fields

void Tipcom::datenzerlegen(const std::string& text) {
    // The list box is replaced by the fields of text, one item per field.
    daten->clearItems();
    for (const std::string& f : ipcomframing::split(text)) daten->addItem(f);
}

std::string Tipcom::getlaststatus() { return status_; }

// ---------------------------------------------------------------- test window

void Tipcom::Button1Click() {
    // The test server's name makes each of its messages start with "Testserver" and 0xA1.
    if (serverinit(kPort, "Testserver"))
        ui::showMessage("Init ok");
    else
        ui::showMessage("Init fehlgeschlagen");
}

void Tipcom::Button2Click() { serverclose(); }

void Tipcom::Button3Click() {
    const std::string s = serverrcv();
    ui::showMessage(s.empty() ? std::string("keine Daten") : s);
}

void Tipcom::Button4Click() {
    std::string s = "Dies ist ein Test (vom Server)!";
    if (!ui::inputQuery("Eingabe", "Bitte Text eingeben:", s)) return;
    if (!serversend(s)) ui::showMessage("Fehler beim Senden");
}

void Tipcom::Button5Click() {
    std::string host = "localhost";
    if (!ui::inputQuery("Eingabe", "Bitte Host eingeben:", host)) return;
    if (clientinit(host, kPort, "Testclient"))
        ui::showMessage("Init ok");
    else
        ui::showMessage("Init fehlgeschlagen");
}

void Tipcom::Button6Click() { clientclose(); }

void Tipcom::Button7Click() {
    const std::string s = clientrcv();
    ui::showMessage(s.empty() ? std::string("keine Daten") : s);
}

void Tipcom::Button8Click() {
    std::string s = "Dies ist ein Test (vom Client)!";
    if (!ui::inputQuery("Eingabe", "Bitte Text eingeben:", s)) return;
    if (!clientsend(s)) ui::showMessage("Fehler beim Senden");
}
