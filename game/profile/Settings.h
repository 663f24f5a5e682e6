#pragma once
// The player's settings record, stored as JSON under "settings".
namespace orbit {

struct Settings {
    bool IsAudioMuted = false;

    template <class V>
    void Visit(V& v) {
        v("IsAudioMuted", IsAudioMuted);
    }
};

}  // namespace orbit
