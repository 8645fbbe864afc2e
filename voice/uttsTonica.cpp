/*
 * Finds the vowel that carries a word's stress and tells which words take no stress mark.
 * findStressedVowel lowercases the word and returns the rightmost accented vowel at once. Failing
 * that, a word with any vowel goes to a right-to-left state machine, and a word with no vowel
 * gives 0. Positions are 1-based.
 */
#include "voice/uttsTonica.h"

#include <cstring>

#include "voice/uttsText.h"

namespace uttsTonica {

namespace {

bool oneOf(char c, const char* set) {
    return c != '\0' && std::strchr(set, c) != nullptr;
}

const char* const accented = "\xE0\xE1\xE2\xE3\xE9\xEA\xED\xF3\xF4\xF5\xFA";  // àáâãéêíóôõú
const char* const anyVowel = "aeiouwy\xFC";                                   // ü

// The scan from the word's end, one state per row of the stress table.
int scanFromEnd(const std::string& w) {
    // result is the candidate returned when the word runs out; "casa" sets 4 at its final a, then
    // the s moves to state 2 and the first a returns 2.
    int state = 0, result = 0;
    for (int k = static_cast<int>(w.size()); k >= 1; --k) {
        const char c = w[k - 1];
        switch (state) {
            case 0:
                // Letters outside all these sets, such as s, leave state 0 unchanged, so "casas"
                // scans like "casa".
                if (oneOf(c, "aeo"))
                    result = k, state = 1;
                else if (c == 'u')
                    result = k, state = 10;
                else if (c == 'i')
                    result = k, state = 20;
                else if (c == 'm')
                    state = 40;
                else if (oneOf(c, "bcdfghjklnpqrt"))
                    state = 30;
                break;
            case 1:
                if (c == 'u')
                    state = 4;
                else if (oneOf(c, "aeiowy\xFC"))
                    return k;  // hiatus: the first vowel
                else
                    state = 2;
                break;
            case 2:
                if (oneOf(c, "aeo")) return k;
                if (oneOf(c, "iu")) result = k, state = 3;
                break;
            case 3:
                if (oneOf(c, "aeo")) return k;  // falling diphthong
                if (c != 'u') return result;
                state = 5;
                break;
            case 4:
                // In "rua" the r is neither g nor q, so k + 1 = 2 points at the u.
                if (!oneOf(c, "gq")) return k + 1;
                result = k + 2, state = 2;  // qu, gu: the u is silent
                break;
            case 5:
            case 21:
                return oneOf(c, "gq") ? k + 2 : k + 1;
            case 10:
                return oneOf(c, "aeio") ? k : result;
            // With a final i, "pai" moves result to the a and returns 2 at the p, while "aqui"
            // passes the u to state 21 and returns 4.
            case 20:
                if (oneOf(c, "aeo"))
                    result = k;
                else if (c == 'u')
                    state = 21;
                else
                    return result;
                break;
            case 30:
                if (oneOf(c, anyVowel)) return k;
                break;
            // After a final m, an i, o or u is stressed at once ("bom" gives 2); an a or e
            // continues as a final vowel would, and anything else restarts state 0.
            case 40:
                if (oneOf(c, "iou")) return k;
                if (oneOf(c, "ae"))
                    result = k, state = 1;
                else
                    state = 0;
                break;
        }
    }
    return result;
}

}  // namespace

int findStressedVowel(const std::string& word) {
    const std::string w = uttsText::lower(word);
    bool vowel = false;
    for (int k = static_cast<int>(w.size()); k >= 1; --k) {
        if (oneOf(w[k - 1], accented)) return k;
        vowel = vowel || oneOf(w[k - 1], anyVowel);
    }
    return vowel ? scanFromEnd(w) : 0;
}

bool isUnstressedWord(const std::string& word) {
    if (word.size() < 3) return true;
    // The comparison is exact and case-sensitive, so only the uppercase forms match.
    for (const char* w : {"POR", "DAS", "DOS", "COM", "N\xC3O", "SIM"})
        if (word == w) return true;
    return false;
}

}  // namespace uttsTonica
