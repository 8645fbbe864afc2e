// Inside the SAPI 5 stand-in: every libspeechd call runs on a thread of its own, and the
// program's thread waits for it only so long. A server that stops answering would otherwise
// hold the program forever inside the library.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::sapi5 {

class SpdLink {
  public:
    SpdLink();
    SpdLink(const SpdLink&) = delete;
    SpdLink& operator=(const SpdLink&) = delete;
    // A link stuck in a call is left behind; its thread ends when the call returns.
    ~SpdLink();

    // Runs the call on the link's thread; false when it did not return within the time (the
    // link is then stuck and runs nothing more).
    bool run(std::function<void()> call, int milliseconds);
    // Queues the call without waiting for it. It runs after every call sent before it, on a
    // stuck link too, once the call it is stuck in returns: how a stuck link still closes
    // what it opened.
    void post(std::function<void()> call);
    bool stuck() const { return stuck_; }

  private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<std::function<void()>> calls;
        uint64_t finished = 0;
        bool quit = false;
    };
    static void loop(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread thread_;
    uint64_t sent_ = 0;
    bool stuck_ = false;
};

}  // namespace platform::sapi5
