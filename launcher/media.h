// SonaTeca: media file playback under the alias disp1, and the small media command toolkit the
// CD player shares.
#pragma once

#include <cstdint>
#include <string>

namespace SonaTeca {

// Reply of the last command sent with sendMci (zero-terminated, 512 bytes); also error texts.
const char* mciReply();
// Code of the last command whose result is kept (0 = success).
extern uint32_t lastMciResult;
// Position step of Left and Right: 2 for MID files (sixteenth notes), else 2000 (ms).
extern int32_t seekStep;

// Sends one media command (its reply is kept), then lets waiting messages through. A command
// longer than 512 characters is not sent: MCIERR_PARAM_OVERFLOW.
uint32_t sendMci(const std::string& command);
// The reply read as a whole number: blanks, a sign, digits; 0 when there is none.
int32_t mciReplyNumber();
// KTERRMCI, then the code's text written and read aloud.
void sayMciError(uint32_t code);
// Leaves n free rows below the cursor, which keeps its column.
void reserveLines(int32_t n);
// Asks for a file name unless currentFile is set, and opens it (deviceOpen tells how it went).
void openMediaFile();
// Plays the open file from the start and steers it with keys until Esc.
void playMediaFile();
// Says the state of the media device.
void reportDeviceStatus();

}  // namespace SonaTeca
