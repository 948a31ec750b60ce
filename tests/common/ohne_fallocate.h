/* A file system that cannot reserve space (a FUSE file system, many network
 * file systems): after ohne_fallocate_setzen() the fallocate system call
 * answers EOPNOTSUPP for every file, in this process and in all it starts or
 * execs from then on. It is cut at the system call, not at the C library's
 * function, because posix_fallocate makes that call itself and falls back to
 * its own emulation only where the kernel refuses it. A test sets it in a
 * forked child, which then runs the check or execs the program. */
#pragma once
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#if defined(__x86_64__)
#define OHNE_FALLOCATE_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define OHNE_FALLOCATE_ARCH AUDIT_ARCH_AARCH64
#elif defined(__i386__)
#define OHNE_FALLOCATE_ARCH AUDIT_ARCH_I386
#else
#error "no seccomp architecture known for this machine"
#endif

/* 0 when the filter holds; else -1 with errno (a system that lets no filter
 * be set). Only system calls, so safe after a fork of a process with threads. */
static inline int ohne_fallocate_setzen(void) {
    struct sock_filter regeln[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, OHNE_FALLOCATE_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fallocate, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog programm = {(unsigned short)(sizeof regeln / sizeof regeln[0]), regeln};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programm) == 0 ? 0 : -1;
}

/* The exit status a child gives when it could set no filter. */
#define OHNE_FALLOCATE_VERWEIGERT 97
