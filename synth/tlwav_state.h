// tlwav's module state, shared by the unit's own files only.
#pragma once

#include <array>
#include <cstdint>

#include "platform/waveout/waveout.h"
#include "synth/tlwav_steps.h"

namespace tlwav {

struct TlwavState {
    platform::WaveOut device = nullptr;
    // Format the device was last opened with.
    uint32_t rate = 0;
    uint32_t bits = 0;
    uint32_t channels = 0;
    // Buffers written and not yet returned; never below 0.
    int32_t queuedCount = 0;
    // Pool index (1 to 4) used last; the next piece takes the next one.
    int32_t lastBuffer = 0;
    std::array<std::array<uint8_t, kBufferSize>, kBufferCount> pool{};
    std::array<platform::WaveHeader, kBufferCount> headers{};
    // Headers, skipped chunks and each piece playWaveFile reads.
    std::array<uint8_t, kBufferSize> fileBuffer{};
};

extern TlwavState state;

}  // namespace tlwav
