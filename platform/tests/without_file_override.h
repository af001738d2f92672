// Runs a test step as an ordinary user sees files: where the process may override file
// permissions (root), the overriding capabilities leave its effective set for the guard's
// lifetime and come back after; an ordinary user has nothing to give up. So a check of a file
// the user may not write holds under root as it does under the unprivileged pass.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumora::testing {

class WithoutFileOverride {
public:
    WithoutFileOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        held_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutFileOverride() {
        if (held_) ::syscall(SYS_capset, &header_, saved_);
    }
    // False when the capabilities could not be lowered (the step then proves nothing as root).
    bool ok() const { return held_ || ::geteuid() != 0; }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool held_ = false;
};

}  // namespace lumora::testing
