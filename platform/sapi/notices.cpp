/*
 * Queues notices posted from any thread and runs them on the program's thread. Posting wakes both
 * a thread blocked in waitForNotice and a message loop sleeping in waitMessage. Start and stop add
 * the queue to the pump sources and remove it.
 */
#include "platform/sapi/notices.h"

#include <chrono>

#include "platform/window/window.h"

namespace platform {

void NoticeQueue::start() {
    if (started_) return;
    addPumpSource(this);
    started_ = true;
}

void NoticeQueue::stop() {
    if (!started_) return;
    removePumpSource(this);
    started_ = false;
    std::lock_guard lock(mutex_);
    queue_.clear();
    waiting_ = false;
}

void NoticeQueue::post(Notice notice) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(notice));
        waiting_ = true;
    }
    posted_.notify_all();
    // To the thread rather than a window: it only wakes a loop that sleeps in waitMessage.
    postMessage(nullptr, WM_WAKE_ENGINE);
}

bool NoticeQueue::waitForNotice(int milliseconds) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [this] { return !queue_.empty(); });
}

void NoticeQueue::runQueued() {
    std::deque<Notice> now;
    {
        std::lock_guard lock(mutex_);
        // Swapping under the lock lets the notices run unlocked, and any notice posted while they
        // run waits for the next round.
        now.swap(queue_);
        waiting_ = false;
    }
    for (Notice& n : now) n();
}

}  // namespace platform
