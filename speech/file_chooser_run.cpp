// Moving through the list, marking entries, finding by first letter, and hearing each entry.
#include <algorithm>

#include "console/tlcrt.h"
#include "speech/file_chooser_internal.h"
#include "speech/tlwin.h"

namespace tlarq::detail {
namespace {

// Page moves repeat single steps ten times, so with Shift they mark or unmark every entry passed.
constexpr int32_t kPageRows = 10;

// One pass's state. Between keys, index may sit one step outside the list (-1 or count); entry
// gives nullptr there, so marking it does nothing.
struct Run {
    FileList& list;
    int32_t index;
    uint8_t searchLetter = ' ';
    int32_t count() const { return static_cast<int32_t>(list.size()); }
    bool valid(int32_t i) const { return i >= 0 && i < count(); }
    TMySearchRec* entry(int32_t i) { return valid(i) ? list[static_cast<size_t>(i)].get() : nullptr; }
};

void setMark(Run& run, int32_t i, bool marked) {
    if (TMySearchRec* e = run.entry(i)) e->marked = marked;
}

// With Shift, the entry left is marked (a beep when it was not yet) and redrawn, and the entry
// reached is marked too.
void down(Run& run, bool shift) {
    if (shift && run.valid(run.index)) {
        if (!run.entry(run.index)->marked) tlwin::beepSound();
        setMark(run, run.index, true);
        drawRow(run.list, run.index, false);
    }
    ++run.index;
    if (shift) setMark(run, run.index, true);
}

// With Shift, only the entry left is unmarked, with a click when it was marked. From entry 3,
// Shift+Down marks 3 and 4; Shift+Up then unmarks 4 and returns to 3, which stays marked.
void up(Run& run, bool shift) {
    if (shift && run.valid(run.index)) {
        if (run.entry(run.index)->marked) tlwin::clickSound();
        setMark(run, run.index, false);
        drawRow(run.list, run.index, false);
    }
    --run.index;
}

void markRange(Run& run, int32_t from, int32_t to, bool marked) {
    for (int32_t i = std::max(from, 0); i <= to && i < run.count(); ++i) setMark(run, i, marked);
}

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Searches forward from the entry after the current one, ignoring ASCII case, without wrapping; no
// match leaves index at count, past the end, which oneRun answers with a beep.
void findLetter(Run& run) {
    int32_t i = run.index + 1;
    for (; i < run.count(); ++i) {
        const std::string& name = run.entry(i)->searchRec.findData.fileName;
        if (!name.empty() && upper(static_cast<uint8_t>(name[0])) == upper(run.searchLetter)) break;
    }
    run.index = std::min(i, run.count());
}

// False when the key ends the run.
bool handle(Run& run, uint8_t key, uint8_t code, bool shift) {
    // A zero key means the real one arrives in code.
    if (key == 0) {
        switch (code) {
            case 80: down(run, shift); return true;
            case 72: up(run, shift); return true;
            case 81:
                for (int i = 0; i < kPageRows; ++i) down(run, shift);
                return true;
            case 73:
                for (int i = 0; i < kPageRows; ++i) up(run, shift);
                return true;
            case 71:
            case 132:
                // With Shift, going to the first entry unmarks everything up to and including the
                // current one; going to the last marks from the current one to the end.
                if (shift) {
                    markRange(run, 0, run.index, false);
                    tlwin::beepSound();
                    drawAll(run.list);
                }
                run.index = 0;
                return true;
            case 79:
            case 118:
                if (shift) {
                    markRange(run, run.index, run.count() - 1, true);
                    tlwin::beepSound();
                    drawAll(run.list);
                }
                run.index = run.count() - 1;
                return true;
            case 77:
            // These move nothing: announce then spells the name (77) or its alternate name (75)
            // instead of speaking it.
            case 75: return true;
            // 63 reads the letter to find from the next key; 98 searches again for the last
            // letter, which oneRun resets to a space at each start.
            case 63: {
                const uint8_t letter = TlCrt::readKey();
                if (letter == 0) TlCrt::readKey();  // an extended key: no name begins with 0
                run.searchLetter = letter;
                findLetter(run);
                return true;
            }
            case 98: findLetter(run); return true;
        }
        return false;
    }
    switch (key) {
        case ' ':
            if (TMySearchRec* e = run.entry(run.index)) e->marked = !e->marked;
            return true;
        case '+': setMark(run, run.index, true); return true;
        case '-': setMark(run, run.index, false); return true;
        case '*':
        case '/':
            markRange(run, 0, run.count() - 1, key == '*');
            drawAll(run.list);
            return true;
        // 222 moves nothing and the entry is heard again; 223 waits for a key without reading it,
        // so the next pass reads that key.
        case 222: return true;
        case 223:
            while (!TlCrt::keyPressed()) TlCrt::waitMessage();
            return true;
    }
    return false;
}

// The caller's watch hears of each file reached, by the name an open would be given.
void tellWatch(const TMySearchRec& e) {
    if (state.watch == nullptr || !*state.watch) return;
    if (e.searchRec.attr & platform::files::faDirectory) return;
    std::string folder = platform::files::currentFolder();
    if (!folder.ends_with('/')) folder += '/';
    (*state.watch)(folder + e.searchRec.findData.fileName);
}

void announce(Run& run, uint8_t key, uint8_t code) {
    const TMySearchRec& e = *run.entry(run.index);
    tellWatch(e);
    if (key == 0 && code == 77) {
        tlwin::spellText(e.searchRec.findData.fileName);
    } else if (key == 0 && code == 75) {
        tlwin::spellText(platform::files::alternateFileName(e.searchRec.findData));
    } else {
        if (e.marked) tlwin::beepSound();
        tlwin::speakText(e.searchRec.findData.fileName);
        if (e.searchRec.attr & platform::files::faDirectory) tlwin::playMessage("_PASTA");
    }
}

// One run: keys until one that the list does not handle. Returns that key (0 then code).
uint8_t oneRun(Run& run, uint8_t& code) {
    run.index = std::clamp(run.index, 0, run.count() - 1);
    scrollTo(run.list, run.index, true);
    run.searchLetter = ' ';
    // The first pass reads no key: goesOn stays true, so the entry at index is drawn as current
    // and announced.
    uint8_t key = 0xFF;  // the first pass handles no key: it announces the entry
    code = 0;
    bool first = true;
    for (;;) {
        bool goesOn = true;
        if (!first) {
            while (tlwin::speechBusy()) TlCrt::waitMessage();
            key = TlCrt::readKey();
            code = key == 0 ? TlCrt::readKey() : 0;
            const bool shift = TlCrt::shiftWithKey();
            drawRow(run.list, run.index, false);
            goesOn = handle(run, key, code, shift);
        }
        first = false;
        // Index never strays more than one step outside: a page down from entry 5 of 8 reaches 15,
        // is clamped to 8 and beeps.
        run.index = std::clamp(run.index, -1, run.count());
        const ListWindow& w = state.window;
        if (!run.valid(run.index)) {
            tlwin::beepSound();
            scrollTo(run.list, run.index, false);
            TlCrt::gotoXY(w.right, w.bottom);
        } else {
            scrollTo(run.list, run.index, false);
            if (goesOn) {
                drawRow(run.list, run.index, true);
                TlCrt::gotoXY(w.left, w.top + run.index - w.firstShown);
                announce(run, key, code);
            }
        }
        if (!goesOn) {
            // Escape, or an ending key while outside the list, gives -1; otherwise the chosen row
            // stays highlighted and the text colour goes back to the file colour.
            if (!run.valid(run.index) || key == 27) {
                run.index = -1;
            } else {
                drawRow(run.list, run.index, true);
                TlCrt::setTextColor(kFileColour);
            }
            return key;
        }
    }
}

}  // namespace

// Keys that handle refuses, other than Tab, Escape, Enter or Backspace, start another oneRun from
// the same index. Enter outside the list returns -1.
int32_t runList(FileList& list, int32_t start) {
    Run run{list, start};
    for (;;) {
        uint8_t code = 0;
        const uint8_t key = oneRun(run, code);
        if (key == 9) return -2;
        if (key == 27) return -1;
        if (key == 13) return run.index;
        if (key == 8) return kParentFolder;
    }
}

}  // namespace tlarq::detail
