// A CUE sheet as libcdio can read it. libcdio looks for a sheet's data under the sheet's own name
// with ".bin" and passes over its FILE line; real rips name the BIN file otherwise. Such a sheet
// is handed on through a private folder where the two names agree.
#pragma once

#include <string>

namespace platform::mci_detail {

class CueImage {
  public:
    // Any source: a drive or an image whose data lies where libcdio looks is used as it is.
    explicit CueImage(const std::string& source);
    CueImage(const CueImage&) = delete;
    CueImage& operator=(const CueImage&) = delete;
    ~CueImage();  // the private folder goes with it

    // What to give libcdio and the player.
    const std::string& source() const { return source_; }
    // False when libcdio must not be given this image: the sheet or data file it would open is
    // there but is not a plain file (a FIFO would hold that open for ever), or the sheet does
    // not number its tracks 1, 2, 3... up to 99 (libcdio then writes outside its track table).
    bool safeForLibrary() const;

  private:
    std::string source_;
    std::string folder_;  // the private folder, or empty
};

}  // namespace platform::mci_detail
