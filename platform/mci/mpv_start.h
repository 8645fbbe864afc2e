// Starting libmpv players: the options every player gets, and a player started ahead of time
// (on a thread of its own) for an open that is coming.
#pragma once

#include "platform/mci/mpv_player.h"

struct mpv_handle;

namespace platform::mci_detail {

// What a player starts with: the defaults, the device's own options, the testing or user ones.
OptionList startOptions(const OptionList& extra);
// True when the options give `option` a value starting with `value`.
bool asksFor(const OptionList& options, const char* option, const char* value);
// A started player with nothing loaded, or null.
mpv_handle* startPlayer(const OptionList& options);

// Starts one player with these options on a thread of its own, unless one is there or on its way.
void prepareSparePlayer(OptionList options);
// The player started ahead if it was started with these options (waiting for it if it is on its
// way); null otherwise. Any thread may call these.
mpv_handle* takeSparePlayer(const OptionList& options);

}  // namespace platform::mci_detail
