// Crash-soak child: saves generation after generation of a complete key set into one key-value store until
// it is killed. The soak test kills it at random moments and checks that the store holds one whole
// generation.
//
//   kv_crash_child STORE_PATH
//
// Prints "ready G" once the store is open (G = the generation found), then "G" after every save that
// reported success, each line written straight to standard output so the parent sees it before a kill.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "tests/helpers/KvCrashGeneration.h"

namespace {

void Report(const std::string& line) {
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = write(STDOUT_FILENO, p, left);
        if (n <= 0) _exit(4);  // the parent is gone
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STORE_PATH\n", argv[0]);
        return 2;
    }
    // Never outlive the soak test, even when it dies itself.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const pid_t parent = getppid();

    auto opened = engine::KeyValueStore::Open(argv[1]);
    if (!opened) return 3;
    engine::KeyValueStore& store = *opened.value();
    int32_t generation = store.GetInt(kv_crash::kGenerationKey);
    Report("ready " + std::to_string(generation));

    while (getppid() == parent) {
        kv_crash::WriteGeneration(store, ++generation);
        if (!store.Save()) return 4;
        Report(std::to_string(generation));
    }
    return 0;
}
