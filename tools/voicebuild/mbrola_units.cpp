#include "mbrola_units.h"

#include <algorithm>
#include <cmath>

#include "inventory.h"
#include "render.h"

namespace voicebuild {
namespace {

constexpr int kWordsPerMinute = 140;
constexpr int kPitch = 70;         // espeak's 0..100, flat (range 0)
constexpr int kSilence = 800;      // 50 ms of silence on the far side of "_"
constexpr int kUnvoicedStep = 80;  // 5 ms between marks where there is no voice

Voice carrierVoice() {
    return Voice{kWordsPerMinute, kPitch, 0};
}

std::string bare(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == '\'' || c == '~'; }),
            s.end());
    return s;
}

int toVoiceRate(int espeakSample) {
    return int(int64_t(espeakSample) * kVoiceRate / kEspeakRate);
}

float rms(const Samples& s, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, int(s.size()));
    double sum = 0;
    for (int i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? float(std::sqrt(sum / (to - from))) : 0;
}

// Normalised correlation of a stretch with itself one period later.
float periodicity(const Samples& s, int at, int period) {
    int from = at - period, to = at + period;
    if (from < 0 || to + period > int(s.size())) return 0;
    double xy = 0, xx = 0, yy = 0;
    for (int i = from; i < to; ++i) {
        xy += double(s[i]) * s[i + period];
        xx += double(s[i]) * s[i];
        yy += double(s[i + period]) * s[i + period];
    }
    return xx > 0 && yy > 0 ? float(xy / std::sqrt(xx * yy)) : 0;
}

int peakNear(const Samples& s, int at, int reach) {
    int best = std::clamp(at, 0, int(s.size()) - 1);
    for (int i = std::max(0, at - reach); i <= std::min(int(s.size()) - 1, at + reach); ++i)
        if (s[i] > s[best]) best = i;
    return best;
}

// Pitch marks over a whole carrier: on the main peak of each period where the voice is
// periodic, a fixed step elsewhere.
std::vector<Mark> markCarrier(const Samples& s, int period, float quiet) {
    std::vector<Mark> marks;
    int n = int(s.size()), at = period;
    bool inVoice = false;
    while (at < n - period) {
        bool silent = rms(s, at - kUnvoicedStep, at + kUnvoicedStep) < quiet;
        // Periodic with the period before or the one after: the first and last periods of a
        // voice count as voiced.
        bool voiced = !silent && std::max(periodicity(s, at, period),
                                          periodicity(s, at - period, period)) > 0.6f;
        if (voiced) {
            int p =
                inVoice ? peakNear(s, at, period / 5) : peakNear(s, at + period / 2, period / 2);
            if (!marks.empty() && p <= int(marks.back().at)) p = int(marks.back().at) + period / 2;
            marks.push_back({uint32_t(p), true, false});
            at = p + period;
            inVoice = true;
        } else {
            marks.push_back({uint32_t(at), false, silent});
            at += kUnvoicedStep;
            inVoice = false;
        }
    }
    return marks;
}

struct Extent {
    int start, end, event;  // event: espeak's own start (the release of a stop)
};

int backOverQuiet(const Samples& s, int at, int floor, float quiet) {
    int limit = std::max(floor, at - 1600);  // a closure lasts at most 100 ms
    while (at - 40 > limit && rms(s, at - 80, at) < quiet) at -= 40;
    return at;
}

// Where each of the carrier's phonemes lies, from espeak's events, closures given to stops.
bool locate(const std::vector<std::string>& carrier, const std::vector<const VoicePhoneme*>& who,
            const Rendering& r, const Samples& s, float quiet, std::vector<Extent>& out) {
    // espeak marks the glide it puts between two vowels as a phoneme of its own (";"); it belongs
    // to the vowels around it.
    std::vector<PhonemeEvent> ev;
    for (const PhonemeEvent& e : r.events)
        if (e.name != ";") ev.push_back(e);
    size_t first = 0;
    bool found = false;
    for (size_t at = 0; at + carrier.size() <= ev.size() && !found; ++at) {
        found = true;
        for (size_t i = 0; i < carrier.size() && found; ++i)
            found = bare(ev[at + i].name) == bare(carrier[i]);
        if (found) first = at;
    }
    if (!found) return false;
    out.clear();
    for (size_t i = 0; i < carrier.size(); ++i) {
        int event = toVoiceRate(ev[first + i].sample);
        int next =
            first + i + 1 < ev.size() ? toVoiceRate(ev[first + i + 1].sample) : int(s.size());
        out.push_back({event, next, event});
    }
    for (size_t i = 0; i < out.size(); ++i) {
        if (!who[i] || !who[i]->stop) continue;
        int floor = i > 0 ? out[i - 1].event + (out[i].event - out[i - 1].event) / 3 : 0;
        int closure = backOverQuiet(s, out[i].event, floor, quiet * (i > 0 ? 1.0f : 0.5f));
        // A voiced closure is not quiet: give the stop 25 ms before its release all the same.
        if (out[i].event - closure < 400) closure = std::max(floor, out[i].event - 400);
        out[i].start = closure;
        if (i > 0) out[i - 1].end = closure;
    }
    return true;
}

int middle(const Extent& e, bool stop) {
    return stop ? (e.start + e.event) / 2 : (e.start + e.end) / 2;
}

int snapToMark(const std::vector<Mark>& marks, int at, int reach) {
    int best = at, dist = reach + 1;
    for (const Mark& m : marks)
        if (m.voiced && std::abs(int(m.at) - at) < dist) {
            dist = std::abs(int(m.at) - at);
            best = int(m.at);
        }
    return best;
}

// Where the carrier's marks leave a gap (the unit's edges, the start of a voice), marks at the
// unvoiced step, silent where the unit is.
void fillGaps(VoiceUnit& u, int period) {
    std::vector<Mark> all;
    int n = int(u.sound.size());
    auto fill = [&](int from, int to) {
        for (int at = from; at < to; at += kUnvoicedStep)
            all.push_back({uint32_t(at), false,
                           rms(u.sound, at - kUnvoicedStep, at + kUnvoicedStep) < 1e-4f});
    };
    int last = -kUnvoicedStep;
    for (const Mark& m : u.marks) {
        if (int(m.at) - last > period + period / 2)
            fill(last + kUnvoicedStep, int(m.at) - kUnvoicedStep / 2);
        all.push_back(m);
        last = int(m.at);
    }
    fill(last + kUnvoicedStep, n);
    u.marks = std::move(all);
}

const VoicePhoneme* ph(int i) {
    return &voicePhonemes()[size_t(i)];
}

}  // namespace

namespace {
std::vector<VoicePhoneme> phonemeList;
}  // namespace

const std::vector<VoicePhoneme>& voicePhonemes() { return phonemeList; }

bool loadVoicePhonemes(const std::string& path, std::string& error) {
    std::vector<Symbol> symbols;
    if (!readInventory(path, symbols, error)) return false;
    // Second choices for the few names espeak may not show in every carrier.
    const std::pair<const char*, const char*> also[] = {{"U~", "u~"}, {"h", "x"}, {"U", "w"}, {"I", "j"}};
    phonemeList.clear();
    for (const Symbol& sym : symbols) {
        VoicePhoneme p;
        p.name = sym.name;
        if (p.name != "_") {
            p.espeak = sym.espeak;
            for (const auto& [first, second] : also)
                if (!p.espeak.empty() && p.espeak.front() == first) p.espeak.push_back(second);
        }
        p.vowel = sym.kind == Kind::Vowel;
        p.vowelLike = sym.kind != Kind::Consonant && p.name != "_";
        p.stop = std::string("pbtdkg").find(p.name) != std::string::npos && p.name.size() == 1;
        phonemeList.push_back(p);
    }
    if (phonemeList.empty() || phonemeList.front().name != "_") {
        error = path + ": the list must begin with the silence \"_\"";
        return false;
    }
    return true;
}

int measurePeriod() {
    Rendering r = render("[[p'a:::a]]", carrierVoice(), true);
    Samples s = resample(r.samples, kVoiceRate);
    if (s.size() < 4000) return 0;
    int mid = int(s.size()) / 2;
    std::vector<float> score(kVoiceRate / 60 + 2, 0.0f);
    float best = 0;
    for (int lag = kVoiceRate / 400; lag <= kVoiceRate / 60; ++lag) {
        score[size_t(lag)] = periodicity(s, mid, lag);
        best = std::max(best, score[size_t(lag)]);
    }
    // The shortest lag that correlates nearly as well as the best: multiples of the period
    // correlate as well as the period itself.
    for (int lag = kVoiceRate / 400 + 1; lag < kVoiceRate / 60; ++lag)
        if (score[size_t(lag)] >= 0.9f * best && score[size_t(lag)] >= score[size_t(lag - 1)] &&
            score[size_t(lag)] >= score[size_t(lag + 1)])
            return best > 0.8f ? lag : 0;
    return 0;
}

bool cutVoiceUnit(int left, int right, int period, VoiceUnit& out, std::string& why) {
    const VoicePhoneme *a = ph(left), *b = ph(right);
    int margin = 2 * period;
    out = VoiceUnit{};
    out.left = left;
    out.right = right;
    if (a->name == "_" && b->name == "_") {
        out.sound.assign(size_t(2 * kSilence + 2 * margin), 0.0f);
        out.start = uint32_t(margin);
        out.boundary = uint32_t(margin + kSilence);
        out.end = uint32_t(margin + 2 * kSilence);
        for (uint32_t at = 0; at < out.sound.size(); at += kUnvoicedStep)
            out.marks.push_back({at, false, true});
        return true;
    }
    for (const std::string& ea : a->espeak.empty() ? std::vector<std::string>{""} : a->espeak)
        for (const std::string& eb : b->espeak.empty() ? std::vector<std::string>{""} : b->espeak) {
            // The carrier: flank, pair, flank; stress on the pair's first vowel, else on the flank.
            std::vector<std::string> carrier;
            std::vector<const VoicePhoneme*> who;
            bool stressed = false;
            auto add = [&](const std::string& e, const VoicePhoneme* p) {
                bool stress = p && p->vowel && !stressed;
                carrier.push_back(stress ? "'" + e : e);
                who.push_back(p);
                stressed |= stress;
            };
            int pair = 0;
            if (a->name != "_") {
                add(a->vowelLike ? "t" : "a", nullptr);
                pair = 1;
                add(ea, a);
            }
            if (b->name != "_") {
                add(eb, b);
                if (b->vowelLike) add("t", nullptr);
                carrier.push_back(stressed ? "a" : "'a");
                who.push_back(nullptr);
            }
            std::string text = "[[";
            for (size_t i = 0; i < carrier.size(); ++i) text += (i ? "|" : "") + carrier[i];
            text += "]]";
            Rendering r = render(text, carrierVoice(), true);
            Samples s = resample(r.samples, kVoiceRate);
            float loud = 0;
            for (float x : s) loud = std::max(loud, std::fabs(x));
            float quiet = loud * 0.03f;
            std::vector<Extent> ext;
            if (loud <= 0 || !locate(carrier, who, r, s, quiet, ext)) {
                why = "espeak's events do not show " + text;
                continue;
            }
            std::vector<Mark> marks = markCarrier(s, period, quiet * 0.3f);
            int from, boundary, to;
            if (a->name == "_") {
                const Extent& e = ext[0];
                // espeak's first event comes before its sound does: the phoneme starts where
                // its sound does (a stop's closure is silence, and its own).
                boundary = e.start;
                if (!b->stop)
                    while (boundary < e.end && std::fabs(s[size_t(boundary)]) < quiet) ++boundary;
                from = boundary - kSilence;
                to = snapToMark(marks, middle(e, b->stop), period / 2);
            } else if (b->name == "_") {
                const Extent& e = ext[size_t(pair)];
                from = snapToMark(marks, middle(e, a->stop), period / 2);
                // ...and it ends where its sound does.
                boundary = std::min(e.end, int(s.size()));
                while (boundary > from + 1 && std::fabs(s[size_t(boundary - 1)]) < quiet)
                    --boundary;
                to = boundary + kSilence;
            } else {
                const Extent &ea2 = ext[size_t(pair)], &eb2 = ext[size_t(pair) + 1];
                from = snapToMark(marks, middle(ea2, a->stop), period / 2);
                boundary = eb2.start;
                to = snapToMark(marks, middle(eb2, b->stop), period / 2);
            }
            if (to - from < 64 || boundary < from || boundary > to) {
                why = "cut of " + text + " came out too short";
                continue;
            }
            // The stored unit runs a margin beyond both cut points; outside the carrier is silence.
            int lo = from - margin, hi = to + margin;
            out.sound.assign(size_t(hi - lo), 0.0f);
            for (int i = lo; i < hi; ++i)
                if (i >= 0 && i < int(s.size())) out.sound[size_t(i - lo)] = s[size_t(i)];
            // Beyond an utterance edge only silence: what espeak put there is cleared, with a short
            // fade.
            if (a->name == "_")
                for (int i = lo; i < boundary; ++i) out.sound[size_t(i - lo)] = 0;
            if (b->name == "_")
                for (int i = boundary - 80; i < hi; ++i)
                    out.sound[size_t(i - lo)] *= i >= boundary ? 0.0f : float(boundary - i) / 80;
            if (a->name == "_")
                for (int i = boundary; i < boundary + 32 && i < hi; ++i)
                    out.sound[size_t(i - lo)] *= float(i - boundary) / 32;
            out.start = uint32_t(from - lo);
            out.boundary = uint32_t(boundary - lo);
            out.end = uint32_t(to - lo);
            // Marks over the stored stretch: the carrier's own, silence where the edge was cleared.
            for (const Mark& m : marks) {
                int at = int(m.at);
                if (at < lo || at >= hi) continue;
                bool cleared =
                    (a->name == "_" && at < boundary) || (b->name == "_" && at >= boundary);
                out.marks.push_back({uint32_t(at - lo), m.voiced && !cleared, m.silent || cleared});
            }
            fillGaps(out, period);
            return true;
        }
    return false;
}

}  // namespace voicebuild
