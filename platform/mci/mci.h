// Stands in for the Media Control Interface string commands (mciSendString,
// mciGetErrorString): files through libmpv, MIDI through libfluidsynth, the audio CD
// through libcdio and libmpv's cdda. Runs on the program's thread only.
//
// Command texts and replies are Windows-1252; file names are turned into UTF-8 here.
// Devices: "open <file> [type <t>] alias <a>" picks a media file or, for .mid, .midi and
// .rmi, the MIDI sequencer; "open cdaudio alias <a>" opens the first CD drive and
// "open D:\ type cdaudio alias <a>" the drive that section [CDAUDIO] of TELUVA.INI maps
// the letter to (a device or a BIN/CUE image), e.g. "D=/home/ana/disco.cue".
// Time formats: milliseconds for files, song pointer (sixteenth notes) or milliseconds (through
// the tempo changes) for MIDI, and msf, tmsf or milliseconds for the CD.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint32_t MCIERR_UNRECOGNIZED_KEYWORD = 259;
constexpr uint32_t MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr uint32_t MCIERR_HARDWARE = 262;             // the sound libraries failed
constexpr uint32_t MCIERR_INVALID_DEVICE_NAME = 263;  // no device open under that name
constexpr uint32_t MCIERR_CANNOT_LOAD_DRIVER = 266;   // unknown device type
constexpr uint32_t MCIERR_MISSING_COMMAND_STRING = 267;
constexpr uint32_t MCIERR_PARAM_OVERFLOW = 268;  // command text too long
constexpr uint32_t MCIERR_BAD_INTEGER = 270;     // a number was expected
constexpr uint32_t MCIERR_MISSING_PARAMETER = 273;
constexpr uint32_t MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr uint32_t MCIERR_FILE_NOT_FOUND = 275;
constexpr uint32_t MCIERR_DEVICE_NOT_READY = 276;
constexpr uint32_t MCIERR_OUTOFRANGE = 282;
constexpr uint32_t MCIERR_DUPLICATE_ALIAS = 289;
constexpr uint32_t MCIERR_BAD_TIME_FORMAT = 293;
constexpr uint32_t MCIERR_NO_CLOSING_QUOTE = 294;
constexpr uint32_t MCIERR_INVALID_FILE = 296;  // unreadable or not a media file

// True once after a media device began to play with no sound output because none could be opened
// (the player goes on silently); the program tells the user.
bool takeSilentPlaybackNotice();

// Longest command text accepted; longer ones are refused with MCIERR_PARAM_OVERFLOW.
constexpr size_t MCI_MAX_COMMAND = 512;

// Runs one command. The reply (zero-terminated, cut to replySize - 1 characters) goes to
// reply when it is not null; it is emptied on failure. Returns 0 or an MCIERR_ code.
uint32_t mciSendString(const char* command, char* reply, size_t replySize);

// The Portuguese text of a code, zero-terminated and cut to size - 1 characters.
// False for a code that has no text (the buffer then gets a generic text).
bool mciGetErrorString(uint32_t code, char* text, size_t size);

}  // namespace platform
