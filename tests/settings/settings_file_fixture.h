// The settings record of a real program against a real INI file. The probe program is copied into a
// temporary folder under the name under test; its own path decides where its settings file lives.
#pragma once

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace settingstest {

namespace fs = std::filesystem;

// The probe program as the build made it (on Windows the path in Windows' form).
fs::path ProbeProgram();

struct Settings {
    int width, height, count, size;
    bool operator==(const Settings&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << "{" << s.width << ", " << s.height << ", " << s.count << ", " << s.size << "}";
}

// On the tests' displays (a private Xvfb, the Wine session) the primary screen is 1024 x 768.
constexpr Settings kDefaults{1024, 768, 100, 1000};

// The probe's exit code after a save that wrote nothing (it says why on standard error).
constexpr int kNotSaved = 2;

struct ProbeRun {
    int exitCode;
    std::string output;
};

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A private configuration folder: the profile writer's fallback location must never be the
        // user's real one.
        m_config = m_dir / "config";
        fs::create_directory(m_config);
        m_probe = Install("a.b.scr");
    }
    fs::path Install(const fs::path& relative)
    {
        const fs::path target = m_dir / relative;
        fs::create_directories(target.parent_path());
        fs::copy_file(ProbeProgram(), target, fs::copy_options::overwrite_existing);
        return target;
    }

    // Runs the program with `arguments`; on Linux with the private configuration folder, `environment`
    // (assignments) and `launcher` (a command before the program).
    ProbeRun Run(const fs::path& program, const std::string& arguments, const std::string& environment = "",
                 const std::string& launcher = "");

    // Starts the program once for each list of command-line words, all with the same pipe as their
    // standard input, then closes the pipe, so that programs waiting for its end go on at the same
    // moment; returns how each ended and what it said.
    std::vector<ProbeRun> RunReleasedTogether(const fs::path& program, const std::vector<std::vector<std::string>>& runs);

    // The four values the probe prints last, after what the program said on standard error.
    static Settings ValuesOf(const ProbeRun& run)
    {
        std::string output = run.output;
        while (!output.empty() && output.back() == '\n')
            output.pop_back();
        const size_t lastLine = output.rfind('\n');
        Settings s{};
        EXPECT_EQ(std::sscanf(output.c_str() + (lastLine == std::string::npos ? 0 : lastLine + 1), "%d %d %d %d",
                              &s.width, &s.height, &s.count, &s.size),
                  4)
            << run.output;
        return s;
    }

    Settings Load(const std::string& environment = "")
    {
        const ProbeRun run = Run(m_probe, "", environment);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return ValuesOf(run);
    }

    void Save(const Settings& s)
    {
        const ProbeRun run = Run(m_probe, "save " + std::to_string(s.width) + " " + std::to_string(s.height) +
                                              " " + std::to_string(s.count) + " " + std::to_string(s.size));
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }

    fs::path IniPath() const { return m_dir / "a.b.ini"; }

    void WriteIni(const std::string& text)
    {
        std::ofstream out(IniPath(), std::ios::binary);
        out << text;
    }

    std::vector<std::string> IniLines() const
    {
        std::ifstream in(IniPath(), std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_dir))
            names.push_back(fs::relative(entry.path(), m_dir).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The file that takes what run `index` of the program says, in a folder of its own: in the
    // program's folder it would be a file the program seemed to create.
    fs::path OutputPath(size_t index) const
    {
        return fs::path(m_outputs.Path()) / ("run-" + std::to_string(index) + ".txt");
    }

    CTempFolder m_folder{"sparkdrift-settings"};
    CTempFolder m_outputs{"sparkdrift-settings-output"};
    fs::path m_dir{m_folder.Path()};
    fs::path m_config;
    fs::path m_probe;
};

} // namespace settingstest
