// Writes what the second voice says for a text into a WAVE file, with the factors the engine
// bridge uses for rate 0 and pitch 0: voice_say DATAFOLDER OUT.wav TEXT (Windows-1252).
#include <cstdio>

#include "voice/uttsTopaz.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: voice_say DATAFOLDER OUT.wav TEXT\n");
        return 2;
    }
    std::string dir = std::string(argv[1]) + "/";
    uttsTopaz::voicePackageSetOutputFile(argv[2]);
    if (!uttsTopaz::voicePackageStart("br4", dir + "portug.nrl", dir + "portug.exc",
                                      dir + "portug.abr", dir + "portug.pro", dir + "portug.dfn")) {
        std::fprintf(stderr, "voice_say: the voice did not start: %s\n",
                     uttsTopaz::voiceErrorText.c_str());
        return 1;
    }
    uttsTopaz::voicePackageSetFactors(0.8, 1.0);
    bool ok = uttsTopaz::voicePackageSpeak(argv[3]);
    uttsTopaz::voicePackageEnd();
    return ok ? 0 : 1;
}
