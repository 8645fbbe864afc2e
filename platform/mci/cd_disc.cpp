#include "platform/mci/cd_disc.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/mci/mci_testing.h"

namespace platform::mci_detail {
namespace {

void quietLog(cdio_log_level_t, const char*) {}

int openCount = 0;  // for tests

}  // namespace

CdDisc::CdDisc(std::string source) : image_(source) {
    cdio_log_set_handler(quietLog);
    std::error_code error;
    isImage_ = !source.empty() && std::filesystem::is_regular_file(source, error);
}

CdDisc::~CdDisc() {
    release();
}

void CdDisc::release() {
    if (cdio_ != nullptr) cdio_destroy(cdio_);
    cdio_ = nullptr;
    tracks_.clear();
}

int64_t CdDisc::sheetStamp() const {
    struct stat st;
    if (stat(source().c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec + st.st_size;
}

bool CdDisc::worthTrying() const {
    if (!failed_) return true;
    if (isImage_) return sheetStamp() != failedStamp_;
    return std::chrono::steady_clock::now() - failedAt_ >= std::chrono::seconds(1);
}

bool CdDisc::load() {
    release();
    if (source().empty() || doorOpen_) return false;
    // A sheet libcdio cannot read costs memory inside the library at every try.
    failed_ = true;
    failedAt_ = std::chrono::steady_clock::now();
    failedStamp_ = isImage_ ? sheetStamp() : 0;
    ++openCount;
    if (isImage_ && !image_.safeForLibrary()) return false;
    // An image is read as BIN/CUE and nothing else, anything else as a drive. Left to guess,
    // libcdio hands a sheet its BIN/CUE reader refuses to its Nero reader, which reads past the
    // end of a short file (an empty or one-byte sheet) into memory it never filled, and corrupted
    // the heap in a fuzz run; and it opens a FIFO named as a drive, and waits there for ever.
    cdio_ = cdio_open(source().c_str(), isImage_ ? DRIVER_BINCUE : DRIVER_DEVICE);
    if (cdio_ == nullptr) return false;
    track_t first = cdio_get_first_track_num(cdio_);
    track_t count = cdio_get_num_tracks(cdio_);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) {
        release();
        return false;
    }
    failed_ = false;
    lsn_t base = cdio_get_track_lsn(cdio_, first);
    for (track_t t = first; t < first + count; ++t) {
        CdTrack track;
        track.start = cdio_get_track_lsn(cdio_, t) - base;
        track.frames = cdio_get_track_sec_count(cdio_, t);
        track.audio = cdio_get_track_format(cdio_, t) == TRACK_FORMAT_AUDIO;
        tracks_.push_back(track);
    }
    return true;
}

bool CdDisc::ready() {
    if (doorOpen_) return false;
    if (cdio_ == nullptr) return worthTrying() && load();
    if (!isImage_ && cdio_get_media_changed(cdio_) == 1) return load();
    return true;
}

int64_t CdDisc::length() const {
    if (tracks_.empty()) return 0;
    return tracks_.back().start + tracks_.back().frames;
}

int CdDisc::trackAt(int64_t frame) const {
    int track = 1;
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (frame >= tracks_[i].start) track = static_cast<int>(i) + 1;
    return track;
}

int64_t CdDisc::audioStart() const {
    for (const CdTrack& track : tracks_)
        if (track.audio) return track.start;
    return 0;
}

void CdDisc::setDoor(bool open) {
    release();
    failed_ = false;  // a disc put in again is worth a new look
    if (isImage_) {
        doorOpen_ = open;
        return;
    }
    if (source().empty()) return;
    if (open) {
        cdio_eject_media_drive(source().c_str());
    } else {
        driver_id_t driver = DRIVER_DEVICE;
        cdio_close_tray(source().c_str(), &driver);
    }
}

}  // namespace platform::mci_detail

namespace platform::mci_testing {
int cdOpenCount() {
    return mci_detail::openCount;
}
}  // namespace platform::mci_testing
