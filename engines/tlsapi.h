// tlsapi: engine dispatch. Keeps the kind of external speech engine that was started and routes
// every engine operation to that kind's bridge. Until a bridge is built in, starting its kind
// fails and the speech front end stays with the built-in synthesizer.
#pragma once

#include <cstdint>
#include <string>

namespace tlsapi {

// 3 the voice package, 5 SAPI 5, 54 SAPI 5.4, any other value SAPI 4. 4 at start.
extern int32_t engineKind;

// Stores the kind and starts its engine; on success waits until it has taken in its start-up.
// outputFile, when not empty, names a WAVE file that receives the speech instead of the device.
bool engineStart(int32_t voice, int32_t rate, int32_t pitch, int32_t kind,
                 const std::string& outputFile);
// Hands the whole text to the engine and returns at once.
void engineSpeak(const std::string& text);
// Processes waiting window messages, then asks the engine. For SAPI 4 the argument asks only
// about text still being processed (true) or also about audio playing (false).
bool engineBusy(bool onlyPendingText);
// Silences the engine at once; it stays ready for the next text.
void engineStop();
// Waits for the engine to finish, then shuts it down.
void engineEnd();

}  // namespace tlsapi
