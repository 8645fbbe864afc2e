// Stands in for the parts of the system that wake a message loop on their own
// (the wave device's finished buffers, timers): the message pumps ask each
// registered source how long they may sleep and let it do its due work.
#pragma once

namespace platform {

// A source is serviced on the program's thread only, from inside the pumps.
struct PumpSource {
    virtual ~PumpSource() = default;
    // Milliseconds until this source has work again; 0 = now, -1 = nothing expected.
    virtual int msUntilDue() = 0;
    // Do the work that is due (typically post messages to a window).
    virtual void service() = 0;
};

void addPumpSource(PumpSource* source);
void removePumpSource(PumpSource* source);

// The smallest msUntilDue() of all sources, or -1 when none expects anything.
int msUntilNextDue();
// Calls service() of every source whose msUntilDue() is 0.
void serviceDueSources();

}  // namespace platform
