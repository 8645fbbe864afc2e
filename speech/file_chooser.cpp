// Choosing a file from the list of those that match a pattern, and the typed-name dialogue.
#include <algorithm>

#include "console/tlcrt.h"
#include "speech/file_chooser_internal.h"
#include "speech/tlarq.h"
#include "speech/tlarq_testing.h"
#include "speech/tlwin.h"

namespace tlarq {
namespace {

namespace files = platform::files;

const std::string kTab = "@TAB@";

std::string withSeparator(const std::string& folder) {
    return folder.ends_with('/') ? folder : folder + "/";
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct SessionState {
    bool listed = false;  // a list was shown in this run of the program
};
SessionState session;

bool isFolder(const TMySearchRec& entry) {
    return (entry.searchRec.attr & files::faDirectory) != 0;
}

// The files that match, in order; when files are asked for (mask 32), the folders after them.
// Folders match the name's prefix only: "*.mid" lists every folder. A pattern that names files
// ("*.mid") and matches none lists nothing, folders or not.
FileList listEntries(const std::string& namePart, uint16_t attributes, bool foldersAlone) {
    if (attributes != files::faArchive) {
        FileList list = listFiles(namePart, attributes);
        sortFiles(list);
        return list;
    }
    FilesAndFolders found = listFilesAndFolders(namePart);
    FileList& list = found.files;
    if (list.empty() && !foldersAlone) return {};
    sortFiles(list);
    sortFiles(found.folders);
    for (auto& f : found.folders) list.push_back(std::move(f));
    return std::move(list);
}

// Goes into a folder of the list, or up to the parent, and lists all it holds. A folder that
// holds nothing, or no parent, gives a beep and the list stays as it was.
bool changeFolder(FileList& list, const std::string& to, const std::string& namePart,
                  uint16_t attributes) {
    const std::string from = files::currentFolder();
    if (files::setCurrentFolder(to)) {
        FileList entries = listEntries(namePart, attributes, true);
        if (!entries.empty() && files::currentFolder() != from) {
            list = std::move(entries);
            tlwin::clickSound();
            return true;
        }
        files::setCurrentFolder(from);
    }
    tlwin::beepSound();
    return false;
}

// The first list of a session opens in the user's music folder when no folder was typed.
std::string startFolder(const std::string& folderPart) {
    const bool first = !session.listed;
    session.listed = true;
    if (!folderPart.empty() || !first) return folderPart;
    const std::string music = files::musicFolder();
    return music.empty() || !files::folderExists(music) ? folderPart : withSeparator(music);
}

}  // namespace

void chooseFile(int32_t left, int32_t top, int32_t right, int32_t bottom,
                const std::string& pattern, uint16_t attributes, std::string& result,
                const NameWatch& watch) {
    result.clear();
    detail::state.watch = &watch;
    const std::string saved = files::currentFolder();
    const size_t split = pattern.rfind('/');
    const std::string folderPart =
        startFolder(split == std::string::npos ? "" : pattern.substr(0, split + 1));
    const std::string namePart = pattern.substr(split == std::string::npos ? 0 : split + 1);
    if (!folderPart.empty() && !files::setCurrentFolder(folderPart)) {
        detail::state.watch = nullptr;
        return;
    }
    const bool all = namePart.empty() || namePart == "*" || namePart == "*.*";
    FileList list = listEntries(namePart, attributes, all);
    if (list.empty()) {
        files::setCurrentFolder(saved);
        detail::state.watch = nullptr;
        return;
    }
    // The bottom-right cell of an 80 x 25 screen is never written; and the window stays on the
    // screen whatever rows the caller asked for.
    if (right == 80 && bottom == 25) right = 79;
    bottom = std::min(bottom, TlCrt::screenRows);
    top = std::clamp(top, 1, bottom);
    detail::setWindow(left, top, right, bottom);
    detail::saveArea();
    int32_t i = detail::runList(list, 0);
    // Enter on a folder opens it, Backspace goes up: the list is drawn anew each time, and the
    // name chosen then always comes with its folder.
    bool browsed = false;
    for (int32_t at = 0;
         i == detail::kParentFolder || (i >= 0 && isFolder(*list[static_cast<size_t>(i)]));) {
        const bool up = i == detail::kParentFolder;
        if (changeFolder(list, up ? ".." : list[static_cast<size_t>(i)]->searchRec.name, namePart,
                         attributes)) {
            browsed = true;
            at = 0;
            detail::restoreArea();
            detail::setWindow(left, top, right, bottom);
        } else if (!up) {
            at = i;
        }
        i = detail::runList(list, at);
    }
    const std::string folder = files::currentFolder();
    if (i == -2)
        result = kTab;
    else if (i >= 0)
        result = (folder == saved && !browsed ? "" : withSeparator(folder)) +
                 list[static_cast<size_t>(i)]->searchRec.findData.fileName;
    list.clear();
    detail::restoreArea();
    files::setCurrentFolder(saved);
    detail::state.watch = nullptr;
}

void readFileName(int32_t rows, const std::string& defaultPattern, std::string& name,
                  const NameWatch& watch) {
    tlwin::TextWatch typing;
    if (watch) typing = [&watch](const std::string& text) { watch(trimmed(text)); };
    for (;;) {
        std::string typed;
        name.clear();
        const uint8_t key = tlwin::lineEditAt(typed, TlCrt::whereX(), TlCrt::whereY(), 255, typing);
        if (key == 27 || (key == 13 && typed.empty())) return;
        typed = trimmed(typed);
        if (!typed.empty() && files::folderExists(typed) && !typed.ends_with('/')) typed += '/';
        const size_t split = typed.rfind('/');
        const std::string folderPart = split == std::string::npos ? "" : typed.substr(0, split + 1);
        // A folder is not a file to play: Enter on its name opens its list.
        const bool folder = !typed.empty() && typed.ends_with('/') && files::folderExists(typed);
        if (typed.empty()) typed = defaultPattern;
        if (key != 13 || folder || typed.find('*') != std::string::npos) {
            std::string chosen;
            chooseFile(TlCrt::whereX(), TlCrt::whereY(), 80, TlCrt::whereY() + rows - 1, typed, 32,
                       chosen, watch);
            typed = chosen;
        }
        if (typed != kTab) {
            name = typed.find('/') != std::string::npos ? typed : folderPart + typed;
            return;
        }
        tlwin::clickSound();
        tlwin::clickSound();
    }
}

namespace testing {
void reset() {
    session = SessionState{};
}
}  // namespace testing
}  // namespace tlarq
