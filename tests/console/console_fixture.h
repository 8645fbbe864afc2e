// A fresh console for every test: its own Windows folder (TELUVA.INI), load-time state, and the
// program's end turned into an exception so that the test gets control back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/testing.h"
#include "console/tlcrt.h"
#include "platform/pump/pump_sources.h"

struct ProgramEnded {
    int code;
};

[[noreturn]] inline void throwProgramEnded(int code) {
    throw ProgramEnded{code};
}

// Types a text one key at a time, each once the key before it has been read: more than the
// 64-byte key queue holds can then be typed into a reader.
class Typist : public platform::PumpSource {
  public:
    explicit Typist(std::string text) : text_(std::move(text)) { platform::addPumpSource(this); }
    ~Typist() override { platform::removePumpSource(this); }
    int msUntilDue() override { return at_ < text_.size() && TlCrt::keyCount() == 0 ? 0 : -1; }
    void service() override { TlCrt::testing::typeText(text_.substr(at_++, 1)); }

  private:
    std::string text_;
    size_t at_ = 0;
};

class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tlcrt-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
        setenv("TELUVA_WINDIR", dir_.c_str(), 1);
        platform::overrideWorkArea(nullptr);
        TlCrt::testing::reset();
        TlCrt::testing::setExitHandler(throwProgramEnded);
    }
    void TearDown() override {
        TlCrt::testing::reset();
        platform::overrideWorkArea(nullptr);
        std::filesystem::remove_all(dir_);
    }
    void writeIni(const std::string& text) { std::ofstream(dir_ + "/TELUVA.INI") << text; }
    // A small console with a fixed font, so that pictures are the same everywhere.
    void openSmall(int rows = 4, const std::string& extra = "") {
        writeIni("[VIDEO]\nFONTE=DejaVu Sans Mono\nLARGURALETRA=10\nALTURALETRA=20\n" + extra);
        TlCrt::screenRows = rows;
        TlCrt::checkBreak = false;
        TlCrt::clearScreen();
    }
    // Every byte readKey gives for what is queued now.
    std::vector<int> drainKeys() {
        std::vector<int> out;
        while (TlCrt::keyPressed()) out.push_back(TlCrt::readKey());
        return out;
    }
    std::string rowText(int row) {
        std::string s;
        for (int c = 1; c <= TlCrt::screenColumns; ++c)
            s += static_cast<char>(TlCrt::screenCharAt(c, row));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    std::string dir_;
};
