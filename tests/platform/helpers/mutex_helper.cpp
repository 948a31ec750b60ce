// mutex_helper <name> [hold|exec]
// Tries the named mutex and writes "1" (got it) or "0" to stdout.
//   hold: then keeps running until killed.
//   exec: then replaces itself with a long sleep; a lock that survived the
//         exec would still be held by the sleeping program.
#include "platform/mutex.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const bool got = plat::acquireNamedMutex(argv[1]);
    std::printf("%d\n", got ? 1 : 0);
    std::fflush(stdout);
    if (argc > 2 && std::strcmp(argv[2], "hold") == 0) {
        for (;;)
            pause();
    }
    if (argc > 2 && std::strcmp(argv[2], "exec") == 0) {
        execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
        return 3;
    }
    return got ? 0 : 1;
}
