// The media libraries are opened at their first use (on_demand.h); opening libmpv and starting
// a player take a tenth of a second or more. A caller that knows a media file will be opened
// soon (the user is typing its name) has both done early, so the open does not wait for them.
#pragma once

#include <string>

namespace platform {
void prepareMediaLibraries();
// The file the user is naming (as an open would name it; empty for none): when it names an
// existing regular file, it is loaded on a thread of its own, so that its open answers at once.
// Returns at once; what was loaded for an earlier name is dropped.
void loadMediaFileAhead(const std::string& name);
}  // namespace platform
