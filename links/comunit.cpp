#include "links/comunit.h"

#include "platform/clock.h"
#include "platform/serial.h"
#include "ui/dialogs.h"

TCOM* comport = nullptr;

namespace {

// Port state belongs to the module, shared by every instance.
plat::SerialDevice port;
bool openFlag = false;

// The write buffer's size; the terminal never sends more than 90 bytes at once.
constexpr size_t kWriteBufferSize = 100000;
// Write time-out: 50 ms plus 50 ms per byte.
constexpr int kWriteTotalConstantMs = 50;
constexpr int kWriteTotalMultiplierMs = 50;
// Read time-out for one byte: interval 1 ms, multiplier 1 ms, constant 1 ms.
constexpr int kReadTimeoutMs = 2;
// The most bytes one drain drops.
constexpr size_t kMaxClear = 4096;

} // namespace

bool TCOM::comopen(const std::string& portName) {
    openFlag = false;
    port.close();
    // The device is configured inside open(); its failures leave the port
    // open with what the driver accepted.
    if (port.open(portName))
        openFlag = true;
    return openFlag;
}

bool TCOM::comwrite(const std::string& text) {
    if (!port.isOpen())
        return false;
    // Longer texts do not fit the write buffer: refused whole, nothing sent.
    if (text.size() > kWriteBufferSize)
        return false;
    const long long perByte = static_cast<long long>(text.size()) * kWriteTotalMultiplierMs;
    const int timeoutMs = static_cast<int>(kWriteTotalConstantMs + perByte);
    long written = port.write(text.data(), text.size(), timeoutMs);
    if (written < 0)
        written = 0;
    if (static_cast<size_t>(written) == text.size())
        return true;
    ui::messageDlg("Serial Write-Fehler: \"" + std::to_string(port.errorCode()) + "\"\n\rSoll: "
                       + std::to_string(text.size()) + " / Ist: " + std::to_string(written),
                   ui::MsgType::Warning, ui::mbOK);
    return false;
}

unsigned char TCOM::comread() {
    if (!port.isOpen())
        return 0;
    unsigned char b = 0;
    if (port.readByte(b, kReadTimeoutMs))
        return b;
    return 0;
}

bool TCOM::comclear() {
    if (!port.isOpen())
        return false;
    // Bounded by what a driver's input buffer holds, so a device that never
    // stops sending cannot hold the caller for good.
    unsigned char b;
    for (size_t n = 0; n < kMaxClear && port.readByte(b, kReadTimeoutMs); ++n) {
    }
    return true;
}

bool TCOM::isopen() {
    return openFlag;
}

void TCOM::delay(int ms) {
    const int64_t start = plat::monotonicMs();
    // Strictly more than `ms`: wait while start + ms is not yet below now.
    while (!(start + ms < plat::monotonicMs())) {
    }
}
