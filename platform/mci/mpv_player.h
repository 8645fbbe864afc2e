// One libmpv player for one open device. Loads paused, keeps the file at its end
// (keep-open), and falls back to no sound when there is no sound device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_event;

namespace platform::mci_detail {

using OptionList = std::vector<std::pair<std::string, std::string>>;

// Options for every player: the testing override or $SONATECA_MEDIA_OPTIONS
// ("name=value;name=value"). Names starting "fluid:" are for the MIDI synthesizer.
const OptionList& mediaOptions();

class MpvPlayer {
  public:
    MpvPlayer() = default;
    MpvPlayer(const MpvPlayer&) = delete;
    MpvPlayer& operator=(const MpvPlayer&) = delete;
    ~MpvPlayer();

    // Loads url (UTF-8) paused and waits until it is loaded or has failed.
    uint32_t open(const std::string& url, const OptionList& extra);
    bool lost();  // the player went away (its video window was closed)

    void setPaused(bool paused);
    // Exact seek. position() answers the target until the player's own clock has caught up
    // with it: after landing, the clock stands a buffer's length short of it for a while.
    void seek(double seconds);
    // Waits, at most maxSeconds, until the last seek has landed, so that playing goes on from
    // its target and not from a buffer of the old place.
    void awaitSeek(double maxSeconds);
    // Where playing stops by itself; none for the end of the media.
    void setEnd(std::optional<double> seconds);
    // 0 to 100 (as recorded).
    void setVolume(double percent);
    double position();
    double duration();
    bool atEnd();

  private:
    void pump();
    void handle(const mpv_event& event);
    double number(const char* property);
    void noticeSilence();
    void attachVideo();
    uint32_t awaitLoad();  // the load under way: 0 once loaded, or why it failed

    mpv_handle* handle_ = nullptr;
    std::optional<double> seekTarget_;
    std::optional<double> held_;  // the clock where a pause left it
    bool paused_ = true;
    bool seekLanded_ = false;
    bool lost_ = false;
    bool nullAsked_ = false;       // the options ask for no sound output
    bool silenceNoticed_ = false;  // its fall-back to no sound was noticed
    uint64_t videoWindow_ = 0;     // the window the video is drawn into, if any
};

}  // namespace platform::mci_detail
