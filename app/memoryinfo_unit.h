#pragma once
// The memory window: the program's memory figures, refreshed every 10 s
// while it is shown.
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"

#include <cstdint>
#include <memory>
#include <string>

// n right-aligned in 15 places with a point after the 3rd, 6th, 9th and
// 12th of them (also among the leading blanks): 19 characters.
std::string zahlformatieren(int64_t n);

class Tmemoryinfo : public ui::TForm {
public:
    Tmemoryinfo();
    std::unique_ptr<ui::TMemo> sysinfo_memo;
    ui::TTimer akttimer{10000, true};
    void akttimerTimer();
    void datenladen();
    void FormResize() override;
};

extern Tmemoryinfo* memoryinfo;
