#include "synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mbrsynth {
namespace {

// Phonemes read ahead at most while waiting for the next pitch target.
constexpr size_t kLookahead = 64;
constexpr int kRise = 1024;

const std::array<float, kRise + 1>& rise() {
    static const std::array<float, kRise + 1> table = [] {
        std::array<float, kRise + 1> t{};
        for (int i = 0; i <= kRise; ++i) t[i] = float(0.5 - 0.5 * std::cos(M_PI * i / kRise));
        return t;
    }();
    return table;
}

void setError(Synth& s, int code, std::string text) {
    s.error = code;
    s.errorText = std::move(text);
}

const std::string& nameOf(const Synth& s, int id) {
    return s.db->phonemes[size_t(id)];
}

// The piece of a phoneme that one unit supplies.
struct Piece {
    const Unit* unit = nullptr;
    double from = 0, length = 0;
};

// Right half of (left, id), or of (silence, id) when the pair is missing.
Piece rightHalf(const Synth& s, int left, int id) {
    const Unit* u = s.db->unit(left, id);
    if (!u) u = s.db->unit(s.db->silence, id);
    if (!u) return {};
    return {u, double(u->boundary), double(u->end - u->boundary)};
}

// Left half of (id, right), or of (id, silence) when the pair is missing.
Piece leftHalf(const Synth& s, int id, int right) {
    const Unit* u = s.db->unit(id, right);
    if (!u) u = s.db->unit(id, s.db->silence);
    if (!u) return {};
    return {u, double(u->start), double(u->boundary - u->start)};
}

double pitchAt(Synth& s, double t) {
    auto& tg = s.targets;
    while (!tg.empty() && tg.front().stretch < s.playStretch) tg.pop_front();
    while (tg.size() >= 2 && tg[1].stretch == s.playStretch && tg[1].at <= t) tg.pop_front();
    if (tg.empty() || tg.front().stretch != s.playStretch) return s.db->pitch;
    const Target& a = tg.front();
    if (t <= a.at || tg.size() < 2 || tg[1].stretch != s.playStretch) return a.hz;
    const Target& b = tg[1];
    double f = b.at > a.at ? (t - a.at) / (b.at - a.at) : 1;
    return a.hz + (b.hz - a.hz) * f;
}

// The contour at t is settled once a later target of this stretch is known, the stretch has
// ended, or enough input waits that holding the last target is the only sensible answer.
bool pitchSettled(const Synth& s, double t) {
    if (s.pendingEnds > 0 || s.phones.size() >= kLookahead) return true;
    return !s.targets.empty() && s.targets.back().stretch == s.playStretch &&
           s.targets.back().at > t;
}

void emitUpTo(Synth& s, int64_t upTo) {
    if (upTo <= s.accBase) return;
    size_t n = size_t(upTo - s.accBase);
    if (s.acc.size() < n) s.acc.resize(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float v = s.acc[i] * s.volume;
        s.out.push_back(int16_t(std::clamp(std::lround(v), -32768L, 32767L)));
    }
    s.acc.erase(s.acc.begin(), s.acc.begin() + long(n));
    s.accBase = upTo;
}

// The end of a stretch: everything up to its last sample goes out, and the next starts clean.
void finishStretch(Synth& s, double end) {
    emitUpTo(s, std::llround(end));
    s.acc.clear();
    s.accBase = std::llround(end);
    s.mark = s.lastMark = end;
    s.before = s.db->silence;
    ++s.playStretch;
    --s.pendingEnds;
}

// Index of the unit's mark nearest to pos.
uint32_t nearestMark(const Unit& u, double pos) {
    const uint32_t* m = u.marks;
    uint32_t lo = 0, hi = u.markCount;
    while (lo < hi) {
        uint32_t mid = (lo + hi) / 2;
        if ((m[mid] & kMarkOffset) < pos)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == u.markCount) return lo - 1;
    if (lo > 0 && pos - (m[lo - 1] & kMarkOffset) < (m[lo] & kMarkOffset) - pos) return lo - 1;
    return lo;
}

// A mark beyond the piece gives way to its neighbour inside it, so the edge of a sound is not
// taken for the silence beside it.
uint32_t markInside(const Unit& u, uint32_t i, const Piece& piece) {
    auto at = [&](uint32_t k) { return double(u.marks[k] & kMarkOffset); };
    double end = piece.from + piece.length;
    if (at(i) > end && i > 0 && at(i - 1) >= piece.from) return i - 1;
    if (at(i) < piece.from && i + 1 < u.markCount && at(i + 1) <= end) return i + 1;
    return i;
}

void addGrain(Synth& s, const Unit& u, uint32_t at, int wl, int wr, int64_t centre) {
    int64_t need = centre + wr - s.accBase;
    if (need > int64_t(s.acc.size())) s.acc.resize(size_t(need), 0.0f);
    const auto& w = rise();
    float* dst = s.acc.data() + (centre - s.accBase);
    int64_t len = u.length;
    for (int j = -wl; j < wr; ++j) {
        int64_t src = int64_t(at) + j;
        if (src < 0 || src >= len || centre + j < s.accBase) continue;
        float g = j < 0 ? w[size_t((j + wl) * kRise / wl)] : w[size_t((wr - j) * kRise / wr)];
        dst[j] += float(u.samples[src]) * g;
    }
}

// Places one output pitch mark: false when the input does not yet say enough to place it.
bool step(Synth& s) {
    while (!s.phones.empty() && s.phones.front().start + s.phones.front().length <= s.mark) {
        Phone done = s.phones.front();
        s.before = done.id;
        s.phones.pop_front();
        if (done.endsStretch) {
            finishStretch(s, done.start + done.length);
            return true;
        }
    }
    if (s.phones.empty()) return false;
    const Phone& p = s.phones.front();
    if (!p.endsStretch && s.phones.size() < 2) return false;
    if (!pitchSettled(s, s.mark)) return false;
    int next = p.endsStretch ? s.db->silence : s.phones[1].id;
    Piece a = rightHalf(s, s.before, p.id), b = leftHalf(s, p.id, next);
    double scale = s.db->rate / s.rate;
    // Each half of the phoneme is played from its own unit, stretched on its own: units meet
    // in the middle of the phoneme.
    double into = (s.mark - p.start) / p.length * 2;
    bool first = into < 1;
    const Piece& piece = first ? a : b;
    double period = 80 / scale;
    if (piece.unit && piece.unit->markCount > 0) {
        const Unit& u = *piece.unit;
        double pos = piece.from + (first ? into : into - 1) * piece.length;
        uint32_t i = markInside(u, nearestMark(u, pos), piece);
        uint32_t m = u.marks[i] & kMarkOffset;
        int ll = i > 0 ? int(m - (u.marks[i - 1] & kMarkOffset)) : 0;
        int lr = i + 1 < u.markCount ? int((u.marks[i + 1] & kMarkOffset) - m) : 0;
        if (ll == 0) ll = lr ? lr : 80;
        if (lr == 0) lr = ll;
        // A mark that is not silent between voiced ones (a transition espeak's voice did not
        // keep periodic) keeps the voice's pitch.
        auto isVoiced = [&](uint32_t k) { return k < u.markCount && (u.marks[k] & kVoicedMark); };
        bool voiced = isVoiced(i) || (!(u.marks[i] & kSilentMark) &&
                                      (isVoiced(i + 1) || (i > 0 && isVoiced(i - 1))));
        period = voiced ? s.rate / std::clamp(pitchAt(s, s.mark), 40.0, 1000.0)
                        : std::min((ll + lr) / 2.0, 160.0) / scale;  // a short step unvoiced
        period = std::max(period, 16.0);
        if (!(u.marks[i] & kSilentMark)) {
            double gap = s.mark > s.lastMark ? s.mark - s.lastMark : period;
            int wl = int(std::min<double>(ll, gap)), wr = int(std::min<double>(lr, period));
            if (wl > 0 && wr > 0) addGrain(s, u, m, wl, wr, std::llround(s.mark));
        }
    }
    s.lastMark = s.mark;
    s.mark += period;
    emitUpTo(s, int64_t(std::floor(s.lastMark)) - 1);
    return true;
}

}  // namespace

void startSynth(Synth& s, const Database* db) {
    Synth fresh;
    fresh.db = db;
    fresh.rate = s.rate;
    fresh.volume = s.volume;
    fresh.noError = s.noError;
    s = std::move(fresh);
    s.lastInput = s.before = db ? db->silence : -1;
}

void resetSynth(Synth& s) {
    startSynth(s, s.db);
}

void appendLine(Synth& s, const Line& line, int id) {
    if (line.kind == Line::Flush) {
        flushSynth(s);
        return;
    }
    if (line.kind == Line::Bad) {
        setError(s, line.why.find("range") != std::string::npos ? kErrRange : kErrSyntax, line.why);
        return;
    }
    if (line.kind != Line::Phoneme) return;
    if (id < 0) {
        setError(s, kErrUnknownPhoneme, "unknown phoneme " + line.name);
        return;
    }
    if (s.phones.size() >= kMostWaiting) {
        setError(s, kErrInputFull, "too much input waiting to be read");
        return;
    }
    if (!s.db->unit(s.lastInput, id) && !s.noError)
        setError(s, kErrMissingDiphone,
                 "diphone missing: " + nameOf(s, s.lastInput) + "-" + nameOf(s, id));
    Phone p;
    p.id = id;
    p.start = s.inputEnd;
    p.length = line.ms * s.rate / 1000.0;
    for (const PitchPoint& pp : line.pitch) {
        double at = p.start + p.length * pp.position / 100.0;
        if (!s.targets.empty() && s.targets.back().stretch == s.inputStretch)
            at = std::max(at, s.targets.back().at);
        s.targets.push_back({at, pp.hz, s.inputStretch});
    }
    s.inputEnd += p.length;
    s.lastInput = id;
    s.phones.push_back(p);
}

void flushSynth(Synth& s) {
    if (s.phones.empty() || s.phones.back().endsStretch) return;
    if (!s.db->unit(s.lastInput, s.db->silence) && !s.noError)
        setError(s, kErrMissingDiphone, "diphone missing: " + nameOf(s, s.lastInput) + "-_");
    s.phones.back().endsStretch = true;
    ++s.pendingEnds;
    ++s.inputStretch;
    s.lastInput = s.db->silence;
}

size_t readySamples(Synth& s, size_t wanted) {
    while (s.out.size() - s.outHead < wanted && step(s)) {
    }
    return s.out.size() - s.outHead;
}

size_t takeSamples(Synth& s, int16_t* dst, size_t n) {
    n = std::min(n, s.out.size() - s.outHead);
    std::copy_n(s.out.begin() + long(s.outHead), n, dst);
    s.outHead += n;
    if (s.outHead == s.out.size()) {
        s.out.clear();
        s.outHead = 0;
    } else if (s.outHead > 65536) {
        s.out.erase(s.out.begin(), s.out.begin() + long(s.outHead));
        s.outHead = 0;
    }
    return n;
}

}  // namespace mbrsynth
