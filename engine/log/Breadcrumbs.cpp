#include "engine/log/Breadcrumbs.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// "[+123456.789s] " in front of each crumb, then the text and a line break.
constexpr size_t kStampBytes = 24;
constexpr size_t kFormattedBytes = Breadcrumbs::kCapacity * (kStampBytes + Breadcrumbs::kMaxLineBytes + 1);

struct Crumb {
    std::string text;
    double seconds = 0;  // since the first crumb of the process
};

// What the signal handler reads: every crumb pre-formatted in its own slot. There is one slot more
// than crumbs kept, and Leave fills the slot outside the published window before it publishes
// the window anew, so a crash in the middle of Leave still finds whole lines. Leave formats one
// line, not the whole list.
constexpr size_t kSlots = Breadcrumbs::kCapacity + 1;
constexpr size_t kSlotBytes = kStampBytes + Breadcrumbs::kMaxLineBytes + 1;
struct Formatted {
    char bytes[kSlots][kSlotBytes];
    size_t length[kSlots] = {};
    // The window: low half the slot after the newest crumb, high half the number of crumbs.
    std::atomic<std::uint64_t> window{0};
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the signal handler reads it");

struct State {
    std::mutex mutex;
    std::array<Crumb, Breadcrumbs::kCapacity> ring;
    size_t next = 0;   // slot of the next crumb
    size_t count = 0;  // crumbs held, up to kCapacity
    size_t slot = 0;   // the formatted slot the next crumb goes to
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

State& TheState() {
    static State state;
    return state;
}

// Static storage: in place before main, never freed, readable from the handler.
Formatted g_formatted;
char g_crashPath[4096];
// The game's name for the report's first line, written before the path is published.
char g_productName[128];
std::atomic<bool> g_crashPathSet{false};
alignas(16) char g_alternateStack[64 * 1024];

std::string Sanitize(const std::string& text) {
    std::string line = text.substr(0, Breadcrumbs::kMaxLineBytes);
    if (text.size() > line.size() && !line.empty()) {
        // Do not leave half a UTF-8 character at the cut.
        auto byte = [&line](size_t i) { return static_cast<unsigned char>(line[i]); };
        size_t last = line.size() - 1;
        while (last > 0 && (byte(last) & 0xC0) == 0x80) --last;
        size_t want = byte(last) >= 0xF0 ? 4 : byte(last) >= 0xE0 ? 3 : byte(last) >= 0xC0 ? 2 : 1;
        if (line.size() - last < want) line.resize(last);
    }
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

// Called with the mutex held: formats the crumb in `slot` and publishes the window that ends with it.
void Publish(size_t slot, const Crumb& crumb, size_t count) {
    char* out = g_formatted.bytes[slot];
    size_t used = 0;
    int stamp = std::snprintf(out, kStampBytes, "[+%.3fs] ", crumb.seconds);
    if (stamp > 0) used += std::min(static_cast<size_t>(stamp), kStampBytes - 1);
    std::memcpy(out + used, crumb.text.data(), crumb.text.size());
    used += crumb.text.size();
    out[used++] = '\n';
    g_formatted.length[slot] = used;
    const std::uint64_t head = (slot + 1) % kSlots;
    g_formatted.window.store(head | (static_cast<std::uint64_t>(count) << 32), std::memory_order_release);
}

// --- signal side: async-signal-safe calls only from here on ---

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* text) {
    WriteAll(fd, text, std::strlen(text));
}

void WriteNumber(int fd, int number) {
    char digits[16];
    size_t at = sizeof digits;
    unsigned value = number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && at > 1);
    if (number < 0) digits[--at] = '-';
    WriteAll(fd, digits + at, sizeof digits - at);
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        default:
            return "signal";
    }
}

void OnFatalSignal(int signal) {
    int savedErrno = errno;
    if (g_crashPathSet.load(std::memory_order_acquire)) {
        int fd = open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const std::uint64_t window = g_formatted.window.load(std::memory_order_acquire);
            const size_t head = static_cast<size_t>(window & 0xFFFFFFFFu);
            const size_t count = static_cast<size_t>(window >> 32);
            WriteText(fd, g_productName);
            WriteText(fd, " stopped on ");
            WriteText(fd, SignalName(signal));
            WriteText(fd, " (");
            WriteNumber(fd, signal);
            WriteText(fd, "). Last breadcrumbs, oldest first:\n");
            for (size_t i = 0; i < count && i < kSlots; ++i) {
                const size_t slot = (head + kSlots - count + i) % kSlots;
                WriteAll(fd, g_formatted.bytes[slot], g_formatted.length[slot]);
            }
            fsync(fd);
            close(fd);
        }
    }
    // The default action now, as if no handler had been there: a core dump or plain termination.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    errno = savedErrno;
    raise(signal);  // delivered when the handler returns; a hardware fault simply recurs
}

}  // namespace

void Breadcrumbs::Leave(const std::string& text) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    Crumb& slot = s.ring[s.next];
    slot.text = Sanitize(text);
    slot.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.start).count();
    s.next = (s.next + 1) % kCapacity;
    if (s.count < kCapacity) ++s.count;
    Publish(s.slot, slot, s.count);
    s.slot = (s.slot + 1) % kSlots;
}

std::vector<std::string> Breadcrumbs::Recent() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> lines;
    lines.reserve(s.count);
    for (size_t i = 0; i < s.count; ++i)
        lines.push_back(s.ring[(s.next + kCapacity - s.count + i) % kCapacity].text);
    return lines;
}

void Breadcrumbs::Clear() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.next = 0;
    s.count = 0;
    g_formatted.window.store(static_cast<std::uint64_t>(s.slot), std::memory_order_release);
}

bool Breadcrumbs::InstallFatalSignalWriter(const std::string& path, const std::string& productName) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (path.empty() || ec) {
        Log::Error("breadcrumbs: crash file path \"" + path + "\" is unusable");
        return false;
    }
    std::string text = absolute.string();
    if (text.size() >= sizeof g_crashPath) {
        Log::Error("breadcrumbs: crash file path is too long: " + text);
        return false;
    }
    if (absolute.has_parent_path()) std::filesystem::create_directories(absolute.parent_path(), ec);

    // Publish the path before any handler can read it; a second call simply moves the file.
    g_crashPathSet.store(false, std::memory_order_release);
    std::memcpy(g_crashPath, text.c_str(), text.size() + 1);
    const std::size_t nameBytes = std::min(productName.size(), sizeof g_productName - 1);
    std::memcpy(g_productName, productName.data(), nameBytes);
    g_productName[nameBytes] = '\0';
    g_crashPathSet.store(true, std::memory_order_release);

    // A stack overflow leaves no stack for the handler: give it one of its own, unless one is set up.
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        stack_t alternate{};
        alternate.ss_sp = g_alternateStack;
        alternate.ss_size = sizeof g_alternateStack;
        sigaltstack(&alternate, nullptr);
    }

    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) sigaddset(&action.sa_mask, signal);  // one report, not nested ones
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int signal : kFatalSignals) {
        if (sigaction(signal, &action, nullptr) != 0) {
            Log::Error(std::string("breadcrumbs: cannot catch ") + SignalName(signal) + ": " +
                       std::strerror(errno));
            return false;
        }
    }
    return true;
}

}  // namespace engine
