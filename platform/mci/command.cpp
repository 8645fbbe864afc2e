/*
 * Turns a command text into a Request: splitWords breaks the text into words, where a
 * double-quoted run is one word and a doubled quote inside it stands for one quote, and
 * parseRequest then takes the first word as the verb and the second as the device name. Later
 * words are kept twice, lower-cased in args and as written in rawArgs at the same index. Unquoted
 * "wait" and "notify" are dropped. Case folding touches only ASCII letters.
 */
#include "platform/mci/command.h"

#include <cctype>

#include "platform/mci/mci.h"

namespace platform::mci_detail {

uint32_t splitWords(std::string_view command, std::vector<Word>& words) {
    words.clear();
    size_t i = 0;
    while (i < command.size()) {
        if (std::isspace(static_cast<unsigned char>(command[i]))) {
            ++i;
            continue;
        }
        Word word;
        word.begin = i;
        if (command[i] == '"') {
            // Inside quotes a doubled quote stands for one: names on disk may hold it.
            ++i;
            for (;; ++i) {
                // Text that ends inside quotes fails the whole split, and the words found so far
                // are left in the vector.
                if (i >= command.size()) return MCIERR_NO_CLOSING_QUOTE;
                if (command[i] != '"') {
                    word.text += command[i];
                } else if (i + 1 < command.size() && command[i + 1] == '"') {
                    word.text += '"';
                    ++i;
                } else {
                    break;
                }
            }
            word.quoted = true;
            // Steps past the closing quote, so the word's end covers it.
            ++i;
        } else {
            while (i < command.size() && !std::isspace(static_cast<unsigned char>(command[i]))) ++i;
            word.text = command.substr(word.begin, i - word.begin);
        }
        word.end = i;
        words.push_back(std::move(word));
    }
    return 0;
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool sameWord(std::string_view a, std::string_view b) {
    return lower(a) == lower(b);
}

std::optional<int64_t> parseNumber(std::string_view text) {
    // At most 12 digits keeps the value below 10^12, so the loop cannot overflow int64_t; "007"
    // gives 7.
    if (text.empty() || text.size() > 12) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

uint32_t parseRequest(std::string_view command, Request& request) {
    std::vector<Word> words;
    if (uint32_t code = splitWords(command, words)) return code;
    if (words.empty()) return MCIERR_MISSING_COMMAND_STRING;
    // On an earlier error the caller's request is left untouched; from here on, the verb is set
    // even when the device name is missing.
    request = Request{};
    request.verb = lower(words[0].text);
    if (words.size() < 2) return MCIERR_MISSING_PARAMETER;
    request.device = words[1].text;
    for (size_t i = 2; i < words.size(); ++i) {
        std::string word = lower(words[i].text);
        // A quoted "wait" is kept as an argument, so a name spelt that way still passes.
        if (!words[i].quoted && (word == "wait" || word == "notify")) continue;
        request.args.push_back(word);
        request.rawArgs.push_back(words[i].text);
    }
    return 0;
}

}  // namespace platform::mci_detail
