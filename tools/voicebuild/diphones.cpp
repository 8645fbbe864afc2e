#include "diphones.h"

#include <cstdio>

namespace voicebuild {

bool buildDiphoneSet(const Paths&, int level) {
    std::fprintf(stderr, "voicebuild: diphone set %d: no phoneme inventory yet\n", level);
    return false;
}

}  // namespace voicebuild
