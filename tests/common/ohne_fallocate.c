/* Loaded through LD_PRELOAD: the process starts on a file system that
 * cannot reserve space (see ohne_fallocate.h). Where the system lets no
 * filter be set, the process ends at once with OHNE_FALLOCATE_VERWEIGERT
 * and says so on standard error, so that no test passes without it. */
#include "ohne_fallocate.h"

#include <unistd.h>

__attribute__((constructor)) static void ohne_fallocate(void) {
    if (ohne_fallocate_setzen() == 0) return;
    static const char text[] = "ohne_fallocate: no seccomp filter could be set\n";
    if (write(2, text, sizeof text - 1) < 0) { /* the status says it */ }
    _exit(OHNE_FALLOCATE_VERWEIGERT);
}
