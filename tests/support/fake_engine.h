// For tests: engine bridges that only count what the dispatch asks of them.
#pragma once

#include <array>
#include <string>

#include "console/tlcrt.h"
#include "engines/bridge.h"
#include "engines/tlsapi_testing.h"

namespace fake_engine {

struct Calls {
    int start = 0, speak = 0, busy = 0, stop = 0, end = 0;
    int busyPolls = 0;  // busy answers true this many more times
    bool startOk = true;
    bool lastOnlyPending = false;
    std::string lastText;
};

inline std::array<Calls, tlsapi::kEngineFamilies> calls;

template <int F>
const tlsapi::EngineBridge* bridge() {
    static const tlsapi::EngineBridge b{[](int32_t, int32_t, int32_t, const std::string&) {
                                            ++calls[F].start;
                                            return calls[F].startOk;
                                        },
                                        [](const std::string& text) {
                                            ++calls[F].speak;
                                            calls[F].lastText = text;
                                        },
                                        [](bool onlyPending) {
                                            ++calls[F].busy;
                                            calls[F].lastOnlyPending = onlyPending;
                                            if (calls[F].busyPolls <= 0) return false;
                                            --calls[F].busyPolls;
                                            // Like the real bridges: wake the loop that waits for
                                            // the engine.
                                            TlCrt::postToConsole(platform::WM_WAKE_ENGINE);
                                            return true;
                                        },
                                        [] { ++calls[F].stop; }, [] { ++calls[F].end; }};
    return &b;
}

// Every family routed to its counting bridge, counts cleared.
inline void install() {
    calls = {};
    tlsapi::testing::setBridge(tlsapi::EngineFamily::VoicePackage, bridge<0>());
    tlsapi::testing::setBridge(tlsapi::EngineFamily::Sapi5, bridge<1>());
    tlsapi::testing::setBridge(tlsapi::EngineFamily::Sapi54, bridge<2>());
    tlsapi::testing::setBridge(tlsapi::EngineFamily::Sapi4, bridge<3>());
}

inline Calls& of(tlsapi::EngineFamily f) {
    return calls[static_cast<int>(f)];
}

}  // namespace fake_engine
