// A span of time in words: "três minutos e doze segundos".
#include "speech/tlhora.h"
#include "speech/tllenum.h"

namespace tlHora {

std::vector<Spoken> durationSteps(uint32_t seconds) {
    struct Unit {
        uint32_t amount;
        const char* one;
        const char* many;
        bool feminine;
    };
    const Unit units[] = {{seconds / 3600, "_hora", "_horas", true},
                          {seconds / 60 % 60, "_minuto", "_minutos", false},
                          {seconds % 60, "_segundo", "_segunds", false}};
    std::vector<const Unit*> said;
    for (const Unit& u : units)
        if (u.amount != 0) said.push_back(&u);
    if (said.empty()) said.push_back(&units[2]);  // zero segundos
    std::vector<Spoken> steps;
    for (size_t i = 0; i < said.size(); ++i) {
        const Unit& u = *said[i];
        // "uma hora, dois minutos e três segundos": "e" before the last part only.
        if (i > 0 && i + 1 == said.size()) steps.push_back({Spoken::message, "_e"});
        steps.push_back(
            {Spoken::number, tllenum::numberToWords(static_cast<int32_t>(u.amount)), u.feminine});
        steps.push_back({Spoken::message, u.amount == 1 ? u.one : u.many});
    }
    return steps;
}

}  // namespace tlHora
