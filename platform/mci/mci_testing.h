// For tests: a fresh media layer, and the player options that make tests real and quiet.
#pragma once

#include <string_view>

namespace platform::mci_testing {

// Closes every device and forgets the options set below.
void reset();
// Same form as $SONATECA_MEDIA_OPTIONS: "name=value;name=value"; it replaces that variable.
// libmpv options by their names ("ao=pcm;ao-pcm-file=/tmp/x.raw"), "fluid:" + a fluidsynth
// setting for MIDI ("fluid:audio.driver=file;fluid:audio.file.name=/tmp/m.raw").
void setMediaOptions(std::string_view list);
// How many times a CD or an image has been opened through libcdio so far.
int cdOpenCount();
// How many opens so far found their file loaded ahead (loadMediaFileAhead).
int loadedAheadTaken();
// Waits until the file named last to loadMediaFileAhead has been loaded (or found not to load).
void awaitLoadAhead();

}  // namespace platform::mci_testing
