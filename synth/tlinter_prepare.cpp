// From Windows-1252 text to plain ASCII words: accented letters become a letter
// and an accent mark, and the text is cut into words.
#include <array>

#include "synth/tlinter_internal.h"

namespace tlinter {

namespace {

// Each entry gives the ASCII text written for every byte in its list. A byte listed under two
// entries takes the later one, since the table is filled in order.
struct Spelling {
    const char* text;
    std::initializer_list<unsigned char> bytes;
};

const Spelling spellings[] = {
    {"a'", {0x86, 0x8F, 0xA0, 0xC1, 0xE1}},
    {"a`", {0x85, 0xC0, 0xE0}},
    {"a^", {0x83, 0xC2, 0xE2}},
    {"a~", {0x84, 0x8E, 0xC3, 0xC4, 0xE3, 0xE4}},
    {"a", {0xC5, 0xE5}},
    {"ae", {0x91, 0xC6, 0xE6}},
    {"e'", {0x82, 0x90, 0xC9, 0xE9}},
    {"e`", {0x8A, 0xC8, 0xE8}},
    {"e^", {0x88, 0xCA, 0xEA}},
    {"e\"", {0x89, 0xCB, 0xEB}},
    {"i'", {0xA1, 0xCD, 0xED}},
    {"i`", {0x8D, 0xCC, 0xEC}},
    {"i^", {0x8C, 0xCE, 0xEE}},
    {"i\"", {0x8B, 0xCF, 0xEF}},
    {"o'", {0xA2, 0xD3, 0xF3}},
    {"o`", {0x95, 0xD2, 0xD6, 0xF2, 0xF6}},
    {"o^", {0x93, 0xD4, 0xF4}},
    {"o~", {0x94, 0x99, 0xD5, 0xF5}},
    {"u'", {0xA3, 0xDA, 0xFA}},
    {"u`", {0x97, 0xD9, 0xF9}},
    {"u^", {0x96, 0xDB, 0xFB}},
    {"u\"", {0x81, 0x9A}},
    {"u", {0xDC, 0xFC}},
    {"ss", {0x80, 0x87, 0xC7, 0xE7}},
    {"nh", {0xA4, 0xA5, 0xD1, 0xF1}},
    {"x", {0xD7, 0xF7}},
    {"0", {0xD8, 0xF8}},
    {"y-", {0x98}},
    {"-", {0x92}},
    {"!", {0xAD}},
    {"?", {0xA8, 0xBF}},
    {"\"", {0xAE, 0xAF}},
    {"\xA7", {0xA7}},
    {"\xAA", {0xAB}},
    {"\xBA", {0xBB}},
};

// Spelling of each byte from 128 up; empty when it has none.
std::array<const char*, 128> buildHighTable() {
    // Value-initialised, so a byte that no entry lists keeps a null pointer and prepareText marks
    // it unspeakable.
    std::array<const char*, 128> table{};
    for (const Spelling& s : spellings)
        for (unsigned char b : s.bytes) table[b - 128] = s.text;
    return table;
}

const std::array<const char*, 128> highTable = buildHighTable();

bool letterAt(const std::string& text, std::size_t i) {
    return i < text.size() && is(text[i], kLetter);
}

}  // namespace

// Bytes 128 and up become their table spelling, and bytes 32 to 127 are copied. Control bytes and
// unlisted high bytes become the unspeakable mark with a space on each side, so it stands as a
// word of its own.
std::string prepareText(const std::string& input) {
    std::string text = input;  // W and Y are rewritten in place
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Example: "Wagner" becomes "uagner", while a lone "w" between spaces stays as it is. The
        // check reads the text as already rewritten; since u and i are letters too, the result is
        // the same.
        const bool besideLetter = (i > 0 && letterAt(text, i - 1)) || letterAt(text, i + 1);
        if ((c == 'W' || c == 'w') && besideLetter) text[i] = 'u';
        if ((c == 'Y' || c == 'y') && besideLetter) text[i] = 'i';
        // An apostrophe right after d or D is dropped, so "d'agua" comes out as "dagua".
        if (c == '\'' && i > 0 && (text[i - 1] == 'd' || text[i - 1] == 'D')) continue;
        std::string spelling;
        if (c >= 128) {
            if (highTable[c - 128]) spelling = highTable[c - 128];
        } else if (c >= 32) {
            // Copies text[i], not c, so a rewritten W or Y comes out as u or i.
            spelling = text[i];
        }
        if (spelling.empty())
            out += {' ', unspeakable, ' '};
        else
            out += spelling;
    }
    return out;
}

// Reads the next word into the 1-based state.word and leaves position just after it. vowelCount
// and accentFlag start fresh for each word. Returns false only when nothing but spaces is left.
bool nextWord(const std::string& prepared, std::size_t& position) {
    while (position < prepared.size() && prepared[position] == ' ') ++position;
    if (position >= prepared.size()) return false;
    State& st = state();
    st.length = 0;
    st.vowelCount = 0;
    st.accentFlag = false;
    char ch = lowerAscii(prepared[position]);
    // A first character that is not a letter, such as punctuation or the unspeakable mark, makes a
    // one-character word.
    if (!is(ch, kLetter)) {
        st.word[++st.length] = ch;
        ++position;
        return true;
    }
    // A word longer than the buffer is carried: the rest starts the next word.
    do {
        st.word[++st.length] = ch;
        if (is(ch, kVowel)) ++st.vowelCount;
        ++position;
        if (position >= prepared.size() || st.length == maxWordLength) break;
        ch = lowerAscii(prepared[position]);
        // Checked on the character about to join the word; a double quote does not count as a
        // written accent.
        if (is(ch, kAccent) && ch != '"') st.accentFlag = true;
    } while (is(ch, kWordChar));
    return true;
}

}  // namespace tlinter
