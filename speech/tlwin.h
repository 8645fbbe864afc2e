// tlwin: the speech front end. Recorded messages and letters, the click and the beep, and the
// waiting and stopping rules every spoken output obeys: a key pressed by the user stops any
// sound and any engine speech and stays queued for whoever reads next.
//
// Text is Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
// The last message or text said (playMessage, speakText, or what a caller says in several
// pieces and hands over whole), and saying it again (false when nothing was said yet).
void rememberSaying(std::function<void()> say);
bool sayAgain();
// What sayAgain would say (empty when nothing was said): a prompt played while waiting for the
// key can hand back what came before it.
std::function<void()> lastSaying();
// The key that says the last message or text again: Ctrl+R.
constexpr uint8_t kSayAgainKey = 18;

// Plays a WAVE image of imageLength bytes to its end or to a key.
void playSoundImage(uint8_t* image, size_t imageLength);

constexpr size_t kWaveHeaderSize = 44;
// Writes a 44-byte PCM WAVE header at the start of image; the samples follow it.
void makeWaveHeader(uint8_t* image, uint32_t dataLength, uint32_t samplesPerSecond,
                    uint16_t bitsPerSample, uint16_t channels);

// ---------------------------------------------------------------------------------------------
// Speech settings and start-up.

// The folder that was current when the program started, without a final separator.
extern std::string startFolder;
// Pauses after punctuation in speakText, in ms; 0 until startSpeech sets them.
extern int32_t periodPause;  // after a period followed by a blank
extern int32_t commaPause;   // after a comma or hyphen followed by a blank
extern int32_t colonPause;   // after "(", ")", ":" or ";"

// A setting of TELUVA.INI (the Windows folder's file, else the start folder's), with "@" standing
// for the family's program folder. An empty section means TELUVA. Empty when missing.
std::string readIniSetting(const std::string& section, const std::string& key);
// A number the way the platform's string-to-integer conversion reads it: leading blanks, a sign,
// "$" or "0x" for hexadecimal, up to the first character that does not fit (0 when none does).
// complete tells whether the whole text was a number.
int32_t iniNumber(const std::string& value, bool* complete = nullptr);
// A switch is on when its value is not empty and does not begin with "N" or "n".
bool iniSwitch(const std::string& value);

// Reads the speech settings of a speed level (below 1: the configured one), starts the built-in
// synthesizer and, when configured, an external engine. folder becomes messageFolder. When the
// built-in synthesizer cannot start, says why, waits for Enter and ends the program.
void startSpeech(int32_t level, const std::string& folder);
// Lets the current speech end (or a key cut it), then releases the engine and the synthesizer.
void endSpeech();

// ---------------------------------------------------------------------------------------------
// Reading text aloud.

// Reads any text aloud: by the external engine when one is active (returns at once), else as
// numbers, phrases and signs on the built-in voice. A key ends the reading and stays queued.
// The text is kept for the key that says it again: a caller that hands its text over spares
// the copy.
void speakText(const std::string& text);
void speakText(std::string&& text);
// Writes the text (flushed, no line end) and reads it aloud.
void writeSpoken(const std::string& text);
void writeLnSpoken(const std::string& text);
void writeNumberSpoken(int32_t n);
// Pauses in steps of 50 ms (ms / 50 of them); a waiting key skips them.
void pauseUnlessKey(int32_t ms);
// a-z to A-Z and 0xE0-0xFF lowered by 0x20; other bytes unchanged.
std::string upperCaseText(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Spoken line input.

// Each typed character is spoken (on at start; F4 in a field toggles it).
extern bool typingEcho;
// Edits text in a one-line field at (column, row) that shows width characters and holds at most
// maxLength (2,048 at most). Returns the code of the key that ended the edit; the text comes back
// without trailing blanks.
// watch, when given, is told the text (without trailing blanks) each time a key changes it,
// before the key's echo is heard; it must return at once.
using TextWatch = std::function<void(const std::string&)>;
uint8_t lineEdit(std::string& text, int32_t column, int32_t row, int32_t maxLength, int32_t width,
                 const TextWatch& watch = {});
// lineEdit as wide as the console's text window allows, never reaching its last column.
uint8_t lineEditAt(std::string& text, int32_t column, int32_t row, int32_t maxLength,
                   const TextWatch& watch = {});
// An empty field at the cursor, up to 255 characters; Esc erases what was typed and gives an
// empty text. A line end follows in every case.
void readLineSpoken(std::string& text);
// Opens a web address, a program or a document with the shell's "open" verb.
void openLink(const std::string& target);
// Hands the screen review this unit's voice (the review lives in the console).
void installReviewVoice();
// The screen review's key, given the code read after an extended key's 0: Ctrl+Alt+F9, or its
// desktop-safe second key (TlCrt::isReviewKey).
bool reviewKey(uint8_t code);
// Runs the screen review with this unit's voice; back where it was on Esc.
void reviewScreen();

}  // namespace tlwin
