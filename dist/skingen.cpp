// Draws the shipped skin "BRIX": every bitmap the main window loads, and its
// "skin.ini". Run at build time: skingen <folder>. Colours and sizes live
// here only, so the skin changes in one place.
//
// Pictures whose top-left pixel is pure white are drawn transparent by the
// program, with the bottom-left pixel's colour as the see-through colour;
// such pictures keep white for their corners alone and never use it inside.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// The palette of the skin.
const QColor kWeiss(255, 255, 255);          // see-through corners only
const QColor kGrund(0x26, 0x2A, 0x31);       // window background
const QColor kZiegel(0x2D, 0x32, 0x3A);      // bricks of the background
const QColor kFuge(0x22, 0x25, 0x2B);        // mortar between them
const QColor kAkzent(0xD9, 0x69, 0x2B);      // orange of title bar and pressed faces
const QColor kAkzentDunkel(0xA2, 0x4A, 0x1B);
const QColor kFlaecheOben(0x55, 0x5C, 0x68); // button face, top to bottom
const QColor kFlaecheUnten(0x3A, 0x40, 0x49);
const QColor kKante(0x17, 0x19, 0x1D);       // outlines
const QColor kSchrift(0xF4, 0xF1, 0xEB);     // text on buttons, never pure white
const QColor kEingabeText(0x1B, 0x1D, 0x22);
const QColor kEingabeGrund(0xFB, 0xFA, 0xF6);
const QColor kLabel(0xE6, 0xE2, 0xDA);
const QColor kTitelText(0xFF, 0xFD, 0xF8);

QString g_ordner;
int g_fehler = 0;

void speichern(const QImage& bild, const char* name) {
    const QString pfad = g_ordner + "/" + name;
    // The picture is converted to RGB32 before saving, so the BMP carries no alpha channel. A
    // failed write is only counted: generation goes on with the next picture, and main reports the
    // failure through its exit code.
    if (!bild.convertToFormat(QImage::Format_RGB32).save(pfad, "BMP")) {
        std::fprintf(stderr, "skingen: %s kann nicht geschrieben werden\n", qPrintable(pfad));
        ++g_fehler;
    }
}

QImage leer(int w, int h, const QColor& farbe) {
    QImage bild(w, h, QImage::Format_RGB32);
    bild.fill(farbe);
    return bild;
}

QFont schrift(int pixel, bool fett) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixel);
    f.setBold(fett);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The largest font up to `pixel` in which `text` fits `breite`.
QFont passend(const QString& text, int breite, int pixel, bool fett) {
    // Steps down one pixel size at a time, from `pixel` down to 8, and returns the first font
    // whose advance fits. If even 8 px is too wide, size 7 is returned whether it fits or not.
    for (; pixel > 7; --pixel) {
        QFont f = schrift(pixel, fett);
        if (QFontMetrics(f).horizontalAdvance(text) <= breite) return f;
    }
    return schrift(7, fett);
}

// A rounded face on white corners; pressed faces are orange and the
// content sits one pixel lower and to the right.
QImage knopfflaeche(int w, int h, bool gedrueckt) {
    // The white fill stays in the four corners outside the rounded outline. So the top-left and
    // bottom-left pixels stay pure white, which makes the face see-through there.
    QImage bild = leer(w, h, kWeiss);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing, false);
    QLinearGradient verlauf(0, 0, 0, h);
    verlauf.setColorAt(0, gedrueckt ? kAkzentDunkel : kFlaecheOben);
    verlauf.setColorAt(1, gedrueckt ? kAkzent : kFlaecheUnten);
    p.setPen(kKante);
    p.setBrush(verlauf);
    // Antialiasing is off, so the corner pixels stay exactly white instead of being blended with
    // the outline. The rectangle is one pixel smaller than the picture, so the pen's outline ends
    // on its last row and column.
    p.drawRoundedRect(QRect(0, 0, w - 1, h - 1), 3, 3);
    // A thin light line at the top edge of a raised face, a dark one in a pressed face.
    p.setPen(gedrueckt ? kAkzentDunkel.darker(130) : kFlaecheOben.lighter(125));
    // Running from x 3 to w-4 keeps the line inside the 3-pixel corner radius.
    p.drawLine(3, 1, w - 4, 1);
    return bild;
}

using Zeichnung = std::function<void(QPainter&, const QRect&)>;

void knopf(const char* name1, const char* name2, int w, int h, const Zeichnung& inhalt) {
    // Pass 0 draws the raised face, saved as `name1`; pass 1 draws the pressed face, saved as
    // `name2`.
    for (int gedrueckt = 0; gedrueckt < 2; ++gedrueckt) {
        QImage bild = knopfflaeche(w, h, gedrueckt);
        QPainter p(&bild);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        // The content rectangle is offset by `gedrueckt`, so on a pressed face every drawing moves
        // one pixel right and down. Its size is not reduced.
        inhalt(p, QRect(gedrueckt, gedrueckt, w, h));
        // The painter is ended before the picture is saved, so all drawing is finished.
        p.end();
        speichern(bild, gedrueckt ? name2 : name1);
    }
}

// A caption too long for its face gets a smaller font, but stands on the
// line of the full-size captions, so a row of buttons reads level.
Zeichnung beschriftung(const QString& text) {
    return [text](QPainter& p, const QRect& r) {
        const QFontMetrics voll(schrift(11, true));
        // The baseline comes from the 11 px bold font whatever font is used below, which is what
        // keeps shrunk captions level with the others. Example: on a 22-high face, baseline = top
        // + (22 − font height) / 2 + ascent.
        const qreal grundlinie = r.top() + (r.height() - voll.height()) / 2.0 + voll.ascent();
        // Subtracting 8 from the width leaves about 4 pixels of margin on each side. For a 60-wide
        // button, captions must fit 52 pixels.
        const QFont f = passend(text, r.width() - 8, 11, true);
        p.setFont(f);
        p.setPen(kSchrift);
        // Horizontal centring uses the advance in the font actually chosen, not in the full-size
        // font.
        p.drawText(QPointF(r.left() + (r.width() - QFontMetrics(f).horizontalAdvance(text)) / 2.0, grundlinie), text);
    };
}

// A triangle pointing right (or left) with its tip at x.
void dreieck(QPainter& p, double x, double mitte, double hoehe, bool rechts) {
    // The triangle's depth is 0.85 of its height; for height 9 that is 7.65 pixels from the tip
    // back to the flat side.
    const double b = hoehe * 0.85;
    QPainterPath pfad;
    pfad.moveTo(x, mitte);
    pfad.lineTo(rechts ? x - b : x + b, mitte - hoehe / 2);
    pfad.lineTo(rechts ? x - b : x + b, mitte + hoehe / 2);
    pfad.closeSubpath();
    p.fillPath(pfad, kSchrift);
}

Zeichnung springen(bool vor) {
    return [vor](QPainter& p, const QRect& r) {
        // Adding 0.5 puts the centre on a pixel centre, so the antialiased shapes fall evenly on
        // the pixels.
        const double m = r.center().y() + 0.5, c = r.center().x() + 0.5;
        if (vor) {
            // Forward: two triangles with their tips at c+1 and c+8, followed by a 2-pixel bar
            // from c+8 to c+10. The backward branch is the exact mirror of this.
            dreieck(p, c + 1, m, 9, true);
            dreieck(p, c + 8, m, 9, true);
            p.fillRect(QRectF(c + 8, m - 4.5, 2, 9), kSchrift);
        } else {
            p.fillRect(QRectF(c - 10, m - 4.5, 2, 9), kSchrift);
            dreieck(p, c - 8, m, 9, false);
            dreieck(p, c - 1, m, 9, false);
        }
    };
}

void farbprobe(const char* name, const QColor& farbe) { speichern(leer(9, 9, farbe), name); }

void hintergrund() {
    // Bricks in a running bond, barely lighter than the ground.
    const int w = 800, h = 600, zw = 40, zh = 16;
    // The mortar colour is the fill. Each brick is inset by one pixel on every side, so
    // neighbouring bricks are separated by 2-pixel joints.
    QImage bild = leer(w, h, kFuge);
    QPainter p(&bild);
    for (int reihe = 0; reihe * zh < h; ++reihe)
        for (int x = (reihe % 2) ? -zw / 2 : 0; x < w; x += zw) p.fillRect(x + 1, reihe * zh + 1, zw - 2, zh - 2, kZiegel);
    // Dark towards the bottom, so the panels stand out.
    QLinearGradient schatten(0, 0, 0, h);
    schatten.setColorAt(0, QColor(0, 0, 0, 0));
    // The black overlay goes from fully clear at the top to alpha 70 at the bottom, laid over the
    // finished bricks.
    schatten.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillRect(bild.rect(), schatten);
    speichern(bild, "Hintergrund.bmp");
}

void band(const char* name, int h, const QColor& oben, const QColor& unten) {
    const int w = 600;
    QImage bild(w, h, QImage::Format_RGB32);
    QPainter p(&bild);
    QLinearGradient verlauf(0, 0, 0, h);
    verlauf.setColorAt(0, oben);
    verlauf.setColorAt(1, unten);
    // The gradient covers every pixel, so the picture needs no fill first. The light top line and
    // the dark bottom line at h-1 are drawn over it.
    p.fillRect(bild.rect(), verlauf);
    p.setPen(oben.lighter(135));
    p.drawLine(0, 0, w, 0);
    p.setPen(kKante);
    p.drawLine(0, h - 1, w, h - 1);
    speichern(bild, name);
}

void titelbalken() {
    const int w = 600, h = 23;
    QImage bild(w, h, QImage::Format_RGB32);
    QPainter p(&bild);
    QLinearGradient verlauf(0, 0, 0, h);
    verlauf.setColorAt(0, kAkzent.lighter(112));
    verlauf.setColorAt(1, kAkzentDunkel);
    p.fillRect(bild.rect(), verlauf);
    p.setPen(kAkzent.lighter(140));
    // The light line lies on row 2 of the 23-row bar, not on its top row.
    p.drawLine(0, 2, w, 2);
    speichern(bild, "Titelbalken.bmp");
}

void fensterknoepfe() {
    knopf("Button_M_1.bmp", "Button_M_2.bmp", 18, 17, [](QPainter& p, const QRect& r) {
        // The minimise mark is an 8×2 bar placed low on the 18×17 face.
        p.fillRect(QRect(r.left() + 5, r.top() + 11, 8, 2), kSchrift);
    });
    knopf("Button_X_1.bmp", "Button_X_2.bmp", 18, 17, [](QPainter& p, const QRect& r) {
        QPen stift(kSchrift, 2);
        p.setPen(stift);
        // The close mark's two 2-pixel strokes run on half-pixel coordinates so they cover whole
        // pixel columns.
        p.drawLine(QPointF(r.left() + 5.5, r.top() + 4.5), QPointF(r.left() + 12.5, r.top() + 11.5));
        p.drawLine(QPointF(r.left() + 12.5, r.top() + 4.5), QPointF(r.left() + 5.5, r.top() + 11.5));
    });
}

void raender() {
    // The left, right and top borders share a darkened accent colour; the bottom border uses the
    // outline colour.
    const QColor rand = kAkzentDunkel.darker(115);
    speichern(leer(2, 16, rand), "rand_links.bmp");
    speichern(leer(2, 16, rand), "rand_rechts.bmp");
    speichern(leer(16, 2, rand), "rand_oben.bmp");
    speichern(leer(16, 2, kKante), "rand_unten.bmp");
}

void checkboxen() {
    for (int an = 0; an < 2; ++an) {
        // Unchecked boxes are pale, checked ones orange. The 12×12 outline covers the 13×13 edge,
        // so the top-left pixel is the outline colour, not white, and the box stays opaque.
        QImage bild = leer(13, 13, an ? kAkzent : kEingabeGrund);
        QPainter p(&bild);
        p.setPen(kKante);
        p.drawRect(0, 0, 12, 12);
        if (an) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(kTitelText, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath haken;
            haken.moveTo(3, 6.5);
            haken.lineTo(5.5, 9);
            haken.lineTo(10, 3.5);
            p.drawPath(haken);
        }
        p.end();
        speichern(bild, an ? "Checkbox_2.bmp" : "Checkbox_1.bmp");
    }
}

// A groove on white, for the tracks of the two faders.
void rille(const char* name, int w, int h, bool waagrecht) {
    QImage bild = leer(w, h, kWeiss);
    QPainter p(&bild);
    // The groove is 4 pixels thick, centred across the picture and inset 2 pixels at each end.
    const QRect rinne = waagrecht ? QRect(2, h / 2 - 2, w - 4, 4) : QRect(w / 2 - 2, 2, 4, h - 4);
    p.fillRect(rinne, kKante);
    p.setPen(kFlaecheOben);
    p.drawLine(rinne.bottomLeft() + QPoint(0, 1), rinne.bottomRight() + QPoint(0, 1));
    // Scale marks: centre of the cross-fader, steps of the volume.
    p.setPen(kFlaecheOben.lighter(130));
    if (waagrecht) {
        // The step is (w − 8) / 8 in integer division. For w = 110 that is 12, giving marks at 4,
        // 16, …, 100: nine marks.
        for (int x = 4; x < w - 3; x += (w - 8) / 8) p.drawLine(x, 2, x, 4);
        // The centre mark is longer, spanning rows 1 to 5.
        p.drawLine(w / 2, 1, w / 2, 5);
    } else {
        // Marks every 6 pixels while y < h − 3. For h = 48 that gives seven marks, from 4 to 40.
        for (int y = 4; y < h - 3; y += 6) p.drawLine(1, y, 2, y);
    }
    speichern(bild, name);
}

void regler(const char* name, int w, int h) {
    // Slider knobs use the pressed (orange) face. The grip line runs along the longer side:
    // vertical on 12×20, horizontal on 14×8.
    QImage bild = knopfflaeche(w, h, true);
    QPainter p(&bild);
    p.setPen(kSchrift);
    if (w < h) p.drawLine(w / 2, 4, w / 2, h - 5);
    else p.drawLine(4, h / 2, w - 5, h / 2);
    speichern(bild, name);
}

void fernsteuerung() {
    // Left half plays, right half pauses; 2 and 3 show one half pressed.
    const int w = 40, h = 20;
    for (int n = 1; n <= 3; ++n) {
        QImage bild = leer(w, h, kWeiss);
        QPainter p(&bild);
        for (int haelfte = 0; haelfte < 2; ++haelfte) {
            const bool gedrueckt = (n == 2 && haelfte == 0) || (n == 3 && haelfte == 1);
            // Each half is w/2 + 1 = 21 pixels wide and is placed at x 0 or 19. So the halves
            // overlap by two columns and the right half is drawn over the left one.
            QImage teil = knopfflaeche(w / 2 + 1, h, gedrueckt);
            p.drawImage(haelfte * (w / 2 - 1), 0, teil);
            p.setRenderHint(QPainter::Antialiasing, true);
            const double d = gedrueckt ? 1 : 0;
            // The symbol's centre is the middle of its half plus half a pixel, and is shifted by
            // one pixel in both directions when that half is pressed.
            const double mx = haelfte * (w / 2 - 1) + w / 4.0 + 0.5 + d, my = h / 2.0 + d;
            if (haelfte == 0) {
                dreieck(p, mx + 4, my, 9, true);
            } else {
                p.fillRect(QRectF(mx - 3.5, my - 4.5, 2.5, 9), kSchrift);
                p.fillRect(QRectF(mx + 1, my - 4.5, 2.5, 9), kSchrift);
            }
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        p.end();
        char name[32];
        std::snprintf(name, sizeof name, "fernsteuerung_%d.bmp", n);
        speichern(bild, name);
    }
}

void griff() {
    const int s = 14;
    QImage bild = leer(s, s, kWeiss);
    QPainter p(&bild);
    for (int k = 0; k < 3; ++k) {
        // a takes the values 4, 8 and 12. Each pair draws a light diagonal from (a, 13) to (13, a)
        // with a dark one just beside it, which makes three ridges toward the bottom-right corner.
        const int a = 4 + 4 * k;
        p.setPen(kFlaecheOben.lighter(140));
        p.drawLine(a, s - 1, s - 1, a);
        p.setPen(kKante);
        p.drawLine(a + 1, s - 1, s - 1, a + 1);
    }
    // The bottom-left pixel gives the see-through colour: keep it white.
    bild.setPixelColor(0, s - 1, kWeiss);
    speichern(bild, "Groesseaendern.bmp");
}

void spaltenknopf() {
    QImage bild = knopfflaeche(44, 20, false);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The two triangles point outward, with their tips at x 6 and 38; the 2-pixel bar at x 21
    // separates them.
    dreieck(p, 6, 10, 9, false);
    dreieck(p, 38, 10, 9, true);
    p.fillRect(QRectF(21, 4, 2, 12), kSchrift);
    p.end();
    speichern(bild, "B_size.bmp");
}

void lesepunkt() {
    QImage bild = leer(10, 10, kWeiss);
    QPainter p(&bild);
    // Without antialiasing, the dot's edge pixels are not blended with the white ground.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x7A, 0x10, 0x10));
    p.setBrush(QColor(0xE0, 0x2A, 0x2A));
    p.drawEllipse(QRect(1, 1, 7, 7));
    speichern(bild, "einlesen.bmp");
}

void eingabebild() {
    // Over the empty result list until the first search.
    const int w = 520, h = 160;
    QImage bild = leer(w, h, kEingabeGrund);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Three bricks as the mark.
    const int zw = 34, zh = 14, x0 = w / 2 - (2 * zw + 4) / 2, y0 = 26;
    const QColor ziegel[] = {kAkzent, kAkzentDunkel, kAkzent.lighter(115)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const int x = i < 2 ? x0 + i * (zw + 4) : x0 + (zw + 4) / 2;
        const int y = i < 2 ? y0 + zh + 3 : y0;
        p.setBrush(ziegel[i]);
        p.drawRoundedRect(QRect(x, y, zw, zh), 2, 2);
    }
    p.setPen(kEingabeText);
    p.setFont(schrift(26, true));
    p.drawText(QRect(0, 62, w, 34), Qt::AlignCenter, "SONBRIX");
    p.setPen(QColor(0x6A, 0x6F, 0x78));
    p.setFont(schrift(12, false));
    p.drawText(QRect(0, 102, w, 20), Qt::AlignCenter, QString::fromUtf8("Suchbegriff eingeben und mit Enter suchen"));
    p.drawText(QRect(0, 122, w, 20), Qt::AlignCenter, QString::fromUtf8("\u00BBalle\u00AB zeigt alle MP3s des Index"));
    speichern(bild, "Hintergrund_Eingabe.bmp");
}

void skinini() {
    QFile f(g_ordner + "/skin.ini");
    // Truncate replaces any earlier skin.ini in full. The content written below uses CRLF line
    // ends.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "skingen: skin.ini kann nicht geschrieben werden\n");
        ++g_fehler;
        return;
    }
    f.write("[Skin]\r\nName=Brix\r\nErsteller=Sonbrix\r\n");
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage. Code 1 means the folder could not be created or any file
    // failed to be written.
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: skingen <Ordner>\n");
        return 2;
    }
    // Fonts without a display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application object must exist before fonts and font metrics are used.
    QGuiApplication app(argc, argv);
    g_ordner = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates missing parent folders, and succeeds if the folder already exists.
    if (!QDir().mkpath(g_ordner)) {
        std::fprintf(stderr, "skingen: %s kann nicht angelegt werden\n", argv[1]);
        return 1;
    }

    farbprobe("Eingabetextfarbe.bmp", kEingabeText);
    farbprobe("Labeltextfarbe.bmp", kLabel);
    farbprobe("Hintergrundfarbe_eingabe.bmp", kEingabeGrund);
    farbprobe("Titeltextfarbe.bmp", kTitelText);
    hintergrund();
    band("Hintergrund_Optionen.bmp", 22, QColor(0x3A, 0x40, 0x4A), QColor(0x30, 0x35, 0x3D));
    band("Hintergrund_Playerauswahl.bmp", 56, QColor(0x34, 0x39, 0x42), QColor(0x2A, 0x2E, 0x35));
    titelbalken();
    fensterknoepfe();
    raender();

    // The common size of the captioned buttons; a few buttons pass their own sizes instead.
    const int bw = 60, bh = 22;
    knopf("B_laden_1.bmp", "B_laden_2.bmp", bw, bh, beschriftung(QString::fromUtf8("Öffnen")));
    knopf("B_erstellen_1.bmp", "B_erstellen_2.bmp", bw, bh, beschriftung("Erstellen"));
    knopf("B_alle_1.bmp", "B_alle_2.bmp", 54, bh, beschriftung("Alle"));
    knopf("B_spezial_1.bmp", "B_spezial_2.bmp", bw, bh, beschriftung("Spezial"));
    knopf("B_vorheriges_1.bmp", "B_vorheriges_2.bmp", 40, 20, springen(false));
    knopf("B_datei_1.bmp", "B_datei_2.bmp", 56, 20, beschriftung("Datei"));
    knopf("B_naechstes_1.bmp", "B_naechstes_2.bmp", 40, 20, springen(true));
    knopf("B_info_1.bmp", "B_info_2.bmp", bw, bh, beschriftung("Info"));
    checkboxen();
    rille("Fader_hintergrund.bmp", 110, 20, true);
    regler("Fader.bmp", 12, 20);
    knopf("B_Einstellungen_1.bmp", "B_Einstellungen_2.bmp", bw, bh, beschriftung("Optionen"));
    knopf("B_alben_1.bmp", "B_alben_2.bmp", bw, bh, beschriftung("Alben"));
    knopf("B_autofade_1.bmp", "B_autofade_2.bmp", 56, 20, beschriftung("Autofade"));
    griff();
    fernsteuerung();
    spaltenknopf();
    rille("lautst_fader_hintergrund.bmp", 14, 48, false);
    regler("lautst_fader.bmp", 14, 8);
    lesepunkt();
    knopf("B_sort_1.bmp", "B_sort_2.bmp", bw, bh, beschriftung("Sortieren"));
    knopf("B_zusatz_1.bmp", "B_zusatz_2.bmp", bw, bh, beschriftung("Zusatz"));
    eingabebild();
    skinini();
    // Any counted write failure turns the exit code into 1, even though every other picture was
    // still produced.
    return g_fehler == 0 ? 0 : 1;
}
