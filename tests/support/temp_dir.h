// A scratch folder of the test's own, removed with everything in it when the
// object goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korimbe::testing {

class TempDir {
public:
    explicit TempDir(std::string_view prefix = "korimbe-test") {
#ifdef _WIN32
        // No mkdtemp: a random name, made only if nothing holds it yet.
        std::random_device random;
        for (int attempt = 0; m_path.empty(); ++attempt) {
            if (attempt == 100) throw std::runtime_error("no scratch folder");
            const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                                 (std::string(prefix) + "-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(folder, error)) {
                const std::u8string utf8 = folder.u8string();
                m_path = std::string(utf8.begin(), utf8.end()) + "\\";
            }
        }
#else
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        m_path = pattern + "/";
#endif
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(std::u8string(m_path.begin(), m_path.end())),
                                    ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends with the separator, like the program folder.
    const std::string& path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + std::string(name); }

private:
    std::string m_path;
};

}  // namespace korimbe::testing
