// TlCrt: the console window. A PC-style text screen in a window of its own (80 columns), the key
// queue in the PC console encoding, the message pumps every waiting loop runs, the console
// settings from TELUVA.INI and the standard input and output bound to the console.
//
// Text is Windows-1252 bytes. Coordinates handed in and out are 1-based unless said otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window/window.h"

namespace TlCrt {

// ---------------------------------------------------------------------------------------------
// Shared variables.
extern int32_t screenColumns;  // 80, never changed
extern int32_t screenRows;     // 25 at load; set before the first console call, then fixed
struct TextWindowRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // 0-based, inclusive
};
extern TextWindowRect textWindow;  // the whole buffer once the window exists
extern uint8_t textAttr;           // low nibble foreground, high nibble background
extern platform::Window consoleWindow;
extern bool checkBreak;  // on at load
// The wave output stores its completion handler here: MM_WOM_DONE reaches it while `on`.
using WaveDoneHandler = void (*)(platform::Window window, uintptr_t wParam, intptr_t lParam);
struct WaveDoneHook {
    WaveDoneHandler handler = nullptr;
    bool on = false;
};
extern WaveDoneHook waveDoneHook;
// The speech front end stores here what silences it: Ctrl pressed alone (its key going down)
// calls it from the window procedure and queues no key.
using SilenceHandler = void (*)();
extern SilenceHandler silenceHook;
// True from Ctrl going down alone until the next key is queued or the program next waits for
// one: sound that would go on (the rest of a file, the next message) stops as for a key.
bool silenced();

// ---------------------------------------------------------------------------------------------
// Screen.
// Creates and shows the window on first use (reads the settings); later calls do nothing.
void openConsole();
bool consoleOpen();
// Puts the bytes on the screen at the cursor (7 beeps, 8 backspace, 10 new line, 13 column 1,
// 32..255 printable, other control bytes ignored).
void writeChars(const uint8_t* bytes, uint16_t count);
void writeChars(std::string_view text);
void gotoXY(int32_t column, int32_t row);
int32_t whereX();
int32_t whereY();
uint8_t screenCharAt(int32_t column, int32_t row);
uint8_t screenAttrAt(int32_t column, int32_t row);
// The whole buffers, row-major (row r, column c at r * screenColumns + c, 0-based); null before
// the window exists.
const uint8_t* screenChars();
const uint8_t* screenAttrs();
// The cursor, 0-based (cursorX may be screenColumns: the row is full).
int32_t cursorX();
int32_t cursorY();
void clearScreen();
void clearToLineEnd();
void setTextColor(uint8_t colour);
void setBackColor(uint8_t colour);
// Blanks trimmed, cut to 140 characters plus "..." when longer. Lost when no window exists.
void setWindowTitle(std::string_view title);
void copyToClipboard(const char* text);
// At most capacity - 1 characters and a terminating zero; buffer unchanged when capacity is 0
// or the clipboard cannot be opened.
void pasteFromClipboard(char* buffer, uint32_t capacity);
struct Date {
    uint16_t year, month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
};
struct Time {
    uint16_t hour, minute, second, hundredths;
};
Date getDate();
Time getTime();
void getDate(uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& dayOfWeek);
void getTime(uint16_t& hour, uint16_t& minute, uint16_t& second, uint16_t& hundredths);
// The system's default beep (what writing byte 7 does).
void beep();

// ---------------------------------------------------------------------------------------------
// Keyboard and pumps.
// openConsole; processMessages; true when a key byte is queued.
bool keyPressed();
// Waits (sleeping) for a key when none is queued; returns the first byte of the queue. An
// extended key takes two calls: 0, then its code.
uint8_t readKey();
// Waits for a key as readKey does, but no longer than that; true when a key is queued (it stays
// there). Lets a loop that waits for the user also look at something else now and then.
bool waitForKey(uint16_t milliseconds);
// Takes and dispatches every waiting message of the thread without waiting. A quit message ends
// the program with exit code 255.
void processMessages();
// Sleeps until the next message may have arrived (or a pump source is due): WaitMessage. Loops
// that wait for sound call this between their busy tests.
void waitMessage();
// Sleeps that long (while servicing pump sources), then processMessages, then the console
// window's own messages.
void delay(uint16_t milliseconds);
// Sleeps as delay does, but ends as soon as a key is queued (it stays there); true when one is.
// Not a wait for the user: no caret, and the line being shown goes on being the program's.
bool delayOrKey(uint16_t milliseconds);
// Empties the key queue, destroys the window and ends the program with exit code 0.
[[noreturn]] void closeConsole();
// Posts a message to the console window (wake-ups 1123 and 2980, MM_WOM_DONE); any thread.
bool postToConsole(uint32_t msg, uintptr_t wParam = 0, intptr_t lParam = 0);
// Shift, Ctrl or Alt held as of the last key message (GetKeyState of VK_SHIFT etc.).
bool shiftHeld();
// Whether Shift was held when the key of the byte last taken by readKey was pressed: keys typed
// ahead keep their own Shift.
bool shiftWithKey();
bool ctrlHeld();
bool altHeld();
// The screen review's second key (desktops take Ctrl+Alt+F9) arrives as 0 and this code.
inline constexpr uint8_t reviewKeyCode = 0xF0;
// Whether the code read after a 0 asks for the screen review: Ctrl+Alt+F9 (102 with Alt still
// held) or the second key of section TECLAS (Ctrl+Shift+F9 unless changed there).
bool isReviewKey(uint8_t code);
// The second keys as TELUVA.INI or the defaults set them, for the help ("Ctrl+Shift+F9").
std::string reviewKeyName();
std::string brailleNextKeyName();
std::string brailleOffKeyName();
// The queue itself, for those who look without taking.
int32_t keyCount();
// Braille keyboard: 0 off, 1 braille, 2 braille with number and capital signs. Setting it sounds
// its tones (m above 2 becomes 1).
int32_t brailleMode();
void setBrailleMode(int32_t mode);
// The braille mode's tone: a looping square wave until stopTone.
void playTone(int32_t frequency);
void stopTone();

// ---------------------------------------------------------------------------------------------
// Standard output and input (the text-file device). std::cout and std::cin are bound to the
// console at load; these do the same as Write, WriteLn, a flush and ReadLn.
// Text stays in the 128-byte buffer until a line end, an explicit flush or a full buffer; then it
// reaches writeChars and the pump runs (keyPressed).
void write(std::string_view text);
void writeLn(std::string_view text = {});
void flush();
// Reads one line typed into the console (echoed, Backspace erases, Enter ends; at most 126
// characters). The line end is not part of the result.
std::string readLn();

// The caption given when the program ends with the window still open.
inline constexpr std::string_view inactiveTitle = "Programa terminado";

}  // namespace TlCrt
