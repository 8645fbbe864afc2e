// The table of contents of an audio CD, and its door. An image's door is only a flag:
// ejecting through libcdio would free the image's handle under us.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mci/cd_image.h"

typedef struct _CdIo CdIo_t;

namespace platform::mci_detail {

struct CdTrack {
    int64_t start = 0;   // frames from the first track's start
    int64_t frames = 0;  // from the sector count, not the addresses (they hold the lead-in)
    bool audio = true;
};

class CdDisc {
  public:
    explicit CdDisc(std::string source);
    CdDisc(const CdDisc&) = delete;
    CdDisc& operator=(const CdDisc&) = delete;
    ~CdDisc();

    // What libcdio and the player are given: the drive, or the image as libcdio reads it.
    const std::string& source() const { return image_.source(); }
    // Reads the table of contents when a disc has come in; false without a disc. A failed read is
    // not tried again at every question: an image only after its door has been opened and shut or
    // its sheet has changed, a drive at most once a second.
    bool ready();
    const std::vector<CdTrack>& tracks() const { return tracks_; }
    int64_t length() const;
    // 1-based; the track a frame lies in.
    int trackAt(int64_t frame) const;
    // Frames before the first audio track, where the cdda stream starts.
    int64_t audioStart() const;
    // Only an image's "open" state is known here; a drive's tray is hardware.
    bool doorOpen() const { return doorOpen_; }
    void setDoor(bool open);

  private:
    bool load();
    void release();
    bool worthTrying() const;
    int64_t sheetStamp() const;

    CueImage image_;
    bool isImage_ = false;
    bool failed_ = false;
    std::chrono::steady_clock::time_point failedAt_;
    int64_t failedStamp_ = 0;
    bool doorOpen_ = false;
    CdIo_t* cdio_ = nullptr;
    std::vector<CdTrack> tracks_;
};

}  // namespace platform::mci_detail
