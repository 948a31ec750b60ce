#pragma once
// The HTTP download queue of web index entries: a web entry is played from
// its local copy in the download folder; without one it is queued here and
// fetched in the background of this window, one file at a time, with three
// attempts.
#include "platform/http.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/popupmenu.h"
#include "ui/timer.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Tdownloadunit : public ui::TForm {
public:
    Tdownloadunit();
    ~Tdownloadunit() override;

    // True when the local copy of `address` exists (the address is replaced
    // by its path); false when it was queued or refused.
    bool download(std::string& address);
    // Blanks and German umlauts escaped for an address (umlauts in code page 850).
    static std::string file2link(std::string_view text);
    // A file name made safe: letters, digits, "@", blank, "." and the umlauts.
    static std::string str2verzeichnis(std::string_view text);
    // The local copy's path of an address in `folder`; empty when the
    // address names no file that may be written there.
    static std::string lokaledatei(std::string_view address, std::string_view folder);
    // The address with a password between scheme and host replaced, for
    // everything that is shown or written down. The placeholder stays.
    static std::string ohnepasswort(std::string_view address);
    // The name beside the local copy `target` under which its file is
    // received until it is complete and checked. No address ever maps to
    // it, so it is never taken for a local copy.
    static std::string teildatei(std::string_view target);

    // The HTTP component's stop: abort the transfer, drop the connection.
    void httpAbort();
    void httpDisconnect();
    bool httpConnected() const;
    // The program ends: a running download gives up at once, with no further
    // attempt, pause or question.
    void programmende();

    void downloadtimerTimer();
    void dodownload(std::string address);
    void fortschritttimerTimer();
    void abbrechenClick();
    void Eintraglschen1Click();
    void NMHTTP1HostResolved();
    bool FormCloseQuery() override;

    std::unique_ptr<ui::TLabel> Aktuell;
    std::unique_ptr<ui::TGauge> progress;
    std::unique_ptr<ui::TLabel> bytespersecond;
    std::unique_ptr<ui::TButton> abbrechen;
    std::unique_ptr<ui::TButton> alleabbrechen;
    std::unique_ptr<ui::TListBox> downloadlist;
    std::unique_ptr<ui::TPopupMenu> options;
    std::unique_ptr<ui::TMemo> fehlerausgabe;
    std::unique_ptr<ui::TMemo> fehlerbackup;
    plat::HttpClient NMHTTP1;
    ui::TTimer fortschritttimer{1000};
    ui::TTimer downloadtimer{1000};

    // The pause after a failed attempt, milliseconds.
    int fehlerpause = 3000;
    // The memo `fehlerausgabe` shows the last file's "Fertig!" in green.
    bool fertiggruen() const { return gruen_ && fehlerausgabe->lines() == std::vector<std::string>{"Fertig!"}; }
    // The queued addresses, first first.
    const std::vector<std::string>& warteschlange() const { return queue_; }

private:
    void ausgabe(bool gruen, const std::vector<std::string>& lines);
    // The received file passes the check; sets the hidden error memo when
    // not. Only the answer of the configuration address sets the server.
    bool pruefedatei(const std::string& teil, bool konfig);
    // Puts the checked file under its name, never over a file there.
    bool ablegen(const std::string& teil, const std::string& target);
    void loesche(const std::string& path);
    // The queue: the addresses as requested; the list box shows them.
    void einreihen(const std::string& address);
    void austragen(int i);
    void leeren();
    std::vector<std::string> queue_;

    bool abbruch_ = false;
    bool ende_ = false;
    int versuch_ = 0;
    int hostresolves_ = 0;
    int64_t letztebytes_ = 0;
    bool gruen_ = false;
    // The queued address of the file being downloaded, as it was requested.
    std::string laufend_;
    std::string laufendziel_;
    // The pause after a failed attempt; a cancel or the stop ends it.
    ui::EventWait pause_;
};

extern Tdownloadunit* downloadunit;
