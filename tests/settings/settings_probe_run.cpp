// Starting the probe program and reading what it prints, on each system.
#include "settings_file_fixture.h"

#include "build_path.h"

#include <algorithm>
#include <cstdio>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace settingstest {

namespace {

std::string ReadAll(FILE* pipe)
{
    std::string output;
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, n);
    return output;
}

} // namespace

fs::path ProbeProgram()
{
    return BuildPath(SETTINGS_PROBE_PATH);
}

#ifdef _WIN32
ProbeRun SettingsFileTest::Run(const fs::path& program, const std::string& arguments, const std::string&,
                               const std::string&)
{
    // cmd.exe takes the whole command in quotes when it starts with a quoted program name.
    const std::string command = "\"\"" + program.string() + "\" " + arguments + " 2>&1\"";
    // Under Wine on a busy machine the command now and then ends with -1 and prints nothing: cmd.exe
    // or the probe did not start. The probe's own runs are what the tests judge (and a run only
    // reads or writes the same file again), so such a start is tried again, a few times.
    for (int attempt = 0;; ++attempt) {
        FILE* pipe = _popen(command.c_str(), "rb");
        std::string output = pipe ? ReadAll(pipe) : "";
        const int exitCode = pipe ? _pclose(pipe) : -1;
        if (exitCode == -1 && output.empty() && attempt < 3)
            continue;
        output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
        return {exitCode, output};
    }
}
#else
ProbeRun SettingsFileTest::Run(const fs::path& program, const std::string& arguments, const std::string& environment,
                               const std::string& launcher)
{
    const std::string command = "XDG_CONFIG_HOME='" + m_config.string() + "' " + environment + " " + launcher +
                                "'" + program.string() + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {-1, ""};
    const std::string output = ReadAll(pipe);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
#endif

} // namespace settingstest
