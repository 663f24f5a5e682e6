#pragma once
// The device's key-value store as the game reaches it: one store for the process, opened by
// the program at start-up (or by a test) and handed in here. Not owned.
namespace engine {

class KeyValueStore;

class DeviceStore {
public:
    static KeyValueStore* Get() { return current_; }
    static void Set(KeyValueStore* store) { current_ = store; }

private:
    static inline KeyValueStore* current_ = nullptr;
};

}  // namespace engine
