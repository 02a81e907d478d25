// A fresh folder under the system's temporary folder for one test, removed again afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace tarvelle::testing {

// Each object creates its own empty folder, named after the running test, and its destructor
// deletes it with everything inside. It cannot be copied, since two owners would delete the same
// folder.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "tarvelle-";
        name += info != nullptr ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
        for (char& c : name) {
            // Parameterized test names contain slashes, which would otherwise create nested
            // folders.
            if (c == '/') {
                c = '_';
            }
        }
        // The process id separates programs running at once, the counter separates folders within
        // one process.
        name += "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        _path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        // With an error code the removal reports failure without throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

} // namespace tarvelle::testing
