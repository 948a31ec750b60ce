#pragma once
// The serial terminal: a device on the serial port searches, plays and mixes
// through a line-oriented text dialogue, driving the main window as a user
// would. The window "COM-Trace" logs the traffic.
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/grid.h"
#include "ui/timer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Tremoteunit : public ui::TForm {
public:
    Tremoteunit();
    ~Tremoteunit() override;

    // Creates the serial port object; needs no window, so it runs while the
    // main window is created.
    static void remotefirst();
    // Opens the configured port and shows its state in the settings dialog.
    void fernsteuerunginit();
    // Every 50 ms: reads what the device typed and runs complete lines.
    void remotetimerTimer();
    // Carries out one line in the current dialogue state.
    void befehlauswerten(const std::string& zeile);

    // One received byte (0: nothing), umlauts converted in DOS umlaut mode.
    unsigned char comreadbyte();
    // Writes a text (in pieces of 90 bytes); false when a write failed.
    bool comwrite(const std::string& text);
    bool comwriteln(const std::string& text);
    void comtrace(const std::string& aktion, const std::string& daten);

    // A code page 850 umlaut switches DOS umlaut mode on, a Windows-1252
    // umlaut switches it off.
    static void checkasciiansi(unsigned char b);
    static std::string win2dos(std::string_view text);
    static std::string dos2win(std::string_view text);
    // The trace notation: 32..127 as themselves, others as "#" and the code.
    static std::string zeichenconv(std::string_view daten);

    void FormClose() override;
    void FormResize() override;

    std::unique_ptr<ui::TStringGrid> StringGrid1;
    std::unique_ptr<ui::TLabel> Label1;
    std::unique_ptr<ui::TLabel> convstatus;
    ui::TTimer remotetimer{50};

    // The dialogue as it stands (0: waiting for a command).
    static int dialogzustand();
    static bool dosumlautmodus();
    static int64_t rxzaehler();
    static int64_t txzaehler();

    // The longest line the terminal takes; further characters are dropped
    // unechoed until the line ends.
    static constexpr size_t kZeilenlaenge = 250;
    // The most rows the trace keeps; older rows go first.
    static constexpr int kTracezeilen = 5000;

private:
    bool prompt();
    bool banner();
    bool zeilen(std::initializer_list<std::string> texte);
    // The result listing, a few lines per tick so the window stays usable.
    void auflistungweiter();
    void auflistungende(bool abbruch);
    // Reads one byte after a line: a control byte is dropped, any other
    // starts the next line unechoed.
    void folgebyte();
    void knopfbewegen(bool fader, int ziel);
    // Ends a step: the new dialogue state and the prompt.
    void fertig(int zustand);

    // A command of the banner, its name compared without letter case.
    struct Befehl {
        const char* name;
        const char* text;
        void (Tremoteunit::*ausfuehren)();
    };
    static const Befehl kBefehle[];
    void befehlAutofade();
    void befehlFaderpos();
    void befehlFind();
    void befehlPause();
    void befehlPlay();
    void befehlPlayerselect();
    void befehlPlayMP3();
    void befehlPLSelect();
    void befehlVolume();
    void playerfrage(bool play);

    // The step that takes the answer in a dialogue state.
    struct Antwort {
        int zustand;
        void (Tremoteunit::*nehmen)(const std::string& zeile);
    };
    static const Antwort kAntworten[];
    void antwortSuchbegriff(const std::string& zeile);
    void antwortMp3nummer(const std::string& zeile);
    void antwortPlayerwahl(const std::string& zeile);
    void antwortPlayerbefehl(const std::string& zeile);
    void antwortKnopf(const std::string& zeile);
    void antwortSuchquelle(const std::string& zeile);
    void antwortSuchverfahren(const std::string& zeile);
    void antwortPlaylistenwahl(const std::string& zeile);

    bool laeuft_ = false;
};

extern Tremoteunit* remoteunit;
