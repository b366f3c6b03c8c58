// Starting the probe program and reading what it prints, on each system.
#include "settings_file_fixture.h"

#include "build_path.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include "process_start.h"

#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace settingstest {

#ifndef _WIN32
namespace {

// Reads until fread returns 0, at end of output or on an error. Chunks are appended by length, so
// zero bytes survive.
std::string ReadAll(FILE* pipe)
{
    std::string output;
    char chunk[4096];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe))
        output.append(chunk, n);
    return output;
}

} // namespace
#endif

fs::path ProbeProgram()
{
    return BuildPath(SETTINGS_PROBE_PATH);
}

#ifdef _WIN32
// The probe started as the released runs are (through StartProcess, which starts it again when Wine
// failed to), with its output and errors in one file.
ProbeRun SettingsFileTest::Run(const fs::path& program, const std::string& arguments, const std::string&,
                               const std::string&)
{
    // The whole argument string goes in as one word. It joins the command line unquoted, so "save
    // 1 2 3 4" still reaches the probe as five arguments.
    std::vector<ProbeRun> runs = RunReleasedTogether(program, {{arguments}});
    if (runs.empty())
        return {-1, ""};
    ProbeRun run = runs.front();
    // Text-mode output on Windows ends lines with \r\n; without the \r, callers can compare the
    // same text on each system.
    run.output.erase(std::remove(run.output.begin(), run.output.end(), '\r'), run.output.end());
    return run;
}

// Starts the runs before waiting on the first. They share a standard input that nobody writes to,
// so a run that reads to its end, such as save-on-eof, blocks until the last write end closes
// here. Results keep the order of runs.
std::vector<ProbeRun> SettingsFileTest::RunReleasedTogether(const fs::path& program,
                                                            const std::vector<std::vector<std::string>>& runs)
{
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return {};
    // CreatePipe made both ends inheritable. A child holding the write end would keep the pipe
    // open, and no run would see end of input.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    std::vector<HANDLE> processes;
    std::vector<std::string> outputs;
    for (const std::vector<std::string>& words : runs) {
        outputs.push_back(OutputPath(outputs.size()).string());
        const HANDLE output = CreateFileA(outputs.back().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        std::string commandLine = "\"";
        commandLine += program.string();
        commandLine += '"';
        for (const std::string& word : words)
            commandLine += " " + word;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = readEnd;
        startup.hStdOutput = startup.hStdError = output;
        PROCESS_INFORMATION started{};
        const BOOL created = StartProcess(commandLine, TRUE, 0, startup, started);
        CloseHandle(output);
        if (created)
            CloseHandle(started.hThread);
        // A failed start still takes a slot, so processes[i] and outputs[i] stay the same run; its
        // exit code remains -1.
        processes.push_back(created ? started.hProcess : nullptr);
    }
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    std::vector<ProbeRun> results;
    for (size_t i = 0; i < processes.size(); ++i) {
        DWORD exitCode = static_cast<DWORD>(-1);
        if (processes[i]) {
            WaitForSingleObject(processes[i], INFINITE);
            GetExitCodeProcess(processes[i], &exitCode);
            CloseHandle(processes[i]);
        }
        results.push_back({static_cast<int>(exitCode), CTempFolder::Read(outputs[i])});
        DeleteFileA(outputs[i].c_str());
    }
    return results;
}
#else
std::vector<ProbeRun> SettingsFileTest::RunReleasedTogether(const fs::path& program,
                                                            const std::vector<std::vector<std::string>>& runs)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const std::string config = "XDG_CONFIG_HOME=" + m_config.string();
    std::vector<pid_t> children;
    std::vector<std::string> outputs;
    for (const std::vector<std::string>& words : runs) {
        outputs.push_back(OutputPath(outputs.size()).string());
        std::vector<std::string> argumentTexts{program.string()};
        argumentTexts.insert(argumentTexts.end(), words.begin(), words.end());
        std::vector<char*> arguments;
        // These pointers lead into argumentTexts, which must stay unchanged until execv.
        for (std::string& text : argumentTexts)
            arguments.push_back(text.data());
        arguments.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            dup2(ends[0], 0);
            // fork copied the write end too; a child that kept it would wait on itself and never
            // see end of input.
            close(ends[1]);
            const int output = open(outputs.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(output, 1);
            dup2(output, 2);
            putenv(const_cast<char*>(config.c_str()));
            execv(arguments[0], arguments.data());
            // Reached only when execv fails. _exit skips the exit handlers and unflushed stdio
            // buffers copied from the test process.
            _exit(127);
        }
        children.push_back(child);
    }
    close(ends[0]);
    // Closing the last write end releases the waiting runs together. It must follow the last fork
    // and precede the waits below, which would otherwise block on runs still reading.
    close(ends[1]);
    std::vector<ProbeRun> results;
    for (size_t i = 0; i < children.size(); ++i) {
        int status = 0;
        // A failed fork left -1 here, and waitpid(-1) would reap another run's child. A run ended
        // by a signal also reports -1.
        const bool ended = children[i] > 0 && waitpid(children[i], &status, 0) == children[i];
        results.push_back({ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1, CTempFolder::Read(outputs[i])});
        fs::remove(outputs[i]);
    }
    return results;
}

ProbeRun SettingsFileTest::Run(const fs::path& program, const std::string& arguments, const std::string& environment,
                               const std::string& launcher)
{
    // The shell splits environment, launcher and arguments into words, so they go in unquoted. A
    // launcher must bring its own trailing space, because the quoted program follows it directly.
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
