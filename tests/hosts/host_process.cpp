/*
 * Starts the programs of a screen-saver host as child processes and looks up running ones in
 * /proc. RunHostCommand is a HostProcess that lives for one call, with its output thrown away.
 * AsHostUser and GiveToHostUser belong together: one changes the user a command runs as, the other
 * the owner of a path it must write to, and neither does anything unless this process is root.
 */
#include "host_process.h"

#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

namespace hosts {

namespace {

namespace fs = std::filesystem;

bool RunningAsRoot() { return geteuid() == 0; }

} // namespace

HostProcess::HostProcess(const std::vector<std::string>& arguments, const Environment& environment,
                         const std::string& log)
    : ChildProcess(arguments, {environment, log, log, true}), m_log(log)
{
}

HostProcess::~HostProcess() { Stop(); }

std::string HostProcess::Log() const
{
    // The file is opened anew at each call, so the text includes what has been written up to now.
    std::ifstream in(m_log, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int RunHostCommand(const std::vector<std::string>& arguments, const Environment& environment,
                   std::chrono::milliseconds timeout)
{
    HostProcess process(arguments, environment, "/dev/null");
    // If the time runs out there is no exit code, and the destructor then ends the process.
    return process.WaitForExit(timeout).value_or(-1);
}

std::vector<std::string> AsHostUser(const std::vector<std::string>& arguments)
{
    if (!RunningAsRoot())
        return arguments;
    // Changing the user and group ids alone would leave root's supplementary groups in place, so
    // they are cleared too.
    std::vector<std::string> wrapped{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
    return wrapped;
}

void GiveToHostUser(const std::string& path)
{
    if (!RunningAsRoot())
        return;
    const passwd* nobody = getpwnam("nobody");
    if (!nobody || chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
        throw std::runtime_error("cannot give " + path + " to the user nobody");
}

std::vector<int> ProcessesOf(const std::string& executable)
{
    std::vector<int> found;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ignored)) {
        // Only names made of digits are processes; entries such as "meminfo" are skipped, so
        // std::stoi below gets a number.
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // When the link cannot be read, as for a zombie or a process that has just ended, the
        // result is an empty path and does not match.
        if (fs::read_symlink(entry.path() / "exe", ignored) == fs::path(executable))
            found.push_back(std::stoi(name));
    }
    return found;
}

std::vector<std::string> CommandLineOf(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> words;
    // The kernel ends each word with a null byte, so arguments with spaces stay whole. A process
    // that is gone gives an empty list.
    for (std::string word; std::getline(in, word, '\0');)
        words.push_back(word);
    return words;
}

} // namespace hosts
