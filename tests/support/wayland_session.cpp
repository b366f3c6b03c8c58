/*
 * Runs a sway process for a test and drives it through command-line tools. The constructor's order
 * matters: the configuration is written before sway reads it, the IPC socket is found before
 * Message can reach sway, and the outputs are there before the input devices are added. From then
 * on most requests go through Message, whose JSON replies become outputs, seats and the window
 * tree; keys and screenshots go through wtype and grim instead. Any tool that exits with an error
 * becomes a std::runtime_error.
 */
#include "wayland_session.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each wait of the start gets this whole time to itself, so a slow start can last longer than 20
// seconds in all before it throws.
constexpr auto kStartTimeout = 20s;
// Pointer is 1 and keyboard is 2, so both must be set: a seat with 7 (touch too) passes, one with
// 1 does not.
constexpr int kPointerAndKeyboard = 3; // wl_seat's capability bits

} // namespace

WaylandSession::WaylandSession(int outputs) : WaylandCompositorSession("sparkdrift-wayland")
{
    WriteConfiguration(outputs);
    StartCompositor({"sway", "--config", ConfigFolder() + "/sway/config"},
                    {{"WLR_BACKENDS", "headless"}, {"WLR_RENDERER", "pixman"}, {"WLR_LIBINPUT_NO_DEVICES", "1"}},
                    [&] { return AnswersOnItsSocket(); }, kStartTimeout);
    // Counts from 1 because the headless backend brings one output of its own: for outputs = 2 a
    // single create_output is sent.
    for (int added = 1; added < outputs; ++added)
        Message({"create_output"});
    WaitForOutputs(static_cast<size_t>(outputs), kStartTimeout);
    AddInputDevices();
}

// No bar, no wallpaper, no Xwayland, no borders; the headless outputs named in the order they are
// made, each placed right of the one before.
void WaylandSession::WriteConfiguration(int outputs) const
{
    const std::string folder = ConfigFolder() + "/sway";
    fs::create_directories(folder);
    GiveToUser(folder);
    std::ostringstream config;
    config << "xwayland disable\n"
           << "default_border none\n"
           << "default_floating_border none\n"
           << "focus_follows_mouse no\n";
    // For i = 1 this gives HEADLESS-2 at position 1024 0, directly against the right edge of
    // HEADLESS-1, so the layout has no gap or overlap.
    for (int i = 0; i < outputs; ++i)
        config << "output HEADLESS-" << i + 1 << " resolution " << kOutputWidth << "x" << kOutputHeight
               << " position " << i * kOutputWidth << " 0 scale 1\n";
    const std::string path = folder + "/config";
    CTempFolder::Write(path, config.str());
    GiveToUser(path);
}

// sway makes its IPC socket after its Wayland socket, and answers on it once it is up.
bool WaylandSession::AnswersOnItsSocket()
{
    // With the error code, a runtime folder that cannot be opened gives an empty loop and the
    // answer false, not an exception that would end the wait for sway.
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(RuntimeFolder(), ignored))
        if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) {
            // Must come before the swaymsg call below, which finds sway through SWAYSOCK; later
            // clients of the session get it as well.
            AddClientEnvironment("SWAYSOCK", entry.path().string());
            return Run({"swaymsg", "-t", "get_version"}).exitCode == 0;
        }
    return false;
}

void WaylandSession::WaitForOutputs(size_t count, std::chrono::milliseconds timeout) const
{
    if (!WaitUntil([&] { return Outputs().size() >= count; }, timeout))
        throw std::runtime_error("sway has " + std::to_string(Outputs().size()) + " outputs, not " +
                                 std::to_string(count) + ":\n" + CompositorLog());
}

void WaylandSession::AddInputDevices()
{
    // A copy in the session's home: the session's user may not reach into the build tree.
    const std::string program = Home() + "/wayland_input_devices";
    fs::copy_file(WAYLAND_INPUT_DEVICES, program, fs::copy_options::overwrite_existing);
    // Replaces the copied permissions: the session's user may be neither owner nor group, and
    // needs no more than the right to execute.
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    m_inputDevices = Start({program});
    // "ready" comes from the helper program, not from sway, so the seat is asked as well until it
    // reports both capabilities.
    const bool ready = m_inputDevices->WaitForOutput("ready", kStartTimeout) && WaitUntil(
        [&] {
            // Kept in a variable because Items() returns a reference into it; looping over a
            // temporary's items would leave that reference dangling.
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
        // Inactive outputs are skipped, as is an entry without the member, since a missing value
        // reads as false.
        if (!output["active"].Boolean())
            continue;
        const JsonValue& rect = output["rect"];
        outputs.push_back({output["name"].String(), rect["x"].Integer(), rect["y"].Integer(),
                           rect["width"].Integer(), rect["height"].Integer()});
    }
    // Makes the order depend on the layout and not on sway's reply, so index 0 is the leftmost
    // output; y decides between equal x.
    std::sort(outputs.begin(), outputs.end(), [](const WaylandOutput& a, const WaylandOutput& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    return outputs;
}

JsonValue WaylandSession::Tree() const { return JsonValue::Parse(Message({"-t", "get_tree"})); }

ScreenImage WaylandSession::Screenshot(const std::string& output) const
{
    const std::string path = Home() + "/screenshot-" + output + ".png";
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
    // For (100, 50) the pointer goes to (101, 50) and then (100, 50), so there is a motion even if
    // it already stood at the target.
    Message({"seat", "-", "cursor", "set", std::to_string(x + 1), std::to_string(y)});
    Message({"seat", "-", "cursor", "set", std::to_string(x), std::to_string(y)});
}

void WaylandSession::Click(int x, int y) const
{
    MovePointer(x, y);
    Message({"seat", "-", "cursor", "press", "button1"});
    Message({"seat", "-", "cursor", "release", "button1"});
}

} // namespace testsupport
