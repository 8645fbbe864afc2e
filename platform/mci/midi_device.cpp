#include "platform/mci/midi_device.h"

#include <fluidsynth.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/mci/mci.h"
#include "platform/mci/midi_file.h"
#include "platform/mci/mpv_player.h"

namespace platform::mci_detail {
namespace {

// The soundfont of the timgm6mb-soundfont package first.
const char* const kSoundfonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

// Songs are small; anything this big is not one.
constexpr uintmax_t kMaxMidiBytes = 16u << 20;

enum class State { stopped, paused, playing };

void quietLibrary() {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
}

void applySetting(fluid_settings_t* settings, const std::string& name, const std::string& value) {
    switch (fluid_settings_get_type(settings, name.c_str())) {
        case FLUID_STR_TYPE:
            fluid_settings_setstr(settings, name.c_str(), value.c_str());
            break;
        case FLUID_INT_TYPE:
            fluid_settings_setint(settings, name.c_str(), std::atoi(value.c_str()));
            break;
        case FLUID_NUM_TYPE:
            fluid_settings_setnum(settings, name.c_str(), std::atof(value.c_str()));
            break;
        default:
            break;
    }
}

class MidiDevice : public Device {
  public:
    MidiDevice(std::string name, std::vector<uint8_t> bytes, MidiInfo info)
        : name_(std::move(name)), bytes_(std::move(bytes)), info_(info) {}
    ~MidiDevice() override {
        stopDriver();
        dropPlayer();
        if (synth_ != nullptr) delete_fluid_synth(synth_);
        if (settings_ != nullptr) delete_fluid_settings(settings_);
    }

    uint32_t start() {
        quietLibrary();
        settings_ = new_fluid_settings();
        if (settings_ == nullptr) return MCIERR_HARDWARE;
        // The library's default gain is far quieter than files played by libmpv.
        fluid_settings_setnum(settings_, "synth.gain", 0.5);
        bool driverChosen = false;
        for (const auto& [name, value] : mediaOptions()) {
            if (name.rfind("fluid:", 0) != 0) continue;
            applySetting(settings_, name.substr(6), value);
            driverChosen = driverChosen || name == "fluid:audio.driver";
        }
        synth_ = new_fluid_synth(settings_);
        if (synth_ == nullptr || !loadSoundfont()) return MCIERR_HARDWARE;
        fullGain_ = fluid_synth_get_gain(synth_);
        driver_ = new_fluid_audio_driver(settings_, synth_);
        if (driver_ == nullptr && !driverChosen) {
            // No sound device: keep time by writing to nowhere, so positions still move.
            fluid_settings_setstr(settings_, "audio.driver", "file");
            fluid_settings_setstr(settings_, "audio.file.name", "/dev/null");
            fluid_settings_setstr(settings_, "audio.file.type", "raw");
            driver_ = new_fluid_audio_driver(settings_, synth_);
        }
        return driver_ != nullptr ? 0 : MCIERR_HARDWARE;
    }

  protected:
    uint32_t play(std::optional<int64_t> from, std::optional<int64_t> to) override {
        if (to) return MCIERR_UNSUPPORTED_FUNCTION;
        int64_t tick = from ? *from : currentTick();
        dropPlayer();
        held_ = tick;
        if (tick >= info_.totalTicks) {
            held_ = info_.totalTicks;
            state_ = State::stopped;
            return 0;
        }
        // The driver's thread walks the synthesizer's list of players and reads their clocks
        // with no lock: a player is added to it, set up and started while no driver renders.
        stopDriver();
        player_ = new_fluid_player(synth_);
        if (player_ == nullptr) return MCIERR_HARDWARE;
        fluid_player_add_mem(player_, bytes_.data() + info_.offset, info_.size);
        fluid_player_seek(player_, static_cast<int>(tick));
        fluid_player_play(player_);
        driver_ = new_fluid_audio_driver(settings_, synth_);
        if (driver_ == nullptr) return MCIERR_HARDWARE;
        state_ = State::playing;
        return 0;
    }
    uint32_t pause() override { return halt(State::paused); }
    uint32_t stop() override { return halt(State::stopped); }
    uint32_t seek(int64_t position) override {
        halt(State::stopped);
        held_ = position;
        return 0;
    }
    int64_t position() override { return currentTick(); }
    int64_t length() override { return info_.totalTicks; }
    std::string mode() override {
        if (state_ == State::playing && finished()) halt(State::stopped);
        return state_ == State::playing  ? "playing"
               : state_ == State::paused ? "paused"
                                         : "stopped";
    }

    // Song pointer units (sixteenth notes), or milliseconds through the tempo changes.
    uint32_t parsePosition(std::string_view text, int64_t& position) override {
        auto number = parseNumber(text);
        if (!number) return MCIERR_BAD_INTEGER;
        position = milliseconds_ ? millisecondsToTicks(info_, *number) : *number * info_.ppqn / 4;
        return 0;
    }
    std::string formatPosition(int64_t ticks) override {
        return std::to_string(milliseconds_ ? ticksToMilliseconds(info_, ticks)
                                            : ticks * 4 / info_.ppqn);
    }
    std::string timeFormat() override { return milliseconds_ ? "milliseconds" : "song pointer"; }
    uint32_t setTimeFormat(const std::vector<std::string>& words) override {
        if (words.size() == 2 && words[0] == "song" && words[1] == "pointer")
            milliseconds_ = false;
        else if (words.size() == 1 && (words[0] == "milliseconds" || words[0] == "ms"))
            milliseconds_ = true;
        else
            return MCIERR_BAD_TIME_FORMAT;
        return 0;
    }
    uint32_t setVolume(int permille) override {
        fluid_synth_set_gain(synth_, fullGain_ * static_cast<float>(permille) / 1000.0f);
        return 0;
    }
    std::string product() override { return "Sequenciador MIDI"; }
    std::string fileName() override { return name_; }

  private:
    bool loadSoundfont() {
        for (const char* path : kSoundfonts) {
            if (std::filesystem::exists(path) &&
                fluid_synth_sfload(synth_, path, 1) != FLUID_FAILED)
                return true;
        }
        return false;
    }

    bool finished() {
        return player_ == nullptr || fluid_player_get_status(player_) == FLUID_PLAYER_DONE ||
               currentTick() >= info_.totalTicks;
    }

    // The player's tick runs on past the end, and reads 0 until a seek has been applied.
    int64_t currentTick() {
        if (player_ == nullptr) return held_;
        if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) return info_.totalTicks;
        int64_t tick = std::max<int64_t>(held_, fluid_player_get_current_tick(player_));
        return std::min(tick, info_.totalTicks);
    }

    uint32_t halt(State state) {
        held_ = currentTick();
        dropPlayer();
        state_ = state;
        return 0;
    }

    // The player is called back from the driver's thread while it renders, and stopping it does
    // not wait for a callback under way: it may only be deleted while no driver runs. Without a
    // player there is nothing to render: the driver starts again with the next one.
    void dropPlayer() {
        if (player_ == nullptr) return;
        fluid_player_stop(player_);
        stopDriver();
        delete_fluid_player(player_);
        player_ = nullptr;
        fluid_synth_all_sounds_off(synth_, -1);
    }

    void stopDriver() {
        if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
        driver_ = nullptr;
    }

    std::string name_;
    std::vector<uint8_t> bytes_;
    MidiInfo info_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    fluid_player_t* player_ = nullptr;
    float fullGain_ = 0.2f;
    int64_t held_ = 0;  // the position while no player runs; where the running one started
    State state_ = State::stopped;
    bool milliseconds_ = false;
};

}  // namespace

uint32_t openMidiDevice(const std::string& path, const std::string& name,
                        std::unique_ptr<Device>& device) {
    std::error_code error;
    if (std::filesystem::file_size(path, error) > kMaxMidiBytes || error)
        return MCIERR_INVALID_FILE;
    std::ifstream in(path, std::ios::binary);
    if (!in) return MCIERR_FILE_NOT_FOUND;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    MidiInfo info;
    if (!readMidiInfo(bytes, info)) return MCIERR_INVALID_FILE;
    auto midi = std::make_unique<MidiDevice>(name, std::move(bytes), info);
    if (uint32_t code = midi->start()) return code;
    device = std::move(midi);
    return 0;
}

}  // namespace platform::mci_detail
