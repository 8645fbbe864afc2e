// The media libraries are opened at their first use (on_demand.h); opening libmpv and starting
// a player take a tenth of a second or more. A caller that knows a media file will be opened
// soon (the user is typing its name) has both done early, so the open does not wait for them.
#pragma once

namespace platform {
void prepareMediaLibraries();
}
