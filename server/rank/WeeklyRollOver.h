#pragma once
// The weekly roll-over: when a period ends, its top rows are stored as that period's archive,
// which "last week's board" shows for the whole of the next period. A thread of its own sleeps
// until each period's end; the first archive of a period stands, so a restart or a second server
// over the same store never replaces it.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "protocol/LeaderboardDTO.h"

namespace server {

class Store;
class Boards;

// The stored form of an archived period's rows.
struct ArchiveRows {
    std::vector<protocol::PlayerDTO> rows;
    template <class V>
    void Visit(V& v) {
        v("rows", rows);
    }
};

class WeeklyRollOver {
public:
    // Starts the thread; `archiveRows` rows of the global board are kept per period.
    WeeklyRollOver(Store& store, const Boards& boards, std::int32_t archiveRows,
                   std::int32_t periodOffsetSeconds);
    ~WeeklyRollOver();
    WeeklyRollOver(const WeeklyRollOver&) = delete;
    WeeklyRollOver& operator=(const WeeklyRollOver&) = delete;

    // Wakes and joins the thread. Safe to call more than once.
    void Stop();
    // Stores the top rows of `period` as its archive unless it has one already (then false).
    bool ArchivePeriod(std::int32_t period);

private:
    void Loop();

    Store& store_;
    const Boards& boards_;
    std::int32_t archiveRows_;
    std::int32_t periodOffset_;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything it reads is in place
};

}  // namespace server
