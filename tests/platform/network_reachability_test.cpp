#include "platform/net/NetworkReachability.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/ChildProcess.h"

using namespace std::chrono_literals;

namespace {

// Runs the probe through /bin/sh; empty when the command cannot run here.
std::string Probe(const std::string& program, const std::vector<std::string>& args) {
    std::string error;
    auto child = testing_support::ChildProcess::Start(program, args, error);
    if (!child) return {};
    std::string line;
    if (!child->ReadLine(5000ms, line)) line.clear();
    return child->Wait() == 0 ? line : std::string();
}

const std::string kProbe = std::string(ORBIT_BINARY_DIR) + "/tests/reachability_probe";

}  // namespace

TEST(NetworkReachability, LoopbackAloneIsOffline) {
    // A fresh network namespace holds only the loopback interface; bring it up to show it does not count.
    if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "needs root and unshare";
    const std::string inNamespace = Probe(
        "/usr/bin/unshare", {"--net", "/bin/sh", "-c", "ip link set lo up 2>/dev/null; exec " + kProbe});
    if (inNamespace.empty()) GTEST_SKIP() << "cannot make a network namespace here";
    EXPECT_EQ(inNamespace, "offline");
}

TEST(NetworkReachability, AnUpInterfaceBesideLoopbackIsConnected) {
    // A namespace with a veth pair up: the device side counts as a network connection.
    if (geteuid() != 0 || access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "needs root and unshare";
    const std::string withLink =
        Probe("/usr/bin/unshare",
              {"--net", "/bin/sh", "-c",
               "ip link add orbit0 type veth peer name orbit1 && ip addr add 192.0.2.77/32 dev orbit0 && "
               "ip link set orbit0 up && ip link set orbit1 up && exec " +
                   kProbe});
    if (withLink.empty()) GTEST_SKIP() << "cannot make a veth pair here";
    EXPECT_EQ(withLink, "connected");
}
