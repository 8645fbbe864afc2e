// Numbers as they are written in Brazil, read as they are said: thousands separated by periods
// ("1.234.567"), a decimal comma ("2,5"), money ("R$ 10,50") and percentages ("50%").
#include "speech/written_numbers.h"

#include <cstdint>
#include <limits>

#include "speech/tllenum.h"

namespace tlwin::written {
namespace {

bool digitAt(const std::string& t, size_t i) {
    return i < t.size() && t[i] >= '0' && t[i] <= '9';
}

size_t digitsFrom(const std::string& t, size_t i) {
    size_t n = 0;
    while (digitAt(t, i + n)) ++n;
    return n;
}

// The most a plain run may have to be a number; longer ones (telephone numbers) are spelled.
constexpr size_t kPlainDigits = 6;
// Money makes clear that a long run is an amount.
constexpr size_t kMoneyDigits = 9;

struct Amount {
    size_t length = 0;  // characters taken; 0 when there is no amount
    int64_t value = 0;
    bool grouped = false;  // written with thousands separators
};

int64_t valueOf(const std::string& digits) {
    int64_t v = 0;
    for (char c : digits)
        if (c != '.') v = v * 10 + (c - '0');
    return v;
}

// Digits at t[i]: 1 to 3 of them followed by groups of ".ddd", or a plain run. A run with a
// leading zero ("007") is not an amount: its zeros are read one by one.
Amount amountAt(const std::string& t, size_t i, size_t plainLimit) {
    const size_t lead = digitsFrom(t, i);
    if (lead == 0 || (t[i] == '0' && lead > 1)) return {};
    size_t end = i + lead;
    if (lead <= 3) {
        size_t groups = end;
        int count = 0;
        while (groups < t.size() && t[groups] == '.' && digitsFrom(t, groups + 1) == 3) {
            groups += 4;
            ++count;
        }
        // "192.168.0.1" and "12.05.2024" are not thousands: the period goes on to more digits.
        const bool more = groups < t.size() && t[groups] == '.' && digitAt(t, groups + 1);
        if (count > 0) {
            if (more || count > 3) return {};
            const int64_t v = valueOf(t.substr(i, groups - i));
            if (v > std::numeric_limits<int32_t>::max()) return {};
            return {groups - i, v, true};
        }
    }
    if (lead > plainLimit) return {};
    return {lead, valueOf(t.substr(i, lead)), false};
}

// The digits after a decimal comma: each leading zero, then the rest as a number.
std::string fractionWords(const std::string& digits) {
    std::string words;
    size_t i = 0;
    while (i < digits.size() && digits[i] == '0') {
        words += " zero";
        ++i;
    }
    if (i < digits.size()) words += " " + tllenum::numberToWords(std::stoi(digits.substr(i)));
    return words;
}

// A comma that starts decimals: digits follow, and no further comma or period with digits
// ("1,2,3" is a list).
size_t decimalsAt(const std::string& t, size_t i, size_t most) {
    if (i >= t.size() || t[i] != ',') return 0;
    const size_t n = digitsFrom(t, i + 1);
    if (n == 0 || n > most) return 0;
    const size_t after = i + 1 + n;
    if (after < t.size() && (t[after] == ',' || t[after] == '.') && digitAt(t, after + 1)) return 0;
    return n;
}

bool endsWithMillions(int64_t v) {
    return v >= 1000000 && v % 1000000 == 0;
}

size_t moneyAt(const std::string& t, size_t i, std::string& words) {
    if (t.compare(i, 2, "R$") != 0) return 0;
    size_t p = i + 2;
    while (p < t.size() && t[p] == ' ') ++p;
    const Amount whole = amountAt(t, p, kMoneyDigits);
    if (whole.length == 0 || whole.value > std::numeric_limits<int32_t>::max()) return 0;
    p += whole.length;
    int cents = 0;
    if (decimalsAt(t, p, 2) == 2) {
        cents = (t[p + 1] - '0') * 10 + (t[p + 2] - '0');
        p += 3;
    }
    if (whole.value > 0 || cents == 0) {
        words = tllenum::numberToWords(static_cast<int32_t>(whole.value));
        if (endsWithMillions(whole.value)) words += " de";  // "um milhão de reais"
        words += whole.value == 1 ? " real" : " reais";
    }
    if (cents > 0) {
        if (!words.empty()) words += " e";
        words += " " + tllenum::numberToWords(cents) + (cents == 1 ? " centavo" : " centavos");
    }
    return p - i;
}

size_t numberAt(const std::string& t, size_t i, std::string& words) {
    const Amount whole = amountAt(t, i, kPlainDigits);
    if (whole.length == 0) return 0;
    size_t p = i + whole.length;
    words = tllenum::numberToWords(static_cast<int32_t>(whole.value));
    bool formatted = whole.grouped;
    if (const size_t n = decimalsAt(t, p, kPlainDigits)) {
        words += " virgula" + fractionWords(t.substr(p + 1, n));
        p += 1 + n;
        formatted = true;
    }
    if (p < t.size() && t[p] == '%') {
        words += " por cento";
        ++p;
        formatted = true;
    }
    // A plain run of digits is the ordinary number rule's.
    return formatted ? p - i : 0;
}

}  // namespace

bool moneyFollows(const std::string& text, size_t at) {
    std::string words;
    return moneyAt(text, at, words) > 0;
}

size_t writtenNumberAt(const std::string& text, size_t at, std::string& words) {
    words.clear();
    if (size_t n = moneyAt(text, at, words)) return n;
    return numberAt(text, at, words);
}

}  // namespace tlwin::written
