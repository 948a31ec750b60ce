#include "app/memoryinfo_unit.h"

#include "platform/memstatus.h"
#include "ui/hooks.h"
#include "ui/textstyle.h"

#include <algorithm>
#include <string_view>
#include <utility>

Tmemoryinfo* memoryinfo = nullptr;

std::string zahlformatieren(int64_t n) {
    std::string ziffern = std::to_string(n);
    if (ziffern.size() < 15) ziffern.insert(0, 15 - ziffern.size(), ' ');
    std::string s;
    for (size_t i = 0; i < ziffern.size(); ++i) {
        s += ziffern[i];
        if (i == 2 || i == 5 || i == 8 || i == 11) s += '.';
    }
    return s;
}

Tmemoryinfo::Tmemoryinfo() : ui::TForm("memoryinfo", "dyn. memory info") {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    sysinfo_memo = std::make_unique<ui::TMemo>(this);
    sysinfo_memo->setReadOnly(true);
    ui::setFixedPitch(*sysinfo_memo);
    // A figure's line scrolls rather than breaking, and the window opens
    // wide enough for a line of a label and a 19-character figure.
    sysinfo_memo->setWordWrap(false);
    resize(std::max(340, sysinfo_memo->widthFor(std::string(38, '0'))), 250);
    sysinfo_memo->add("einen moment bitte....");
    FormResize();
    akttimer.OnTimer = [this] { akttimerTimer(); };
    ui::centerOnDesktop(*this);
}

void Tmemoryinfo::FormResize() {
    if (sysinfo_memo) sysinfo_memo->setBounds(0, 0, width(), height());
}

void Tmemoryinfo::akttimerTimer() {
    if (isVisible()) datenladen();
}

void Tmemoryinfo::datenladen() {
    const plat::MemoryStatus m = plat::memoryStatus();
    // The label in a column of 19 characters.
    auto bezeichnung = [](std::string_view s) {
        std::string spalte(s.substr(0, 19));
        spalte.append(19 - spalte.size(), ' ');
        return spalte;
    };
    const std::pair<const char*, int64_t> zahlen[] = {
        {"TotalAddrSpace:", m.addressSpace}, {"TotalUncommitted:", m.uncommitted},
        {"TotalCommitted:", m.committed},    {"TotalAllocated:", m.totalAllocated},
        {"TotalFree:", m.totalFree},         {"FreeSmall:", m.freeSmall},
        {"FreeBig:", m.freeBig},             {"Unused:", m.unused},
        {"Overhead:", m.overhead},           {"HeapErrorCode:", m.errorCode},
    };
    sysinfo_memo->clear();
    sysinfo_memo->add(bezeichnung("Allocmem:") + zahlformatieren(m.allocated));
    sysinfo_memo->add(bezeichnung(std::string(18, '-')));
    for (const auto& [text, wert] : zahlen) sysinfo_memo->add(bezeichnung(text) + zahlformatieren(wert));
    // A figure of more than 15 digits makes its line longer: the window
    // widens so that every digit stays in view.
    int breite = width();
    for (const std::string& zeile : sysinfo_memo->lines()) breite = std::max(breite, sysinfo_memo->widthFor(zeile));
    if (breite > width()) setClientWidth(breite);
}
