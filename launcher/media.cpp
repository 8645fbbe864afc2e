// Media file playback. For now a file can only come from the command line; without one the
// device stays closed and the user is told so.
#include "launcher/media.h"

#include <array>

#include "console/tlcrt.h"
#include "launcher/sonateca.h"
#include "platform/mci/mci.h"
#include "speech/tlwin.h"

namespace SonaTeca {
namespace {
struct MediaState {
    std::array<char, 512> reply{};
};
MediaState media;
}  // namespace

uint32_t sendMci(const std::string& command) {
    uint32_t code = platform::MCIERR_PARAM_OVERFLOW;
    if (command.size() < platform::MCI_MAX_COMMAND)
        code = platform::mciSendString(command.c_str(), media.reply.data(), media.reply.size());
    TlCrt::keyPressed();
    return code;
}

void openMediaFile() {
    sendMci("close disp1");
    deviceOpen = !currentFile.empty() && sendMci("open " + currentFile + " alias disp1") == 0;
    if (!deviceOpen) currentFile.clear();
}

void playMediaFile() {
    if (!deviceOpen) {
        TlCrt::writeLn("O dispositivo n\xE3o est\xE1 acess\xEDvel.");
        tlwin::playMessage("KTDISNAO");
        currentFile.clear();
    }
}

void reportDeviceStatus() {
    playMediaFile();
}

}  // namespace SonaTeca
