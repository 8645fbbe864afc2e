// SonaTeca: media file playback under the alias disp1, and the small media command toolkit the
// CD player shares.
#pragma once

#include <cstdint>
#include <string>

namespace SonaTeca {

// Sends one media command (its reply is kept), then lets waiting messages through.
uint32_t sendMci(const std::string& command);
// Asks for a file name unless currentFile is set, and opens it (deviceOpen tells how it went).
void openMediaFile();
// Plays the open file from the start and steers it with keys until Esc.
void playMediaFile();
// Says the state of the media device.
void reportDeviceStatus();

}  // namespace SonaTeca
