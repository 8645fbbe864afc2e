// Inside tlarq: the list window, the screen area under it, and one pass through the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "speech/tlarq.h"

namespace tlarq::detail {

struct ListWindow {
    int32_t left = 1, top = 1, right = 80, bottom = 1;
    int32_t firstShown = 0, lastShown = 0;  // list indexes
    int32_t width = 80;
    std::string prefix = " ";  // none for a window of one row
};

struct SavedArea {
    std::vector<uint8_t> chars, attrs;
    uint8_t textAttr = 0;
    int32_t cursorColumn = 1, cursorRow = 1;
};

struct ChooserState {
    ListWindow window;
    SavedArea saved;
    const NameWatch* watch = nullptr;  // chooseFile's, while it runs
};
extern ChooserState state;

constexpr uint8_t kBackground = 6, kFileColour = 15, kFolderColour = 3, kMarkedColour = 2,
                  kCurrentColour = 14;

// file_chooser_window.cpp
void setWindow(int32_t left, int32_t top, int32_t right, int32_t bottom);
void saveArea();
void restoreArea();
void drawRow(const FileList& list, int32_t index, bool current);
void drawAll(const FileList& list);
// Moves the window so that index shows (towards it when it is outside the list); redraws all
// rows when it moved or when asked.
void scrollTo(const FileList& list, int32_t index, bool redraw);

// file_chooser_run.cpp
// -2 Tab, -1 Esc or Enter outside the list, kParentFolder for Backspace, otherwise the index
// chosen.
constexpr int32_t kParentFolder = -3;
int32_t runList(FileList& list, int32_t start);

}  // namespace tlarq::detail
