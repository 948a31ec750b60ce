#pragma once
// COMUnit: the program's one serial port (9600 8N1) and the busy millisecond
// pause that windows use for animations and pacing.
#include <string>

class TCOM {
public:
    // Closes a port that is open, then opens and configures the named one
    // ("COM1", or a device path such as "Z:\dev\ttyUSB0").
    bool comopen(const std::string& portName);
    // Writes the bytes as they are; a short write shows a warning.
    bool comwrite(const std::string& text);
    // One received byte, 0 when none is waiting or no port is open.
    unsigned char comread();
    // Drops waiting bytes until none comes; false with no port.
    bool comclear();
    bool isopen();
    // Busy pause of strictly more than `ms` milliseconds; processes no messages.
    void delay(int ms);
};

// Created once while the main window is created; never freed.
extern TCOM* comport;
