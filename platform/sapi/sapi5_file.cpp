/*
 * Opens a RIFF/WAVE file at espeak-ng's sample rate, and only for SSFMCreateForWrite. Each write
 * synthesizes one text into it with the given settings, then finishes the file so it is complete
 * after every text.
 */
#include "platform/sapi/sapi5_file.h"

namespace platform::sapi5 {

int32_t FileStreamOutput::Open(const std::string& fileName, int32_t mode, bool) {
    if (mode != SSFMCreateForWrite || !espeak::start()) return kFail;
    return file_.open(fileName, static_cast<uint32_t>(espeak::sampleRate())) ? kOk : kFail;
}

int32_t FileStreamOutput::Close() {
    file_.close();
    return kOk;
}

bool FileStreamOutput::write(const std::string& text, const espeak::Settings& settings) {
    if (!file_.isOpen()) return false;
    const bool ok = espeak::synthesize(text, settings, [this](const int16_t* s, size_t n) {
        file_.write(s, n);
        return true;
    });
    file_.finish();
    return ok;
}

std::unique_ptr<FileStream> createFileStream(VoiceClass) {
    return std::make_unique<FileStreamOutput>();
}

}  // namespace platform::sapi5
