/*
 * Archives the top rows of each period once it has ended, from a background thread. Loop sleeps on
 * wake_ until the current period's end, then calls ArchivePeriod until it returns without
 * throwing, the following period ends too, or Stop is called. Stop and Loop share stopping_, which
 * both touch under mutex_.
 */
#include "server/rank/WeeklyRollOver.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "engine/json/Json.h"
#include "server/rank/Leaderboards.h"
#include "server/store/Store.h"

namespace server {

namespace {

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

WeeklyRollOver::WeeklyRollOver(Store& store, const Boards& boards, std::int32_t archiveRows,
                               std::int32_t periodOffsetSeconds)
    : store_(store),
      boards_(boards),
      archiveRows_(archiveRows),
      periodOffset_(periodOffsetSeconds),
      thread_([this] { Loop(); }) {}

WeeklyRollOver::~WeeklyRollOver() {
    Stop();
}

// The flag is set under the mutex so that Loop cannot miss it between testing its predicate and
// falling asleep. A second call finds the thread no longer joinable and skips the join.
void WeeklyRollOver::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool WeeklyRollOver::ArchivePeriod(std::int32_t period) {
    ArchiveRows rows{boards_.Rows("", 1, archiveRows_)};
    return store_.ArchivePeriod({period, PeriodEnd(period, periodOffset_), engine::json::ToJson(rows)});
}

void WeeklyRollOver::Loop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const std::int32_t period = PeriodOf(UnixNow(), periodOffset_);
        const auto end =
            std::chrono::system_clock::time_point(std::chrono::seconds(PeriodEnd(period, periodOffset_)));
        // False means the period's end was reached and its rows are due; true means Stop was
        // called.
        if (wake_.wait_until(lock, end, [&] { return stopping_; })) break;
        // The store or the boards may be out of reach just then (a shared Redis restarting): try
        // again each second, while the period is still last week's, rather than lose its archive.
        for (int attempt = 1; !stopping_ && PeriodOf(UnixNow(), periodOffset_) == period + 1; ++attempt) {
            // The lock is dropped while the store and boards work, so Stop can set its flag
            // meanwhile; its join still waits for the call to return.
            lock.unlock();
            bool done = false;
            try {
                // The result is ignored on purpose: false means an archive exists already, which
                // ends the retries just as well.
                ArchivePeriod(period);
                done = true;
            } catch (const std::exception& e) {
                if (attempt == 1)
                    std::fprintf(stderr, "weekly roll-over of period %d failed, trying again: %s\n", period,
                                 e.what());
            }
            lock.lock();
            if (done) break;
            wake_.wait_for(lock, std::chrono::seconds(1), [&] { return stopping_; });
        }
    }
}

}  // namespace server
