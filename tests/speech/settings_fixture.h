// For the settings tests: a Windows folder and a start folder of their own, each of which may
// hold a TELUVA.INI.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "speech/settings_testing.h"
#include "speech/tlwin.h"

namespace settings_test {

namespace fs = std::filesystem;

// Each test gets a fresh temporary root holding a Windows folder and a start folder. TELUVA_WINDIR
// points at the former, and the start folder is swapped in and restored in TearDown.
class IniFolders : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/sonateca-ini-XXXXXX";
        // mkdtemp replaces the XXXXXX in the buffer in place, so the buffer must be writable.
        root_ = mkdtemp(pattern);
        fs::create_directory(windows());
        fs::create_directory(start());
        setenv("TELUVA_WINDIR", windows().c_str(), 1);
        savedStart_ = tlwin::startFolder;
        tlwin::testing::setStartFolder(start().string());
    }
    void TearDown() override {
        tlwin::testing::setStartFolder(savedStart_);
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(root_, ignored);
    }
    fs::path root() const { return root_; }
    fs::path windows() const { return root_ / "win"; }
    fs::path start() const { return root_ / "start"; }
    static void write(const fs::path& file, const std::string& text) {
        // Binary mode writes the text byte for byte, with no newline translation.
        std::ofstream(file, std::ios::binary) << text;
    }
    void windowsIni(const std::string& text) const { write(windows() / "TELUVA.INI", text); }
    void startIni(const std::string& text) const { write(start() / "TELUVA.INI", text); }

private:
    fs::path root_;
    std::string savedStart_;
};

}  // namespace settings_test
