#pragma once
// Host serial device for the serial port: termios, O_NOCTTY, exclusive (an
// exclusive flock, refused with EBUSY while another program holds one, and
// TIOCEXCL), raw, 9600 8N1. "COMn" (any case) is /dev/ttyS<n-1>; a Windows path reaches a
// host device (Z:\dev\ttyUSB0); a name that is no terminal device is refused.
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

class SerialDevice {
public:
    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    bool open(std::string_view portName);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // Bytes written, -1 on error (errorCode() tells which).
    long write(const char* data, size_t len, int timeoutMs);
    // One byte within about `timeoutMs`; false when none came.
    bool readByte(unsigned char& b, int timeoutMs);
    int errorCode() const { return err_; }

private:
    int fd_ = -1;
    int err_ = 0;
};

// Host device path of a port name, "" when it names no device.
std::string serialHostPath(std::string_view portName);

} // namespace plat
