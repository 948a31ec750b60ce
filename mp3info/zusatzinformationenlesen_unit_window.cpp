#include "mp3info/zusatzinformationenlesen_unit.h"

#include "app/index/indexfile.h"
#include "app/mainunit.h"
#include "app/mp3indexerstellen_unit.h"
#include "mp3info/getlength.h"
#include "mp3info/mp3read.h"
#include "mp3info/tageditor_unit.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "ui/app.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

// A whole decimal number (sign allowed); nothing otherwise.
std::optional<long> alsZahl(std::string_view text) {
    const std::string s = TMainform::specialtrim(text);
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i >= s.size()) return std::nullopt;
    long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        if (v < 100000000) v = v * 10 + (s[i] - '0');
    }
    return s[0] == '-' ? -v : v;
}

bool feldtrennerIn(std::string_view s) { return s.find(feldtrenner) != std::string_view::npos; }

// What one row needs: its display text decides whether it is an empty row,
// its path and record give the text.
struct Zeile {
    std::string anzeige, pfad, datensatz;
};

struct Ergebnis {
    int zeile; // grid row
    std::string pfad;
    std::string infotext;
    std::optional<std::string> datensatz; // a record built from the file
    std::string headerfehler;
};

struct Rechnung {
    std::optional<std::string> datensatz;
    std::string infotext;
    std::string headerfehler;
};

// A complete record is used as it is; an album alone is completed from the file.
bool wirdgelesen(const Zeile& z) { return !feldtrennerIn(z.datensatz); }

// The breadcrumb of a row, left before its work, so that a crash report
// names the file being read.
std::string spurvon(const Zeile& z) {
    return (wirdgelesen(z) ? "Zusatzinformationen aus MP3 lesen: " : "Zusatzinformationen aus Liste benutzen: ") +
           z.pfad;
}

Rechnung rechne(const Zeile& z, const Infoauswahl& auswahl) {
    Rechnung r;
    if (!wirdgelesen(z)) {
        r.infotext = infotext(z.datensatz, z.pfad, auswahl);
    } else {
        r.datensatz = ergaenzedatensatz(z.datensatz, z.pfad, &r.headerfehler);
        r.infotext = infotext(*r.datensatz, z.pfad, auswahl);
    }
    return r;
}

// Writes a row's result; the row must still show the file it was read for.
void zeigeErgebnis(TMainform& w, const Ergebnis& e) {
    if (e.zeile >= w.Stringgrid1->rowCount() || w.StringGrid2->cell(0, e.zeile) != e.pfad) return;
    w.Stringgrid1->setCell(1, e.zeile, "");
    if (e.datensatz) w.StringGrid2->setCell(2, e.zeile, *e.datensatz);
    if (w.einstellungen.AlseigeneSpalte) w.Stringgrid1->setCell(1, e.zeile, e.infotext);
    else w.Stringgrid1->setCell(0, e.zeile, w.Stringgrid1->cell(0, e.zeile) + e.infotext);
}

// Work of the current reader only: an earlier one's rows are gone.
bool gilt(uint64_t nummer) { return getlengththread && getlengththread->nummer() == nummer; }

// Hands work to the main thread and asks it to run what waits; a stop
// (anhalten) runs it at once instead.
void uebergib(Getlength& self, std::function<void()> arbeit) {
    self.uebergeben(std::move(arbeit));
    const uint64_t nummer = self.nummer();
    ui::postToMainThread([nummer] {
        if (gilt(nummer)) getlengththread->zustellen();
    });
}

void spalten(TMainform& w) {
    if (w.einstellungen.AlseigeneSpalte) {
        w.Stringgrid1->setColCount(2);
        w.Stringgrid1->setColWidth(0, w.Stringgrid1->width() - w.einstellungen.Spaltenposition);
    } else {
        w.Stringgrid1->setColCount(1);
        w.Stringgrid1->setColWidth(0, 10000);
    }
}

void zeigeLaeuft(bool an) {
    ui::postToMainThread([an] {
        if (!Mainform || !Mainform->laeuft) return;
        if (an) Mainform->laeuft->show();
        else Mainform->laeuft->hide();
    });
}

void uebergib(Getlength& self, std::vector<Ergebnis> stapel, std::string spur) {
    uebergib(self, [stapel = std::move(stapel), spur = std::move(spur)] {
        if (!Mainform) return;
        TMainform& w = *Mainform;
        w.Stringgrid1->beginUpdate();
        w.StringGrid2->beginUpdate();
        for (const Ergebnis& e : stapel) zeigeErgebnis(w, e);
        w.StringGrid2->endUpdate();
        w.Stringgrid1->endUpdate();
        // Each row leaves its breadcrumb; of a batch only the last one can
        // still be read, so only that one is written.
        if (!spur.empty()) w.Debug(spur);
        for (const Ergebnis& e : stapel)
            if (!e.headerfehler.empty()) meldeheaderfehler(e.pfad, e.headerfehler);
    });
}

void lies(Getlength& self, const std::vector<Zeile>& zeilen, const Infoauswahl& auswahl) {
    if (self.stopthread) {
        self.stopthread = false;
        zeigeLaeuft(false);
        return;
    }
    // The stop flag is not cleared here: a stop requested this very moment
    // must not be lost, or the main thread would wait for the whole list.
    self.threadbeendet = false;
    zeigeLaeuft(true);
    uebergib(self, [] {
        if (Mainform) spalten(*Mainform);
    });

    // Results go over in batches, so that a long list of complete records
    // does not flood the message queue, yet slow file reads show promptly.
    std::vector<Ergebnis> stapel;
    std::string spur;
    int64_t letzte = plat::monotonicMs();
    auto abgeben = [&] {
        if (stapel.empty() && spur.empty()) return;
        uebergib(self, std::move(stapel), std::move(spur));
        stapel.clear();
        spur.clear();
        letzte = plat::monotonicMs();
    };
    for (size_t g = 0; g < zeilen.size() && !self.stopthread; ++g) {
        const Zeile& z = zeilen[g];
        Ergebnis e;
        e.zeile = static_cast<int>(g);
        e.pfad = z.pfad;
        if (z.anzeige.size() > 1) {
            if (wirdgelesen(z)) {
                // The breadcrumb goes over before the file is opened; the
                // rows before it go with it.
                spur = spurvon(z);
                abgeben();
            }
            Rechnung r = rechne(z, auswahl);
            e.infotext = std::move(r.infotext);
            e.datensatz = std::move(r.datensatz);
            e.headerfehler = std::move(r.headerfehler);
            if (!wirdgelesen(z)) spur = spurvon(z);
        }
        stapel.push_back(std::move(e));
        if (stapel.size() >= 512 || plat::monotonicMs() - letzte >= 30) abgeben();
    }
    abgeben();
    self.stopthread = false;
    zeigeLaeuft(false);
}

} // namespace

Infoauswahl Infoauswahl::aus(const TEinstellungen& e) {
    Infoauswahl a;
    a.Laenge = e.Laenge;
    a.Version = e.Version;
    a.Layer = e.Layer;
    a.Modus = e.Modus;
    a.Samplingrate = e.Samplingrate;
    a.Bitrate = e.Bitrate;
    a.Verzeichnis = e.Verzeichnis;
    a.Wertung = e.Wertung;
    a.Gruppe = e.Gruppe;
    a.Datum = e.Datum;
    a.Album = e.Album;
    a.TrackNr = e.TrackNr;
    return a;
}

std::string infotext(std::string_view record, std::string_view path, const Infoauswahl& a) {
    std::string text;
    auto item = [&](std::string_view s) {
        text.append(s);
        text.append(", ");
    };
    auto feld = [&](int n) { return TMainform::getfield(record, n); };
    if (a.Laenge) item(feld(2));
    if (a.Version) item(feld(3));
    if (a.Layer) item(feld(4));
    if (a.Modus) item(feld(5));
    if (a.Samplingrate) item(feld(6));
    if (a.Bitrate) item(feld(7));
    if (a.Verzeichnis) item(TMainform::FilePath2path(path));
    if (a.Wertung) {
        const std::optional<long> w = alsZahl(feld(9));
        if (w && *w == 0) item("unbew.");
        else if (w && *w >= 1 && *w <= 5) {
            std::string sterne;
            for (long i = 0; i < *w; ++i) sterne += "* ";
            item(sterne);
        }
    }
    if (a.Gruppe) {
        const std::string g = feld(10);
        item(TMainform::specialtrim(g).empty() ? std::string_view("_keine Gruppe_") : std::string_view(g));
    }
    if (a.Datum) item(feld(11));
    if (a.Album) item(feld(1));
    if (a.TrackNr) {
        const std::string t(TMainform::specialtrim(feld(12)));
        item(t.size() == 1 && t != "-" ? "0" + t : t);
    }
    if (text.empty()) return text;
    text.resize(text.size() - 2);
    return " (" + text + ") ";
}

std::string ergaenzedatensatz(std::string_view album, const std::string& path, std::string* headerfehler) {
    TID3Tag v1;
    TID3v2Tag v2;
    TFrameheaderinfo h;
    const Mp3fileread r = readmp3file(path, v1, v2, h, headerfehler);
    std::string wertung = "0", gruppe, track = "-";
    // As the tag editor loads: the tag texts only when both tags were read.
    if (r.id3v1 && r.id3v2) {
        const std::string t1 = TMainform::norm(v1.track, false), t2 = TMainform::norm(v2.TRCK, false);
        // Read as index creation reads it: "3/13" is track 3 of 13.
        if (indexerstellung::fuehrendezahl(t1) > 0) track = t1;
        if (indexerstellung::fuehrendezahl(t2) > 0) track = t2;
    }
    if (r.id3v2 && !TMainform::specialtrim(v2.PRIV).empty()) {
        int rating = 1;
        std::string group;
        if (readwertunggruppe(v2.PRIV, rating, group)) {
            wertung = std::to_string(rating);
            gruppe = group;
        }
    }
    mp3index::Albfelder f;
    f.album = std::string(album);
    f.laenge = h.Laenge;
    f.version = h.MPEGAudioversion;
    f.layer = h.Layer;
    f.modus = h.mode;
    f.samplingrate = h.samplingrate;
    f.bitrate = h.Bitrate;
    f.wertung = wertung;
    f.gruppe = gruppe;
    f.datum = plat::dosToYyyyMmDd(static_cast<uint32_t>(TMainform::fileage2(path)));
    f.track = track;
    return mp3index::albzeile(f);
}

std::string zeilentitel(int row) {
    if (!Mainform) return {};
    const TMainform& w = *Mainform;
    std::string text = w.Stringgrid1->cell(0, row);
    if (!w.einstellungen.AlseigeneSpalte) {
        // The text was appended from the row's record as it is now.
        const std::string info =
            infotext(w.StringGrid2->cell(2, row), w.StringGrid2->cell(0, row), Infoauswahl::aus(w.einstellungen));
        if (!info.empty() && text.size() >= info.size() && text.compare(text.size() - info.size(), info.size(), info) == 0)
            text.resize(text.size() - info.size());
    }
    const size_t punkt = text.find('.');
    return punkt == std::string::npos ? std::string() : TMainform::specialtrim(std::string_view(text).substr(punkt + 1));
}

void readadditionalinfo(int row) {
    if (!Mainform) return;
    TMainform& w = *Mainform;
    const int g = row - 1;
    if (g < 0 || g >= w.Stringgrid1->rowCount()) return;
    Zeile z{w.Stringgrid1->cell(0, g), w.StringGrid2->cell(0, g), w.StringGrid2->cell(2, g)};
    w.Stringgrid1->setCell(1, g, "");
    if (z.anzeige.size() <= 1) return;
    w.Debug(spurvon(z));
    const Rechnung r = rechne(z, Infoauswahl::aus(w.einstellungen));
    if (!r.headerfehler.empty()) meldeheaderfehler(z.pfad, r.headerfehler);
    zeigeErgebnis(w, Ergebnis{g, z.pfad, r.infotext, r.datensatz, {}});
}

void zusatzinfoleser(Getlength& leser) {
    if (!Mainform) return;
    TMainform& w = *Mainform;
    auto zeilen = std::make_shared<std::vector<Zeile>>();
    zeilen->reserve(static_cast<size_t>(w.Stringgrid1->rowCount()));
    for (int r = 0; r < w.Stringgrid1->rowCount(); ++r)
        zeilen->push_back({w.Stringgrid1->cell(0, r), w.StringGrid2->cell(0, r), w.StringGrid2->cell(2, r)});
    const Infoauswahl auswahl = Infoauswahl::aus(w.einstellungen);
    leser.Execute = [zeilen, auswahl](Getlength& self) { lies(self, *zeilen, auswahl); };
}
