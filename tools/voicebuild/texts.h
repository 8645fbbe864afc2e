// The hand-written texts in data/: one entry a line, a code, blanks, then the text.
// Blank lines and lines beginning with "#" are skipped. Files are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace voicebuild {

struct TextEntry {
    std::string code;
    std::string text;
    int line = 0;
};

// False with a message when the file cannot be read or a line has a code but no text.
bool readTexts(const std::string& path, std::vector<TextEntry>& out, std::string& error);

}  // namespace voicebuild
