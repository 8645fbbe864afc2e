// Inside the SAPI 5 stand-in: the file stream, written by espeak-ng in this process because the
// server cannot write files.
#pragma once

#include <string>

#include "platform/sapi/espeak_voice.h"
#include "platform/sapi/sapi5.h"
#include "platform/sapi/wave_file.h"

namespace platform::sapi5 {

class FileStreamOutput final : public FileStream {
  public:
    int32_t Open(const std::string& fileName, int32_t mode, bool doEvents) override;
    int32_t Close() override;
    // Appends the spoken text; false when the file is not open or the text cannot be spoken.
    bool write(const std::string& text, const espeak::Settings& settings);

  private:
    WaveFileWriter file_;
};

}  // namespace platform::sapi5
