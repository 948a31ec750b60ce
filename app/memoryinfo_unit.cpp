#include "app/memoryinfo_unit.h"

#include "platform/memstatus.h"
#include "ui/hooks.h"
#include "ui/textstyle.h"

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
    resize(340, 250);
    sysinfo_memo = std::make_unique<ui::TMemo>(this);
    sysinfo_memo->setReadOnly(true);
    ui::setFixedPitch(*sysinfo_memo);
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
    auto bezeichnung = [](std::string s) {
        s.resize(19, ' ');
        return s;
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
}
