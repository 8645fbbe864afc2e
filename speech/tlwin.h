// tlwin: the speech front end. Recorded messages and letters, the click and the beep, and the
// waiting and stopping rules every spoken output obeys: a key pressed by the user stops any
// sound and any engine speech and stays queued for whoever reads next.
//
// Text is Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tlwin {

// ---------------------------------------------------------------------------------------------
// Spoken messages and signals.

// Folders end with the path separator (the letter folder only when it exists).
extern std::string messageFolder;        // the program's own message files
extern std::string commonMessageFolder;  // message codes beginning with "_"
extern std::string letterFolder;         // recorded letters and dial tones
extern bool externalEngineActive;        // an external engine speaks instead of the built-in path
extern bool utterancePending;            // engine text handed over and not yet waited for (true)
extern bool speechInterrupted;           // set by every stopSpeech

// Plays the message file of a code ("_" codes from the common folder). A missing file, like an
// empty code, plays nothing.
void playMessage(const std::string& code);
// The recorded letter of c: "_" + its decimal code + ".wav" in the letter folder.
void speakChar(uint8_t c);
// Spells letter by letter, up to the first key pressed.
void spellText(const std::string& text);
// Reads one key, stops speech and speaks it. An extended key gives 0 and its code stays queued.
uint8_t readKeyEcho();
// A step was taken or a boundary crossed.
void clickSound();
// A limit, an error or nothing there. Throws away the keys typed ahead.
void beepSound();
// The dial tone of each digit, "*" and "#"; a comma pauses a second.
void playDialTones(const std::string& text);
// Stops all sound and engine speech at once and wakes any waiting loop.
void stopSpeech();
// True while sound plays or the engine speaks; stops everything when a key waits.
bool speechBusy();
// Waits for the end of engine speech handed over earlier.
void waitUtterance();
// Plays a WAVE image of imageLength bytes to its end or to a key.
void playSoundImage(uint8_t* image, size_t imageLength);

constexpr size_t kWaveHeaderSize = 44;
// Writes a 44-byte PCM WAVE header at the start of image; the samples follow it.
void makeWaveHeader(uint8_t* image, uint32_t dataLength, uint32_t samplesPerSecond,
                    uint16_t bitsPerSample, uint16_t channels);

}  // namespace tlwin
