// Spoken names of characters, and the words of numbers.
#include <array>
#include <vector>

#include "voice/uttsPreproc.h"
#include "voice/uttsPreproc_words.h"
#include "voice/uttsText.h"

namespace uttsPreproc {

namespace {

// Codes 32..126, 161..191 and 192..220, written in UTF-8 and stored as Windows-1252. Some
// names carry a leading blank or accents of their own: they are spoken that way.
const char* const names32[] = {"espaço",
                               "exclamação",
                               "aspas",
                               "sustenido",
                               "cifrão",
                               "porcento",
                               "é comercial",
                               "apóstrofo",
                               "abre parênteses",
                               "fecha parênteses",
                               "asterisco",
                               "mais",
                               "vírgula",
                               "traço",
                               "ponto",
                               "barra",
                               "zéro",
                               "um",
                               "dois",
                               "três",
                               "quatro",
                               "cinco",
                               "seis",
                               "séte",
                               "oito",
                               "nóve",
                               "dois pontos",
                               "ponto e vírgula",
                               "menor que",
                               "igual",
                               "maior que",
                               "interrogação",
                               "arrôba",
                               "a",
                               "bê",
                               " sê",
                               " dê",
                               "é",
                               "éfe",
                               "jê",
                               "agá",
                               "i",
                               "jóta",
                               "cá",
                               "éle",
                               "ême",
                               "êne",
                               "ó",
                               "pê",
                               "quê",
                               "érre",
                               "ésse",
                               "tê",
                               "u",
                               "vê",
                               "dábliu",
                               "xis",
                               "ípsilon",
                               "zê",
                               "abre colchete",
                               "barra invertida",
                               "fecha colchete",
                               "circunflexo",
                               "sublinhado",
                               "crase",
                               "a",
                               "bê",
                               " sê",
                               " dê",
                               "é",
                               "éfe",
                               "jê",
                               "agá",
                               "i",
                               "jota",
                               "cá",
                               "éle",
                               "ême",
                               "ene",
                               "ó",
                               "pê",
                               "quê",
                               "érre",
                               "ésse",
                               "tê",
                               "u",
                               "vê",
                               "dábliu",
                               "xis",
                               "ípsilon",
                               "zê",
                               "abre chave",
                               "barra vertical",
                               "fecha chave",
                               "til"};
// Spoken names for codes 161 to 191 in order; the entry for code c is at index c - 161.
const char* const names161[] = {"exclamação reversa",
                                "centavos de dólar",
                                "libras",
                                "símbolo de moeda",
                                "iene",
                                "barra interrompida",
                                "parágrafo",
                                "trema",
                                "copyright",
                                "ordinal feminino",
                                "Aspas esquerdas",
                                "negação",
                                "hífen",
                                "Marca registrada",
                                "mácron",
                                "grau",
                                "mais ou menos",
                                "elevado ao quadrado",
                                "elevado ao cubo",
                                "acento agudo",
                                "mi",
                                "pi",
                                "ponto no meio",
                                "cedilha",
                                "expoente um",
                                "ordinal masculino",
                                "aspas direitas",
                                "um quarto",
                                "um meio",
                                "três quartos",
                                "interrogação reversa"};
// Spoken names for codes 192 to 220, at index c - 192. words() also gives codes 224 to 252 the
// same names, so entry 23, "vezes", names both 215 and 247.
const char* const names192[] = {
    "A grave",   "A agudo",    "A circunflexo", "A com til",     "A com trema",   "A bola",
    "A É",       "Cê cedilha", "É grave",       "É agudo",       "É circunflexo", "É com trema",
    "I grave",   "I agudo",    "I circunflexo", "I com trema",   "Dê cortado",    "N com til",
    "Ó grave",   "Ó agudo",    "Ó circunflexo", "Ó com til",     "Ó tremado",     "vezes",
    "Ó cortado", "U grave",    "U agudo",       "U circunflexo", "U com trema"};

// Each length matches its code range: 126 - 32 + 1 = 95, 191 - 161 + 1 = 31 and 220 - 192 + 1 =
// 29. Because of this, the loops in words() read exactly these arrays' entries.
static_assert(std::size(names32) == 95 && std::size(names161) == 31 && std::size(names192) == 29);

// Indexed by the digit itself, 0 to 9.
const char* const units[] = {"zero",  "um",   "dois", "três", "quatro",
                             "cinco", "seis", "sete", "oito", "nove"};
// Entry d is the word for 10 + d, from "dez" at 0 to "dezenove" at 9.
const char* const teens[] = {"dez",    "onze",      "doze",      "treze",   "quatorze",
                             "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// Entries 0 and 1 are empty: 0 has no tens word, and 10 to 19 come from teens.
const char* const tens[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                            "cinqüenta", "sessenta", "setenta", "oitenta", "noventa"};
// Indexed by the hundreds digit; entry 0 is empty.
const char* const hundreds[] = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Row k holds the ordinal for a digit times 10 to the power k, with the digit as column:
// ordinals[1][2] is "vigésimo". Column 0 of each row is empty.
const char* const ordinals[3][10] = {
    {"", "primeiro", "segundo", "terceiro", "quarto", "quinto", "sexto", "sétimo", "oitavo",
     "nono"},
    {"", "décimo", "vigésimo", "trigésimo", "quadragésimo", "quinquagésimo", "sexagésimo",
     "septuagésimo", "octagésimo", "nonagésimo"},
    {"", "centésimo", "ducentésimo", "tricentésimo", "quadrigentésimo", "quingentésimo",
     "seiscentésimo", "septigentésimo", "octigentésimo", "nongentésimo"}};

// Converts the first n literals of a list with uttsText::cp; n has to stay within the list's
// length, and each call site here passes 10.
std::vector<std::string> convert(const char* const* list, std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(uttsText::cp(list[i]));
    return out;
}

}  // namespace

const Words& words() {
    // Built once, on the first call, and shared by every later call, so each literal is converted
    // only one time.
    static const Words w = [] {
        Words t;
        t.units = convert(units, 10);
        t.teens = convert(teens, 10);
        t.tens = convert(tens, 10);
        t.hundreds = convert(hundreds, 10);
        for (int k = 0; k < 3; ++k) t.ordinals[k] = convert(ordinals[k], 10);
        t.thousandth = uttsText::cp("milésimo");
        // 256 slots, so any byte can index the table. Codes 0 to 31, 127 to 160, 221 to 223 and
        // 253 to 255 get no name and stay empty, which is what charName returns for them.
        t.names = std::vector<std::string>(256);
        // Code c reads names32[c - 32]: '@' (64) gives "arrôba", 'A' (65) gives "a" and '0' (48)
        // gives "zéro".
        for (int c = 32; c <= 126; ++c) t.names[c] = uttsText::cp(names32[c - 32]);
        for (int c = 161; c <= 191; ++c) t.names[c] = uttsText::cp(names161[c - 161]);
        for (int c = 192; c <= 220; ++c) t.names[c] = uttsText::cp(names192[c - 192]);
        // Must run after the loop for 192 to 220, since each code here copies the name 32 codes
        // below: 224 takes 192's name, 252 takes 220's.
        for (int c = 224; c <= 252; ++c) t.names[c] = t.names[c - 32];
        return t;
    }();
    return w;
}

std::string charName(char ch) {
    // The cast maps a negative char, where char is signed, to 128..255 before indexing, so byte
    // 0xE0 reads slot 224.
    return words().names[static_cast<unsigned char>(ch)];
}

}  // namespace uttsPreproc
