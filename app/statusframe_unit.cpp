/*
 * Runs the progress window of a long main-thread loop, which calls pos once per file. pos updates
 * the gauge, the counts and the application title, and lets queued messages run at most every 30
 * ms so the close button still works. After 250 files, or after 30 s with more than 10, pos
 * derives the time per file, the files per minute and the remaining time from the files and
 * seconds since its last sample. addlog fills the error log. closeframe or abgeschlossen ends a
 * run, and the window stays open while its log holds lines; FormClose resets it for the next run.
 */
#include "app/statusframe_unit.h"

#include "app/mainunit.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "ui/app.h"
#include "ui/hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

Tstatusframe* statusframe = nullptr;

namespace {
std::string fixed2(double v) { return plat::text::fixedPoint(v, 2); }
} // namespace

// Picks the first unit whose threshold x reaches, so the figure is at least 1 down to a
// picosecond: 0.0125 s per file gives "12.50 ms", and 0 gives "0.00 ps".
std::string dauertext(double x) {
    if (x >= 1) return fixed2(x) + " s";
    if (x >= 0.001) return fixed2(x * 1000) + " ms";
    if (x >= 0.000001) return fixed2(x * 1e6) + " us";
    if (x >= 1e-9) return fixed2(x * 1e9) + " ns";
    return fixed2(x * 1e12) + " ps";
}

std::string restzeittext(double seconds) {
    // Fractions are cut off and negative values show as zero: 3725 s gives "01:02:05" and 90061 s
    // gives "01d 01:01:01".
    long long s = static_cast<long long>(seconds);
    if (s < 0) s = 0;
    char b[64];
    if (seconds < 86400) {
        std::snprintf(b, sizeof b, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    } else {
        long long d = s / 86400, r = s % 86400;
        std::snprintf(b, sizeof b, "%02lldd %02lld:%02lld:%02lld", d, r / 3600, r / 60 % 60, r % 60);
    }
    return b;
}

Tstatusframe::Tstatusframe() : ui::TForm("statusframe", "Lese MP3's - Bitte warten") {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(420, 400);
    // Seconds for the rate figures in pos; the 30 ms message throttle reads plat::monotonicUs
    // directly.
    uhr = [] { return plat::monotonicUs() / 1e6; };

    Gauge1 = std::make_unique<ui::TGauge>(this, false);
    Gauge1->setBounds(12, 12, 396, 20);
    Gauge1->setColors(0x0000FF, 0xFFFFFF, 0xFF0000);
    aktionlabel = std::make_unique<ui::TLabel>(this, "aktuelle Aktion:");
    aktionlabel->setBounds(12, 40, 110, 18);
    aktion = std::make_unique<ui::TLabel>(this, "--");
    aktion->setBounds(124, 40, 145, 18);
    infopanel = std::make_unique<ui::TPanel>(this);
    infopanel->setBounds(12, 62, 396, 22);
    aktuelledatei = std::make_unique<ui::TLabel>(infopanel->widget());
    aktuelledatei->setBounds(4, 2, 388, 18);

    // Each row pairs a caption with its value label, 20 px below the one before from y 92, so the
    // last row (Restzeit) sits at y 192.
    struct Row {
        std::unique_ptr<ui::TLabel>* caption;
        const char* text;
        std::unique_ptr<ui::TLabel>* value;
    } rows[] = {
        {&label1, "zu verarbeitende Dateien:", &zahl1}, {&label2, "davon schon verarbeitet:", &zahl2},
        {&label3, "=> verbleibende Dateien:", &zahl3},  {&label4, "Dauer pro MP3:", &zahl4},
        {&label5, "MP3s pro Minute:", &zahl5},          {&label6, "Restzeit:", &zahl6},
    };
    int y = 92;
    for (Row& r : rows) {
        *r.caption = std::make_unique<ui::TLabel>(this, r.text);
        (*r.caption)->setBounds(12, y, 170, 18);
        *r.value = std::make_unique<ui::TLabel>(this, "--");
        (*r.value)->setBounds(214, y, 160, 18);
        y += 20;
    }
    // After the loop y is one step past the last row, so y - 20 puts "ca." on the Restzeit row,
    // between its caption and its value.
    label6ca = std::make_unique<ui::TLabel>(this, "ca.");
    label6ca->setBounds(186, y - 20, 24, 18);
    // A vertical bar of files per minute; pos caps its value at this 10000 maximum.
    speed = std::make_unique<ui::TGauge>(this, true);
    speed->setBounds(384, 92, 20, 118);
    speed->setMaxValue(10000);
    speed->setShowText(false);
    speed->setColors(0x008000, 0xFFFFFF, 0x000000);
    // Both dots share one spot, and only one of them is shown at a time; pos swaps them.
    gruenerpunkt = std::make_unique<ui::TImage>(this);
    gruenerpunkt->setBounds(12, 220, 17, 17);
    gruenerpunkt->setDot(0x00, 0xB0, 0x00);
    roterpunkt = std::make_unique<ui::TImage>(this);
    roterpunkt->setBounds(12, 220, 17, 17);
    roterpunkt->setDot(0xD0, 0x00, 0x00);
    roterpunkt->hide();
    Abbruch = std::make_unique<ui::TButton>(this, "schlie\xDF" "en");
    Abbruch->setBounds(308, 216, 100, 26);
    Abbruch->OnClick = [this] { Close(); };
    log_memo = std::make_unique<ui::TMemo>(this);
    log_memo->setReadOnly(true);
    log_memo->setBounds(12, 250, 396, 138);
    ui::centerOnDesktop(*this);
}

void Tstatusframe::setaktion(std::string_view text) {
    if (!isVisible()) return;
    std::string t(text);
    // Padding gives every caption at least 100 characters, so an equal text compares equal below
    // and costs no repaint; the width is set back to 145 after each new caption.
    if (t.size() < 100) t.append(100 - t.size(), ' ');
    if (t == aktiontext_) return;
    aktiontext_ = t;
    aktion->setCaption(t);
    aktion->setWidth(145);
}

bool Tstatusframe::pos(int current, int total, std::string_view filename, bool expmode) {
    // Read before any message is processed: a close handled during this call still gets true now,
    // and the next call answers false.
    const bool visible = isVisible();
    // Messages (and with them the repaint of what changed) at most every
    // 30 ms: often enough for the abort button, rarely enough that drawing
    // does not cost more than the work it shows. The first steps and the
    // last one are always drawn, the last with its final counts.
    const long long jetzt = plat::monotonicUs();
    if (current <= 1 || jetzt - zuletztgezeigt_ >= 30000) {
        ui::processMessages();
        zuletztgezeigt_ = plat::monotonicUs();
    }
    aktuelledatei->setCaption(TMainform::FilePath2file(filename));

    // The first step of each pass restarts the rate sample, so its figures count only files and
    // time since then; the log is emptied only on the first pass of a new run.
    if (current <= 1) {
        zahl4->setCaption("--");
        zahl5->setCaption("--");
        zahl6->setCaption("--");
        speed->setProgress(0);
        lastcount_ = 0;
        lasttime_ = uhr();
        if (neuerlauf_) {
            log_memo->clear();
            neuerlauf_ = false;
        }
    }

    Gauge1->setMaxValue(total);
    Gauge1->setProgress(current);

    // An empty total counts as done. The title shows the truncated percentage only while the
    // rounded one is under 100: 42.7 gives "Sonbrix (42%)", 99.6 gives plain "Sonbrix".
    double p = total != 0 ? current * 100.0 / total : 100.0;
    const std::string titel = std::nearbyint(p) < 100 && isVisible()
                                  ? "Sonbrix (" + std::to_string(static_cast<int>(p)) + "%)"
                                  : std::string("Sonbrix");
    // Set only when it changes: a new title is passed to every window.
    if (titel != ui::applicationTitle()) ui::setApplicationTitle(titel);

    zahl1->setCaption(std::to_string(total));
    zahl2->setCaption(std::to_string(current));
    zahl3->setCaption(std::to_string(total - current));

    const double now = uhr();
    const double elapsed = now - lasttime_;
    const int delta = Gauge1->progress() - lastcount_;
    // 300 files in 6 s give 0.02 s per file, shown as "20.00 ms", and 3000 per minute.
    if ((delta >= 250 || (elapsed >= 30 && delta > 10)) && elapsed > 0) {
        double x = elapsed / delta;
        zahl4->setCaption(dauertext(x));
        int perMinute = static_cast<int>(std::nearbyint(60 / x));
        zahl5->setCaption(std::to_string(perMinute));
        speed->setProgress(std::min(perMinute, 10000));
        int n = Gauge1->maxValue() - Gauge1->progress();
        double r;
        // Linear: the n remaining files at the sampled rate, so 1200 left give 1200 * 6 / 300 = 24
        // s. The exp. estimate is 0.05 * elapsed * (n - 1), here 0.05 * 6 * 1199, about 360 s.
        if (!expmode) {
            r = n * elapsed / delta;
        } else {
            setaktion("int. Verarbeitung");
            r = n >= 1 ? 0.05 * elapsed * (n - 1) : 0;
            setaktion("- -");
        }
        zahl6->setCaption(restzeittext(r) + (expmode ? " (exp.)" : " (lin.)"));
        // The sample restarts here, so each figure reflects only the latest stretch of files.
        lasttime_ = now;
        lastcount_ = Gauge1->progress();
    }

    // The count reaches 5 on every fifth call, and the dots swap then.
    if (blinkcount_ == 5) {
        blinkcount_ = 0;
        if (gruenerpunkt->visible()) {
            roterpunkt->show();
            gruenerpunkt->hide();
        } else {
            gruenerpunkt->show();
            roterpunkt->hide();
        }
    }
    ++blinkcount_;
    if (current >= total) {
        ui::processMessages();
        zuletztgezeigt_ = plat::monotonicUs();
    }
    // A signal that ends the program stops the loop after its current file,
    // as the window's close does; the program's stop runs once it returned.
    return visible && !ui::endingBySignal();
}

void Tstatusframe::addlog(std::string_view filename, std::string_view message) {
    // Each entry takes three lines: the file, the message after ">" and an empty separator.
    log_memo->add(filename);
    log_memo->add(">" + std::string(message));
    log_memo->add("");
}

void Tstatusframe::closeframe() {
    neuerlauf_ = true;
    // A window with logged lines stays open so they can be read until it is closed.
    if (log_memo->lines().empty()) Close();
}

void Tstatusframe::abgeschlossen() {
    if (isVisible() && !log_memo->lines().empty()) {
        // The window stays for its log: it shows the end, not the last step.
        const int total = std::max(Gauge1->maxValue(), 1);
        Gauge1->setMaxValue(total);
        Gauge1->setProgress(total);
        zahl2->setCaption(std::to_string(total));
        zahl3->setCaption("0");
        zahl6->setCaption(restzeittext(0));
        std::string titel = caption();
        const std::string warten = " - Bitte warten";
        // Only a trailing " - Bitte warten" is cut; a caption without it keeps its full text
        // before " - Fertig".
        if (titel.size() >= warten.size() && titel.compare(titel.size() - warten.size(), warten.size(), warten) == 0)
            titel.erase(titel.size() - warten.size());
        setCaption(titel + " - Fertig");
        ui::setApplicationTitle("Sonbrix");
    }
    closeframe();
}

void Tstatusframe::FormClose() {
    // Clears what a run left behind, so the next opening starts with the green dot, no action, an
    // empty log and the plain title.
    gruenerpunkt->show();
    roterpunkt->hide();
    aktion->setCaption("--");
    aktiontext_ = "--";
    log_memo->clear();
    neuerlauf_ = true;
    ui::setApplicationTitle("Sonbrix");
}
