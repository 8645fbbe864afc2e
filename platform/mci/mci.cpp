/*
 * Turns each command text into an action on a table of open devices kept in state, keyed by the
 * lower-cased alias. open has a parser of its own because an unquoted file name may contain
 * blanks; close is handled here, and every other known verb goes to the device's Device::run.
 * mciSendString bounds the text, turns any exception into MCIERR_HARDWARE and copies the reply out
 * only on success. Player options come from a test override or from the environment, read once.
 */
#include "platform/mci/mci.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/files/files.h"
#include "platform/mci/cd_device.h"
#include "platform/mci/command.h"
#include "platform/mci/device.h"
#include "platform/mci/file_device.h"
#include "platform/mci/mci_testing.h"
#include "platform/mci/media_libraries.h"
#include "platform/mci/midi_device.h"
#include "platform/mci/mpv_ahead.h"
#include "platform/mci/mpv_start.h"

namespace platform {
namespace mci_detail {
namespace {

// The one instance is shared by every call without any lock.
struct State {
    std::map<std::string, std::unique_ptr<Device>> devices;  // by alias, lower case
    std::optional<OptionList> optionsOverride;
    // Filled at the first mediaOptions call; later changes to the environment are not seen until
    // reset.
    std::optional<OptionList> envOptions;
};
State state;

// "a=1;;b;=x;c=k=v" gives a=1 and c=k=v: items without '=' or with an empty name are skipped, and
// only the first '=' splits.
OptionList parseOptions(std::string_view list) {
    OptionList options;
    while (!list.empty()) {
        size_t end = list.find(';');
        std::string_view item = list.substr(0, end);
        size_t eq = item.find('=');
        if (eq != std::string_view::npos && eq > 0)
            options.emplace_back(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return options;
}

bool isKeyword(const std::string& word) {
    return word == "type" || word == "alias" || word == "shareable" || word == "wait" ||
           word == "notify";
}

struct OpenRequest {
    std::string element;  // Windows-1252, as given
    std::string type;     // lower case
    std::string alias;
    bool quoted = false;  // a quoted element is always a file, whatever its name
};

// For "open C:\Minha Musica.wav alias som" the scan below stops at "alias" (index 3), and element
// is the raw text from "C:\Minha" through "Musica.wav", inner blanks kept; keywords are then read
// from index 3.
uint32_t parseOpen(std::string_view command, OpenRequest& open) {
    std::vector<Word> words;
    if (uint32_t code = splitWords(command, words)) return code;
    if (words.size() < 2) return MCIERR_MISSING_PARAMETER;
    size_t next = 2;
    if (words[1].quoted) {
        open.element = words[1].text;
        open.quoted = true;
    } else {
        // A name with blanks but no quotes still opens: it runs up to the first keyword.
        while (next < words.size() && !isKeyword(lower(words[next].text))) ++next;
        open.element = command.substr(words[1].begin, words[next - 1].end - words[1].begin);
    }
    for (size_t i = next; i < words.size(); ++i) {
        std::string word = lower(words[i].text);
        // These are accepted and ignored.
        if (word == "shareable" || word == "wait" || word == "notify") continue;
        if (word != "type" && word != "alias") return MCIERR_UNRECOGNIZED_KEYWORD;
        if (i + 1 >= words.size()) return MCIERR_MISSING_PARAMETER;
        (word == "type" ? open.type : open.alias) = words[++i].text;
    }
    open.type = lower(open.type);
    // Without an alias the device is named by the element text itself, compared case-blind later.
    if (open.alias.empty()) open.alias = open.element;
    return 0;
}

bool hasMidiExtension(const std::string& name) {
    std::string ext = lower(std::filesystem::path(name).extension().string());
    return ext == ".mid" || ext == ".midi" || ext == ".rmi";
}

bool isFileType(const std::string& type) {
    return type == "waveaudio" || type == "mpegvideo" || type == "avivideo" ||
           type == "digitalvideo" || type == "mpegvideo2";
}

// An absolute path on disk, so that no name is taken for a protocol.
std::string fullPath(const std::string& element) {
    std::error_code error;
    return std::filesystem::absolute(files::diskPath(element), error).string();
}

uint32_t openMediaFile(const OpenRequest& open, std::unique_ptr<Device>& device) {
    std::filesystem::path path(files::diskPath(open.element));
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return MCIERR_FILE_NOT_FOUND;
    if (!std::filesystem::is_regular_file(status)) return MCIERR_INVALID_FILE;
    // As fullPath gives it, without looking the name up on disk a second time.
    std::string full = std::filesystem::absolute(path, error).string();
    // An explicit file type wins over the extension: "type waveaudio" on a .mid file opens a file
    // device.
    bool midi = open.type == "sequencer" || (open.type.empty() && hasMidiExtension(full));
    if (midi) return openMidiDevice(full, open.element, device);
    return openFileDevice(full, open.element, device);
}

uint32_t runOpen(std::string_view command) {
    OpenRequest open;
    if (uint32_t code = parseOpen(command, open)) return code;
    std::string key = lower(open.alias);
    // Checked before anything is opened, so the device already under that name is left alone.
    if (state.devices.count(key) != 0) return MCIERR_DUPLICATE_ALIAS;
    std::unique_ptr<Device> device;
    uint32_t code = 0;
    // A quoted "cdaudio" is taken as a file name.
    const bool cdByName = open.type.empty() && !open.quoted && sameWord(open.element, "cdaudio");
    if (open.type == "cdaudio" || cdByName) {
        // A bare "cdaudio" passes an empty element; with "type cdaudio" the element (e.g. a drive
        // letter) is passed on.
        code = openCdDevice(open.type.empty() ? std::string() : open.element, device);
    } else if (open.type.empty() || open.type == "sequencer" || isFileType(open.type)) {
        code = openMediaFile(open, device);
    } else {
        code = MCIERR_CANNOT_LOAD_DRIVER;
    }
    // The new device is stored only on success; otherwise it is destroyed when device goes out of
    // scope.
    if (code == 0) state.devices[key] = std::move(device);
    return code;
}

uint32_t runClose(const Request& request) {
    if (!request.args.empty()) return MCIERR_UNRECOGNIZED_KEYWORD;
    if (sameWord(request.device, "all")) {
        // Clearing the map destroys every device.
        state.devices.clear();
        return 0;
    }
    return state.devices.erase(lower(request.device)) != 0 ? 0 : MCIERR_INVALID_DEVICE_NAME;
}

bool isVerb(const std::string& verb) {
    for (const char* known :
         {"play", "pause", "resume", "stop", "seek", "status", "set", "setaudio", "info"})
        if (verb == known) return true;
    return false;
}

uint32_t run(std::string_view command, std::string& reply) {
    Request request;
    uint32_t code = parseRequest(command, request);
    // open reparses the raw text itself, so parseRequest's other errors do not matter for it; only
    // an unclosed quote is reported.
    if (request.verb == "open" && code != MCIERR_NO_CLOSING_QUOTE) return runOpen(command);
    // A missing parameter is held back until the verb is known, so an unknown verb is reported as
    // MCIERR_UNRECOGNIZED_COMMAND first.
    if (code != 0 && code != MCIERR_MISSING_PARAMETER) return code;
    if (request.verb != "close" && !isVerb(request.verb)) return MCIERR_UNRECOGNIZED_COMMAND;
    if (code != 0) return code;
    if (request.verb == "close") return runClose(request);
    auto found = state.devices.find(lower(request.device));
    if (found == state.devices.end()) return MCIERR_INVALID_DEVICE_NAME;
    return found->second->run(request, reply);
}

}  // namespace

const OptionList& mediaOptions() {
    if (state.optionsOverride) return *state.optionsOverride;
    if (!state.envOptions) {
        const char* env = std::getenv("SONATECA_MEDIA_OPTIONS");
        state.envOptions = parseOptions(env != nullptr ? env : "");
    }
    return *state.envOptions;
}

}  // namespace mci_detail

void loadMediaFileAhead(const std::string& name) {
    using namespace mci_detail;
    // absolute() with an error_code gives an empty path on failure, which counts as no file.
    std::string full = name.empty() ? std::string() : fullPath(name);
    // A MIDI file has a player of its own, which starts at once.
    if (hasMidiExtension(full)) full.clear();
    loadAhead(full, startOptions({}));
}

uint32_t mciSendString(const char* command, char* reply, size_t replySize) {
    // Emptied first so that every failure leaves an empty reply.
    if (reply != nullptr && replySize > 0) reply[0] = '\0';
    if (command == nullptr) return MCIERR_MISSING_COMMAND_STRING;
    // strnlen stops after 513 characters, so a text of 513 or more is refused without reading
    // further.
    size_t length = strnlen(command, MCI_MAX_COMMAND + 1);
    if (length > MCI_MAX_COMMAND) return MCIERR_PARAM_OVERFLOW;
    std::string text;
    uint32_t code = 0;
    try {
        code = mci_detail::run(std::string_view(command, length), text);
    } catch (...) {
        code = MCIERR_HARDWARE;
    }
    if (code == 0 && reply != nullptr && replySize > 0) {
        // With replySize 8 and a 12-character reply, 7 characters and a terminator are written.
        size_t n = std::min(text.size(), replySize - 1);
        std::memcpy(reply, text.data(), n);
        reply[n] = '\0';
    }
    return code;
}

namespace mci_testing {

void reset() {
    // Replacing the whole state destroys every open device and forgets both option lists;
    // loadAhead with empty arguments drops any file loaded ahead.
    mci_detail::state = mci_detail::State{};
    mci_detail::loadAhead({}, {});
}

void setMediaOptions(std::string_view list) {
    // From now until reset, mediaOptions returns this list and the environment is not read.
    mci_detail::state.optionsOverride = mci_detail::parseOptions(list);
}

}  // namespace mci_testing
}  // namespace platform
