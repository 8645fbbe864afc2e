// A file loaded ahead of its open: while the user names a file (typing it, or moving through a
// list of files), a player loads it on a thread of its own, so that the open finds it loaded and
// answers at once. Only an existing regular file is loaded (never a pipe, a folder or a device),
// and only while it is still the one being named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/mci/mpv_player.h"

struct mpv_handle;

namespace platform::mci_detail {

// path: absolute, on disk; empty drops what was loaded ahead. Returns at once: the file is
// looked at and loaded on the loading thread.
void loadAhead(const std::string& path, const OptionList& options);

struct LoadedAhead {
    mpv_handle* handle = nullptr;  // null: nothing loaded ahead for this open
    // Set when the file has a video track: the player waits at its "on_preloaded" hook for the
    // caller to give the video its window, then to continue the hook and wait for the load.
    std::optional<uint64_t> hook;
};
// The player that loaded path with these options ahead, if the file on disk is still the one it
// loaded (waits for a load of it under way); nothing otherwise. A load ahead that failed gives
// nothing: the open loads the file itself and reports why it failed.
LoadedAhead takeLoadedAhead(const std::string& path, const OptionList& options);

// The size of the file's first real video track (cover art is not video), if it has one.
std::optional<std::pair<int64_t, int64_t>> videoTrackSize(mpv_handle* handle);

}  // namespace platform::mci_detail
