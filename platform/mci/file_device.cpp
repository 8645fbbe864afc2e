/*
 * Adapts the common Device commands to an MpvPlayer: positions arrive in milliseconds and go to
 * the player as seconds in a double. The player is only ever paused or unpaused, so the playing,
 * paused or stopped state is kept in state_, and mode() turns playing into stopped once the player
 * reports its end. openFileDevice hands the device out only after the player has opened the file.
 */
#include "platform/mci/file_device.h"

#include <algorithm>
#include <cmath>

#include "platform/mci/mci.h"

namespace platform::mci_detail {
namespace {

enum class State { stopped, paused, playing };

class FileDevice : public Device {
  public:
    explicit FileDevice(std::string name) : name_(std::move(name)) {}
    MpvPlayer player;

  protected:
    uint32_t play(std::optional<int64_t> from, std::optional<int64_t> to) override {
        // 1500 ms becomes 1.5 s.
        if (from) player.seek(static_cast<double>(*from) / 1000.0);
        // A play without "to" clears any end set by an earlier play, so it runs to the end of the
        // file.
        player.setEnd(to ? std::optional<double>(static_cast<double>(*to) / 1000.0) : std::nullopt);
        player.setPaused(false);
        state_ = State::playing;
        return 0;
    }
    uint32_t pause() override { return halt(State::paused); }
    uint32_t stop() override { return halt(State::stopped); }
    uint32_t seek(int64_t position) override {
        // A seek always leaves the device stopped, whatever it was doing.
        halt(State::stopped);
        player.seek(static_cast<double>(position) / 1000.0);
        return 0;
    }
    int64_t position() override {
        // Just after a seek to 0 the clock may stand a few milliseconds before the start.
        int64_t position = std::max<int64_t>(0, std::llround(player.position() * 1000.0));
        // With a length of 3000 and a clock at 3.2 s this gives 3000; while the length is 0 (not
        // known yet) the clock is taken as it is.
        return length() > 0 ? std::min(position, length()) : position;
    }
    int64_t length() override { return std::llround(player.duration() * 1000.0); }
    std::string mode() override {
        if (!ready()) return "not ready";
        // The end is noticed only here, when the mode is asked for.
        if (state_ == State::playing && player.atEnd()) state_ = State::stopped;
        return state_ == State::playing  ? "playing"
               : state_ == State::paused ? "paused"
                                         : "stopped";
    }
    bool ready() override { return !player.lost(); }
    uint32_t setVolume(int permille) override {
        // 0 to 1000 permille becomes 0 to 100, e.g. 500 gives 50.0.
        player.setVolume(permille / 10.0);
        return 0;
    }

    uint32_t parsePosition(std::string_view text, int64_t& position) override {
        auto number = parseNumber(text);
        if (!number) return MCIERR_BAD_INTEGER;
        position = *number;
        return 0;
    }
    std::string formatPosition(int64_t position) override { return std::to_string(position); }
    std::string timeFormat() override { return "milliseconds"; }
    uint32_t setTimeFormat(const std::vector<std::string>& words) override {
        if (words.size() == 1 && (words[0] == "milliseconds" || words[0] == "ms")) return 0;
        return MCIERR_BAD_TIME_FORMAT;
    }
    std::string product() override {
        // The literal is split so that the hex escape does not take the 'd' that follows as
        // another hex digit; the byte is in Windows-1252, like every reply.
        return "Arquivo de m\xED"
               "dia";
    }
    std::string fileName() override { return name_; }

  private:
    uint32_t halt(State state) {
        player.setPaused(true);
        state_ = state;
        return 0;
    }

    std::string name_;
    State state_ = State::stopped;
};

}  // namespace

uint32_t openFileDevice(const std::string& path, const std::string& name,
                        std::unique_ptr<Device>& device) {
    auto file = std::make_unique<FileDevice>(name);
    // On failure the player's code is returned and device keeps what it held.
    if (uint32_t code = file->player.open(path, {})) return code;
    device = std::move(file);
    return 0;
}

}  // namespace platform::mci_detail
