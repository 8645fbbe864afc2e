#include "platform/mci/mpv_ahead.h"

#include <mpv/client.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/mci/mci_testing.h"
#include "platform/mci/mpv_start.h"

namespace platform::mci_detail {
namespace {

// As long as an open waits for a load (a slow disc may take seconds).
constexpr double kLoadTimeoutSeconds = 15.0;
// How often a load looks whether its file is still the one wanted.
constexpr double kLookSeconds = 0.02;
// A name is loaded once it has stood this long (or an open waits for it): going down a list or
// typing on changes it faster, and each player started and ended for nothing takes processor
// time from the program's speech.
constexpr auto kSettle = std::chrono::milliseconds(120);

// Which file a path stood for when it was loaded: a file replaced or written since is loaded
// again by the open.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

// The stamp of a regular file; nothing for a pipe, a folder, a device or a missing name.
std::optional<FileStamp> regularFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size,
                     int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

void discard(mpv_handle* handle) {
    if (handle != nullptr) mpv_terminate_destroy(handle);
}

struct Request {
    std::string path;
    OptionList options;
    bool operator==(const Request&) const = default;
};

struct Loaded {
    Request request;
    FileStamp stamp;
    mpv_handle* handle = nullptr;
    std::optional<uint64_t> hook;
};

class Loader {
  public:
    ~Loader() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stopping_ = true;
            ++latest_;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
        discard(loaded_.handle);
    }

    void want(Request request) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (request == wanted_) return;
            wanted_ = std::move(request);
            ++latest_;
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    LoadedAhead take(const Request& request) {
        Loaded found;
        {
            std::unique_lock<std::mutex> lock(lock_);
            if (!(request == wanted_)) return {};
            hurry_ = true;
            wake_.notify_all();
            wake_.wait(lock, [this] { return done_ == latest_; });
            hurry_ = false;
            // Named again after this open, the file is loaded again.
            wanted_ = Request{};
            if (loaded_.handle == nullptr || !(loaded_.request == request)) return {};
            found = std::exchange(loaded_, Loaded{});
        }
        if (regularFile(request.path) != found.stamp) {
            discard(found.handle);
            return {};
        }
        ++taken_;
        return {found.handle, found.hook};
    }

    int taken() const { return taken_; }
    void settle() {
        std::unique_lock<std::mutex> lock(lock_);
        wake_.wait(lock, [this] { return done_ == latest_; });
    }

  private:
    bool stale(uint64_t number) const { return latest_ != number; }

    // The loading thread: each new request drops what no longer fits and loads what does.
    void run() {
        std::unique_lock<std::mutex> lock(lock_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || done_ != latest_; });
            const uint64_t number = latest_;
            wake_.wait_for(lock, kSettle, [&] { return stopping_ || hurry_ || latest_ != number; });
            if (stopping_) return;
            if (latest_ != number) continue;  // named again meanwhile: that one settles
            const Request request = wanted_;
            mpv_handle* old = nullptr;
            if (loaded_.handle != nullptr && !(loaded_.request == request))
                old = std::exchange(loaded_, Loaded{}).handle;
            const bool fits = loaded_.handle != nullptr;
            lock.unlock();
            discard(old);
            Loaded fresh;
            if (!fits) fresh = load(request, number);
            // A player ended or used up here is started again, so an open that follows finds
            // one ready (none for a plain drop, which asks for no options).
            if (!fits && fresh.handle == nullptr && !request.options.empty())
                prepareSparePlayer(request.options);
            lock.lock();
            if (!fits) loaded_ = std::move(fresh);
            done_ = number;
            wake_.notify_all();
        }
    }

    Loaded load(const Request& request, uint64_t number) {
        Loaded out{request, {}, nullptr, std::nullopt};
        const std::optional<FileStamp> stamp = regularFile(request.path);
        if (!stamp) return out;
        out.stamp = *stamp;
        mpv_handle* handle = takeSparePlayer(request.options);
        if (handle == nullptr) handle = startPlayer(request.options);
        if (handle == nullptr) return out;
        const bool noVideo =
            asksFor(request.options, "vo", "null") || asksFor(request.options, "video", "no");
        if (!noVideo) mpv_hook_add(handle, 0, "on_preloaded", 0);
        const char* command[] = {"loadfile", request.path.c_str(), nullptr};
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kLoadTimeoutSeconds);
        if (mpv_command(handle, command) >= 0) {
            while (!stale(number) && std::chrono::steady_clock::now() < deadline) {
                mpv_event* event = mpv_wait_event(handle, kLookSeconds);
                if (event->event_id == MPV_EVENT_HOOK) {
                    const uint64_t id = static_cast<mpv_event_hook*>(event->data)->id;
                    // A video's window is made by the program's own thread, at the open.
                    if (videoTrackSize(handle)) {
                        out.handle = handle;
                        out.hook = id;
                        return out;
                    }
                    mpv_hook_continue(handle, id);
                }
                if (event->event_id == MPV_EVENT_FILE_LOADED) {
                    out.handle = handle;
                    return out;
                }
                if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN)
                    break;
            }
        }
        discard(handle);
        return out;
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::thread worker_;
    Request wanted_;
    std::atomic<uint64_t> latest_ = 0;  // number of the last request
    uint64_t done_ = 0;                 // number of the last request the loader has dealt with
    bool stopping_ = false;
    bool hurry_ = false;  // an open waits for the name wanted now
    Loaded loaded_;       // the loader's while it runs, taken under the lock
    int taken_ = 0;
};
// Made at the first use, so that it ends before the spare player it may be taking.
Loader& loader() {
    static Loader instance;
    return instance;
}

}  // namespace

void loadAhead(const std::string& path, const OptionList& options) {
    loader().want(Request{path, options});
}

LoadedAhead takeLoadedAhead(const std::string& path, const OptionList& options) {
    return loader().take(Request{path, options});
}

std::optional<std::pair<int64_t, int64_t>> videoTrackSize(mpv_handle* handle) {
    int64_t count = 0;
    mpv_get_property(handle, "track-list/count", MPV_FORMAT_INT64, &count);
    for (int64_t i = 0; i < count; ++i) {
        const std::string track = "track-list/" + std::to_string(i) + "/";
        char* type = mpv_get_property_string(handle, (track + "type").c_str());
        const bool video = type != nullptr && std::string(type) == "video";
        if (type != nullptr) mpv_free(type);
        int art = 0;
        mpv_get_property(handle, (track + "albumart").c_str(), MPV_FORMAT_FLAG, &art);
        if (!video || art) continue;
        int64_t width = 640, height = 360;
        mpv_get_property(handle, (track + "demux-w").c_str(), MPV_FORMAT_INT64, &width);
        mpv_get_property(handle, (track + "demux-h").c_str(), MPV_FORMAT_INT64, &height);
        return std::make_pair(width, height);
    }
    return std::nullopt;
}

}  // namespace platform::mci_detail

namespace platform::mci_testing {
int loadedAheadTaken() {
    return mci_detail::loader().taken();
}
void awaitLoadAhead() {
    mci_detail::loader().settle();
}
}  // namespace platform::mci_testing
