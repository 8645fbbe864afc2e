// The media libraries are opened at their first use (on_demand.h); opening libmpv takes a
// tenth of a second or more. A caller that knows a media file will be opened soon (the user is
// typing its name) starts it early, so the open does not wait for it.
#pragma once

namespace platform {
void prepareMediaLibraries();
}
