// The SAPI 4 engine over espeak-ng: a thread synthesizes the queued texts one after another and
// posts what it makes; the program's thread hands the samples to the destination and calls the
// sinks. A generation number tells the notices of texts dropped by AudioReset from the rest.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/pump/pump_sources.h"
#include "platform/sapi/espeak_voice.h"
#include "platform/sapi/notices.h"
#include "platform/sapi/sapi4.h"
#include "platform/sapi/sapi4_output.h"

namespace platform::sapi4 {
namespace {

// How far synthesis may run ahead of what has been heard.
constexpr uint64_t kAheadSamples = 22050;
// How often the pumps come back while samples wait for a wave device that is in use elsewhere.
constexpr int kRetryDeviceMs = 10;

// Milliseconds on the steady clock, used as the time stamps the sinks receive.
uint64_t now() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

class EspeakCentral final : public Central, public PumpSource {
  public:
    EspeakCentral(std::string voice, std::shared_ptr<AudioDestination> destination);
    ~EspeakCentral() override;

    int32_t Register(std::shared_ptr<NotifySink> sink, uint32_t& key) override;
    int32_t UnRegister(uint32_t key) override;
    int32_t TextData(uint32_t characterSet, uint32_t flags, const char* data, size_t size,
                     std::shared_ptr<BufNotifySink> sink) override;
    int32_t AudioReset() override;
    int32_t SpeedSet(uint32_t speed) override;
    int32_t PitchSet(uint16_t pitch) override;

    int msUntilDue() override;
    void service() override;

  private:
    struct Job {
        std::string text;
        std::shared_ptr<BufNotifySink> sink;
        // The generation when the text was queued; a later AudioReset or destruction makes its
        // samples and its end stale.
        uint64_t generation;
    };
    // Worker thread.
    void run();
    void speak(const Job& job);
    bool waitForRoom(uint64_t generation);
    // Program's thread.
    void takeSamples(uint64_t generation, std::vector<int16_t> samples);
    void textDone(uint64_t generation, const std::shared_ptr<BufNotifySink>& sink);
    void feedOutput();
    void notifyAudio(bool start);

    std::shared_ptr<AudioDestination> destination_;
    // The destination's own output, kept alive by destination_; Select refuses destinations
    // without one.
    SampleOutput* output_;
    NoticeQueue notices_;
    std::map<uint32_t, std::shared_ptr<NotifySink>> sinks_;
    uint32_t nextKey_ = 1;
    std::deque<std::vector<int16_t>> unplayed_;  // waiting for the device
    int outstanding_ = 0;                        // texts queued or being spoken
    bool audioActive_ = false;

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    espeak::Settings settings_;
    // Read without the lock on the program's thread; raised under the lock by AudioReset and
    // destruction.
    std::atomic<uint64_t> generation_{0};
    uint64_t ahead_ = 0;  // samples made and not yet heard
    bool quit_ = false;
    std::thread worker_;
};

EspeakCentral::EspeakCentral(std::string voice, std::shared_ptr<AudioDestination> destination)
    : destination_(std::move(destination)), output_(outputOf(destination_.get())) {
    settings_.voice = std::move(voice);
    // The queue and the pump source are ready before the worker starts, so its first notices have
    // somewhere to go.
    notices_.start();
    addPumpSource(this);
    worker_ = std::thread([this] { run(); });
}

EspeakCentral::~EspeakCentral() {
    {
        std::lock_guard lock(mutex_);
        // Quitting with a new generation wakes the worker from waiting for jobs or for room, and
        // its synthesis callback then answers false. The worker is joined before the notices stop.
        quit_ = true;
        jobs_.clear();
        ++generation_;
    }
    wake_.notify_all();
    worker_.join();
    notices_.stop();
    removePumpSource(this);
    output_->reset();
    output_->idle();
}

int32_t EspeakCentral::Register(std::shared_ptr<NotifySink> sink, uint32_t& key) {
    if (!sink) return kInvalidArg;
    key = nextKey_++;
    sinks_[key] = std::move(sink);
    return kOk;
}

int32_t EspeakCentral::UnRegister(uint32_t key) {
    return sinks_.erase(key) ? kOk : kInvalidArg;
}

int32_t EspeakCentral::TextData(uint32_t characterSet, uint32_t, const char* data, size_t size,
                                std::shared_ptr<BufNotifySink> sink) {
    if (characterSet != 0 || data == nullptr) return kInvalidArg;
    // The text ends at the first zero within size: size 10 with a zero at index 4 keeps 4
    // characters.
    std::string text(data, std::find(data, data + size, '\0'));
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(text), sink, generation_});
    }
    ++outstanding_;
    wake_.notify_all();
    // Taken in: a caller that asks whether text is pending must hear yes from now on.
    if (sink) sink->TextDataStarted(now());
    return kOk;
}

int32_t EspeakCentral::AudioReset() {
    size_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        dropped = jobs_.size();
        jobs_.clear();
        ++generation_;
        ahead_ = 0;
    }
    wake_.notify_all();
    // Only the dropped texts are counted off here; a text the worker is already speaking sends its
    // end later under the old generation, and textDone counts it off then.
    outstanding_ -= static_cast<int>(dropped);
    unplayed_.clear();
    output_->reset();
    // Discards what was heard before the reset so it cannot shrink the new ahead_.
    output_->takePlayed();
    // The device is given back now, so the program's own next sound (the key's echo) has it.
    if (audioActive_) notifyAudio(false);
    else output_->idle();
    return kOk;
}

int32_t EspeakCentral::SpeedSet(uint32_t speed) {
    const auto v = static_cast<int32_t>(speed);
    // With the normal 175 and the range 80 to 450: 4 gives 175 + 100 = 275; 200 stays 200; 500 is
    // kept to 450; 0xFFFFFFFF reads as -1 and gives 150; -20 is outside the steps, so it is taken
    // as words per minute and kept to 80.
    const int wpm = (v >= -10 && v <= 10) ? espeak::kNormalRate + 25 * v : v;
    std::lock_guard lock(mutex_);
    settings_.rate = std::clamp(wpm, espeak::kMinRate, espeak::kMaxRate);
    return kOk;
}

int32_t EspeakCentral::PitchSet(uint16_t pitch) {
    // Read as signed, 0xFFFF is -1 and gives 50 - 5 = 45; 20 gives 150 and is kept to 100.
    const int step = static_cast<int16_t>(pitch);
    std::lock_guard lock(mutex_);
    settings_.pitch = std::clamp(espeak::kNormalPitch + 5 * step, 0, 100);
    return kOk;
}

// ----- worker thread

void EspeakCentral::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (quit_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        speak(job);
    }
}

bool EspeakCentral::waitForRoom(uint64_t generation) {
    std::unique_lock lock(mutex_);
    // Blocks while 22050 or more samples are made and not yet heard. It answers false when
    // quitting or after a reset, and that false stops the synthesis.
    wake_.wait(lock, [&] { return quit_ || generation_ != generation || ahead_ < kAheadSamples; });
    return !quit_ && generation_ == generation;
}

void EspeakCentral::speak(const Job& job) {
    const uint64_t gen = job.generation;
    espeak::Settings settings;
    {
        std::lock_guard lock(mutex_);
        // Copied once per text, so settings changed mid-text apply from the next text.
        settings = settings_;
    }
    espeak::synthesize(job.text, settings, [&](const int16_t* samples, size_t count) {
        if (!waitForRoom(gen)) return false;
        {
            std::lock_guard lock(mutex_);
            // Counted before posting, so service never subtracts samples not yet added.
            ahead_ += count;
        }
        std::vector<int16_t> piece(samples, samples + count);
        notices_.post([this, gen, piece = std::move(piece)]() mutable {
            takeSamples(gen, std::move(piece));
        });
        return true;
    });
    // Posted after every sample of the text, even when synthesis stopped early. Notices run in
    // order, so the end follows its samples; a stale one only counts the text off.
    notices_.post([this, gen, sink = job.sink] { textDone(gen, sink); });
}

// ----- program's thread

void EspeakCentral::takeSamples(uint64_t generation, std::vector<int16_t> samples) {
    // Samples of texts dropped by AudioReset are discarded here.
    if (generation != generation_) return;
    unplayed_.push_back(std::move(samples));
    feedOutput();
}

void EspeakCentral::textDone(uint64_t generation, const std::shared_ptr<BufNotifySink>& sink) {
    // A text dropped by AudioReset was counted off then.
    if (generation != generation_) {
        if (outstanding_ > 0) --outstanding_;
        return;
    }
    --outstanding_;
    // The file destination finishes its file here, before the sink hears that the text is done.
    output_->endOfText();
    if (sink) sink->TextDataDone(now(), 0);
}

void EspeakCentral::feedOutput() {
    while (!unplayed_.empty()) {
        const std::vector<int16_t>& s = unplayed_.front();
        // The first refused piece stops feeding; it and the rest stay queued for service to retry.
        if (!output_->write(s.data(), s.size())) return;
        unplayed_.pop_front();
        if (!audioActive_) notifyAudio(true);
    }
}

void EspeakCentral::notifyAudio(bool start) {
    audioActive_ = start;
    // The device is given back before the sinks hear AudioStop.
    if (!start) output_->idle();
    // A sink may unregister itself.
    const auto sinks = sinks_;
    for (const auto& [key, sink] : sinks) start ? sink->AudioStart(now()) : sink->AudioStop(now());
}

int EspeakCentral::msUntilDue() {
    if (!unplayed_.empty()) return kRetryDeviceMs;
    // When audio is still marked active but nothing is left to play or speak, this is due now so
    // that service sends AudioStop.
    if (audioActive_ && !output_->playing() && outstanding_ <= 0) return 0;
    // Finished device buffers wake the pumps by themselves; see what was heard then.
    return output_->heardSome() ? 0 : -1;
}

void EspeakCentral::service() {
    feedOutput();
    if (const uint64_t heard = output_->takePlayed(); heard > 0) {
        {
            std::lock_guard lock(mutex_);
            // Heard samples free look-ahead: ahead_ 30000 minus 10000 heard leaves 20000, below
            // 22050, so the waiting worker goes on. A larger count leaves 0.
            ahead_ = heard >= ahead_ ? 0 : ahead_ - heard;
        }
        wake_.notify_all();
    }
    // AudioStop comes only once nothing waits, nothing plays and no text is queued or being
    // spoken.
    if (audioActive_ && unplayed_.empty() && !output_->playing() && outstanding_ <= 0)
        notifyAudio(false);
}

class EspeakEnumerator final : public Enumerator {
  public:
    int32_t Reset() override {
        next_ = 0;
        return kOk;
    }
    int32_t Next(ModeInfo& mode) override {
        const auto& voices = espeak::voices();
        if (next_ >= voices.size()) return kNoMore;
        const espeak::VoiceInfo& v = voices[next_++];
        mode = {v.identifier, v.name, v.language};
        return kOk;
    }
    int32_t Select(const std::string& modeId, std::shared_ptr<Central>& engine,
                   const std::shared_ptr<AudioDestination>& destination) override {
        if (!destination || outputOf(destination.get()) == nullptr) return kInvalidArg;
        const auto& voices = espeak::voices();
        if (std::none_of(voices.begin(), voices.end(),
                         [&](const espeak::VoiceInfo& v) { return v.identifier == modeId; }))
            return kInvalidArg;
        // Each Select makes a new engine with its own worker thread and notice queue.
        engine = std::make_shared<EspeakCentral>(modeId, destination);
        return kOk;
    }

  private:
    size_t next_ = 0;
};

}  // namespace

std::shared_ptr<Enumerator> createEnumerator() {
    if (!espeak::start()) return nullptr;
    return std::make_shared<EspeakEnumerator>();
}

}  // namespace platform::sapi4
