// How the speech engines' own threads reach the program's thread: a thread queues a notice and
// posts a wake-up message (which makes a sleeping pump look again); the pumps then run the
// notices on the program's thread, in order, as a pump source. Nothing else crosses threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/pump/pump_sources.h"

namespace platform {

class NoticeQueue final : public PumpSource {
  public:
    using Notice = std::function<void()>;

    // Create, start and stop on the program's thread.
    NoticeQueue() = default;
    NoticeQueue(const NoticeQueue&) = delete;
    NoticeQueue& operator=(const NoticeQueue&) = delete;
    ~NoticeQueue() override { stop(); }
    void start();
    // Notices still queued are dropped.
    void stop();

    // Any thread.
    void post(Notice notice);

    // Program's thread: runs what is queued now (the pumps do this too).
    void runQueued();
    // Program's thread: sleeps until a notice is queued, at most that long; true when one is.
    bool waitForNotice(int milliseconds);

    int msUntilDue() override { return waiting_.load() ? 0 : -1; }
    void service() override { runQueued(); }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Notice> queue_;
    std::atomic<bool> waiting_{false};
    bool started_ = false;
};

}  // namespace platform
