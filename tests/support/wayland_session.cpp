#include "wayland_session.h"

#include <png.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kStartTimeout = 20s;
constexpr int kPointerAndKeyboard = 3; // wl_seat's capability bits

bool IsSocket(const fs::path& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

WaylandSession::WaylandSession(int outputs)
    : m_home(m_folder.File("home")), m_config(m_home + "/.config"), m_runtime(m_folder.File("runtime")),
      m_log(m_folder.File("sway.log"))
{
    m_uid = getuid();
    m_gid = getgid();
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody)
            throw std::runtime_error("no user nobody to run sway as (it refuses root)");
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
    }
    for (const std::string& folder : {m_home, m_config, m_runtime}) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        GiveToUser(folder);
    }
    GiveToUser(m_folder.Path());
    WriteConfiguration(outputs);
    ChildOptions options;
    options.environment = ClientEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "SWAYSOCK"})
        options.environment.erase(name);
    options.environment["WLR_BACKENDS"] = "headless";
    options.environment["WLR_RENDERER"] = "pixman";
    options.environment["WLR_LIBINPUT_NO_DEVICES"] = "1";
    options.output = m_log;
    options.errors = m_log;
    std::vector<std::string> command = Launcher();
    command.insert(command.end(), {"sway", "--config", m_config + "/sway/config"});
    m_compositor = std::make_unique<ChildProcess>(command, options);
    WaitForSockets(kStartTimeout);
    for (int added = 1; added < outputs; ++added)
        Message({"create_output"});
    WaitForOutputs(static_cast<size_t>(outputs), kStartTimeout);
    AddInputDevices();
}

WaylandSession::~WaylandSession()
{
    m_inputDevices.reset();
    if (m_compositor)
        m_compositor->Stop();
}

void WaylandSession::GiveToUser(const std::string& path) const
{
    if (geteuid() == 0 && chown(path.c_str(), m_uid, m_gid) != 0)
        throw std::runtime_error("cannot give " + path + " to the session's user");
}

// No bar, no wallpaper, no Xwayland, no borders; the headless outputs named in the order they are
// made, each placed right of the one before.
void WaylandSession::WriteConfiguration(int outputs) const
{
    const std::string folder = m_config + "/sway";
    fs::create_directories(folder);
    GiveToUser(folder);
    std::ostringstream config;
    config << "xwayland disable\n"
           << "default_border none\n"
           << "default_floating_border none\n"
           << "focus_follows_mouse no\n";
    for (int i = 0; i < outputs; ++i)
        config << "output HEADLESS-" << i + 1 << " resolution " << kOutputWidth << "x" << kOutputHeight
               << " position " << i * kOutputWidth << " 0 scale 1\n";
    const std::string path = folder + "/config";
    CTempFolder::Write(path, config.str());
    GiveToUser(path);
}

// sway makes its Wayland socket and then its IPC socket in the runtime folder; it answers on the
// IPC socket once it is up.
void WaylandSession::WaitForSockets(std::chrono::milliseconds timeout)
{
    const bool found = WaitUntil(
        [&] {
            if (!m_compositor->Running())
                return false;
            std::error_code ignored;
            for (const fs::directory_entry& entry : fs::directory_iterator(m_runtime, ignored)) {
                const std::string name = entry.path().filename().string();
                if (!IsSocket(entry.path()))
                    continue;
                if (name.rfind("wayland-", 0) == 0)
                    m_waylandDisplay = name;
                else if (name.rfind("sway-ipc.", 0) == 0)
                    m_swaySocket = entry.path().string();
            }
            return !m_waylandDisplay.empty() && !m_swaySocket.empty() &&
                   Run({"swaymsg", "-t", "get_version"}).exitCode == 0;
        },
        timeout);
    if (!found)
        throw std::runtime_error("sway did not come up:\n" + CompositorLog());
}

void WaylandSession::WaitForOutputs(size_t count, std::chrono::milliseconds timeout) const
{
    if (!WaitUntil([&] { return Outputs().size() >= count; }, timeout))
        throw std::runtime_error("sway has " + std::to_string(Outputs().size()) + " outputs, not " +
                                 std::to_string(count) + ":\n" + CompositorLog());
}

void WaylandSession::AddInputDevices()
{
    ChildOptions options;
    options.environment = ClientEnvironment();
    std::vector<std::string> command = Launcher();
    command.push_back(WAYLAND_INPUT_DEVICES);
    m_inputDevices = std::make_unique<ChildProcess>(command, options);
    const bool ready = m_inputDevices->WaitForOutput("ready", kStartTimeout) && WaitUntil(
        [&] {
            const JsonValue seats = JsonValue::Parse(Message({"-t", "get_seats"}));
            for (const JsonValue& seat : seats.Items())
                if ((seat["capabilities"].Integer() & kPointerAndKeyboard) == kPointerAndKeyboard)
                    return true;
            return false;
        },
        kStartTimeout);
    if (!ready)
        throw std::runtime_error("no pointer and keyboard on the seat: " + m_inputDevices->Errors());
}

Environment WaylandSession::ClientEnvironment() const
{
    return {{"XDG_RUNTIME_DIR", m_runtime}, {"WAYLAND_DISPLAY", m_waylandDisplay}, {"SWAYSOCK", m_swaySocket},
            {"HOME", m_home},               {"XDG_CONFIG_HOME", m_config}};
}

std::vector<std::string> WaylandSession::Launcher() const
{
    std::vector<std::string> words;
    if (geteuid() == 0)
        words = {"setpriv", "--reuid=" + std::to_string(m_uid), "--regid=" + std::to_string(m_gid),
                 "--clear-groups", "--pdeathsig", "TERM"}; // a change of user drops ChildProcess's
    for (const char* word : {"env", "-u", "DISPLAY", "-u", "XAUTHORITY", "-u", "WAYLAND_SOCKET"})
        words.push_back(word);
    return words;
}

std::unique_ptr<ChildProcess> WaylandSession::Start(const std::vector<std::string>& command,
                                                    const Environment& environment) const
{
    ChildOptions options;
    options.environment = ClientEnvironment();
    options.ownProcessGroup = true; // what it starts in turn ends with it (swayidle's commands)
    for (const auto& [name, value] : environment)
        options.environment[name] = value;
    std::vector<std::string> words = Launcher();
    words.insert(words.end(), command.begin(), command.end());
    return std::make_unique<ChildProcess>(words, options);
}

ChildResult WaylandSession::Run(const std::vector<std::string>& command, std::chrono::milliseconds timeout) const
{
    return Start(command)->Finish(timeout);
}

std::string WaylandSession::Message(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command{"swaymsg", "--raw"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ChildResult result = Run(command);
    if (result.exitCode != 0) {
        std::string words;
        for (const std::string& word : arguments)
            words += " " + word;
        throw std::runtime_error("swaymsg" + words + " failed: " + result.out + result.err);
    }
    return result.out;
}

std::vector<WaylandOutput> WaylandSession::Outputs() const
{
    std::vector<WaylandOutput> outputs;
    const JsonValue all = JsonValue::Parse(Message({"-t", "get_outputs"}));
    for (const JsonValue& output : all.Items()) {
        if (!output["active"].Boolean())
            continue;
        const JsonValue& rect = output["rect"];
        outputs.push_back({output["name"].String(), rect["x"].Integer(), rect["y"].Integer(),
                           rect["width"].Integer(), rect["height"].Integer()});
    }
    std::sort(outputs.begin(), outputs.end(), [](const WaylandOutput& a, const WaylandOutput& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    return outputs;
}

JsonValue WaylandSession::Tree() const { return JsonValue::Parse(Message({"-t", "get_tree"})); }

ScreenImage WaylandSession::Screenshot(const std::string& output) const
{
    const std::string path = m_home + "/screenshot-" + output + ".png";
    const ChildResult result = Run({"grim", "-t", "png", "-l", "0", "-o", output, path});
    if (result.exitCode != 0)
        throw std::runtime_error("grim -o " + output + " failed: " + result.err);
    ScreenImage image = ReadPngImage(path);
    fs::remove(path);
    return image;
}

void WaylandSession::PressKey(const std::string& key) const
{
    const ChildResult result = Run({"wtype", "-k", key});
    if (result.exitCode != 0)
        throw std::runtime_error("wtype -k " + key + " failed: " + result.err);
}

// From one pixel to the right, as a real mouse arrives: a surface newly under the pointer gets its
// enter and then a motion to the point.
void WaylandSession::MovePointer(int x, int y) const
{
    Message({"seat", "-", "cursor", "set", std::to_string(x + 1), std::to_string(y)});
    Message({"seat", "-", "cursor", "set", std::to_string(x), std::to_string(y)});
}

void WaylandSession::Click(int x, int y) const
{
    MovePointer(x, y);
    Message({"seat", "-", "cursor", "press", "button1"});
    Message({"seat", "-", "cursor", "release", "button1"});
}

void WaylandSession::KillCompositor()
{
    m_compositor->Signal(SIGKILL);
    m_compositor->WaitForExit(10s);
}

std::string WaylandSession::CompositorLog() const { return CTempFolder::Read(m_log); }

ScreenImage ReadPngImage(const std::string& path)
{
    ScreenImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return image;
}

} // namespace testsupport
