#pragma once
// The progress window of long loops on the main thread: counts, rates, the
// remaining time, an activity dot and an error log. Closing it makes the
// next `pos` answer false, which aborts the loop.
#include "ui/controls.h"
#include "ui/form.h"

#include <functional>
#include <memory>

class Tstatusframe : public ui::TForm {
public:
    Tstatusframe();

    void setaktion(std::string_view text);
    bool pos(int current, int total, std::string_view filename, bool expmode);
    void addlog(std::string_view filename, std::string_view message);
    void closeframe();
    // closeframe after a run that has done every file: a window that stays
    // for its log shows 100 % and "<caption> - Fertig" in place of
    // "<caption> - Bitte warten".
    void abgeschlossen();

    std::unique_ptr<ui::TGauge> Gauge1;
    std::unique_ptr<ui::TLabel> aktionlabel, aktion;
    std::unique_ptr<ui::TPanel> infopanel;
    std::unique_ptr<ui::TLabel> aktuelledatei;
    std::unique_ptr<ui::TLabel> label1, label2, label3, label4, label5, label6, label6ca;
    std::unique_ptr<ui::TLabel> zahl1, zahl2, zahl3, zahl4, zahl5, zahl6;
    std::unique_ptr<ui::TGauge> speed;
    std::unique_ptr<ui::TImage> gruenerpunkt, roterpunkt;
    std::unique_ptr<ui::TButton> Abbruch;
    std::unique_ptr<ui::TMemo> log_memo;

    // Seconds on a clock that does not jump; replaceable for tests.
    std::function<double()> uhr;

    void FormClose() override;

private:
    int lastcount_ = 0;
    double lasttime_ = 0;
    int blinkcount_ = 0;
    // A log survives the passes of one run; the first pass of the next run
    // (after closeframe or a close) empties it.
    bool neuerlauf_ = true;
    // When messages were last processed (monotonic microseconds).
    long long zuletztgezeigt_ = 0;
    std::string aktiontext_ = "--";
};

extern Tstatusframe* statusframe;

// "hh:nn:ss", or "DDd hh:nn:ss" from one day on.
std::string restzeittext(double seconds);
// Seconds per file in the largest fitting unit: "0.20 s", "12.50 ms", ...
std::string dauertext(double secondsPerFile);
