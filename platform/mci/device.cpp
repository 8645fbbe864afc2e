/*
 * Carries out a parsed Request: run picks a handler by verb, and each handler checks the argument
 * words first, then ready(), then the range against length(), and only then calls the device's own
 * action or formatter. Argument errors are therefore reported before a missing disc or file. The
 * setVolume and setDoor defined here refuse with MCIERR_UNSUPPORTED_FUNCTION, and statusOther
 * knows only one track.
 */
#include "platform/mci/device.h"

#include "platform/mci/mci.h"

namespace platform::mci_detail {
namespace {

// Joins words with single spaces, so "media" and "present" compare as the one item "media
// present".
std::string joined(const std::vector<std::string>& words, size_t from = 0) {
    std::string out;
    for (size_t i = from; i < words.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

}  // namespace

uint32_t Device::run(const Request& request, std::string& reply) {
    const std::string& verb = request.verb;
    if (verb == "play") return runPlay(request);
    if (verb == "seek") return runSeek(request);
    if (verb == "status") return runStatus(request, reply);
    if (verb == "set") return runSet(request);
    if (verb == "setaudio") return runSetAudio(request);
    if (verb == "info") return runInfo(request, reply);
    // The verbs below take no arguments, and any extra word is refused before readiness is asked.
    if (!request.args.empty()) return MCIERR_UNRECOGNIZED_KEYWORD;
    if (verb == "pause") return ready() ? pause() : MCIERR_DEVICE_NOT_READY;
    if (verb == "stop") return ready() ? stop() : MCIERR_DEVICE_NOT_READY;
    if (verb == "resume") {
        if (!ready()) return MCIERR_DEVICE_NOT_READY;
        // Resume does nothing and returns 0 unless the mode is "paused"; from pause it calls play
        // with neither bound.
        return mode() == "paused" ? play(std::nullopt, std::nullopt) : 0;
    }
    return MCIERR_UNRECOGNIZED_COMMAND;
}

uint32_t Device::runPlay(const Request& request) {
    std::optional<int64_t> from, to;
    const auto& args = request.args;
    // Arguments come in keyword and value pairs: "from 10 to 20" gives from 10 and to 20. A
    // repeated keyword overwrites the earlier one, and an odd count gives
    // MCIERR_MISSING_PARAMETER.
    for (size_t i = 0; i < args.size(); i += 2) {
        if (args[i] != "from" && args[i] != "to") return MCIERR_UNRECOGNIZED_KEYWORD;
        if (i + 1 >= args.size()) return MCIERR_MISSING_PARAMETER;
        int64_t value = 0;
        // The value is read from rawArgs at the same index, so parsePosition sees it as written.
        if (uint32_t code = parsePosition(request.rawArgs[i + 1], value)) return code;
        (args[i] == "from" ? from : to) = value;
    }
    if (!ready()) return MCIERR_DEVICE_NOT_READY;
    // Some streams do not tell their length (0): they play without the check.
    int64_t end = length();
    // With a length of 1000, from 1000 is accepted because the end itself is allowed, but 1001 is
    // out of range.
    if (end > 0 && ((from && *from > end) || (to && *to > end))) return MCIERR_OUTOFRANGE;
    // Equal bounds are allowed, and only to before from is refused.
    if (from && to && *to < *from) return MCIERR_OUTOFRANGE;
    return play(from, to);
}

uint32_t Device::runSeek(const Request& request) {
    const auto& args = request.args;
    // Seek takes exactly "to" and one target word.
    if (args.empty() || args[0] != "to") {
        return args.empty() ? MCIERR_MISSING_PARAMETER : MCIERR_UNRECOGNIZED_KEYWORD;
    }
    if (args.size() < 2) return MCIERR_MISSING_PARAMETER;
    if (args.size() > 2) return MCIERR_UNRECOGNIZED_KEYWORD;
    if (!ready()) return MCIERR_DEVICE_NOT_READY;
    int64_t target = 0;
    if (args[1] == "start") {
        target = 0;
    } else if (args[1] == "end") {
        // With a length of 0, "end" seeks to 0.
        target = length();
    } else if (uint32_t code = parsePosition(request.rawArgs[1], target)) {
        return code;
    }
    // The words "start" and "end" and numbers are checked against length alike, and the check is
    // skipped when the length is unknown (0).
    if (length() > 0 && target > length()) return MCIERR_OUTOFRANGE;
    return seek(target);
}

uint32_t Device::runStatus(const Request& request, std::string& reply) {
    std::string item = joined(request.args);
    if (item.empty()) return MCIERR_MISSING_PARAMETER;
    if (item == "mode") {
        reply = mode();
    } else if (item == "ready") {
        // "ready" and "media present" both answer from ready().
        reply = ready() ? "true" : "false";
    } else if (item == "media present") {
        reply = ready() ? "true" : "false";
    } else if (item == "time format") {
        reply = timeFormat();
    } else if (item == "position" || item == "length" || item == "start position") {
        // Position, length and start position need a ready device; start position is always 0, in
        // the current format.
        if (!ready()) return MCIERR_DEVICE_NOT_READY;
        if (item == "length")
            reply = formatLength(length());
        else
            reply = formatPosition(item == "position" ? position() : 0);
    } else {
        return statusOther(request.args, reply);
    }
    return 0;
}

// Answers "1" for both track items; anything else is an unrecognized keyword.
uint32_t Device::statusOther(const std::vector<std::string>& args, std::string& reply) {
    std::string item = joined(args);
    if (item == "number of tracks" || item == "current track") {
        reply = "1";
        return 0;
    }
    return MCIERR_UNRECOGNIZED_KEYWORD;
}

uint32_t Device::runSet(const Request& request) {
    const auto& args = request.args;
    if (args.empty()) return MCIERR_MISSING_PARAMETER;
    if (args.size() >= 2 && args[0] == "time" && args[1] == "format") {
        if (args.size() == 2) return MCIERR_MISSING_PARAMETER;
        // Every word after "time format" goes on, e.g. {"milliseconds"}.
        return setTimeFormat({args.begin() + 2, args.end()});
    }
    if (args[0] == "door") {
        // The door takes exactly one word, "open" or "closed".
        if (args.size() != 2) return MCIERR_MISSING_PARAMETER;
        if (args[1] == "open") return setDoor(true);
        if (args[1] == "closed") return setDoor(false);
        return MCIERR_UNRECOGNIZED_KEYWORD;
    }
    return MCIERR_UNRECOGNIZED_KEYWORD;
}

// "setaudio <alias> volume to <0..1000>".
uint32_t Device::runSetAudio(const Request& request) {
    const auto& args = request.args;
    if (args.empty()) return MCIERR_MISSING_PARAMETER;
    if (args[0] != "volume") return MCIERR_UNRECOGNIZED_KEYWORD;
    if (args.size() < 3) return MCIERR_MISSING_PARAMETER;
    if (args.size() > 3 || args[1] != "to") return MCIERR_UNRECOGNIZED_KEYWORD;
    // A sign is not a digit, so "-5" gives MCIERR_BAD_INTEGER; 1001 gives MCIERR_OUTOFRANGE.
    auto level = parseNumber(args[2]);
    if (!level) return MCIERR_BAD_INTEGER;
    if (*level < 0 || *level > 1000) return MCIERR_OUTOFRANGE;
    // Readiness is asked only once the level has been validated.
    if (!ready()) return MCIERR_DEVICE_NOT_READY;
    return setVolume(static_cast<int>(*level));
}

uint32_t Device::setVolume(int) {
    return MCIERR_UNSUPPORTED_FUNCTION;
}

uint32_t Device::setDoor(bool) {
    return MCIERR_UNSUPPORTED_FUNCTION;
}

uint32_t Device::runInfo(const Request& request, std::string& reply) {
    std::string item = joined(request.args);
    if (item.empty()) {
        // What is playing, in words a listener can use: the kind and the file's own name.
        std::string name = fileName();
        reply = product();
        // For "/music/disc.cue" the name added is "disc.cue"; a name without a slash is kept
        // whole, since npos plus one is 0.
        if (!name.empty()) reply += " " + name.substr(name.find_last_of('/') + 1);
    } else if (item == "product") {
        reply = product();
    } else if (item == "file") {
        reply = fileName();
    } else {
        return MCIERR_UNRECOGNIZED_KEYWORD;
    }
    return 0;
}

}  // namespace platform::mci_detail
