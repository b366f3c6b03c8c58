// A locale whose decimal point is a comma, for tests that the settings never read with the process
// locale. Generated into a test folder with localedef when the system has none installed.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

class CommaLocale {
public:
    explicit CommaLocale(const std::filesystem::path& folder)
    {
        if (Enter())
            return;
        const std::filesystem::path generated = folder / "de_DE.UTF-8";
        const std::string command = "localedef -i de_DE -f UTF-8 '" + generated.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0 || std::filesystem::exists(generated / "LC_NUMERIC")) {
            m_locPath = folder.string();
            setenv("LOCPATH", m_locPath.c_str(), 1);
        }
        Enter();
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        if (!m_locPath.empty())
            unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // Whether this process now runs in the comma locale.
    bool Active() const { return m_active; }
    // Environment assignments that give a child process the same locale.
    std::string Environment() const
    {
        return (m_locPath.empty() ? "" : "LOCPATH='" + m_locPath + "' ") + "LC_ALL=de_DE.UTF-8";
    }

private:
    bool Enter()
    {
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr && std::localeconv()->decimal_point[0] == ',';
        return m_active;
    }

    std::string m_locPath;
    bool m_active = false;
};
