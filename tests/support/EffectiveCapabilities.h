// Root passes every folder permission through its effective capabilities. A test that needs
// a folder's permissions to hold (a read-only folder) turns them off, and on again after;
// the permitted capabilities stay, so turning them on works.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

inline void setEffectiveCapabilities(bool on) {
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return;
    for (auto& set : data)
        set.effective = on ? set.permitted : 0;
    ::syscall(SYS_capset, &header, data);
}
