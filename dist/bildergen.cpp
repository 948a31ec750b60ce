// Draws the program's own pictures (the logo of the information and welcome
// windows, the start-up splash and its 22 frames, the picture window's
// picture) and writes them as PNG bytes into one C++ source, so that the
// windows carry their pictures the way their forms would. Run at build
// time: bildergen <output.cpp>.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The palette of the shipped skin, so that the pictures belong to it.
const QColor kWeiss(255, 255, 255);
const QColor kGrund(0x26, 0x2A, 0x31);
const QColor kZiegel(0x4A, 0x51, 0x5C);
const QColor kZiegelKante(0x2D, 0x32, 0x3A);
const QColor kAkzent(0xD9, 0x69, 0x2B);
const QColor kAkzentDunkel(0xA2, 0x4A, 0x1B);
const QColor kSchriftHell(0xF4, 0xF1, 0xEB);
const QColor kSchriftDunkel(0x1B, 0x1D, 0x22);
const QColor kGrau(0x6A, 0x6F, 0x78);

std::vector<std::pair<std::string, QByteArray>> g_bilder;

void ablegen(const std::string& name, const QImage& bild) {
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    if (!bild.save(&puffer, "PNG")) {
        std::fprintf(stderr, "bildergen: %s kann nicht kodiert werden\n", name.c_str());
        std::exit(1);
    }
    g_bilder.emplace_back(name, bytes);
}

QFont schrift(int pixel, bool fett) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixel);
    f.setBold(fett);
    return f;
}

void ziegel(QPainter& p, const QRectF& r, const QColor& farbe, const QColor& kante) {
    p.setPen(QPen(kante, 2));
    p.setBrush(farbe);
    p.drawRoundedRect(r, 3, 3);
}

// The logo: a small brick pyramid on the skin's dark ground.
QImage logo(int g) {
    QImage bild(g, g, QImage::Format_RGB32);
    bild.fill(kWeiss);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient verlauf(0, 0, 0, g);
    verlauf.setColorAt(0, QColor(0x3A, 0x40, 0x49));
    verlauf.setColorAt(1, kGrund);
    p.setPen(Qt::NoPen);
    p.setBrush(verlauf);
    p.drawRoundedRect(QRectF(2, 2, g - 4, g - 4), g / 8.0, g / 8.0);
    const double zw = g * 0.24, zh = g * 0.12, fuge = g * 0.03;
    const double basis = g * 0.60;
    for (int reihe = 0; reihe < 3; ++reihe) {
        const int anzahl = 3 - reihe;
        const double breite = anzahl * zw + (anzahl - 1) * fuge;
        const double x0 = (g - breite) / 2;
        for (int i = 0; i < anzahl; ++i)
            ziegel(p, QRectF(x0 + i * (zw + fuge), basis - reihe * (zh + fuge), zw, zh),
                   reihe == 2 ? kAkzent : kZiegel, reihe == 2 ? kAkzentDunkel : kZiegelKante);
    }
    p.setPen(kSchriftHell);
    p.setFont(schrift(g * 16 / 100, true));
    p.drawText(QRectF(0, g * 0.74, g, g * 0.2), Qt::AlignCenter, "SONBRIX");
    return bild;
}

// The splash: frame 0 is the empty ground, frames 1 to 15 lay the bricks of
// a five-row pyramid one by one, frames 16 to 22 write the name letter by
// letter; the last frame is the whole logo.
QImage splash(int frame) {
    const int g = 400;
    QImage bild(g, g, QImage::Format_RGB32);
    bild.fill(kWeiss);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xD8, 0xD5, 0xCF), 2));
    p.drawLine(40, 278, 360, 278);

    const double zw = 56, zh = 26, fuge = 4;
    int gelegt = 0;
    for (int reihe = 0; reihe < 5; ++reihe) {
        const int anzahl = 5 - reihe;
        const double breite = anzahl * zw + (anzahl - 1) * fuge;
        const double x0 = (g - breite) / 2;
        for (int i = 0; i < anzahl; ++i) {
            ++gelegt;
            if (gelegt > frame) continue;
            const bool neu = gelegt == frame || (frame > 15 && reihe == 4);
            ziegel(p, QRectF(x0 + i * (zw + fuge), 248 - reihe * (zh + fuge), zw, zh), neu ? kAkzent : kZiegel,
                   neu ? kAkzentDunkel : kZiegelKante);
        }
    }

    const QString name = "SONBRIX";
    const int buchstaben = frame <= 15 ? 0 : std::min<int>(frame - 15, name.size());
    if (buchstaben > 0) {
        const QFont f = schrift(48, true);
        p.setFont(f);
        p.setPen(kSchriftDunkel);
        // The letters keep the places they have in the whole word.
        const QFontMetrics m(f);
        int x = (g - m.horizontalAdvance(name)) / 2;
        for (int i = 0; i < buchstaben; ++i) {
            p.drawText(x, 340, name.mid(i, 1));
            x += m.horizontalAdvance(name.mid(i, 1));
        }
    }
    if (frame == 22) {
        p.setPen(kGrau);
        p.setFont(schrift(16, false));
        // Closer to the name than to the foot, where the start writes its status.
        p.drawText(QRect(0, 349, g, 24), Qt::AlignCenter, QString::fromUtf8("Die Verwaltung Ihrer MP3-Sammlung"));
    }
    return bild;
}

// The picture window's picture: the workplace where the program is made.
QImage arbeitsplatz() {
    const int w = 321, h = 257;
    QImage bild(w, h, QImage::Format_RGB32);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wand(0, 0, 0, h);
    wand.setColorAt(0, QColor(0xEC, 0xE6, 0xDA));
    wand.setColorAt(1, QColor(0xD6, 0xCD, 0xBC));
    p.fillRect(bild.rect(), wand);
    // The desk.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8A, 0x5A, 0x36));
    p.drawRect(0, 180, w, 14);
    p.setBrush(QColor(0x6E, 0x46, 0x29));
    p.drawRect(20, 194, 12, 63);
    p.drawRect(w - 32, 194, 12, 63);
    // The monitor with a result list.
    p.setBrush(kGrund);
    p.drawRoundedRect(QRectF(88, 40, 146, 106), 6, 6);
    p.setBrush(QColor(0x3E, 0x44, 0x4E));
    p.drawRect(154, 146, 14, 22);
    p.drawRoundedRect(QRectF(128, 166, 66, 10), 3, 3);
    p.setBrush(kSchriftHell);
    p.drawRect(96, 48, 130, 90);
    p.setBrush(kAkzent);
    p.drawRect(96, 48, 130, 12);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(i == 2 ? QColor(0xF2, 0xC9, 0xA8) : QColor(0xDD, 0xDA, 0xD3));
        p.drawRect(100, 66 + i * 12, 122, 8);
    }
    // Two loudspeakers.
    for (int x : {40, 250}) {
        p.setBrush(QColor(0x30, 0x34, 0x3B));
        p.drawRoundedRect(QRectF(x, 98, 34, 80), 4, 4);
        p.setBrush(QColor(0x55, 0x5C, 0x68));
        p.drawEllipse(QPointF(x + 17, 118), 9, 9);
        p.drawEllipse(QPointF(x + 17, 152), 13, 13);
    }
    // A pile of discs.
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i % 2 ? QColor(0x9A, 0xA4, 0xB2) : QColor(0xB9, 0xC2, 0xCE));
        p.drawRoundedRect(QRectF(206, 168 - i * 5, 40, 5), 2, 2);
    }
    // A note above it all.
    p.setPen(QPen(kAkzentDunkel, 3));
    p.setBrush(kAkzent);
    p.drawEllipse(QPointF(40, 40), 8, 6);
    p.drawEllipse(QPointF(66, 32), 8, 6);
    p.drawLine(QPointF(47, 40), QPointF(47, 12));
    p.drawLine(QPointF(73, 32), QPointF(73, 6));
    p.drawLine(QPointF(47, 12), QPointF(73, 6));
    p.setPen(kSchriftDunkel);
    p.setFont(schrift(14, true));
    p.drawText(QRect(0, 222, w, 24), Qt::AlignCenter, QString::fromUtf8("Hier entsteht Sonbrix"));
    return bild;
}

std::string bezeichner(const std::string& name) {
    std::string s = "k_";
    for (char c : name) s += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_';
    return s;
}

bool schreiben(const char* pfad) {
    std::string out = "// Made by dist/bildergen.cpp at build time; do not edit.\n"
                      "#include \"dist/bilder.h\"\n\n#include <cstddef>\n\nnamespace {\n";
    char zahl[8];
    for (const auto& [name, bytes] : g_bilder) {
        out += "const unsigned char " + bezeichner(name) + "[] = {";
        for (int i = 0; i < bytes.size(); ++i) {
            if (i % 24 == 0) out += "\n";
            std::snprintf(zahl, sizeof zahl, "%u,", static_cast<unsigned char>(bytes[i]));
            out += zahl;
        }
        out += "\n};\n";
    }
    out += "struct Eintrag {\n    const char* name;\n    const unsigned char* daten;\n    std::size_t groesse;\n};\n"
           "const Eintrag kBilder[] = {\n";
    for (const auto& [name, bytes] : g_bilder)
        out += "    {\"" + name + "\", " + bezeichner(name) + ", sizeof " + bezeichner(name) + "},\n";
    out += "};\n} // namespace\n\nnamespace bilder {\n\n"
           "std::string_view daten(std::string_view name) {\n"
           "    for (const Eintrag& e : kBilder)\n"
           "        if (name == e.name) return {reinterpret_cast<const char*>(e.daten), e.groesse};\n"
           "    return {};\n}\n\n} // namespace bilder\n";
    QFile f(QString::fromLocal8Bit(pfad));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: bildergen <Ausgabe.cpp>\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    ablegen("logo", logo(140));
    for (int i = 0; i <= 22; ++i) ablegen("splash" + std::to_string(i), splash(i));
    ablegen("bildervonmir", arbeitsplatz());
    if (!schreiben(argv[1])) {
        std::fprintf(stderr, "bildergen: %s kann nicht geschrieben werden\n", argv[1]);
        return 1;
    }
    return 0;
}
