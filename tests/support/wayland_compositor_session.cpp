/*
 * Makes private folders for a test, hands them to the session's user, launches a compositor there
 * and runs clients against its socket. The constructor settles the user and the folders;
 * StartCompositor then finds the socket name, which ClientEnvironment passes on to clients from
 * that moment. Compositor and clients are launched alike: the words of Launcher, then the command,
 * with the variables of ClientEnvironment.
 */
#include "wayland_compositor_session.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tells the socket wayland-1 from the lock file wayland-1.lock beside it. lstat does not follow
// links, so a link to a socket does not count.
bool IsSocket(const fs::path& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace

// Members are built in the order the header declares them, so m_folder must stay ahead of the
// paths taken from it, and m_home ahead of m_config.
WaylandCompositorSession::WaylandCompositorSession(const std::string& folderPrefix)
    : m_uid(getuid()), m_gid(getgid()), m_folder(folderPrefix), m_home(m_folder.File("home")),
      m_config(m_home + "/.config"), m_runtime(m_folder.File("runtime")), m_log(m_folder.File("compositor.log"))
{
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody)
            throw std::runtime_error("no user nobody to run the compositor as (sway refuses root)");
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
    }
    for (const std::string& folder : {m_home, m_config, m_runtime}) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        GiveToUser(folder);
    }
    GiveToUser(m_folder.Path());
    ShareLeakSuppressions();
}

void WaylandCompositorSession::ShareLeakSuppressions()
{
    const char* options = getenv("LSAN_OPTIONS");
    const std::string key = "suppressions=";
    std::string text = options ? options : "";
    const size_t start = text.find(key);
    if (start == std::string::npos)
        return;
    // For "suppressions=/src/lsan.supp:verbosity=1", path is 13 and end is 27, the colon; without
    // a colon the path runs to the end of the text. Just this stretch is replaced below, so the
    // other options survive.
    const size_t path = start + key.size(), end = std::min(text.find(':', path), text.size());
    const std::string copy = m_home + "/lsan.supp";
    fs::copy_file(text.substr(path, end - path), copy, fs::copy_options::overwrite_existing);
    GiveToUser(copy);
    AddClientEnvironment("LSAN_OPTIONS", text.replace(path, end - path, copy));
}

WaylandCompositorSession::~WaylandCompositorSession()
{
    // Runs before the members are destroyed, so the compositor stops while its folders still
    // exist. The pointer is null when StartCompositor was not reached.
    if (m_compositor)
        m_compositor->Stop();
}

void WaylandCompositorSession::GiveToUser(const std::string& path) const
{
    // Without root the folders already belong to the user and nothing is done. Only `path` itself
    // changes owner, not what a folder contains.
    if (geteuid() == 0 && chown(path.c_str(), m_uid, m_gid) != 0)
        throw std::runtime_error("cannot give " + path + " to the session's user");
}

void WaylandCompositorSession::StartCompositor(const std::vector<std::string>& command, const Environment& environment,
                                               const std::function<bool()>& ready, std::chrono::milliseconds timeout)
{
    ChildOptions options;
    options.environment = ClientEnvironment(environment);
    // No socket name is known yet, so the entry would be empty; one given in `environment` is
    // dropped too.
    options.environment.erase("WAYLAND_DISPLAY");
    options.output = m_log;
    options.errors = m_log;
    std::vector<std::string> words = Launcher();
    words.insert(words.end(), command.begin(), command.end());
    m_compositor = std::make_unique<ChildProcess>(words, options);
    // The socket appears once the compositor listens; then `ready` says whether it is up.
    const bool up = WaitUntil(
        [&] {
            // False here means poll again, so a compositor that ended early is reported once the
            // timeout has passed. `ready` is not called for it.
            if (!m_compositor->Running())
                return false;
            std::error_code ignored;
            for (const fs::directory_entry& entry : fs::directory_iterator(m_runtime, ignored)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("wayland-", 0) == 0 && IsSocket(entry.path()))
                    m_waylandDisplay = name;
            }
            // The name is stored before `ready` is called, so `ready` can already use
            // ClientEnvironment() with the right display.
            return !m_waylandDisplay.empty() && ready();
        },
        timeout);
    if (!up)
        throw std::runtime_error("the compositor did not come up:\n" + CompositorLog());
}

Environment WaylandCompositorSession::ClientEnvironment(const Environment& extra) const
{
    Environment environment{{"XDG_RUNTIME_DIR", m_runtime}, {"WAYLAND_DISPLAY", m_waylandDisplay},
                            {"HOME", m_home},               {"XDG_CONFIG_HOME", m_config}};
    // Later entries win: `extra` over m_clientExtras, and both over the four basic variables.
    for (const Environment* more : {&m_clientExtras, &extra})
        for (const auto& [name, value] : *more)
            environment[name] = value;
    return environment;
}

std::vector<std::string> WaylandCompositorSession::Launcher() const
{
    std::vector<std::string> words;
    // Only root may change user. setpriv and env each exec the words after them, so they leave no
    // process of their own in between.
    if (geteuid() == 0)
        words = {"setpriv", "--reuid=" + std::to_string(m_uid), "--regid=" + std::to_string(m_gid),
                 "--clear-groups", "--pdeathsig", "TERM"}; // a change of user drops ChildProcess's
    for (const char* word : {"env", "-u", "DISPLAY", "-u", "XAUTHORITY", "-u", "WAYLAND_SOCKET"})
        words.push_back(word);
    return words;
}

std::unique_ptr<ChildProcess> WaylandCompositorSession::Start(const std::vector<std::string>& command,
                                                              const Environment& environment) const
{
    ChildOptions options;
    options.environment = ClientEnvironment(environment);
    options.ownProcessGroup = true; // what it starts in turn ends with it (swayidle's commands)
    std::vector<std::string> words = Launcher();
    words.insert(words.end(), command.begin(), command.end());
    return std::make_unique<ChildProcess>(words, options);
}

ChildResult WaylandCompositorSession::Run(const std::vector<std::string>& command,
                                          std::chrono::milliseconds timeout) const
{
    // The temporary ChildProcess lives until the end of this statement, so Finish is done before
    // it is destroyed.
    return Start(command)->Finish(timeout);
}

void WaylandCompositorSession::KillCompositor()
{
    // Needs an earlier StartCompositor. The object is kept, so the log stays readable and the
    // destructor still calls Stop.
    m_compositor->Signal(SIGKILL);
    m_compositor->WaitForExit(10s);
}

std::string WaylandCompositorSession::CompositorLog() const { return CTempFolder::Read(m_log); }

} // namespace testsupport
