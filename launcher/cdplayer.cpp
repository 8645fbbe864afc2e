// The audio CD player; until it is built the menu tells that no player is ready.
#include "launcher/cdplayer.h"

#include "console/tlcrt.h"
#include "speech/tlwin.h"

namespace SonaTeca {

void cdPlayer() {
    TlCrt::writeLn("O CD-Player n\xE3o est\xE1 preparado.");
    tlwin::playMessage("KTNAOACH");
}

}  // namespace SonaTeca
