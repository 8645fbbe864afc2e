#include "platform/mci/mpv_player.h"

#include <mpv/client.h>

#include <chrono>
#include <cstdio>

#include "platform/mci/mci.h"

namespace platform::mci_detail {
namespace {

// Loading a file that is not there or is damaged is quick; a slow disc may take seconds.
constexpr double kLoadTimeoutSeconds = 15.0;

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
    // Keys belong to the console window, also while a video plays (where honoured).
    {"focus-on-open", "no"},
};

void setOptions(mpv_handle* handle, const OptionList& options) {
    for (const auto& [name, value] : options) {
        if (name.rfind("fluid:", 0) == 0) continue;
        mpv_set_option_string(handle, name.c_str(), value.c_str());
    }
}

}  // namespace

MpvPlayer::~MpvPlayer() {
    if (handle_ != nullptr) mpv_terminate_destroy(handle_);
}

uint32_t MpvPlayer::open(const std::string& url, const OptionList& extra) {
    handle_ = mpv_create();
    if (handle_ == nullptr) return MCIERR_HARDWARE;
    setOptions(handle_, kDefaults);
    setOptions(handle_, extra);
    setOptions(handle_, mediaOptions());
    if (mpv_initialize(handle_) < 0) return MCIERR_HARDWARE;
    const char* command[] = {"loadfile", url.c_str(), nullptr};
    if (mpv_command(handle_, command) < 0) return MCIERR_INVALID_FILE;
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kLoadTimeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        mpv_event* event = mpv_wait_event(handle_, 0.5);
        if (event->event_id == MPV_EVENT_FILE_LOADED) return 0;
        if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_SHUTDOWN)
            return MCIERR_INVALID_FILE;
    }
    return MCIERR_INVALID_FILE;
}

void MpvPlayer::pump() {
    while (handle_ != nullptr && !lost_) {
        mpv_event* event = mpv_wait_event(handle_, 0);
        switch (event->event_id) {
            case MPV_EVENT_NONE:
                return;
            case MPV_EVENT_PLAYBACK_RESTART:
                seekLanded_ = true;
                if (!paused_) seekTarget_.reset();
                break;
            case MPV_EVENT_SHUTDOWN:
            case MPV_EVENT_END_FILE:
                lost_ = true;
                break;
            default:
                break;
        }
    }
}

bool MpvPlayer::lost() {
    pump();
    return lost_;
}

void MpvPlayer::setPaused(bool paused) {
    pump();
    if (lost_) return;
    paused_ = paused;
    if (!paused && seekLanded_) seekTarget_.reset();
    mpv_set_property_string(handle_, "pause", paused ? "yes" : "no");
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
    if (seekTarget_) return *seekTarget_;
    return number("time-pos");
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
