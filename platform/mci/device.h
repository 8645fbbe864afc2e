// What every open media device does; the command words are read here once, and each kind of
// device only answers in its own units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mci/command.h"

namespace platform::mci_detail {

class Device {
  public:
    virtual ~Device() = default;
    // Any verb but open and close.
    uint32_t run(const Request& request, std::string& reply);

  protected:
    // Positions are in the device's own unit: milliseconds for files, ticks for MIDI,
    // frames (1/75 s) from the first track for the CD.
    virtual uint32_t play(std::optional<int64_t> from, std::optional<int64_t> to) = 0;
    virtual uint32_t pause() = 0;
    virtual uint32_t stop() = 0;
    virtual uint32_t seek(int64_t position) = 0;
    virtual int64_t position() = 0;
    virtual int64_t length() = 0;
    // "playing", "paused", "stopped", "open" or "not ready".
    virtual std::string mode() = 0;
    virtual bool ready() { return true; }

    // Positions as the current time format writes them.
    virtual uint32_t parsePosition(std::string_view text, int64_t& position) = 0;
    virtual std::string formatPosition(int64_t position) = 0;
    virtual std::string formatLength(int64_t length) { return formatPosition(length); }
    virtual std::string timeFormat() = 0;
    virtual uint32_t setTimeFormat(const std::vector<std::string>& words) = 0;

    // Status items beyond the common ones; args without the verb and device name.
    virtual uint32_t statusOther(const std::vector<std::string>& args, std::string& reply);
    virtual uint32_t setDoor(bool open);
    // Loudness from 0 (silent) to 1000 (as recorded).
    virtual uint32_t setVolume(int permille);
    virtual std::string product() = 0;
    virtual std::string fileName() { return {}; }

  private:
    uint32_t runPlay(const Request& request);
    uint32_t runSeek(const Request& request);
    uint32_t runStatus(const Request& request, std::string& reply);
    uint32_t runSet(const Request& request);
    uint32_t runSetAudio(const Request& request);
    uint32_t runInfo(const Request& request, std::string& reply);
};

}  // namespace platform::mci_detail
