#pragma once
// The native services' network-reachability service: whether the device has a network
// connection right now. The game asks it before blaming a failed request on the backend.
#include <chrono>

namespace platform {

class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    // Begins watching the network; called once before the first question.
    virtual void Start() {}
    virtual bool IsNetworkConnected() = 0;
};

// Connected when an interface other than loopback is up and running with an IPv4 or IPv6
// address. The interfaces are read again at most once a second.
class InterfaceReachability : public NetworkReachability {
public:
    void Start() override;
    bool IsNetworkConnected() override;

    // The answer for the interfaces as they are now, without the cache.
    static bool NonLoopbackInterfaceUp();

private:
    bool started_ = false;
    bool connected_ = false;
    std::chrono::steady_clock::time_point checkedAt_{};
};

// A fixed answer: tests, and runs that must behave as if offline.
class FixedReachability : public NetworkReachability {
public:
    explicit FixedReachability(bool connected) : connected(connected) {}
    bool IsNetworkConnected() override { return connected; }
    bool connected;
};

}  // namespace platform
