// Prints what the reachability service reports on this machine (or in the network namespace the
// test started it in): "connected" or "offline".
#include <cstdio>

#include "platform/net/NetworkReachability.h"

int main() {
    platform::InterfaceReachability reachability;
    reachability.Start();
    std::puts(reachability.IsNetworkConnected() ? "connected" : "offline");
    return 0;
}
