/*
 * Tells whether an interface other than loopback is usable by walking the system's interface list,
 * and caches the answer briefly so frequent questions stay cheap.
 */
#include "platform/net/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace platform {

bool InterfaceReachability::NonLoopbackInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        // An interface can be listed without an address, and reading its family would then
        // dereference null.
        if (!entry->ifa_addr) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = entry->ifa_flags;
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return found;
}

void InterfaceReachability::Start() {
    started_ = true;
    connected_ = NonLoopbackInterfaceUp();
    checkedAt_ = std::chrono::steady_clock::now();
}

bool InterfaceReachability::IsNetworkConnected() {
    const auto now = std::chrono::steady_clock::now();
    // Asking without Start also works, as the first question reads the interfaces itself. The
    // steady clock keeps wall-clock changes from stretching the cache.
    if (!started_ || now - checkedAt_ >= std::chrono::seconds(1)) {
        started_ = true;
        connected_ = NonLoopbackInterfaceUp();
        checkedAt_ = now;
    }
    return connected_;
}

}  // namespace platform
