// Preloaded into the program by the benchmark runner: notes the moment sound reaches the device.
//
// SDL's disk audio driver writes each chunk with fwrite right after its callback has filled it,
// then sleeps for the chunk's length, as a real device takes a period and plays it. The sample
// at frame i of a chunk written at t is heard at t + i / rate. libmpv's pcm output writes the
// media sound the same way; it has no clock of its own, so this file paces it at the rate the
// runner gives, from its first write, like a device.
//
// Log lines (CLOCK_MONOTONIC nanoseconds, the clock the runner reads too):
//   open <t> <rate> <format> <channels> <samples> <obtained samples>   SDL_OpenAudioDevice
//   queue <t> <bytes> / clear <t>                      SDL_QueueAudio / SDL_ClearQueuedAudio
//   loud <S|M> <t> <first ns> <end ns>                 a write holding sound: its first loud
//                                                      sample and the end of its last one, as
//                                                      moments heard
// A sample is loud at 1% of full scale or more. Writes of silence are not logged.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

namespace {

struct Stream {
    FILE* file = nullptr;
    char kind = 0;  // 'S' for the program's own sound, 'M' for media
    int rate = 0;
    SDL_AudioFormat format = AUDIO_U8;
    int channels = 1;
    int64_t firstWrite = 0;
    uint64_t bytes = 0;
};

struct ClockState {
    std::mutex lock;
    int log = -1;
    Stream streams[8];
    SDL_AudioSpec lastOpen{};
    bool opened = false;
};
ClockState& state() {
    static ClockState s;
    return s;
}

int64_t now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void logLine(const char* text) {
    ClockState& s = state();
    if (s.log < 0) {
        const char* path = getenv("FEEL_LOG");
        if (path == nullptr) return;
        s.log = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (s.log < 0) return;
    }
    ssize_t ignored = write(s.log, text, strlen(text));
    (void)ignored;
}

template <typename F>
F real(F, const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int bytesPerSample(SDL_AudioFormat f) {
    return SDL_AUDIO_BITSIZE(f) / 8;
}

// |sample| as a fraction of full scale >= 1%.
bool loud(const unsigned char* p, SDL_AudioFormat f) {
    switch (f) {
        case AUDIO_U8:
            return p[0] >= 130 || p[0] <= 126;
        case AUDIO_S8:
            return static_cast<signed char>(p[0]) >= 2 || static_cast<signed char>(p[0]) <= -2;
        case AUDIO_S16LSB: {
            int16_t v;
            memcpy(&v, p, 2);
            return v >= 328 || v <= -328;
        }
        case AUDIO_S32LSB: {
            int32_t v;
            memcpy(&v, p, 4);
            return v >= 21474836 || v <= -21474836;
        }
        case AUDIO_F32LSB: {
            float v;
            memcpy(&v, p, 4);
            return v >= 0.01f || v <= -0.01f;
        }
        default:
            return false;
    }
}

void noteWrite(Stream& st, const void* data, size_t bytes, int64_t t) {
    const int sample = bytesPerSample(st.format);
    const int frameBytes = sample * st.channels;
    if (frameBytes <= 0 || st.rate <= 0) return;
    const auto* p = static_cast<const unsigned char*>(data);
    const size_t frames = bytes / static_cast<size_t>(frameBytes);
    long first = -1, last = -1;
    for (size_t i = 0; i < frames * static_cast<size_t>(st.channels); ++i) {
        if (!loud(p + i * static_cast<size_t>(sample), st.format)) continue;
        const long frame = static_cast<long>(i / static_cast<size_t>(st.channels));
        if (first < 0) first = frame;
        last = frame;
    }
    if (first < 0) return;
    char line[160];
    snprintf(line, sizeof line, "loud %c %lld %lld %lld\n", st.kind, static_cast<long long>(t),
             static_cast<long long>(t + first * 1000000000LL / st.rate),
             static_cast<long long>(t + (last + 1) * 1000000000LL / st.rate));
    logLine(line);
}

// Media is written as fast as it decodes; hold each write until a device would have taken it.
void paceMedia(Stream& st, size_t bytes, int64_t t) {
    const char* rate = getenv("FEEL_MEDIA_BYTES_PER_SEC");
    const long long perSec = rate ? atoll(rate) : 0;
    if (perSec <= 0) return;
    if (st.bytes == 0) st.firstWrite = t;
    st.bytes += bytes;
    const int64_t due = st.firstWrite + static_cast<int64_t>(st.bytes * 1000000000ULL / perSec);
    const int64_t wait = due - now();
    if (wait > 0) {
        timespec ts{static_cast<time_t>(wait / 1000000000), static_cast<long>(wait % 1000000000)};
        nanosleep(&ts, nullptr);
    }
}

Stream* find(FILE* f) {
    for (Stream& st : state().streams)
        if (st.file == f && f != nullptr) return &st;
    return nullptr;
}

void track(FILE* f, const char* path) {
    if (f == nullptr || path == nullptr) return;
    const char* speech = getenv("SDL_DISKAUDIOFILE");
    const char* media = getenv("FEEL_MEDIA_FILE");
    char kind = 0;
    if (speech && strcmp(path, speech) == 0) kind = 'S';
    if (media && strcmp(path, media) == 0) kind = 'M';
    if (kind == 0) return;
    ClockState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    for (Stream& st : s.streams) {
        if (st.file != nullptr) continue;
        st = Stream{};
        st.file = f;
        st.kind = kind;
        if (kind == 'S' && s.opened) {
            st.rate = s.lastOpen.freq;
            st.format = s.lastOpen.format;
            st.channels = s.lastOpen.channels;
        } else if (kind == 'M') {
            // The runner's media files are 16-bit stereo at 44,100 Hz, written unchanged.
            st.rate = 44100;
            st.format = AUDIO_S16LSB;
            st.channels = 2;
        }
        return;
    }
}

}  // namespace

extern "C" {

FILE* fopen(const char* path, const char* mode) {
    static auto next = real(&fopen, "fopen");
    FILE* f = next(path, mode);
    track(f, path);
    return f;
}

FILE* fopen64(const char* path, const char* mode) {
    static auto next = real(&fopen64, "fopen64");
    FILE* f = next(path, mode);
    track(f, path);
    return f;
}

int fclose(FILE* f) {
    static auto next = real(&fclose, "fclose");
    {
        ClockState& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        if (Stream* st = find(f)) st->file = nullptr;
    }
    return next(f);
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* f) {
    static auto next = real(&fwrite, "fwrite");
    Stream* st = nullptr;
    {
        ClockState& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        st = find(f);
    }
    if (st == nullptr) return next(data, size, count, f);
    const int64_t t = now();
    const size_t done = next(data, size, count, f);
    noteWrite(*st, data, size * count, t);
    if (st->kind == 'M') paceMedia(*st, size * count, t);
    return done;
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowed_changes) {
    static auto next = real(&SDL_OpenAudioDevice, "SDL_OpenAudioDevice");
    {
        // The disk driver opens its file inside this call, in the format asked for.
        ClockState& s = state();
        std::lock_guard<std::mutex> guard(s.lock);
        s.lastOpen = *desired;
        s.opened = true;
    }
    SDL_AudioDeviceID id = next(device, iscapture, desired, obtained, allowed_changes);
    char line[160];
    snprintf(line, sizeof line, "open %lld %d %d %d %d %d\n", static_cast<long long>(now()),
             desired->freq, desired->format, desired->channels, desired->samples,
             obtained ? obtained->samples : 0);
    logLine(line);
    return id;
}

int SDL_QueueAudio(SDL_AudioDeviceID dev, const void* data, Uint32 len) {
    static auto next = real(&SDL_QueueAudio, "SDL_QueueAudio");
    char line[96];
    snprintf(line, sizeof line, "queue %lld %u\n", static_cast<long long>(now()), len);
    logLine(line);
    return next(dev, data, len);
}

void SDL_ClearQueuedAudio(SDL_AudioDeviceID dev) {
    static auto next = real(&SDL_ClearQueuedAudio, "SDL_ClearQueuedAudio");
    next(dev);
    char line[96];
    snprintf(line, sizeof line, "clear %lld\n", static_cast<long long>(now()));
    logLine(line);
}

}  // extern "C"
