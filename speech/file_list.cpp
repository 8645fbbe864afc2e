// Listing the files that match a typed prefix, and their order.
#include <algorithm>

#include "speech/tlarq.h"

namespace tlarq {
namespace {

namespace files = platform::files;

bool kept(const files::SearchRec& rec, uint16_t mask) {
    if (rec.name == "." || rec.name == "..") return false;
    if ((rec.attr & mask) == mask) return true;
    return mask == files::faArchive && !(rec.attr & (files::faDirectory | files::faVolumeID));
}

uint8_t foldByte(uint8_t b) {
    if (b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - 32);
    if (b < 0x80) return b;
    // Old PC code page positions below 0xA6, Windows-1252 from 0xC0 on.
    static const struct {
        const char* bytes;
        uint8_t to;
    } table[] = {
        {"\x80\x87\xC7\xE7", 'C'},
        {"\x81\x96\x97\x9A\xA3\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'U'},
        {"\x82\x88\x89\x8A\x90\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'E'},
        {"\x83\x84\x85\x86\x8E\x8F\xA0\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5", 'A'},
        {"\x8B\x8C\x8D\xA1\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'I'},
        {"\x93\x94\x95\x99\xA2\xD2\xD3\xD4\xD5\xD6\xF2\xF3\xF4\xF5\xF6", 'O'},
        {"\x98\xDD\xFD", 'Y'},
        {"\xA4\xA5\xD1\xF1", 'N'},
        {"\xD7\xF7", 'X'},
        {"\xC6\xE6", 0x91},
    };
    for (const auto& row : table)
        for (const char* p = row.bytes; *p; ++p)
            if (static_cast<uint8_t>(*p) == b) return row.to;
    return 0xFE;
}

}  // namespace

FileList listFiles(const std::string& pattern, uint16_t attributes) {
    // The typed name is a prefix of the names wanted.
    const std::string search = pattern + (pattern.find('.') != std::string::npos ? "*" : "*.*");
    FileList list;
    files::SearchRec rec;
    for (int r = files::findFirst(search, attributes, rec); r == files::searchOk;
         r = files::findNext(rec)) {
        if (!kept(rec, attributes)) continue;
        auto entry = std::make_unique<TMySearchRec>();
        entry->searchRec = rec;
        entry->searchRec.findHandle.reset();  // the copy keeps the entry, not the search
        list.push_back(std::move(entry));
    }
    files::findClose(rec);
    return list;
}

std::string foldName(const std::string& name) {
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(foldByte(static_cast<uint8_t>(c)));
    return folded;
}

void sortFiles(FileList& list) {
    std::vector<std::pair<std::string, std::unique_ptr<TMySearchRec>>> keyed;
    keyed.reserve(list.size());
    for (auto& entry : list) keyed.emplace_back(foldName(entry->searchRec.findData.fileName), std::move(entry));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(
            a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
            [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
    });
    list.clear();
    for (auto& [key, entry] : keyed) list.push_back(std::move(entry));
}

}  // namespace tlarq
