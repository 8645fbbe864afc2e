// Sonateca: a talking multimedia launcher.
#include "launcher/sonateca.h"

int main(int argc, char** argv) {
    SonaTeca::run(argc, argv);
}
