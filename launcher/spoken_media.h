// What the players say about the device beyond the fixed prompts: its state, a track number, a
// time in words, the volume; and the quiet look at the device's mode that tells when a file or
// the disc has played to its end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SonaTeca {

// The numbers of a device time text ("03:12:00", "02:01:05:30"); empty when it is not one.
std::vector<int32_t> clockFields(const std::string& text);
// "Faixa" and the track number in words.
void sayTrack(int32_t track);
// A length or a position within a track in words: the last three fields of a device time
// text are minutes, seconds and frames. Other text is read as it is.
void sayClockText(const std::string& text);
// Writes a device time text and its line end, then says it as a time.
void writeLnClock(const std::string& text);
// The mode of a device ("playing", "stopped" ...) asked without the command being logged or
// the last reply being touched: the players look at it while they wait for a key.
std::string quietMode(const std::string& alias);

// Plays a prompt's message; the repeat key still says what came before the prompt (the
// prompt itself is on the screen and comes again after every command).
void playPrompt(const std::string& code);

// The player's volume in percent (100 = as recorded), kept for every file played.
struct PlayerVolume {
    static constexpr int32_t step = 10;
    int32_t percent = 100;
};
extern PlayerVolume playerVolume;
// Sends the volume to disp1 ("setaudio disp1 volume to" 0..1000); the device's code.
uint32_t sendVolume();
// Up or down one step, sent and said ("volume" and the percent); a beep at either end.
void changeVolume(bool up);

}  // namespace SonaTeca
