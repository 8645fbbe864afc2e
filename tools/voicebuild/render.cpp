/*
 * Renders text through espeak-ng synchronously into a Rendering, either in this process or in a
 * forked child that pipes the result back. startEspeak installs collect as the synth callback.
 * render points the file-level target at its local Rendering for the length of espeak_Synth and
 * espeak_Synchronize, so collect appends samples and phoneme events there. renderAfresh forks; the
 * child renders a discarded lead-in, then the text, and sends counts, samples and events through
 * sendRendering. The parent reads them back in the same order with receiveRendering.
 */
#include "render.h"

#include <espeak-ng/speak_lib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace voicebuild {
namespace {

// Non-null only while render is inside espeak_Synth; callbacks that come at any other time are
// ignored.
Rendering* target = nullptr;

int collect(short* wav, int count, espeak_EVENT* ev) {
    if (!target) return 0;
    if (wav && count > 0) target->samples.insert(target->samples.end(), wav, wav + count);
    for (; ev && ev->type != espeakEVENT_LIST_TERMINATED; ++ev) {
        if (ev->type != espeakEVENT_PHONEME) continue;
        // The name is not NUL-terminated when it fills all 8 bytes.
        char name[9] = {};
        // All 8 bytes are copied and the ninth stays zero, so the std::string stops at the first
        // NUL or after 8 bytes.
        std::memcpy(name, ev->id.string, 8);
        target->events.push_back({ev->sample, name});
    }
    return 0;
}

// A short write moves the pointer on and writes the rest; a zero or negative result ends the loop
// with false instead of spinning.
bool writeAll(int fd, const void* data, size_t size) {
    auto p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, void* data, size_t size) {
    auto p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// The child's side: the rendering through the pipe, samples then events.
bool sendRendering(int fd, const Rendering& r) {
    // Wire format: two 64-bit counts, the samples as raw shorts, then for each event its int
    // sample position and its name padded or cut to 8 bytes.
    uint64_t counts[2] = {r.samples.size(), r.events.size()};
    bool ok = writeAll(fd, counts, sizeof counts) &&
              writeAll(fd, r.samples.data(), r.samples.size() * sizeof(short));
    for (const PhonemeEvent& e : r.events) {
        char name[8] = {};
        std::memcpy(name, e.name.c_str(), std::min<size_t>(8, e.name.size()));
        ok = ok && writeAll(fd, &e.sample, sizeof e.sample) && writeAll(fd, name, 8);
    }
    return ok;
}

bool receiveRendering(int fd, Rendering& r) {
    uint64_t counts[2];
    // The limits of 2^28 samples and 2^20 events keep a corrupt header from resizing to a huge
    // buffer.
    if (!readAll(fd, counts, sizeof counts) || counts[0] > (1u << 28) || counts[1] > (1u << 20))
        return false;
    r.samples.resize(counts[0]);
    r.events.resize(counts[1]);
    if (!readAll(fd, r.samples.data(), r.samples.size() * sizeof(short))) return false;
    for (PhonemeEvent& e : r.events) {
        char name[9] = {};
        if (!readAll(fd, &e.sample, sizeof e.sample) || !readAll(fd, name, 8)) return false;
        e.name = name;
    }
    return true;
}

}  // namespace

bool startEspeak() {
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                 espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
    // Every Rendering is taken to be at kEspeakRate, so any other output rate makes start fail.
    if (rate != kEspeakRate) return false;
    espeak_SetSynthCallback(collect);
    return espeak_SetVoiceByName("pt-br") == EE_OK;
}

bool useEspeakVoice(const std::string& name) {
    return espeak_SetVoiceByName(name.c_str()) == EE_OK;
}

Rendering render(const std::string& text, const Voice& voice, bool phonemes) {
    Rendering out;
    espeak_SetParameter(espeakRATE, voice.rate, 0);
    espeak_SetParameter(espeakPITCH, voice.pitch, 0);
    espeak_SetParameter(espeakRANGE, voice.range, 0);
    unsigned flags = espeakCHARS_UTF8 | (phonemes ? espeakPHONEMES : 0);
    target = &out;
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    espeak_Synchronize();
    target = nullptr;
    return out;
}

Rendering renderAfresh(const std::string& text, const Voice& voice, const LeadIn& leadIn,
                       bool phonemes) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // Only the lead-in's effect on espeak's carried-over state matters, so each text starts
        // from the same state.
        render(leadIn.text, Voice{voice.rate, leadIn.pitch, leadIn.range}, true);
        bool sent = sendRendering(pipeEnds[1], render(text, voice, phonemes));
        _exit(sent ? 0 : 1);
    }
    close(pipeEnds[1]);
    Rendering out;
    // When fork fails (child < 0), nothing is read, but the parent still closes its read end.
    bool received = child > 0 && receiveRendering(pipeEnds[0], out);
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    // A failed read, a child killed by a signal or a nonzero exit all give an empty Rendering.
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return out;
}

}  // namespace voicebuild
