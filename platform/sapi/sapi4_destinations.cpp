// The two audio destinations: the program's wave device and a RIFF/WAVE file.
#include <deque>
#include <memory>
#include <vector>

#include "platform/sapi/espeak_voice.h"
#include "platform/sapi/sapi4.h"
#include "platform/sapi/sapi4_output.h"
#include "platform/sapi/wave_file.h"
#include "platform/waveout/waveout.h"

namespace platform::sapi4 {
namespace {

// The engine's sound through the same wave device as the rest of the program. The device is
// opened when sound comes and given back when the engine falls silent, so the program's own
// sounds can have it between texts.
class DeviceOutput final : public AudioDestination, public SampleOutput {
  public:
    // Stops the device, then idle collects the finished buffers and closes it if none remain.
    ~DeviceOutput() override {
        reset();
        idle();
    }
    bool write(const int16_t* samples, size_t count) override;
    uint64_t takePlayed() override;
    // A piece counts as pending until takePlayed collects it, even after the device has finished
    // it.
    bool playing() const override { return !pieces_.empty(); }
    bool heardSome() const override {
        return played_ > 0 || (!pieces_.empty() && (pieces_.front()->header.dwFlags & WHDR_DONE));
    }
    void reset() override {
        if (device_ != nullptr) waveOutReset(device_);
    }
    void idle() override;

  private:
    // Behind its own pointer, the header and the samples it points into keep one address while the
    // device holds them.
    struct Piece {
        std::vector<int16_t> samples;
        WaveHeader header;
    };
    bool open();
    WaveOut device_ = nullptr;
    bool mute_ = false;  // no sound on this machine: samples are dropped as heard
    std::deque<std::unique_ptr<Piece>> pieces_;
    uint64_t played_ = 0;
};

bool DeviceOutput::open() {
    PcmFormat f;
    f.channels = 1;
    // Mono 16-bit is 2 bytes a sample, so at 22050 samples a second avgBytesPerSec would be 44100.
    f.samplesPerSec = static_cast<uint32_t>(espeak::sampleRate());
    f.bitsPerSample = 16;
    f.blockAlign = 2;
    f.avgBytesPerSec = f.samplesPerSec * 2;
    // Finished buffers are seen through their flags; the notice only wakes the pumps.
    const int r = waveOutOpen(&device_, f, nullptr);
    // When the device is in use elsewhere, write answers false and the engine tries again later.
    // Any other failure mutes the output, so speech still advances and its notices still arrive.
    if (r == MMSYSERR_ALLOCATED) return false;
    mute_ = r != MMSYSERR_NOERROR;
    return true;
}

bool DeviceOutput::write(const int16_t* samples, size_t count) {
    if (device_ == nullptr && !mute_ && !open()) return false;
    if (device_ == nullptr) {
        played_ += count;
        return true;
    }
    auto piece = std::make_unique<Piece>();
    piece->samples.assign(samples, samples + count);
    piece->header.lpData = reinterpret_cast<uint8_t*>(piece->samples.data());
    piece->header.dwBufferLength = static_cast<uint32_t>(count * 2);
    if (waveOutPrepareHeader(device_, &piece->header) != MMSYSERR_NOERROR ||
        waveOutWrite(device_, &piece->header) != MMSYSERR_NOERROR) {
        // Samples the device refuses are counted as heard, so the engine's pacing does not wait on
        // them.
        played_ += count;
        return true;
    }
    pieces_.push_back(std::move(piece));
    return true;
}

uint64_t DeviceOutput::takePlayed() {
    // Only finished pieces at the front are collected, in order; a later finished piece waits for
    // those before it.
    while (!pieces_.empty() && (pieces_.front()->header.dwFlags & WHDR_DONE)) {
        waveOutUnprepareHeader(device_, &pieces_.front()->header);
        played_ += pieces_.front()->samples.size();
        pieces_.pop_front();
    }
    const uint64_t n = played_;
    played_ = 0;
    return n;
}

void DeviceOutput::idle() {
    takePlayed();
    // The device is closed only with nothing left in it, and clearing mute lets the next write try
    // to open it again.
    if (device_ != nullptr && pieces_.empty() && waveOutClose(device_) == MMSYSERR_NOERROR)
        device_ = nullptr;
    mute_ = false;
}

class FileOutput final : public AudioFile, public SampleOutput {
  public:
    int32_t Set(const std::string& fileName, uint32_t) override {
        return file_.open(fileName, static_cast<uint32_t>(espeak::sampleRate())) ? kOk : kFail;
    }
    int32_t Flush() override {
        file_.finish();
        return kOk;
    }
    bool write(const int16_t* samples, size_t count) override {
        file_.write(samples, count);
        // Written samples count as heard at once, so the engine's look-ahead drains as fast as the
        // file takes them.
        written_ += count;
        return true;
    }
    void endOfText() override { file_.finish(); }
    uint64_t takePlayed() override {
        const uint64_t n = written_;
        written_ = 0;
        return n;
    }
    // A file never has sound pending, so the engine stops audio once its texts are done.
    bool playing() const override { return false; }
    bool heardSome() const override { return written_ > 0; }
    void reset() override {}
    void idle() override {}

  private:
    WaveFileWriter file_;
    uint64_t written_ = 0;
};

}  // namespace

std::shared_ptr<AudioDestination> createDeviceDestination() {
    return std::make_shared<DeviceOutput>();
}

std::shared_ptr<AudioFile> createFileDestination() {
    return std::make_shared<FileOutput>();
}

SampleOutput* outputOf(AudioDestination* destination) {
    // Null for a destination not made by the two functions above; Select refuses those.
    return dynamic_cast<SampleOutput*>(destination);
}

}  // namespace platform::sapi4
