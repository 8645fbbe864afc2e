// Copy and paste through the clipboard, and opening the word at the cursor as a link.
#include <algorithm>
#include <string>
#include <vector>

#include "console/tlcrt.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"
#include "speech/line_edit_internal.h"
#include "speech/tlwin.h"

namespace tlwin {
namespace lineinput {
namespace {

// Stripped from both ends of a word before it is opened, so quotes, brackets and a trailing stop
// around an address are left out.
const std::string kLinkTrim = "\"(*-.<=>[_{";

bool trimmed(char c) { return kLinkTrim.find(c) != std::string::npos; }

}  // namespace

// With a selection, the half-open range from the lower end to the higher is copied: ends 3 and 7
// give positions 3 to 6. Without one, the whole text up to its last non-blank is copied, followed
// by CR LF.
void copy(const Edit& e) {
    std::string text;
    if (e.selected()) {
        const int32_t low = std::min(e.selectionStart, e.selectionEnd);
        const int32_t high = std::max(e.selectionStart, e.selectionEnd);
        text = e.text.substr(static_cast<size_t>(low - 1), static_cast<size_t>(high - low));
    } else {
        text = e.text.substr(0, static_cast<size_t>(e.textEnd() - 1)) + "\r\n";
    }
    TlCrt::copyToClipboard(text.c_str());
    playMessage("_COPIAD");
}

// Only the clipboard's first line is pasted, cut at the first CR or LF. It replaces the selection
// or goes in at the cursor, and the resize afterwards keeps text exactly maxLength long.
void paste(Edit& e) {
    std::vector<char> buffer(static_cast<size_t>(e.maxLength) + 1, 0);
    TlCrt::pasteFromClipboard(buffer.data(), static_cast<uint32_t>(buffer.size()));
    std::string pasted(buffer.data());
    pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
    // As with typing, the first key of the call clears a prefilled field, with two clicks as
    // warning.
    if (e.firstKey) {
        clickSound();
        clickSound();
        e.text.assign(static_cast<size_t>(e.maxLength), ' ');
    }
    if (e.selected()) {
        const int32_t low = std::min(e.selectionStart, e.selectionEnd);
        const int32_t high = std::max(e.selectionStart, e.selectionEnd);
        e.text.replace(static_cast<size_t>(low - 1), static_cast<size_t>(high - low), pasted);
        e.cursor = low;
    } else {
        // A cursor past the last position inserts at the end, and whatever falls beyond maxLength
        // is then cut away.
        e.text.insert(static_cast<size_t>(std::min(e.cursor, e.maxLength + 1) - 1), pasted);
    }
    // What is pushed beyond the end is lost.
    e.text.resize(static_cast<size_t>(e.maxLength), ' ');
    // The pasted text is left selected, from where it went in and for its full length.
    e.selectionStart = e.cursor;
    e.selectionEnd = e.cursor + static_cast<int32_t>(pasted.size());
    if (pasted.empty())
        beepSound();  // nothing on the clipboard
    else
        playMessage("_COLADO");
}

void openWordAsLink(const Edit& e) {
    int32_t first = e.cursor, last = e.cursor;
    while (first > 1 && !e.blankAt(first - 1)) --first;
    while (last <= e.maxLength && !e.blankAt(last)) ++last;
    std::string word = e.text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first));
    while (!word.empty() && trimmed(word.front())) word.erase(0, 1);
    while (!word.empty() && trimmed(word.back())) word.pop_back();
    if (word.empty())
        beepSound();
    else
        openLink(word);
}

}  // namespace lineinput

namespace {

bool isWebAddress(const std::string& target) {
    for (const char* prefix : {"http://", "https://", "www."})
        if (target.rfind(prefix, 0) == 0) return true;
    return false;
}

// The three characters after the first ".", or the first three when there is none.
std::string extensionOf(const std::string& target) {
    // The first dot counts, so "notes.txt" gives TXT and "readme" gives REA.
    const size_t dot = target.find('.');
    return upperCaseText(dot == std::string::npos ? target.substr(0, 3) : target.substr(dot + 1, 3));
}

void waitQuiet() {
    while (speechBusy()) TlCrt::waitMessage();
}

}  // namespace

// Web addresses go to the program set as PROG.HTM. EXE and COM files are run themselves, relative
// ones from the current folder. Other files go to the PROG setting for their extension, or are
// opened directly with no arguments when none is set. Speech is waited out before and after
// starting.
void openLink(const std::string& target) {
    const std::string folder = platform::files::currentFolder();
    std::string program;
    std::vector<std::string> arguments;
    if (isWebAddress(target)) {
        program = readIniSetting("TELUVA", "PROG.HTM");
        arguments = {target};
    } else {
        const std::string ext = extensionOf(target);
        if (ext == "EXE" || ext == "COM") {
            program = !target.empty() && target[0] == '/'
                          ? target
                          : folder + (folder.ends_with('/') ? "" : "/") + target;
        } else {
            program = readIniSetting("TELUVA", "PROG." + ext);
            arguments = {target};
            if (program.empty()) {
                program = target;
                arguments.clear();
            }
        }
    }
    waitQuiet();
    // An empty program (no browser configured) starts nothing.
    if (!program.empty()) platform::shell::shellOpen(program, arguments, folder);
    waitQuiet();
}

}  // namespace tlwin
