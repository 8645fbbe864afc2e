// The media libraries are big (libmpv brings the whole of FFmpeg with it) and only a media file
// needs them, so the program does not link them: each function it calls from them is defined
// here under its own name and passes the call on to the library, opened at the first call.
// When the library cannot be opened, the call fails as the library says failure (a null
// handle, a negative code) and the caller reports it.
#pragma once

#include <type_traits>

#include "platform/dynlib/dynlib.h"

// Defines `name` with the library's signature (checked against its header).
#define SONATECA_ON_DEMAND(library, ret, name, params, args, failed)                 \
    extern "C" ret name params {                                                     \
        using Fn = ret(*) params;                                                    \
        static_assert(std::is_same_v<Fn, decltype(&::name)>, "signature of " #name); \
        static const Fn fn = reinterpret_cast<Fn>(library.symbol(#name));            \
        if (fn == nullptr) return failed;                                            \
        return fn args;                                                              \
    }

#define SONATECA_ON_DEMAND_VOID(library, name, params, args)                         \
    extern "C" void name params {                                                    \
        using Fn = void(*) params;                                                   \
        static_assert(std::is_same_v<Fn, decltype(&::name)>, "signature of " #name); \
        static const Fn fn = reinterpret_cast<Fn>(library.symbol(#name));            \
        if (fn != nullptr) fn args;                                                  \
    }
