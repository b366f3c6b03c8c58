// Helpers shared by the host tests: one run of the test mode in a child process, and queries on the
// recorded event log.
#pragma once

#include "child_process.h"
#include "host_test_mode.h"
#include "wait_until.h"
#include "x_input.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::ChildResult;

// Runs the test mode once with a RecordingApp and `script`; records "Run <exit code>" after Run and
// returns that code.
inline int RunTestMode(const RecordingApp::Script& script)
{
    int code = 0;
    {
        TestMode host(new RecordingApp(script));
        code = host.Run();
        Record("Run " + std::to_string(code));
    }
    return code;
}

// Index of the first line equal to `line` at or after `from`, or -1.
inline int IndexOf(const std::vector<std::string>& log, const std::string& line, int from = 0)
{
    const auto found = std::find(log.begin() + std::min<size_t>(from, log.size()), log.end(), line);
    return found == log.end() ? -1 : static_cast<int>(found - log.begin());
}

inline int LastIndexOf(const std::vector<std::string>& log, const std::string& line)
{
    const auto found = std::find(log.rbegin(), log.rend(), line);
    return found == log.rend() ? -1 : static_cast<int>(log.rend() - found) - 1;
}

inline int CountOf(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

inline bool Contains(const std::vector<std::string>& log, const std::string& line)
{
    return IndexOf(log, line) >= 0;
}

// Ends the run from inside a frame, as the modes do.
inline void QuitAtFrame(int frame, int quitFrame)
{
    if (frame == quitFrame)
        PostQuitMessage(0);
}

// Waits for the child to end, closing with a real Return every message box it shows (any shown window
// but its own main window); `boxes` counts them.
inline ChildResult FinishClosingMessageBoxes(ChildProcess& child, int* boxes, std::chrono::seconds timeout = 60s)
{
    *boxes = 0;
    // WaitForExit's own wait paces the polls.
    testsupport::WaitUntil(
        [&] {
            if (child.WaitForExit(50ms))
                return true;
            std::vector<unsigned long> own;
            for (const std::string& line : testsupport::Lines(child.Output()))
                if (line.rfind("window ", 0) == 0)
                    own.push_back(std::stoul(line.substr(7)));
            if (xinput::PressReturnOnShownWindow(0ms, own))
                ++*boxes;
            return false;
        },
        timeout, 0ms);
    return child.Finish(1s);
}
