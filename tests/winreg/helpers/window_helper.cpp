// A window of another process for the registry tests: registers the class
// and title of its arguments, prints its handle, then reports each message
// on stdout ("MSG msg wParam lParam") and answers msg + wParam + lParam.
// Mode "hang": takes two seconds over each message. Mode "data": answers a
// block of bytes with the block reversed.
#include "platform/winreg.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const std::string mode = argc > 3 ? argv[3] : "";
    plat::WindowRegistration reg;
    const plat::HWND h = reg.registerWindow(
        argv[1], argv[2],
        [mode](uint32_t msg, int64_t w, int64_t l) -> int64_t {
            std::printf("MSG %u %lld %lld\n", msg, static_cast<long long>(w), static_cast<long long>(l));
            std::fflush(stdout);
            if (mode == "hang") QThread::sleep(2);
            return static_cast<int64_t>(msg) + w + l;
        },
        [](const std::string& data, std::string& reply) -> int64_t {
            reply.assign(data.rbegin(), data.rend());
            return static_cast<int64_t>(data.size());
        });
    std::printf("%d\n", h);
    std::fflush(stdout);
    if (h == 0) return 1;
    return app.exec();
}
