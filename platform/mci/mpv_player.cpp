#include "platform/mci/mpv_player.h"

#include <mpv/client.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/mci/mci.h"
#include "platform/mci/media_libraries.h"
#include "platform/mci/mpv_ahead.h"
#include "platform/mci/mpv_start.h"
#include "platform/window/window.h"

namespace platform::mci_detail {
namespace {

// Loading a file that is not there or is damaged is quick; a slow disc may take seconds.
constexpr double kLoadTimeoutSeconds = 15.0;
// Rounding between a seek's target and the clock where it landed.
constexpr double kClockSlack = 0.001;

// A player fell back to no sound output without being asked to (no sound device, or the sound
// server went away): the program must say so, so the notice waits until it is taken.
bool silentNotice = false;

}  // namespace

MpvPlayer::~MpvPlayer() {
    if (handle_ != nullptr) mpv_terminate_destroy(handle_);
    if (videoWindow_ != 0) destroyVideoWindow(videoWindow_);
}

// The first real video track (cover art is no video) is shown in a window that never takes the
// keyboard from the console, so Esc always reaches the player.
void MpvPlayer::attachVideo() {
    const auto size = videoTrackSize(handle_);
    if (!size) return;
    videoWindow_ = createVideoWindow("Sonateca", static_cast<int>(size->first),
                                     static_cast<int>(size->second));
    if (videoWindow_ != 0) {
        int64_t wid = static_cast<int64_t>(videoWindow_);
        mpv_set_property(handle_, "wid", MPV_FORMAT_INT64, &wid);
    }
}

uint32_t MpvPlayer::open(const std::string& url, const OptionList& extra) {
    const OptionList options = startOptions(extra);
    nullAsked_ = asksFor(options, "ao", "null");
    // Loaded while its name was typed: the answer is ready, or waits only for the video's window.
    const LoadedAhead ahead = takeLoadedAhead(url, options);
    if (ahead.handle != nullptr) {
        handle_ = ahead.handle;
        if (!ahead.hook) {
            noticeSilence();
            return 0;
        }
        attachVideo();
        mpv_hook_continue(handle_, *ahead.hook);
        return awaitLoad();
    }
    handle_ = takeSparePlayer(options);
    if (handle_ == nullptr) handle_ = startPlayer(options);
    if (handle_ == nullptr) return MCIERR_HARDWARE;
    const bool noVideo = asksFor(options, "vo", "null") || asksFor(options, "video", "no");
    // Between opening the file and choosing its tracks: the video gets its window there.
    if (!noVideo) mpv_hook_add(handle_, 0, "on_preloaded", 0);
    const char* command[] = {"loadfile", url.c_str(), nullptr};
    if (mpv_command(handle_, command) < 0) return MCIERR_INVALID_FILE;
    return awaitLoad();
}

uint32_t MpvPlayer::awaitLoad() {
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kLoadTimeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        mpv_event* event = mpv_wait_event(handle_, 0.5);
        if (event->event_id == MPV_EVENT_HOOK) {
            attachVideo();
            mpv_hook_continue(handle_, static_cast<mpv_event_hook*>(event->data)->id);
        }
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            noticeSilence();
            return 0;
        }
        if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN)
            return MCIERR_INVALID_FILE;
    }
    return MCIERR_INVALID_FILE;
}

void MpvPlayer::noticeSilence() {
    if (handle_ == nullptr || nullAsked_ || silenceNoticed_) return;
    char* ao = mpv_get_property_string(handle_, "current-ao");
    if (ao != nullptr && std::string(ao) == "null") silentNotice = silenceNoticed_ = true;
    if (ao != nullptr) mpv_free(ao);
}

void MpvPlayer::pump() {
    while (handle_ != nullptr && !lost_) {
        mpv_event* event = mpv_wait_event(handle_, 0);
        if (event->event_id == MPV_EVENT_NONE) return;
        handle(*event);
    }
}

void MpvPlayer::handle(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_AUDIO_RECONFIG:
            noticeSilence();
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            seekLanded_ = true;
            break;
        case MPV_EVENT_SHUTDOWN:
        case MPV_EVENT_END_FILE:
            lost_ = true;
            break;
        default:
            break;
    }
}

void MpvPlayer::awaitSeek(double maxSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    while (handle_ != nullptr && !lost_ && !seekLanded_) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return;
        mpv_event* event = mpv_wait_event(handle_, left);
        if (event->event_id != MPV_EVENT_NONE) handle(*event);
    }
}

bool MpvPlayer::lost() {
    pump();
    return lost_;
}

void MpvPlayer::setPaused(bool paused) {
    pump();
    if (lost_) return;
    mpv_set_property_string(handle_, "pause", paused ? "yes" : "no");
    paused_ = paused;
    held_.reset();
    if (!paused) noticeSilence();
}

void MpvPlayer::seek(double seconds) {
    pump();  // an older seek's landing must not end this one
    if (lost_) return;
    char target[32];
    std::snprintf(target, sizeof target, "%.3f", seconds);
    const char* command[] = {"seek", target, "absolute+exact", nullptr};
    if (mpv_command(handle_, command) < 0) return;
    seekTarget_ = seconds;
    seekLanded_ = false;
    held_.reset();
}

void MpvPlayer::setEnd(std::optional<double> seconds) {
    if (handle_ == nullptr || lost_) return;
    char value[32] = "none";
    if (seconds) std::snprintf(value, sizeof value, "%.3f", *seconds);
    mpv_set_property_string(handle_, "end", value);
}

void MpvPlayer::setVolume(double percent) {
    if (handle_ == nullptr || lost_) return;
    mpv_set_property(handle_, "volume", MPV_FORMAT_DOUBLE, &percent);
}

double MpvPlayer::number(const char* property) {
    double value = 0;
    if (handle_ == nullptr || mpv_get_property(handle_, property, MPV_FORMAT_DOUBLE, &value) < 0)
        return 0;
    return value;
}

double MpvPlayer::position() {
    pump();
    const double now = held_ ? *held_ : number("time-pos");
    // A paused player's clock can still creep a few milliseconds while its output drains:
    // the first reading after the pause (and after any seek has landed) is where it stays.
    if (paused_ && !held_ && (!seekTarget_ || seekLanded_)) held_ = now;
    // After a landed seek the clock still stands a buffer's length short of the target, paused
    // or just unpaused: the target is the answer until the clock has caught up with it (or the
    // media ended before it).
    if (seekTarget_ && seekLanded_ &&
        (now >= *seekTarget_ - kClockSlack || (atEnd() && *seekTarget_ > duration())))
        seekTarget_.reset();
    return seekTarget_ ? *seekTarget_ : now;
}

double MpvPlayer::duration() {
    return number("duration");
}

bool MpvPlayer::atEnd() {
    pump();
    int flag = 0;
    if (handle_ == nullptr || lost_) return true;
    return mpv_get_property(handle_, "eof-reached", MPV_FORMAT_FLAG, &flag) >= 0 && flag != 0;
}

}  // namespace platform::mci_detail

namespace platform {

void prepareMediaLibraries() {
    mci_detail::prepareSparePlayer(mci_detail::startOptions({}));
}

bool takeSilentPlaybackNotice() {
    const bool notice = mci_detail::silentNotice;
    mci_detail::silentNotice = false;
    return notice;
}

}  // namespace platform
