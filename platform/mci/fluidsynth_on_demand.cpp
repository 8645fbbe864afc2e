// libfluidsynth, opened when the first MIDI file is opened (see on_demand.h).
#include <fluidsynth.h>

#include "platform/mci/on_demand.h"

namespace {
// The names are libfluidsynth's sonames for major versions 3 and 2, then the unversioned
// development link name.
platform::dynlib::Library fluid{"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"};
}  // namespace

// Each entry names one fluidsynth function with its return type, its parameter list and the
// argument list that forwards those parameters; the list matches the fluidsynth calls that
// midi_device.cpp makes. The last value of each non-void entry is one that the MIDI device's code
// reads as failure or end: nullptr makes start or play return MCIERR_HARDWARE, FLUID_PLAYER_DONE
// counts as the song having finished, and 0.2f equals MidiDevice's own starting fullGain_.
SONATECA_ON_DEMAND(fluid, fluid_log_function_t, fluid_set_log_function,
                   (int level, fluid_log_function_t fun, void* data), (level, fun, data), nullptr)
SONATECA_ON_DEMAND(fluid, fluid_settings_t*, new_fluid_settings, (void), (), nullptr)
SONATECA_ON_DEMAND_VOID(fluid, delete_fluid_settings, (fluid_settings_t * settings), (settings))
SONATECA_ON_DEMAND(fluid, int, fluid_settings_get_type,
                   (fluid_settings_t * settings, const char* name), (settings, name), FLUID_NO_TYPE)
SONATECA_ON_DEMAND(fluid, int, fluid_settings_setstr,
                   (fluid_settings_t * settings, const char* name, const char* str),
                   (settings, name, str), FLUID_FAILED)
SONATECA_ON_DEMAND(fluid, int, fluid_settings_setint,
                   (fluid_settings_t * settings, const char* name, int val), (settings, name, val),
                   FLUID_FAILED)
SONATECA_ON_DEMAND(fluid, int, fluid_settings_setnum,
                   (fluid_settings_t * settings, const char* name, double val),
                   (settings, name, val), FLUID_FAILED)
SONATECA_ON_DEMAND(fluid, fluid_synth_t*, new_fluid_synth, (fluid_settings_t * settings),
                   (settings), nullptr)
SONATECA_ON_DEMAND_VOID(fluid, delete_fluid_synth, (fluid_synth_t * synth), (synth))
SONATECA_ON_DEMAND(fluid, int, fluid_synth_sfload,
                   (fluid_synth_t * synth, const char* filename, int reset_presets),
                   (synth, filename, reset_presets), FLUID_FAILED)
SONATECA_ON_DEMAND(fluid, int, fluid_synth_all_sounds_off, (fluid_synth_t * synth, int chan),
                   (synth, chan), FLUID_FAILED)
SONATECA_ON_DEMAND_VOID(fluid, fluid_synth_set_gain, (fluid_synth_t * synth, float gain),
                        (synth, gain))
SONATECA_ON_DEMAND(fluid, float, fluid_synth_get_gain, (fluid_synth_t * synth), (synth), 0.2f)
SONATECA_ON_DEMAND(fluid, fluid_audio_driver_t*, new_fluid_audio_driver,
                   (fluid_settings_t * settings, fluid_synth_t* synth), (settings, synth), nullptr)
SONATECA_ON_DEMAND_VOID(fluid, delete_fluid_audio_driver, (fluid_audio_driver_t * driver), (driver))
SONATECA_ON_DEMAND(fluid, fluid_player_t*, new_fluid_player, (fluid_synth_t * synth), (synth),
                   nullptr)
SONATECA_ON_DEMAND_VOID(fluid, delete_fluid_player, (fluid_player_t * player), (player))
SONATECA_ON_DEMAND(fluid, int, fluid_player_add_mem,
                   (fluid_player_t * player, const void* buffer, size_t len), (player, buffer, len),
                   FLUID_FAILED)
SONATECA_ON_DEMAND(fluid, int, fluid_player_play, (fluid_player_t * player), (player), FLUID_FAILED)
SONATECA_ON_DEMAND(fluid, int, fluid_player_stop, (fluid_player_t * player), (player), FLUID_FAILED)
SONATECA_ON_DEMAND(fluid, int, fluid_player_seek, (fluid_player_t * player, int ticks),
                   (player, ticks), FLUID_FAILED)
SONATECA_ON_DEMAND(fluid, int, fluid_player_get_status, (fluid_player_t * player), (player),
                   FLUID_PLAYER_DONE)
SONATECA_ON_DEMAND(fluid, int, fluid_player_get_current_tick, (fluid_player_t * player), (player),
                   0)
