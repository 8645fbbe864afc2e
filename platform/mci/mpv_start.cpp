#include "platform/mci/mpv_start.h"

#include <malloc.h>
#include <mpv/client.h>

#include <mutex>
#include <thread>
#include <utility>

namespace platform::mci_detail {
namespace {

const OptionList kDefaults = {
    {"terminal", "no"},
    {"config", "no"},
    {"keep-open", "yes"},
    {"pause", "yes"},
    {"idle", "yes"},
    {"audio-fallback-to-null", "yes"},
    {"audio-display", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"ytdl", "no"},
    {"load-scripts", "no"},
    {"force-window", "no"},
    {"title", "Sonateca"},
    // Closing a video window must not end the player under the program.
    {"input-builtin-bindings", "no"},
    // Nothing the program does not use: the built-in scripts start an interpreter each (and
    // the on-screen fonts), and the looks for subtitles and cover images beside the file read
    // its whole folder, which may hold thousands of names.
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"sub-auto", "no"},
    {"cover-art-auto", "no"},
};

// Loading libmpv and starting a player take tens of milliseconds, which the user would wait
// for between Enter and the answer to the open. So while a file name is being typed, one
// player is started on a thread of its own, which touches nothing but libmpv and hands the
// player over when it ends; an open takes it when it was started with the same options.
class SparePlayer {
  public:
    ~SparePlayer() { discard(take()); }

    void prepare(OptionList options) {
        std::lock_guard<std::mutex> guard(lock_);
        if (maker_.joinable() || handle_ != nullptr) return;  // one is there or on its way
        options_ = std::move(options);
        maker_ = std::thread([this] { handle_ = startPlayer(options_); });
    }

    mpv_handle* take(const OptionList& options) {
        mpv_handle* handle = nullptr;
        bool same = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            handle = takeLocked();
            same = options == options_;
        }
        if (handle == nullptr || same) return handle;
        discard(handle);
        return nullptr;
    }

  private:
    mpv_handle* take() {
        std::lock_guard<std::mutex> guard(lock_);
        return takeLocked();
    }
    mpv_handle* takeLocked() {
        if (maker_.joinable()) maker_.join();
        return std::exchange(handle_, nullptr);
    }
    static void discard(mpv_handle* handle) {
        if (handle != nullptr) mpv_terminate_destroy(handle);
    }

    std::mutex lock_;
    std::thread maker_;
    mpv_handle* handle_ = nullptr;  // written by the maker, read after it has ended
    OptionList options_;
};
SparePlayer spare;

}  // namespace

bool asksFor(const OptionList& options, const char* option, const char* value) {
    for (const auto& [name, given] : options)
        if (name == option && given.rfind(value, 0) == 0) return true;
    return false;
}

OptionList startOptions(const OptionList& extra) {
    OptionList options;
    for (const OptionList* list : {&kDefaults, &extra, &mediaOptions()})
        for (const auto& option : *list)
            if (option.first.rfind("fluid:", 0) != 0) options.push_back(option);
    return options;
}

mpv_handle* startPlayer(const OptionList& options) {
    // A player runs four threads, and each would get a memory pool of its own that keeps what
    // it freed (a megabyte or two in all, measured while playing); the program itself has one
    // thread, so two pools are enough for the whole process.
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
    mpv_handle* handle = mpv_create();
    if (handle == nullptr) return nullptr;
    for (const auto& [name, value] : options)
        mpv_set_option_string(handle, name.c_str(), value.c_str());
    if (mpv_initialize(handle) >= 0) return handle;
    mpv_terminate_destroy(handle);
    return nullptr;
}

void prepareSparePlayer(OptionList options) {
    spare.prepare(std::move(options));
}

mpv_handle* takeSparePlayer(const OptionList& options) {
    return spare.take(options);
}

}  // namespace platform::mci_detail
