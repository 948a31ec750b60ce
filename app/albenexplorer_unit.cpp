// The album explorer: its skin taken from the main window, docking and
// snapping to the main window's right edge, the album search over the loaded
// index and the hand-over of a chosen album to the main window's search.
#include "app/albenexplorer_unit.h"

#include "app/index/indexfile.h"
#include "app/mainunit.h"
#include "links/comunit.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

TAlbenExplorer* AlbenExplorer = nullptr;

namespace {

namespace txt = plat::text;

constexpr char kReturn = 13;
constexpr int kTitelhoehe = 23;
constexpr int kGripgroesse = 17;
constexpr int kSchieben = 80; // pixels per step of the slide open and shut
constexpr int kSchiebepause = 5;

// Albums are the same when their trimmed names agree with the letters a to
// z taken as capitals.
void albumschluessel(std::string& out, std::string_view name) {
    out.assign(txt::trimView(name));
    for (char& c : out) c = txt::upperAscii(c);
}

bool innerhalb(const ui::TImage& bild, int x, int y) {
    return x >= 0 && x <= bild.width() && y >= 0 && y <= bild.height();
}

} // namespace

TAlbenExplorer::TAlbenExplorer() : ui::TForm("AlbenExplorer", "Albenexplorer") {
    setBorderless(true);
    resize(299, 297);
    // It places itself beside the main window.
    setKeepOnScreen(false);

    auto bild = [this](std::unique_ptr<ui::TImage>& b, bool gestreckt) {
        b = std::make_unique<ui::TImage>(this);
        b->setStretch(gestreckt);
    };
    bild(I_hintergrund, true);
    bild(I_Titelbalken, true);
    bild(I_Unterkante_Titelbalken, true);
    bild(I_Rand_oben, true);
    bild(I_rand_unten, true);
    bild(I_rand_links, true);
    bild(I_Rand_rechts, true);
    bild(Logo, false);
    bild(I_B_X, false);
    bild(I_groesseveraendern, false);

    Titellabel = std::make_unique<ui::TLabel>(this, "Albenexplorer");
    Label_text1 = std::make_unique<ui::TLabel>(this, "Suchbegriff:");
    count_label = std::make_unique<ui::TLabel>(this);
    suchbegriffeingabe = std::make_unique<ui::TEdit>(this);
    suchbegriffeingabe->setHint("Hier kann ein Teil des Albennamens als Suchbegriff eingegeben werden");
    ergebnissgrid = std::make_unique<ui::TStringGrid>(2, 1);
    ergebnissgrid->createView(this);

    Albenmenue = std::make_unique<ui::TPopupMenu>();
    MP3sZeigen1 = Albenmenue->add("MP3's zeigen", [this] { MP3sZeigen1Click(); });

    I_hintergrund->sendToBack();
    // Title text and logo lie on the title bar; presses on them move the window.
    Logo->setDot(0x01, 0x33, 0x7F);
    Logo->setMouseTransparent(true);
    Titellabel->setMouseTransparent(true);
    I_B_X->bringToFront();
    I_groesseveraendern->bringToFront();

    I_Titelbalken->setHint("Albenexplorer verschieben");
    I_Titelbalken->setCursor(ui::TControl::Cursor::Drag);
    I_Titelbalken->OnMouseDown = [this](int x, int y) { I_TitelbalkenMouseDown(x, y); };
    I_Titelbalken->OnMouseMove = [this](int x, int y) { I_TitelbalkenMouseMove(x, y); };
    I_Titelbalken->OnMouseUp = [this](int x, int y) { I_TitelbalkenMouseUp(x, y); };
    I_groesseveraendern->setHint("Gr\xF6\xDF" "e ver\xE4ndern (Albenexplorer)");
    I_groesseveraendern->setCursor(ui::TControl::Cursor::SizeNWSE);
    I_groesseveraendern->OnMouseDown = [this](int x, int y) { I_groesseveraendernMouseDown(x, y); };
    I_groesseveraendern->OnMouseMove = [this](int x, int y) { I_groesseveraendernMouseMove(x, y); };
    I_groesseveraendern->OnMouseUp = [this](int x, int y) { I_groesseveraendernMouseUp(x, y); };
    I_B_X->OnMouseDown = [this](int x, int y) { I_B_XMouseDown(x, y); };
    I_B_X->OnMouseUp = [this](int x, int y) { I_B_XMouseUp(x, y); };

    suchbegriffeingabe->OnChange = [this] { suchbegriffeingabeChange(); };
    suchbegriffeingabe->OnKeyPress = [this](char& key) { suchbegriffeingabeKeyPress(key); };
    Suchtimer.OnTimer = [this] { SuchtimerTimer(); };
    ergebnissgrid->OnDblClick = [this] { ergebnissgridDblClick(); };
    ergebnissgrid->OnKeyPress = [this](char& key) { ergebnissgridKeyPress(key); };
    ergebnissgrid->OnContextPopup = [this](int x, int y) { Albenmenue->popup(x, y); };

    Label_text1->setBounds(8, 30, 80, 16);
    suchbegriffeingabe->setBounds(8, 47, 100, 21);
    ergebnissgrid->setBounds(8, 73, 100, 100);
    layout();
    setgrid();
}

TAlbenExplorer::~TAlbenExplorer() = default;

// ------------------------------------------------------------ the window

void TAlbenExplorer::layout() {
    if (!I_groesseveraendern) return; // not made yet
    const int W = width(), H = height();
    I_hintergrund->setBounds(0, 0, W, H);
    I_Titelbalken->setBounds(0, 0, W, kTitelhoehe);
    I_Unterkante_Titelbalken->setBounds(0, kTitelhoehe, W, 2);
    I_Rand_oben->setBounds(0, 0, W, 2);
    I_rand_unten->setBounds(0, H - 2, W, 2);
    I_rand_links->setBounds(0, 0, 2, H);
    I_Rand_rechts->setBounds(W - 2, 0, 2, H);
    Logo->setBounds(5, 4, 16, 16);
    Titellabel->setBounds(26, 4, std::max(0, W - 56), 16);
    I_B_X->setBounds(W - 25, 3, 18, 17);
    // The list and the count hang on the bottom edge; their widths follow
    // the window through setgrid.
    ergebnissgrid->setBounds(ergebnissgrid->left(), ergebnissgrid->top(), ergebnissgrid->width(),
                             std::max(0, H - ergebnissgrid->top() - 24));
    count_label->setBounds(8, H - 21, 200, 16);
    I_groesseveraendern->setBounds(W - kGripgroesse, H - kGripgroesse, kGripgroesse, kGripgroesse);
}

void TAlbenExplorer::FormResize() { layout(); }

void TAlbenExplorer::setgrid() {
    ui::TStringGrid& g = *ergebnissgrid;
    g.setBounds(g.left(), g.top(), width() - g.left() - 4, g.height());
    ui::TEdit& e = *suchbegriffeingabe;
    e.setWidth(width() - e.left() - 4);
    // The count shows in the last 50 pixels.
    g.setColWidth(0, g.width() - 50);
    g.setColWidth(1, 50);
}

void TAlbenExplorer::setskin() {
    TMainform& m = *Mainform;
    I_hintergrund->assign(*m.I_Hintergrund);
    I_Rand_oben->assign(*m.I_Rand_oben);
    I_rand_unten->assign(*m.I_Rand_unten);
    I_rand_links->assign(*m.I_Rand_links);
    I_Rand_rechts->assign(*m.I_Rand_rechts);
    const std::pair<ui::TImage*, const ui::TImage*> mitTransparenz[] = {
        {I_Titelbalken.get(), m.I_Titelbalken.get()},
        {I_Unterkante_Titelbalken.get(), m.I_Unterkante_Titelbalken.get()},
        {I_B_X.get(), m.I_B_X.get()},
        {I_groesseveraendern.get(), m.I_groesseveraendern.get()},
    };
    for (const auto& [ziel, quelle] : mitTransparenz) {
        ziel->assign(*quelle);
        ziel->setTransparent(quelle->transparent());
    }
    Titellabel->setTextColor(m.Titellabel->textColor());
    Label_text1->setTextColor(m.Label_text1->textColor());
    suchbegriffeingabe->setFillColor(m.Suchbegriffeingabe->fillColor());
    suchbegriffeingabe->setTextColor(m.Suchbegriffeingabe->textColor());
    ergebnissgrid->setFillColor(m.Stringgrid1->fillColor());
    ergebnissgrid->setTextColor(m.Stringgrid1->textColor());
    count_label->setTextColor(m.count_label->textColor());
    repaint();
}

void TAlbenExplorer::setposition(bool dock) {
    const TMainform& m = *Mainform;
    if (dock) setBoundsRect(m.x() + m.width(), m.y(), kOffenbreite, m.height());
    else setBoundsRect(m.x() + m.width(), m.y(), width(), height());
    angedockt_ = true;
}

// Not only the skin's own drag moves the main window: the window manager
// does too (a drag with Alt, a keyboard move), and the docked explorer
// must not stay behind.
void TMainform::FormMove() {
    if (AlbenExplorer && AlbenExplorer->angedockt()) AlbenExplorer->setposition(false);
}

void TAlbenExplorer::schieben(int breite) {
    setBoundsRect(x(), y(), breite, height());
    repaint();
}

void TAlbenExplorer::anzeigen() {
    setskin();
    setposition(true);
    setgrid();
    schieben(4);
    Show();
    for (int i = 0; i < 3; ++i) {
        schieben(width() + kSchieben);
        comport->delay(kSchiebepause);
    }
    schieben(kOffenbreite);
    activateWindow();
    suchbegriffeingabe->setFocus();
}

bool TAlbenExplorer::FormCloseQuery() {
    // Slides shut before it is hidden.
    for (int i = 0; i < 3; ++i) {
        schieben(std::max(1, width() - kSchieben));
        comport->delay(kSchiebepause);
    }
    return true;
}

void TAlbenExplorer::I_B_XMouseDown(int, int) { I_B_X->assign(Mainform->schliessbild(true)); }

void TAlbenExplorer::I_B_XMouseUp(int x, int y) {
    I_B_X->assign(Mainform->schliessbild(false));
    if (innerhalb(*I_B_X, x, y)) Close();
}

// -------------------------------------------------- moving and resizing

void TAlbenExplorer::I_TitelbalkenMouseDown(int x, int y) {
    verschieben_ = true;
    greifX_ = x;
    greifY_ = y;
}

void TAlbenExplorer::I_TitelbalkenMouseMove(int x, int y) {
    if (!verschieben_) return;
    angedockt_ = false;
    const TMainform& m = *Mainform;
    const int dx = x - greifX_, dy = y - greifY_;
    const int oben = this->y(), links = this->x();
    const int hauptoben = m.y(), hauptrechts = m.x() + m.width();
    // Within reach of the docking position and moving toward it: it sticks
    // to the edge until pulled away to the right or out of reach.
    const bool nah = std::abs(oben - hauptoben) < kFangweite && links >= hauptrechts - 13 &&
                     links <= hauptrechts + kFangweite;
    const bool hin = (oben > hauptoben && dy < 0) || (oben < hauptoben && dy > 0) || dx < 0;
    if (nah && hin) setposition(false);
    if (!angedockt_) setBoundsRect(links + dx, oben + dy, width(), height());
}

void TAlbenExplorer::I_TitelbalkenMouseUp(int, int) { verschieben_ = false; }

void TAlbenExplorer::I_groesseveraendernMouseDown(int x, int y) {
    groesseaendern_ = true;
    greifX_ = x;
    greifY_ = y;
    setgrid();
}

void TAlbenExplorer::I_groesseveraendernMouseMove(int x, int y) {
    if (!groesseaendern_) return;
    // At or below the minimum only growth is taken; otherwise the minimum.
    // The grip moves with the corner, so the grab point stays valid.
    auto regel = [](int jetzt, int neu, int minimum) {
        if (jetzt <= minimum && neu <= jetzt) return minimum;
        return std::max(1, neu);
    };
    const int h = regel(height(), height() + (y - greifY_), kMindesthoehe);
    const int w = regel(width(), width() + (x - greifX_), kMindestbreite);
    setBoundsRect(this->x(), this->y(), w, h);
    setgrid();
}

void TAlbenExplorer::I_groesseveraendernMouseUp(int, int) {
    groesseaendern_ = false;
    setgrid();
}

// ------------------------------------------------------ the album search

void TAlbenExplorer::albumsuchen() {
    const std::string text = suchbegriffeingabe->text();
    if (text.empty()) return;
    TMainform& m = *Mainform;

    // The please-wait panel shows where it last stood.
    m.Kaffeeanimationstart();
    m.bittewarten->show();
    m.bittewarten->bringToFront();
    m.bittewarten->repaint();

    // A failed load has shown its message; what it read stays in use.
    if (m.indexleer()) m.ladeliste(m.check_alle->checked());

    const std::string term = txt::fold(text);
    const bool alle = term == "*";

    // One pass over the loaded index; each album is looked up by its key,
    // so many albums cost no more than few.
    struct Album {
        std::string name; // as met first
        int anzahl;
    };
    std::vector<Album> alben;
    std::unordered_map<std::string, size_t> nachSchluessel;
    std::string gefaltet, schluessel;
    const ui::TStringGrid& index = *m.backupgrid;
    const int zeilen = index.rowCount();
    for (int r = 0; r < zeilen; ++r) {
        // A clock read costs more than a row; still thousands a second.
        if ((r & 255) == 0) m.Kaffeeanimation();
        const std::string_view album = mp3index::recordField(index.rowRef(r)[3], 1);
        if (album.empty()) continue;
        if (!alle) {
            // The main window's folding, so both searches agree on a name.
            gefaltet.clear();
            txt::appendFolded(gefaltet, album);
            if (gefaltet.find(term) == std::string::npos) continue;
        }
        albumschluessel(schluessel, album);
        // A name of blanks only is no album name.
        if (schluessel.empty()) continue;
        const auto [it, neu] = nachSchluessel.try_emplace(schluessel, alben.size());
        if (neu) alben.push_back({std::string(album), 1});
        else ++alben[it->second].anzahl;
    }

    ui::TStringGrid& g = *ergebnissgrid;
    g.beginUpdate();
    g.setRowCount(std::max<int>(1, static_cast<int>(alben.size())));
    if (alben.empty()) {
        g.setCell(0, 0, "");
        g.setCell(1, 0, "");
    }
    for (size_t i = 0; i < alben.size(); ++i) {
        const int r = static_cast<int>(i);
        g.setCell(0, r, std::move(alben[i].name));
        g.setCell(1, r, "(" + std::to_string(alben[i].anzahl) + ")");
    }
    g.endUpdate();

    sortieren(true);
    g.setRow(0);

    const bool gefunden = g.rowCount() > 1 || !txt::blankOnly(g.cell(0, 0));
    count_label->setCaption(gefunden ? "=> " + std::to_string(g.rowCount()) + " Alben" : "=> 0 Alben");
    m.bittewarten->hide();
}

void TAlbenExplorer::sortieren(bool aufsteigend) {
    TMainform& m = *Mainform;
    m.Debug("Eintr\xE4ge in Albenexplorer sortieren\n\r" + count_label->caption());
    m.bittewarten->show();
    m.bittewarten->bringToFront();
    m.repaint();

    // Byte by byte as the names stand: capitals before small letters,
    // umlauts after z. The names are distinct, so any sort gives the same
    // order.
    ui::TStringGrid& g = *ergebnissgrid;
    std::vector<std::vector<std::string>> zeilen(static_cast<size_t>(g.rowCount()));
    for (int r = 0; r < g.rowCount(); ++r) {
        std::vector<std::string>& zelle = g.rowRef(r);
        zeilen[static_cast<size_t>(r)] = {std::move(zelle[0]), std::move(zelle[1])};
    }
    auto vorher = [aufsteigend](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        return aufsteigend ? a[0] < b[0] : b[0] < a[0];
    };
    std::sort(zeilen.begin(), zeilen.end(), vorher);
    g.beginUpdate();
    for (int r = 0; r < g.rowCount(); ++r) {
        std::vector<std::string>& zeile = zeilen[static_cast<size_t>(r)];
        g.setCell(0, r, std::move(zeile[0]));
        g.setCell(1, r, std::move(zeile[1]));
    }
    g.endUpdate();

    m.bittewarten->hide();
}

// ------------------------------------------------------- search triggers

void TAlbenExplorer::suchbegriffeingabeChange() {
    // Each change starts the full delay again.
    Suchtimer.setEnabled(false);
    Suchtimer.setInterval(Mainform->einstellungen.SUCHDELAY);
    Suchtimer.setEnabled(true);
}

void TAlbenExplorer::SuchtimerTimer() {
    Suchtimer.setEnabled(false);
    if (Mainform->einstellungen.SOFORTSUCHE) albumsuchen();
}

void TAlbenExplorer::suchbegriffeingabeKeyPress(char& key) {
    if (key != kReturn) return;
    key = 0;
    if (!Mainform->einstellungen.SOFORTSUCHE && !suchbegriffeingabe->text().empty()) albumsuchen();
}

// ------------------------------------------------------ choosing an album

void TAlbenExplorer::albumwaehlen(const std::string& album) {
    TMainform& m = *Mainform;
    // With the box empty the switches' own re-runs search nothing.
    m.Suchbegriffeingabe->setText("");
    m.I_check_albenClick();
    m.I_Check_genauClick();
    m.suchenach(album);
}

namespace {
void aktuellesAlbum(TAlbenExplorer& e) {
    const std::string album = e.ergebnissgrid->cell(0, e.ergebnissgrid->row());
    if (!album.empty()) e.albumwaehlen(album);
}
} // namespace

void TAlbenExplorer::ergebnissgridDblClick() { aktuellesAlbum(*this); }

void TAlbenExplorer::ergebnissgridKeyPress(char& key) {
    if (key != kReturn) return;
    key = 0;
    aktuellesAlbum(*this);
}

void TAlbenExplorer::MP3sZeigen1Click() { aktuellesAlbum(*this); }
