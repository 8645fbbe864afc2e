// Splitting a command text into words; a double-quoted name is one word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::mci_detail {

struct Word {
    std::string text;  // without the quotes
    bool quoted = false;
    size_t begin = 0;  // span in the command text, quotes included
    size_t end = 0;
};

// 0, or MCIERR_NO_CLOSING_QUOTE.
uint32_t splitWords(std::string_view command, std::vector<Word>& words);

std::string lower(std::string_view text);
bool sameWord(std::string_view a, std::string_view b);  // without regard to case

// A whole decimal number, nothing else; no sign.
std::optional<int64_t> parseNumber(std::string_view text);

// The words after the verb and the device name, "wait" and "notify" left out
// (everything here finishes before returning).
struct Request {
    std::string verb;  // lower case
    std::string device;
    std::vector<std::string> args;  // lower case
    std::vector<std::string> rawArgs;
};

uint32_t parseRequest(std::string_view command, Request& request);

}  // namespace platform::mci_detail
