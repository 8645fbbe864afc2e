// Choosing a file from the list of those that match a pattern, and the typed-name dialogue.
#include <algorithm>

#include "console/tlcrt.h"
#include "speech/file_chooser_internal.h"
#include "speech/tlarq.h"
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

}  // namespace

void chooseFile(int32_t left, int32_t top, int32_t right, int32_t bottom,
                const std::string& pattern, uint16_t attributes, std::string& result) {
    result.clear();
    const std::string saved = files::currentFolder();
    const size_t split = pattern.rfind('/');
    const std::string folderPart = split == std::string::npos ? "" : pattern.substr(0, split + 1);
    const std::string namePart = pattern.substr(folderPart.size());
    if (!folderPart.empty() && !files::setCurrentFolder(folderPart)) return;
    const std::string folder = files::currentFolder();
    FileList list = listFiles(namePart, attributes);
    if (list.empty()) {
        files::setCurrentFolder(saved);
        return;
    }
    sortFiles(list);
    // The bottom-right cell of an 80 x 25 screen is never written; and the window stays on the
    // screen whatever rows the caller asked for.
    if (right == 80 && bottom == 25) right = 79;
    bottom = std::min(bottom, TlCrt::screenRows);
    top = std::clamp(top, 1, bottom);
    detail::setWindow(left, top, right, bottom);
    detail::saveArea();
    const int32_t i = detail::runList(list, 0);
    if (i == -2)
        result = kTab;
    else if (i >= 0)
        result = (folder == saved ? "" : withSeparator(folder)) +
                 list[static_cast<size_t>(i)]->searchRec.findData.fileName;
    list.clear();
    detail::restoreArea();
    files::setCurrentFolder(saved);
}

void readFileName(int32_t rows, const std::string& defaultPattern, std::string& name) {
    for (;;) {
        std::string typed;
        name.clear();
        const uint8_t key = tlwin::lineEditAt(typed, TlCrt::whereX(), TlCrt::whereY(), 255);
        if (key == 27 || (key == 13 && typed.empty())) return;
        typed = trimmed(typed);
        if (!typed.empty() && files::folderExists(typed) && !typed.ends_with('/')) typed += '/';
        const size_t split = typed.rfind('/');
        const std::string folderPart = split == std::string::npos ? "" : typed.substr(0, split + 1);
        if (typed.empty()) typed = defaultPattern;
        if (key != 13 || typed.find('*') != std::string::npos) {
            std::string chosen;
            chooseFile(TlCrt::whereX(), TlCrt::whereY(), 80, TlCrt::whereY() + rows - 1, typed, 32,
                       chosen);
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

}  // namespace tlarq
