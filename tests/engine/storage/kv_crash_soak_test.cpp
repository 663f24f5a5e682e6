// Kills a child that saves generation after generation into a store, at random moments, and checks each
// time that the store still opens and holds one whole generation: the last one the child reported as
// saved, or the one it was saving when it died. ORBIT_KV_SOAK_ROUNDS raises the number of kills
// (bench/kv_crash_soak.sh runs 200).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>

#include "engine/log/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "tests/helpers/KvCrashGeneration.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

int SoakRounds() {
    const char* value = std::getenv("ORBIT_KV_SOAK_ROUNDS");
    int rounds = value ? std::atoi(value) : 0;
    return rounds > 0 ? rounds : 20;
}

struct Tally {
    int rounds = 0;
    int beforeFirstSave = 0;  // killed before the child had saved anything in that run
    int inFlightKept = 0;     // the save under way when the kill came made it (new state)
    int inFlightLost = 0;     // it did not (old state)
};

TEST(KeyValueStoreCrashSoak, AKillLeavesTheOldOrTheNewGenerationNeverAMix) {
    const std::string childPath = std::string(ORBIT_BINARY_DIR) + "/tests/kv_crash_child";
    testing_support::TempDir dir("orbit-kv-soak");
    const std::string storePath = (dir.path() / "store.db").string();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 40000);

    Tally tally;
    int32_t stored = 0;  // the generation the store held after the previous kill
    const int rounds = SoakRounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string error;
        auto child = testing_support::ChildProcess::Start(childPath, {storePath}, error);
        ASSERT_NE(child, nullptr) << error;

        // Every fifth round kills during start-up (opening, creating the file); the rest mid-stream.
        std::string line;
        if (round % 5 != 4) {
            ASSERT_TRUE(child->ReadLine(std::chrono::seconds(30), line))
                << "the child never opened the store";
            ASSERT_EQ(line, "ready " + std::to_string(stored));
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(delayMicros(random) / (round % 5 == 4 ? 8 : 1)));
        child->Signal(SIGKILL);
        int status = child->Wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own: " << testing_support::DescribeWaitStatus(status);

        int32_t lastReported = stored;
        bool reported = false;
        for (const std::string& l : child->RemainingLines()) {
            if (l.rfind("ready ", 0) == 0) continue;
            lastReported = std::stoi(l);
            reported = true;
        }

        engine::LogCapture log;
        auto opened = engine::KeyValueStore::Open(storePath);
        ASSERT_TRUE(opened) << opened.error();
        int32_t generation = -1;
        std::string damage = kv_crash::CheckGeneration(*opened.value(), generation);
        ASSERT_EQ(damage, "") << "the store holds a mix after a kill";
        ASSERT_TRUE(generation == lastReported || generation == lastReported + 1)
            << "store holds generation " << generation << " but the child had reported " << lastReported;
        EXPECT_EQ(log.lines().size(), 0u) << "opening after a kill should be silent";

        ++tally.rounds;
        if (!reported && generation == lastReported)
            ++tally.beforeFirstSave;
        else if (generation == lastReported + 1)
            ++tally.inFlightKept;
        else
            ++tally.inFlightLost;
        stored = generation;
    }
    std::printf(
        "kv crash soak: %d kills, 0 damaged; %d before the first save, %d with the save in flight kept, %d "
        "with "
        "it rolled back; %d generations saved\n",
        tally.rounds, tally.beforeFirstSave, tally.inFlightKept, tally.inFlightLost, stored);
}

}  // namespace
