// SonaTeca: the audio CD player, run from the menu until Esc.
#pragma once

namespace SonaTeca {

void cdPlayer();

}  // namespace SonaTeca
