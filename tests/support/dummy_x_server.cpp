/*
 * Starts Xorg on a configuration written into a temporary folder, then arranges its outputs by
 * running the xrandr program against that display. The constructor does both in turn, and later
 * mode switches go through the same Xrandr helper, which waits for the command and turns a failure
 * into an exception.
 */
#include "dummy_x_server.h"

#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

// No input devices: the tests type and click through XTEST.
constexpr char kConfig[] = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2160
  EndSubSection
EndSection
)";

std::string ConfigIn(const CTempFolder& folder)
{
    CTempFolder::Write(folder.File("xorg.conf"), kConfig);
    return folder.File("xorg.conf");
}

std::string ModeName(OutputSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }
std::string OutputName(size_t index) { return "DUMMY" + std::to_string(index); }

} // namespace

// ConfigIn writes the file while the arguments are being built, so it exists before Xorg starts.
// This relies on m_folder being declared ahead of m_process, which also lets the server go before
// its folder does.
DummyXServer::DummyXServer(const std::vector<OutputSize>& outputs)
    : m_process("Xorg",
                {"-config", ConfigIn(m_folder), "-configdir", m_folder.Path(), "-logfile",
                 m_folder.File("Xorg.log"), "-nolisten", "tcp", "-noreset", "-novtswitch"},
                30),
      m_outputs(outputs)
{
    std::vector<std::string> layout;
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (i > 0)
            Xrandr({"--addmode", OutputName(i), ModeName(outputs[i])});
        // Sizes 1920x1080 and 1280x1024 give --output DUMMY0 --mode 1920x1080 --primary --output
        // DUMMY1 --mode 1280x1024 --right-of DUMMY0, all applied by one xrandr command.
        layout.insert(layout.end(), {"--output", OutputName(i), "--mode", ModeName(outputs[i])});
        if (i == 0)
            layout.push_back("--primary");
        else
            layout.insert(layout.end(), {"--right-of", OutputName(i - 1)});
    }
    Xrandr(layout);
}

void DummyXServer::SetMode(int index, OutputSize size)
{
    Xrandr({"--output", OutputName(static_cast<size_t>(index)), "--mode", ModeName(size)});
    // Reached only when xrandr succeeded, so a failed switch leaves the recorded size alone.
    m_outputs[static_cast<size_t>(index)] = size;
}

void DummyXServer::Xrandr(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{"xrandr", "-display", Display()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    ChildProcess xrandr(words);
    if (xrandr.WaitForExit(std::chrono::seconds(60)) != 0)
        throw std::runtime_error("xrandr failed on the dummy server: " + xrandr.Errors());
}

} // namespace testsupport
