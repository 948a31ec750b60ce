// files_helper copy <from> <to>      copies (never over an existing file)
// files_helper hold <path>           makes a temporary beside <path>, writes
//                                    into it, prints "1" and waits until killed
// Windows paths. The exit code is 0 when the operation succeeded.
#include "platform/files.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    if (std::strcmp(argv[1], "copy") == 0 && argc == 4) return plat::copyFile(argv[2], argv[3], true) ? 0 : 1;
    if (std::strcmp(argv[1], "hold") == 0) {
        plat::FileHandle f;
        if (plat::createTemporaryBeside(argv[2], f).empty() || !f.writeAt(0, "halb", 4)) return 1;
        std::printf("1\n");
        std::fflush(stdout);
        for (;;) pause();
    }
    return 2;
}
