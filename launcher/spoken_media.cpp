// Spoken device states, tracks, times and the volume of the players.
#include "launcher/spoken_media.h"

#include <algorithm>

#include "console/tlcrt.h"
#include "launcher/media.h"
#include "platform/mci/mci.h"
#include "speech/tlhora.h"
#include "speech/tllenum.h"
#include "speech/tlwin.h"

namespace SonaTeca {

PlayerVolume playerVolume;

// Reads digits and colons only; the ":" added to the end closes the last field. Any other
// character, two colons in a row, or a sixth digit in one field empties the result, and so does a
// single field: "03:12:00" gives 3, 12, 0, while "12" gives nothing.
std::vector<int32_t> clockFields(const std::string& text) {
    std::vector<int32_t> fields;
    int32_t value = 0;
    bool digits = false;
    for (char c : text + ":") {
        if (c >= '0' && c <= '9' && value < 100000) {
            value = value * 10 + (c - '0');
            digits = true;
        } else if (c == ':' && digits) {
            fields.push_back(value);
            value = 0;
            digits = false;
        } else {
            return {};
        }
    }
    return fields.size() >= 2 ? fields : std::vector<int32_t>{};
}

void sayTrack(int32_t track) {
    tlwin::playMessage("KTFAIXA");
    tllenum::speakNumberWords(tllenum::numberToWords(track), false);
    // The lambda holds the track number itself, so the repeat key says this same track later on.
    tlwin::rememberSaying([track] { sayTrack(track); });
}

void sayClockText(const std::string& text) {
    std::vector<int32_t> f = clockFields(text);
    if (f.size() < 3) {
        tlwin::speakText(text);
        return;
    }
    const size_t n = f.size();
    // For "02:01:05:30" the fields 1 and 5 give 65 seconds; for "03:12:00" they give 192. The
    // frames field is never used.
    const auto seconds = static_cast<uint32_t>(f[n - 3] * 60 + f[n - 2]);
    tlHora::speakDuration(seconds);
}

void writeLnClock(const std::string& text) {
    TlCrt::writeLn(text);
    sayClockText(text);
}

// The device is asked directly, not through sendMci, so mciReply and lastMciResult stay as they
// were.
std::string quietMode(const std::string& alias) {
    char reply[64] = "";
    platform::mciSendString(("status " + alias + " mode").c_str(), reply, sizeof reply);
    return reply;
}

// The saying remembered before the prompt is stored again after it, so the repeat key skips the
// prompt.
void playPrompt(const std::string& code) {
    std::function<void()> before = tlwin::lastSaying();
    tlwin::playMessage(code);
    if (before) tlwin::rememberSaying(before);
}

uint32_t sendVolume() {
    // The percent times ten gives the device's 0..1000 scale: 70 percent is sent as 700.
    return sendMci("setaudio disp1 volume to " + std::to_string(playerVolume.percent * 10));
}

void changeVolume(bool up) {
    int32_t& v = playerVolume.percent;
    if ((up && v >= 100) || (!up && v <= 0)) {
        tlwin::beepSound();
        return;
    }
    // The clamp keeps values off the step grid in range: 95 goes up to 100, not 105.
    v = std::clamp(v + (up ? PlayerVolume::step : -PlayerVolume::step), 0, 100);
    sendVolume();
    // The percent is captured by value, so the repeat key says the level as it was at this change.
    auto say = [percent = v] {
        tlwin::playMessage("KTVOLUME");
        tllenum::speakNumberWords(tllenum::numberToWords(percent), false);
    };
    say();
    tlwin::rememberSaying(say);
}

}  // namespace SonaTeca
