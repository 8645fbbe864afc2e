// Our own texts for the media error codes, written for the person listening.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/mci/mci.h"
#include "platform/window/codepage.h"

namespace platform {
namespace {

// Pairs a media error code with its text, kept in UTF-8 and turned into Windows-1252 only when
// mciGetErrorString copies it out.
struct ErrorText {
    uint32_t code;
    const char* utf8;
};

// Code 0 has an entry too, so asking for the text of success returns true with a real sentence;
// the order of entries does not matter to the lookup.
constexpr ErrorText kTexts[] = {
    {0, "O comando foi executado."},
    {MCIERR_UNRECOGNIZED_KEYWORD, "O comando de mídia contém uma palavra desconhecida."},
    {MCIERR_UNRECOGNIZED_COMMAND, "Comando de mídia desconhecido."},
    {MCIERR_HARDWARE, "O sistema de som não pôde ser usado."},
    {MCIERR_INVALID_DEVICE_NAME, "Nenhum dispositivo de mídia está aberto com esse nome."},
    {MCIERR_CANNOT_LOAD_DRIVER, "Tipo de dispositivo de mídia desconhecido."},
    {MCIERR_MISSING_COMMAND_STRING, "O comando de mídia está vazio."},
    {MCIERR_PARAM_OVERFLOW, "O comando é longo demais. Use um nome de arquivo mais curto."},
    {MCIERR_BAD_INTEGER, "Era esperado um número no comando."},
    {MCIERR_MISSING_PARAMETER, "Falta um valor no comando."},
    {MCIERR_UNSUPPORTED_FUNCTION, "Este dispositivo não aceita esse comando."},
    {MCIERR_FILE_NOT_FOUND, "O arquivo não foi encontrado."},
    {MCIERR_DEVICE_NOT_READY,
     "O dispositivo não está pronto. Verifique se há um disco na unidade e se a gaveta está "
     "fechada."},
    {MCIERR_OUTOFRANGE, "O valor pedido está fora dos limites da mídia."},
    {MCIERR_DUPLICATE_ALIAS, "Já existe um dispositivo aberto com esse nome."},
    {MCIERR_BAD_TIME_FORMAT, "Formato de tempo desconhecido."},
    {MCIERR_NO_CLOSING_QUOTE, "Faltam as aspas que fecham o nome do arquivo."},
    {MCIERR_INVALID_FILE,
     "O arquivo não pode ser tocado: está danificado ou não é de um formato conhecido."},
};

constexpr const char* kUnknown = "Erro desconhecido no dispositivo de mídia.";

}  // namespace

bool mciGetErrorString(uint32_t code, char* text, size_t size) {
    const char* utf8 = kUnknown;
    bool known = false;
    // The loop does not stop at a match, so if a code were listed twice, the later entry would
    // win.
    for (const ErrorText& entry : kTexts) {
        if (entry.code == code) {
            utf8 = entry.utf8;
            known = true;
        }
    }
    // With a null buffer or a size of 0 nothing is written, but the result still tells whether the
    // code is known.
    if (text != nullptr && size > 0) {
        std::string cp = utf8ToCp1252(utf8);
        // The cut counts Windows-1252 bytes, one per accented letter; with size 10 and a 30-byte
        // text, 9 bytes are copied and text[9] gets the terminator.
        size_t n = std::min(cp.size(), size - 1);
        std::memcpy(text, cp.data(), n);
        text[n] = '\0';
    }
    return known;
}

}  // namespace platform
