/*
 * Runs queued calls, one at a time and in order, on a single worker thread that shares a mutex,
 * condition variable, call queue and finished count with the owner. Each call gets a number from
 * sent_ in queue order, and the worker counts the calls that return, so a call is done once
 * finished reaches its number. run waits a bounded time for that; post never waits. The destructor
 * sets quit, the worker drains what is queued before it ends, and a stuck link's thread is
 * detached instead of joined.
 */
#include "platform/sapi/spd_link.h"

#include <chrono>

namespace platform::sapi5 {

// shared_ is declared before thread_, so it exists when the thread copies it; that copy keeps
// Shared alive after a detached link is gone.
SpdLink::SpdLink() : thread_(loop, shared_) {}

SpdLink::~SpdLink() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->quit = true;
    }
    shared_->cv.notify_all();
    if (stuck_)
        thread_.detach();
    else
        thread_.join();
}

void SpdLink::loop(std::shared_ptr<Shared> shared) {
    for (;;) {
        std::function<void()> call;
        {
            std::unique_lock lock(shared->mutex);
            shared->cv.wait(lock, [&] { return shared->quit || !shared->calls.empty(); });
            // Reached only on quit with an empty queue: calls queued before quit still run.
            if (shared->calls.empty()) return;
            call = std::move(shared->calls.front());
            shared->calls.pop_front();
        }
        // Runs outside the lock, so a hanging call blocks neither post, run nor the destructor.
        call();
        {
            std::lock_guard lock(shared->mutex);
            ++shared->finished;
        }
        shared->cv.notify_all();
    }
}

void SpdLink::post(std::function<void()> call) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->calls.push_back(std::move(call));
        ++sent_;
    }
    shared_->cv.notify_all();
}

bool SpdLink::run(std::function<void()> call, int milliseconds) {
    if (stuck_) return false;
    std::unique_lock lock(shared_->mutex);
    shared_->calls.push_back(std::move(call));
    // Example: after two posts this run gets mine = 3 and waits until the worker has finished all
    // three.
    const uint64_t mine = ++sent_;
    shared_->cv.notify_all();
    const bool done = shared_->cv.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                           [&] { return shared_->finished >= mine; });
    // stuck_ stays set: every later run returns false at once.
    if (!done) stuck_ = true;
    return done;
}

}  // namespace platform::sapi5
