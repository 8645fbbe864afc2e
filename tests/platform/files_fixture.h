// A scratch folder for the file tests, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/files.h"
#include "platform/files/files_testing.h"

class FilesFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::files::testing::reset();
        char tmpl[] = "/tmp/sonateca-files-XXXXXX";
        root = mkdtemp(tmpl);
        saved = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(saved);
        std::filesystem::remove_all(root);
    }
    // Name and contents as bytes on disk (UTF-8, or anything else a disk may hold).
    void make(const std::string& diskName, const std::string& contents = "x") {
        std::ofstream(root + "/" + diskName, std::ios::binary) << contents;
    }
    void makeFolder(const std::string& diskName) { mkdir((root + "/" + diskName).c_str(), 0755); }
    static std::string readAll(const std::string& diskPath) {
        std::ifstream in(diskPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root;  // its name is plain ASCII, so it is the same for program and disk
    std::filesystem::path saved;
};
