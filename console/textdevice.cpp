// TlCrt: the text-file device. The standard output and input are bound to the console: output
// goes through a 128-byte buffer to writeChars, input reads a line typed into the console.
#include <iostream>
#include <streambuf>

#include "console/state.h"

namespace TlCrt {
namespace detail {
namespace {
constexpr int bufferSize = 128;

class ConsoleOutput : public std::streambuf {
  public:
    // Hands what is buffered to the screen, then lets the pump run.
    void transfer() {
        if (count_ > 0) {
            writeChars(buffer_, static_cast<uint16_t>(count_));
            count_ = 0;
        }
        keyPressed();
    }
    // At the end of the program: show what is left, but never open the window for it.
    void transferAtEnd() {
        if (count_ > 0 && state.created) writeChars(buffer_, static_cast<uint16_t>(count_));
        count_ = 0;
    }
    void put(char c) {
        buffer_[count_++] = static_cast<uint8_t>(c);
        if (c == '\n' || count_ == bufferSize) flushNow();
    }
    void flushNow() {
        if (state.ending)
            transferAtEnd();
        else
            transfer();
    }

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) put(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) put(s[i]);
        return n;
    }
    int sync() override {
        flushNow();
        return 0;
    }

  private:
    uint8_t buffer_[bufferSize]{};
    int count_ = 0;
};

class ConsoleInput : public std::streambuf {
  public:
    // One line with the console read algorithm; the text without its line end.
    std::string readLine() {
        std::string line;
        for (;;) {
            uint8_t c = readKey();
            if (c == 0) {
                readKey();  // an extended key's code is no character
                continue;
            }
            if (c == 8) {
                if (!line.empty()) {
                    line.pop_back();
                    writeChars("\b");
                }
            } else if (c >= 32 && line.size() < bufferSize - 2) {
                line += static_cast<char>(c);
                writeChars(std::string_view(reinterpret_cast<const char*>(&c), 1));
            }
            if (c == 13) break;
        }
        writeChars("\r\n");
        return line;
    }
    // Whatever an earlier partial read left, then a fresh line.
    std::string readLn() {
        if (gptr() < egptr()) {
            std::string rest(gptr(), egptr());
            setg(buffer_, buffer_, buffer_);
            if (!rest.empty() && rest.back() == '\n') rest.pop_back();
            return rest;
        }
        return readLine();
    }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        std::string line = readLine();
        size_t n = line.size();
        std::copy(line.begin(), line.end(), buffer_);
        buffer_[n] = '\n';
        setg(buffer_, buffer_, buffer_ + n + 1);
        return traits_type::to_int_type(*gptr());
    }

  private:
    char buffer_[bufferSize]{};
};

// Never destroyed: the standard streams flush through them until the very end of the process.
ConsoleOutput& output() {
    static auto* out = new ConsoleOutput;
    return *out;
}
ConsoleInput& input() {
    static auto* in = new ConsoleInput;
    return *in;
}
}  // namespace

void bindStandardFiles() {
    std::cout.rdbuf(&output());
    std::cin.rdbuf(&input());
    std::cin.tie(&std::cout);
}

void flushOutputAtEnd() {
    std::cout.flush();
    output().transferAtEnd();
}

}  // namespace detail

void write(std::string_view text) {
    for (char c : text) detail::output().put(c);
}

void writeLn(std::string_view text) {
    write(text);
    write("\r\n");
}

void flush() {
    detail::output().flushNow();
}

std::string readLn() {
    std::cout.flush();
    return detail::input().readLn();
}

}  // namespace TlCrt
