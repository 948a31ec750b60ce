#pragma once
// File permissions count for root too while a guard lives: it drops the
// capabilities that let root pass them and takes them back after. Without
// root there is nothing to drop.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

class OhneRootrechte {
public:
    // Root can no longer read every folder.
    static constexpr uint32_t kLesen = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    // Nor write into every folder or change what it does not own.
    static constexpr uint32_t kSchreiben = kLesen | (1u << CAP_FOWNER);

    explicit OhneRootrechte(uint32_t welche) {
        if (::geteuid() != 0) return;
        if (::syscall(SYS_capget, &h_, saved_) != 0) return;
        __user_cap_data_struct d[2] = {saved_[0], saved_[1]};
        d[0].effective &= ~welche;
        active_ = ::syscall(SYS_capset, &h_, d) == 0;
    }
    ~OhneRootrechte() {
        if (active_) ::syscall(SYS_capset, &h_, saved_);
    }
    // The permissions count for this process now (false: root kept its
    // capabilities, the system refused to drop them).
    bool wirkt() const { return ::geteuid() != 0 || active_; }
    OhneRootrechte(const OhneRootrechte&) = delete;
    OhneRootrechte& operator=(const OhneRootrechte&) = delete;

private:
    __user_cap_header_struct h_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};
