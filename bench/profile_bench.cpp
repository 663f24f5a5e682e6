// Player record costs: a save (serialise the record, hash it, write both keys to the in-memory
// store), a forced save (the same plus the durable SQLite commit), the start-up load (read,
// check the hash exactly, parse, fetch the password from the credential store), and reading
// an old enciphered record (PBKDF2 with 1000 iterations dominates).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "game/profile/EncryptionHelper.h"
#include "game/profile/UserController.h"
#include "tests/support/TempDir.h"

namespace {

class ScratchDevice {
public:
    ScratchDevice() {
        engine::Log::SetStderrEnabled(false);
        auto opened = engine::KeyValueStore::Open(dir_.path() / "store.sqlite");
        store_ = std::move(opened).value();
        engine::DeviceStore::Set(store_.get());
        users_ = engine_.CreateGameObject("UserController")->AddComponent<orbit::UserController>();
        users_->InitUser(nullptr);
        users_->SetUserLevel(42);  // a stored record for the load to read
        users_->SetUserTrophy(1234);
    }
    ~ScratchDevice() {
        engine::DeviceStore::Set(nullptr);
        store_.reset();
    }
    orbit::UserController& users() { return *users_; }
    bool ok() const { return store_ != nullptr; }

private:
    testing_support::TempDir dir_{"orbit-profile-bench"};
    std::unique_ptr<engine::KeyValueStore> store_;
    engine::Engine engine_;
    orbit::UserController* users_ = nullptr;
};

void BM_RecordSave(benchmark::State& state) {
    ScratchDevice device;
    if (!device.ok()) return state.SkipWithError("no store");
    int level = 1;
    for (auto _ : state) device.users().SetUserLevel(level++ % 150 + 1);
}
BENCHMARK(BM_RecordSave)->Unit(benchmark::kMicrosecond);

void BM_RecordForcedSave(benchmark::State& state) {
    ScratchDevice device;
    if (!device.ok()) return state.SkipWithError("no store");
    for (auto _ : state) device.users().IncreaseSessionCount();
}
BENCHMARK(BM_RecordForcedSave)->Unit(benchmark::kMicrosecond);

void BM_StartupLoad(benchmark::State& state) {
    ScratchDevice device;
    if (!device.ok()) return state.SkipWithError("no store");
    for (auto _ : state) device.users().InitUser(nullptr);
    if (device.users().GetUserLevel() != 42) state.SkipWithError("the stored record did not load");
}
BENCHMARK(BM_StartupLoad)->Unit(benchmark::kMicrosecond);

void BM_LegacyDecrypt(benchmark::State& state) {
    // A stored value of 150 characters (as UTF-16 text), enciphered once with the same scheme.
    const std::string cipher =
        "/oSA8FZKYAi9zoJCPd7JLj0XZv1z8pn14Yl4ANeUM/qK+8a5gItFkkJ8fq7s2Sgg4Nqx53L+lGy7O+xfOAiSyTmBtgceA1cyG1J/"
        "p/fbbl7ywBjU7qbwRjtFldP/Ytsb8cJNEk+ob2Yd/DA2LEVODbtF1nTILfqeIa0iy3i+Lo/"
        "8N0dmrMgIXMoKTMKUK53qM7fQ7WZLZCI"
        "geSOQB91t0bnSP+PpXOwb5C993qmrxprWDb3VRE8Fgd3p/xGsMdAaDTl/"
        "jC3yF6PKyPn0AkGmP0KpMW5uj+UdApw363c1t7bO+LV6o"
        "0ko14/uIclE5n7tr4GZ7LEyMfml/PW2oIE0lUyzxPij+4zx0Oqp2yPSY3f5uV+HP5QbYtyvDrkiQQv0fGvOZZYriN/TY/"
        "d0C2q1Hw==";
    const auto plain = orbit::EncryptionHelper::Decrypt(cipher);
    if (!plain) return state.SkipWithError("the value does not decrypt");
    if (plain->size() != 150)
        return state.SkipWithError("the value is not the 150 characters it is said to be");
    for (auto _ : state) benchmark::DoNotOptimize(orbit::EncryptionHelper::Decrypt(cipher));
}
BENCHMARK(BM_LegacyDecrypt)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
