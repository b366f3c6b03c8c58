// The process's one Wayland connection and the compositor's globals it binds: compositor, shm,
// xdg_wm_base, the wlr layer shell (when offered), the seat and every output.
#pragma once

#include <wayland-client.h>

#include <string>
#include <vector>

struct xdg_wm_base;
struct zwlr_layer_shell_v1;

namespace wl {

struct Output {
    wl_output* output = nullptr;
    uint32_t name = 0;   // the registry's name of the global
    int width = 0;       // current mode, in pixels
    int height = 0;
    int refreshMilliHz = 0;
    int scale = 1;
    struct Mode {
        int width;
        int height;
        int refreshMilliHz;
        bool operator==(const Mode&) const = default;
    };
    std::vector<Mode> modes; // every mode the output announced
};

struct Globals {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    wl_seat* seat = nullptr;
    std::vector<Output*> outputs; // in the order the compositor announced them: the first is primary
    unsigned long outputGeneration = 0; // grows when an output comes, goes or changes its mode
};

// Connected on first use (WAYLAND_DISPLAY, else wayland-0); null when the compositor cannot be
// reached or offers no compositor or xdg_wm_base.
Globals* Connection();
// The display's socket name as requested ("wayland-0" when WAYLAND_DISPLAY is not set).
std::string DisplayName();
void ReportMissingDisplay();
// Says once that Wayland has no windows of other programs to draw in (preview and hack modes).
void ReportNoForeignWindows();
// From now on the loss of the connection ends the process: one line, code 11.
void EndProcessWhenLost();
// Ends the process so (a failed dispatch or flush calls it too).
[[noreturn]] void EndForLostConnection();
// After a successful prepare-read: sends what is buffered, then reads the socket into the event
// queues when events arrive within `milliseconds` (0: only those there now), else cancels the read.
// The connection's loss ends the process.
void ReadPrepared(wl_display* display, int milliseconds);

// Reads what the socket holds without blocking and dispatches the default queue.
void DispatchPending();
// Sends the requests buffered and reads what the socket holds; true when events wait in the default
// queue.
bool FlushAndCheckQueued();
// A round trip on the default queue (the connection's loss ends the process).
void Roundtrip();

const Output* PrimaryOutput();

} // namespace wl
