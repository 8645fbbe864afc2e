#include "platform/mci/cd_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/mci/cd_disc.h"
#include "platform/mci/cd_drives.h"
#include "platform/mci/mci.h"
#include "platform/mci/mpv_player.h"

namespace platform::mci_detail {
namespace {

constexpr int64_t kFramesPerSecond = 75;
constexpr int64_t kLeadIn = 150;  // msf addresses count the 2-second lead-in

enum class State { stopped, paused, playing };
constexpr double kSeekWaitSeconds = 1.0;
enum class Format { msf, tmsf, milliseconds };

std::string twoDigits(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

// A frame count as minutes, seconds and frames, minutes not capped: 4650 frames gives "01:02:00".
std::string minutesSecondsFrames(int64_t frames) {
    return twoDigits(frames / (60 * kFramesPerSecond)) + ":" +
           twoDigits(frames / kFramesPerSecond % 60) + ":" + twoDigits(frames % kFramesPerSecond);
}

// "a:b:c..." into at most `most` numbers; every field must be there and be digits.
uint32_t splitFields(std::string_view text, size_t most, std::vector<int64_t>& fields) {
    fields.clear();
    while (true) {
        size_t colon = text.find(':');
        auto number = parseNumber(text.substr(0, colon));
        if (!number) return MCIERR_BAD_INTEGER;
        fields.push_back(*number);
        if (colon == std::string_view::npos) break;
        text = text.substr(colon + 1);
    }
    // Fewer fields than most are accepted and the callers pad them with zeros; too many fields
    // fail as a bad integer.
    return fields.size() <= most ? 0 : MCIERR_BAD_INTEGER;
}

class CdDevice : public Device {
  public:
    explicit CdDevice(std::string source) : disc_(std::move(source)) {}

  protected:
    uint32_t play(std::optional<int64_t> from, std::optional<int64_t> to) override {
        // Without a start, play continues from the current position, so play after pause resumes
        // where it stopped.
        int64_t frame = from ? *from : position();
        if (!player_) {
            auto player = std::make_unique<MpvPlayer>();
            if (uint32_t code = player->open("cdda://", {{"cdrom-device", disc_.source()}}))
                return code == MCIERR_INVALID_FILE ? MCIERR_DEVICE_NOT_READY : code;
            player_ = std::move(player);
        }
        player_->seek(toSeconds(frame));
        // A loaded disc holds a buffer from its start: unpaused before the seek lands, that
        // buffer would sound first (track 1 for "play from 2").
        player_->awaitSeek(kSeekWaitSeconds);
        // No end clears any end set by an earlier play.
        player_->setEnd(to ? std::optional<double>(toSeconds(*to)) : std::nullopt);
        player_->setPaused(false);
        state_ = State::playing;
        return 0;
    }
    uint32_t pause() override { return halt(State::paused); }
    uint32_t stop() override { return halt(State::stopped); }
    uint32_t seek(int64_t frame) override {
        // The frame is also held, so position reports it while there is no player yet.
        halt(State::stopped);
        held_ = frame;
        if (player_) player_->seek(toSeconds(frame));
        return 0;
    }
    int64_t position() override {
        if (!player_) return held_;
        // The player counts seconds from the audio start: 12.5 seconds with audioStart 0 gives
        // llround(937.5) = 938, clamped to the disc's length.
        int64_t frame = disc_.audioStart() + std::llround(player_->position() * kFramesPerSecond);
        return std::clamp<int64_t>(frame, 0, disc_.length());
    }
    int64_t length() override { return disc_.length(); }
    std::string mode() override {
        if (disc_.doorOpen()) return "open";
        if (!ready()) return "not ready";
        // state_ becomes playing only once player_ exists, and forgetPlayer resets it to stopped,
        // so a play that reached its end is noticed here, when mode is asked.
        if (state_ == State::playing && player_->atEnd()) state_ = State::stopped;
        return state_ == State::playing  ? "playing"
               : state_ == State::paused ? "paused"
                                         : "stopped";
    }
    bool ready() override {
        // A lost player is dropped, and the position falls back to frame 0.
        if (player_ && player_->lost()) forgetPlayer();
        return disc_.ready();
    }

    uint32_t parsePosition(std::string_view text, int64_t& frame) override;
    std::string formatPosition(int64_t frame) override;
    std::string formatLength(int64_t frames) override {
        // A length is a duration, so msf has no lead-in added here, unlike formatPosition.
        if (format_ == Format::milliseconds) return std::to_string(toMilliseconds(frames));
        return minutesSecondsFrames(frames);
    }
    std::string timeFormat() override {
        return format_ == Format::msf ? "msf" : format_ == Format::tmsf ? "tmsf" : "milliseconds";
    }
    uint32_t setTimeFormat(const std::vector<std::string>& words) override {
        if (words.size() != 1) return MCIERR_BAD_TIME_FORMAT;
        if (words[0] == "msf")
            format_ = Format::msf;
        else if (words[0] == "tmsf")
            format_ = Format::tmsf;
        else if (words[0] == "milliseconds" || words[0] == "ms")
            format_ = Format::milliseconds;
        else
            return MCIERR_BAD_TIME_FORMAT;
        return 0;
    }
    uint32_t statusOther(const std::vector<std::string>& args, std::string& reply) override;
    uint32_t setDoor(bool open) override {
        if (open) forgetPlayer();
        disc_.setDoor(open);
        return 0;
    }
    std::string product() override { return "CD de \xE1udio"; }

  private:
    // Seconds for the player are counted from the disc's audio start, not from frame 0.
    double toSeconds(int64_t frame) {
        return static_cast<double>(frame - disc_.audioStart()) / kFramesPerSecond;
    }
    // Integer division truncates: 100 frames gives 1333 milliseconds.
    static int64_t toMilliseconds(int64_t frames) { return frames * 1000 / kFramesPerSecond; }

    uint32_t halt(State state) {
        // The position is read before pausing, while the player still reports it.
        held_ = position();
        if (player_) player_->setPaused(true);
        state_ = state;
        return 0;
    }
    void forgetPlayer() {
        held_ = 0;
        player_.reset();
        state_ = State::stopped;
    }
    uint32_t trackNumber(const std::vector<std::string>& args, size_t at, int& track);

    CdDisc disc_;
    std::unique_ptr<MpvPlayer> player_;  // made at the first play
    int64_t held_ = 0;
    State state_ = State::stopped;
    Format format_ = Format::msf;
};

uint32_t CdDevice::parsePosition(std::string_view text, int64_t& frame) {
    std::vector<int64_t> f;
    if (format_ == Format::milliseconds) {
        if (uint32_t code = splitFields(text, 1, f)) return code;
        // Truncates toward frames: 1000 milliseconds gives 75, and 10 gives 0.
        frame = f[0] * kFramesPerSecond / 1000;
        return 0;
    }
    // msf and tmsf need the disc's tracks and lead-in, so they need a ready disc; milliseconds
    // does not.
    if (!disc_.ready()) return MCIERR_DEVICE_NOT_READY;
    if (format_ == Format::msf) {
        if (uint32_t code = splitFields(text, 3, f)) return code;
        f.resize(3, 0);
        // Missing fields count as zero: "2" is 2:00:00, address 9000, frame 8850; an address
        // inside the lead-in gives frame 0.
        int64_t address = (f[0] * 60 + f[1]) * kFramesPerSecond + f[2];
        frame = std::max<int64_t>(0, address - kLeadIn);
        return 0;
    }
    if (uint32_t code = splitFields(text, 4, f)) return code;
    f.resize(4, 0);
    const auto& tracks = disc_.tracks();
    if (f[0] < 1 || f[0] > static_cast<int64_t>(tracks.size())) return MCIERR_OUTOFRANGE;
    // "3:1:0:0" gives track 3's start plus 4500 frames; the offset is not checked against the
    // track's length.
    frame = tracks[f[0] - 1].start + (f[1] * 60 + f[2]) * kFramesPerSecond + f[3];
    return 0;
}

std::string CdDevice::formatPosition(int64_t frame) {
    if (format_ == Format::milliseconds) return std::to_string(toMilliseconds(frame));
    if (format_ == Format::msf) return minutesSecondsFrames(frame + kLeadIn);
    int track = disc_.trackAt(frame);
    // With no tracks the whole frame count is shown as the offset.
    int64_t within = disc_.tracks().empty() ? frame : frame - disc_.tracks()[track - 1].start;
    return twoDigits(track) + ":" + minutesSecondsFrames(within);
}

uint32_t CdDevice::trackNumber(const std::vector<std::string>& args, size_t at, int& track) {
    if (args.size() <= at) return MCIERR_MISSING_PARAMETER;
    // The track number must be the last argument, exactly at index at.
    if (args.size() > at + 1) return MCIERR_UNRECOGNIZED_KEYWORD;
    auto number = parseNumber(args[at]);
    if (!number) return MCIERR_BAD_INTEGER;
    if (*number < 1 || *number > static_cast<int64_t>(disc_.tracks().size()))
        return MCIERR_OUTOFRANGE;
    track = static_cast<int>(*number);
    return 0;
}

uint32_t CdDevice::statusOther(const std::vector<std::string>& args, std::string& reply) {
    // Matches the words as a prefix of args; extra arguments are checked after.
    auto is = [&](std::initializer_list<const char*> words) {
        if (args.size() < words.size()) return false;
        size_t i = 0;
        for (const char* word : words)
            if (args[i++] != word) return false;
        return true;
    };
    bool known = is({"number", "of", "tracks"}) || is({"current", "track"}) ||
                 is({"length", "track"}) || is({"position", "track"}) || is({"type", "track"});
    if (!known) return MCIERR_UNRECOGNIZED_KEYWORD;
    // Keywords are checked before readiness, so an unknown keyword fails as such even with no
    // disc.
    if (!ready()) return MCIERR_DEVICE_NOT_READY;
    if (is({"number", "of", "tracks"}) || is({"current", "track"})) {
        // No trailing words are allowed: "number of tracks" is exactly three words and "current
        // track" two.
        if (args.size() != (args[0] == "number" ? 3u : 2u)) return MCIERR_UNRECOGNIZED_KEYWORD;
        reply =
            std::to_string(args[0] == "number" ? disc_.tracks().size()
                                               : static_cast<size_t>(disc_.trackAt(position())));
        return 0;
    }
    int track = 0;
    // The track number follows the two keywords, as in "length track 3".
    if (uint32_t code = trackNumber(args, 2, track)) return code;
    const CdTrack& entry = disc_.tracks()[track - 1];
    // Length follows the time format as a duration, and position gives the track's start as a
    // position.
    if (args[0] == "length")
        reply = formatLength(entry.frames);
    else if (args[0] == "position")
        reply = formatPosition(entry.start);
    else
        reply = entry.audio ? "audio" : "other";
    return 0;
}

}  // namespace

uint32_t openCdDevice(const std::string& drive, std::unique_ptr<Device>& device) {
    std::string source;
    // Any code from cdSource is returned unchanged, and device is left as it was.
    if (uint32_t code = cdSource(drive, source)) return code;
    device = std::make_unique<CdDevice>(source);
    return 0;
}

}  // namespace platform::mci_detail
