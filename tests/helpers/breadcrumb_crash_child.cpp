// Leaves breadcrumbs and then dies the way it is told, for the crash-file test.
//
//   breadcrumb_crash_child CRASH_FILE COUNT HOW
//
// HOW: segv (a real write to a protected page), abort, bus, fpe, ill (raised), or exit (no crash).
#include <sys/mman.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/log/Breadcrumbs.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CRASH_FILE COUNT HOW\n", argv[0]);
        return 2;
    }
    // Crashing is the point: leave no core files behind in the test folder.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (!engine::Breadcrumbs::InstallFatalSignalWriter(argv[1], "Orbit Rush")) return 3;
    int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) engine::Breadcrumbs::Leave("crumb " + std::to_string(i));

    std::string how = argv[3];
    if (how == "segv") {
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) return 4;
        *static_cast<volatile int*>(page) = 1;
    } else if (how == "abort") {
        std::abort();
    } else if (how == "bus") {
        std::raise(SIGBUS);
    } else if (how == "fpe") {
        std::raise(SIGFPE);
    } else if (how == "ill") {
        std::raise(SIGILL);
    } else if (how == "exit") {
        return 0;
    }
    return 5;  // still alive: the signal did not end the process
}
