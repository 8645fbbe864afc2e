// libmpv, opened when the first media file or CD is opened (see on_demand.h).
#include <mpv/client.h>

#include "platform/mci/on_demand.h"

namespace {
// The file names under which libmpv may be found; every wrapper below goes through this one
// object.
platform::dynlib::Library mpv{"libmpv.so.2", "libmpv.so.1", "libmpv.so"};
// Zero-initialized, so its event_id is MPV_EVENT_NONE, and loops that wait for an event find
// nothing happened instead of following a null pointer.
mpv_event noEvent{};  // what waiting gives without the library: nothing happened
}  // namespace

// Each line gives an mpv function with its parameters and the arguments passed on; the last value
// is what the call answers without the library. The negative MPV_ERROR_UNINITIALIZED makes callers
// that test for a result below zero take it as failure, and a null handle makes them give up at
// once.
SONATECA_ON_DEMAND(mpv, mpv_handle*, mpv_create, (void), (), nullptr)
SONATECA_ON_DEMAND(mpv, int, mpv_initialize, (mpv_handle * ctx), (ctx), MPV_ERROR_UNINITIALIZED)
SONATECA_ON_DEMAND_VOID(mpv, mpv_terminate_destroy, (mpv_handle * ctx), (ctx))
SONATECA_ON_DEMAND(mpv, int, mpv_set_option_string,
                   (mpv_handle * ctx, const char* name, const char* data), (ctx, name, data),
                   MPV_ERROR_UNINITIALIZED)
SONATECA_ON_DEMAND(mpv, int, mpv_command, (mpv_handle * ctx, const char** args), (ctx, args),
                   MPV_ERROR_UNINITIALIZED)
SONATECA_ON_DEMAND(mpv, mpv_event*, mpv_wait_event, (mpv_handle * ctx, double timeout),
                   (ctx, timeout), &noEvent)
SONATECA_ON_DEMAND(mpv, int, mpv_get_property,
                   (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                   (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
SONATECA_ON_DEMAND(mpv, int, mpv_set_property_string,
                   (mpv_handle * ctx, const char* name, const char* data), (ctx, name, data),
                   MPV_ERROR_UNINITIALIZED)
SONATECA_ON_DEMAND(mpv, int, mpv_set_property,
                   (mpv_handle * ctx, const char* name, mpv_format format, void* data),
                   (ctx, name, format, data), MPV_ERROR_UNINITIALIZED)
SONATECA_ON_DEMAND(mpv, char*, mpv_get_property_string, (mpv_handle * ctx, const char* name),
                   (ctx, name), nullptr)
SONATECA_ON_DEMAND_VOID(mpv, mpv_free, (void* data), (data))
SONATECA_ON_DEMAND(mpv, int, mpv_hook_add,
                   (mpv_handle * ctx, uint64_t reply_userdata, const char* name, int priority),
                   (ctx, reply_userdata, name, priority), MPV_ERROR_UNINITIALIZED)
SONATECA_ON_DEMAND(mpv, int, mpv_hook_continue, (mpv_handle * ctx, uint64_t id), (ctx, id),
                   MPV_ERROR_UNINITIALIZED)
