// What an engine bridge offers the dispatch: one function per engine operation.
#pragma once

#include <cstdint>
#include <string>

namespace tlsapi {

struct EngineBridge {
    bool (*start)(int32_t voice, int32_t rate, int32_t pitch, const std::string& outputFile);
    void (*speak)(const std::string& text);
    bool (*busy)(bool onlyPendingText);
    void (*stop)();
    void (*end)();
};

enum class EngineFamily { VoicePackage, Sapi5, Sapi54, Sapi4 };
constexpr int kEngineFamilies = 4;

EngineFamily familyOf(int32_t kind);

// The bridge built into the program for a family, or null when it has none.
const EngineBridge* builtInBridge(EngineFamily family);

}  // namespace tlsapi
