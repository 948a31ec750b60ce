#pragma once
// ipcom_unit: the message link between Sonbrix and Sonbrix_Soundserver, built
// into both programs. One TCP server end (the sound server's) and one
// blocking client end (the main program's) live on a window that is never
// shown; it only carries the buttons to try the link by hand.
#include "links/ipcom/ipcom_framing.h"
#include "platform/sockets.h"
#include "ui/form.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {
class TButton;
class TListBox;
class TPanel;
} // namespace ui

// Sender names, the same in both programs.
inline const std::string clientkennung = "Sonbrix";
inline const std::string soundserverkennung = "SonbrixSoundServer";
// Returned by the sound server to command 0; the main program's connection
// test compares it. A minus sign and six digits.
inline const std::string handshakenummer = "-613097";

class Tipcom : public ui::TForm {
public:
    Tipcom();
    ~Tipcom() override;

    // Components.
    std::unique_ptr<plat::TcpServer> Server;
    std::unique_ptr<plat::TcpClient> Client;
    std::unique_ptr<ui::TListBox> daten;
    std::unique_ptr<ui::TPanel> GroupBox1;  // "Server-Testbuttons"
    std::unique_ptr<ui::TPanel> GroupBox2;  // "Client-Testbuttons"
    std::unique_ptr<ui::TButton> Button1;   // server init
    std::unique_ptr<ui::TButton> Button2;   // server close
    std::unique_ptr<ui::TButton> Button3;   // server lesen
    std::unique_ptr<ui::TButton> Button4;   // server schreiben
    std::unique_ptr<ui::TButton> Button5;   // client init
    std::unique_ptr<ui::TButton> Button6;   // client close
    std::unique_ptr<ui::TButton> Button7;   // client lesen
    std::unique_ptr<ui::TButton> Button8;   // client schreiben

    bool serverinit(int port, const std::string& name);
    void serverclose();
    std::string serverrcv();
    bool serversend(const std::string& text);
    std::string servergetclientip();
    // Bytes of the current client wait to be read: the poll need not wait
    // for its next tick.
    bool serverdatenwartend();

    bool clientinit(const std::string& host, int port, const std::string& name);
    void clientclose();
    std::string clientrcv();
    bool clientsend(const std::string& text);
    bool clientcheckinit();

    void datenzerlegen(const std::string& text);
    std::string getlaststatus();

    // Socket events, on the main thread.
    void ServerClientConnect(int connection);
    void ServerClientDisconnect(int connection);
    void ClientConnect();
    void ClientDisconnect();

    // A peer from outside the user's own network was closed at once; the
    // owner of the server end logs it.
    std::function<void(const std::string& address)> OnPeerRefused;
    // A connection sent a line of HTTP (a browser's request, made by a web
    // page) and was closed before any of its lines was read as a request.
    std::function<void(const std::string& address)> OnHttpRefused;

    // The client end's connection was dropped after a command that failed;
    // the next connection greets the server with the handshake first.
    bool handshakefaellig = false;
    // The user action (ui::currentAction) in which a command last failed;
    // the rest of that action gives no further warning.
    uint64_t fehlaktion = 0;
    // The warning of that action's failure (CP1252).
    std::string fehlertext;
    // The warning of the failure that kept the last command from the sound
    // server; "" when it went there (a reply, where one is due, came).
    std::string nichtangekommen;

    // Older connections that a newer one has replaced stay open but unread;
    // past this many the oldest is closed, so a stream of connections that
    // are never closed cannot use up the process's descriptors.
    static constexpr int kHeldConnections = 32;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();

private:
    std::string status_;
    std::string serverPrefix_;
    std::string clientPrefix_;
    // The partial line of each client held, by connection; the newest
    // connection is the last.
    std::map<int, ipcomframing::LineCollector> serverLines_;
    int serverConnection_ = 0;  // 0: none
    void serverdrop(int connection);
    bool clientConnection_ = false;
};

extern Tipcom* ipcom;
