// SpVoice over a libspeechd connection of its own.
#include <libspeechd.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/sapi/espeak_voice.h"
#include "platform/sapi/notices.h"
#include "platform/sapi/sapi5.h"
#include "platform/sapi/sapi5_file.h"
#include "platform/sapi/spd_link.h"
#include "platform/window/codepage.h"

namespace platform::sapi5 {
namespace {

// How long the program waits for the server before it takes it for gone.
constexpr int kOpenMs = 10000;    // connecting may start the user's server first
constexpr int kListMs = 10000;    // the voice list is long, and slow from a busy server
constexpr int kCommandMs = 3000;  // anything else

class SpdVoice;

// libspeechd's callbacks carry no object: each connection is found by its client id.
struct Registry {
    std::mutex mutex;
    std::map<size_t, SpdVoice*> voices;
};
Registry& registry = *new Registry;  // called from library threads until the very end

class SpdVoice final : public SpVoice, public CompleteEvent {
  public:
    explicit SpdVoice(VoiceClass voiceClass) : class_(voiceClass) {}
    ~SpdVoice() override;
    bool connect();

    int32_t setEventInterests(uint32_t) override { return kOk; }
    int32_t GetVoices(std::vector<VoiceToken>& tokens) override;
    int32_t setVoice(const VoiceToken& token) override;
    int32_t setRate(int32_t rate) override;
    CompleteEvent& SpeakCompleteEvent() override { return *this; }
    int32_t setAudioOutputStream(FileStream* stream) override {
        file_ = dynamic_cast<FileStreamOutput*>(stream);
        return stream == nullptr || file_ != nullptr ? kOk : kFail;
    }
    int32_t Speak(const std::string& text, uint32_t flags) override;
    uint32_t wait(uint32_t milliseconds) override;
    int streamsStarted() const override { return started_; }

    // Library thread.
    void heard(size_t messageId, SPDNotificationType type);

  private:
    // Runs fn(connection) on the link; false when the server is gone or does not answer.
    template <typename Fn>
    bool call(Fn fn, int milliseconds = kCommandMs);
    bool serverGone();
    void lose();
    int32_t speakToFile(const std::string& text);

    VoiceClass class_;
    SpdLink link_;
    SPDConnection* connection_ = nullptr;
    size_t clientId_ = 0;
    bool gone_ = false;
    NoticeQueue notices_;
    int speaking_ = 0;  // messages said and not yet ended or cancelled
    int started_ = 0;
    VoiceToken voice_;
    int32_t rate_ = 0;
    FileStreamOutput* file_ = nullptr;
};

void onNotice(size_t messageId, size_t clientId, SPDNotificationType type) {
    std::lock_guard lock(registry.mutex);
    auto it = registry.voices.find(clientId);
    if (it != registry.voices.end()) it->second->heard(messageId, type);
}

template <typename Fn>
bool SpdVoice::call(Fn fn, int milliseconds) {
    if (gone_ || serverGone()) return false;
    SPDConnection* c = connection_;
    if (!link_.run([c, fn] { fn(c); }, milliseconds)) {
        lose();
        return false;
    }
    return !serverGone();
}

bool SpdVoice::connect() {
    // A server that goes away must not kill the program on the next write.
    signal(SIGPIPE, SIG_IGN);
    const char* name = class_ == VoiceClass::Sapi54 ? "sapi54" : "sapi5";
    // The user's own server is started when needed; a chosen address is used as it is.
    const int autospawn = getenv("SPEECHD_ADDRESS") == nullptr ? 1 : 0;
    auto opened = std::make_shared<SPDConnection*>(nullptr);
    if (!link_.run(
            [opened, name, autospawn] {
                char* error = nullptr;
                *opened = spd_open2("sonateca", name, nullptr, SPD_MODE_THREADED, nullptr,
                                    autospawn, &error);
                free(error);
            },
            kOpenMs)) {
        // The connection the server may still give is closed as soon as it comes.
        link_.post([opened] {
            if (*opened != nullptr) spd_close(*opened);
        });
        gone_ = true;
        return false;
    }
    connection_ = *opened;
    if (connection_ == nullptr) return false;
    connection_->callback_end = onNotice;
    connection_->callback_cancel = onNotice;
    connection_->callback_begin = onNotice;
    auto id = std::make_shared<int>(-1);
    const bool ok = call([id](SPDConnection* c) {
        *id = spd_get_client_id(c);
        spd_set_notification_on(c, SPD_BEGIN);
        spd_set_notification_on(c, SPD_END);
        spd_set_notification_on(c, SPD_CANCEL);
        spd_set_data_mode(c, SPD_DATA_TEXT);
    });
    if (!ok || *id < 0) return false;
    clientId_ = static_cast<size_t>(*id);
    {
        std::lock_guard lock(registry.mutex);
        registry.voices[clientId_] = this;
    }
    notices_.start();
    return true;
}

SpdVoice::~SpdVoice() {
    {
        std::lock_guard lock(registry.mutex);
        registry.voices.erase(clientId_);
    }
    notices_.stop();
    if (connection_ == nullptr) return;
    SPDConnection* c = connection_;
    // A server that died leaves nothing to say goodbye to, but the library still frees. A link
    // stuck in a call closes the connection once that call returns.
    if (link_.stuck())
        link_.post([c] { spd_close(c); });
    else
        link_.run([c] { spd_close(c); }, kCommandMs);
}

bool SpdVoice::serverGone() {
    if (gone_) return true;
    if (connection_ == nullptr) return gone_ = true;
    pollfd p{connection_->socket, POLLRDHUP, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL))) {
        lose();
        return true;
    }
    return false;
}

void SpdVoice::lose() {
    gone_ = true;
    speaking_ = 0;
}

void SpdVoice::heard(size_t, SPDNotificationType type) {
    if (type == SPD_EVENT_BEGIN) notices_.post([this] { ++started_; });
    if (type != SPD_EVENT_END && type != SPD_EVENT_CANCEL) return;
    notices_.post([this] {
        if (speaking_ > 0) --speaking_;
    });
}

// The server's answer to LIST SYNTHESIS_VOICES, one "249-name<TAB>language<TAB>variant" line
// a voice. Read in one pass: the library's own reading of it goes over the whole answer again
// for every line, about a second of the program's time for the 13,000 voices of a usual server.
std::vector<VoiceToken> voiceLines(const std::string& reply) {
    std::vector<VoiceToken> tokens;
    size_t at = 0;
    while (at < reply.size()) {
        size_t end = reply.find('\n', at);
        if (end == std::string::npos) end = reply.size();
        std::string line = reply.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("249-", 0) != 0) continue;
        const size_t tab = line.find('\t', 4);
        const size_t tab2 = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        tokens.push_back({line.substr(4, tab - 4),
                          tab == std::string::npos ? "" : line.substr(tab + 1, tab2 - tab - 1)});
    }
    return tokens;
}

int32_t SpdVoice::GetVoices(std::vector<VoiceToken>& tokens) {
    // Only the server's answer is bounded; reading it is the program's own work.
    auto reply = std::make_shared<std::string>();
    if (!call(
            [reply](SPDConnection* c) {
                char* text = nullptr;
                spd_execute_command_with_reply(c, "LIST SYNTHESIS_VOICES", &text);
                if (text != nullptr) *reply = text;
                free(text);
            },
            kListMs))
        return kFail;
    std::vector<VoiceToken> got = voiceLines(*reply);
    auto rank = [](const VoiceToken& t) {
        std::string l = t.language;
        std::transform(l.begin(), l.end(), l.begin(), ::tolower);
        return l == "pt-br" ? 0 : l.rfind("pt", 0) == 0 ? 1 : 2;
    };
    std::stable_sort(got.begin(), got.end(),
                     [&](const VoiceToken& a, const VoiceToken& b) { return rank(a) < rank(b); });
    tokens = std::move(got);
    return kOk;
}

int32_t SpdVoice::setVoice(const VoiceToken& token) {
    auto r = std::make_shared<int>(-1);
    if (!call([r, token](SPDConnection* c) {
            if (!token.language.empty()) spd_set_language(c, token.language.c_str());
            *r = spd_set_synthesis_voice(c, token.name.c_str());
        }) ||
        *r != 0)
        return kFail;
    voice_ = token;
    return kOk;
}

int32_t SpdVoice::setRate(int32_t rate) {
    if (rate < -10 || rate > 10) return kFail;
    auto r = std::make_shared<int>(-1);
    if (!call([r, rate](SPDConnection* c) { *r = spd_set_voice_rate(c, rate * 10); }) || *r != 0)
        return kFail;
    rate_ = rate;
    return kOk;
}

bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) <= ' '; });
}

int32_t SpdVoice::Speak(const std::string& text, uint32_t flags) {
    if (flags & SVSFPurgeBeforeSpeak) {
        if (!call([](SPDConnection* c) { spd_cancel(c); })) return kFail;
    }
    if (file_ != nullptr) return speakToFile(text);
    // Nothing to hear: the server is not asked (it would not answer with an end for it).
    if (blank(text)) return gone_ ? kFail : kOk;
    auto id = std::make_shared<int>(-1);
    const std::string utf8 = cp1252ToUtf8(text);
    if (!call([id, utf8](SPDConnection* c) { *id = spd_say(c, SPD_TEXT, utf8.c_str()); }) ||
        *id <= 0)
        return kFail;
    ++speaking_;
    return kOk;
}

int32_t SpdVoice::speakToFile(const std::string& text) {
    espeak::Settings settings;
    settings.voice = voice_.language.empty() ? "pt-br" : voice_.language;
    settings.rate = espeak::kNormalRate + 25 * rate_;
    return file_->write(text, settings) ? kOk : kFail;
}

uint32_t SpdVoice::wait(uint32_t milliseconds) {
    notices_.runQueued();
    if (speaking_ > 0 && !serverGone() && notices_.waitForNotice(static_cast<int>(milliseconds)))
        notices_.runQueued();
    if (serverGone()) speaking_ = 0;
    return speaking_ > 0 ? WAIT_TIMEOUT : WAIT_OBJECT_0;
}

}  // namespace

std::unique_ptr<SpVoice> createVoice(VoiceClass voiceClass) {
    auto v = std::make_unique<SpdVoice>(voiceClass);
    if (!v->connect()) return nullptr;
    return v;
}

}  // namespace platform::sapi5
