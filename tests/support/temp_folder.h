// A fresh temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

// Owns the folder for its lifetime. Copying is deleted because two owners would both remove the
// same folder.
class CTempFolder {
public:
    // The folder's name starts with `prefix`; throws when no folder can be made.
    explicit CTempFolder(const std::string& prefix = "sparkdrift-test")
    {
        const std::filesystem::path parent = std::filesystem::temp_directory_path();
        std::random_device entropy;
        for (int attempt = 0; attempt < 100; ++attempt) {
            // The random number makes clashes between test programs unlikely, for example
            // "sparkdrift-test-3141592653".
            const std::filesystem::path candidate = parent / (prefix + "-" + std::to_string(entropy()));
            std::error_code error;
            // True only when this call made the folder. A name that already exists gives false, so
            // a folder left by someone else is not adopted and the next attempt draws a new
            // number.
            if (std::filesystem::create_directory(candidate, error)) {
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all, error);
                m_path = candidate.string();
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary folder in " + parent.string());
    }
    ~CTempFolder()
    {
        std::error_code ignored;
        // A test may have taken away its own rights to the folder; without them remove_all could
        // not empty it.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        // The error_code overload keeps filesystem errors from being thrown out of the destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

    static void Write(const std::string& path, const std::string& contents)
    {
        // Replaces earlier contents. Binary mode keeps line ends as given on Windows too.
        std::ofstream(path, std::ios::binary) << contents;
    }
    // Returns the bytes unchanged; a file that cannot be opened gives an empty string, just like
    // an empty one.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }

private:
    std::string m_path;
};
