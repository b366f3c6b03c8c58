/*
 * Opens the process's Wayland connection on first use, binds the compositor's globals as the
 * registry announces them, and reads and dispatches the socket from then on. Connection() runs
 * Connect() once, whose round trips let OnGlobal and the output handlers fill the static Globals
 * that the window and input code share. Later output changes arrive through the same handlers and
 * raise outputGeneration, by which a full-screen window learns that its layout is stale. Failed
 * reads, flushes and dispatches end in EndForLostConnection(), so callers carry no error path for
 * a dead connection.
 */
#include "wayland/wayland_globals.h"

#include "backend/connection_loss.h"
#include "wayland/wayland_input.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <poll.h>

namespace wl {

namespace {

// Upper limits: OnGlobal binds the lower of this and the offered version, so a seat offered at 8
// is bound at 5 and one offered at 3 at 3. Raising a limit brings new events, and the listener
// entries that are null now must then be filled.
constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kShmVersion = 1;
constexpr uint32_t kWmBaseVersion = 2;
constexpr uint32_t kLayerShellVersion = 4;
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kOutputVersion = 2;

// Either order works: Connect() arms the watch when this is already set, EndProcessWhenLost() arms
// it when the display is already open.
std::atomic<bool> g_endWhenLost{false};
bool g_connected = false; // the display is open (also while the first round trips run)

void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener{OnPing};

// Outputs are placed by the compositor: their place in its space is not needed.
void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}

// Comes once for each mode. The list keeps distinct modes, and only the one flagged current
// becomes the output's size and rate.
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t refresh)
{
    auto* output = static_cast<Output*>(data);
    const Output::Mode mode{width, height, refresh};
    if (std::find(output->modes.begin(), output->modes.end(), mode) == output->modes.end())
        output->modes.push_back(mode);
    if (flags & WL_OUTPUT_MODE_CURRENT) {
        output->width = width;
        output->height = height;
        output->refreshMilliHz = refresh;
    }
}

Globals& TheGlobals();

// "Done" closes a batch of output events, so the generation grows after the new values are stored,
// once for the batch.
void OnDone(void*, wl_output*) { ++TheGlobals().outputGeneration; }

// At least 1, because the surface code divides window sizes by the scale.
void OnScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = std::max(factor, 1); }

const wl_output_listener kOutputListener{OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr /* version 4 */};

Globals& TheGlobals()
{
    // Registry and listener data point into this object, so it needs one address for the whole
    // run.
    static Globals globals;
    return globals;
}

// Runs in the first round trip and again whenever a global appears later, such as a newly plugged
// output. Interfaces not named here are passed over.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    auto& globals = *static_cast<Globals*>(data);
    const auto bind = [&](const wl_interface* type, uint32_t wanted) {
        return wl_registry_bind(registry, name, type, std::min(version, wanted));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        globals.compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, kCompositorVersion));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        globals.shm = static_cast<wl_shm*>(bind(&wl_shm_interface, kShmVersion));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        globals.wmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, kWmBaseVersion));
        xdg_wm_base_add_listener(globals.wmBase, &kWmBaseListener, nullptr);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        globals.layerShell = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals.seat) {
        // The first seat wins; a second one fails the condition above and stays unbound.
        globals.seat = static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion));
        WatchSeat(globals.seat);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        // On the heap, since the listener keeps this pointer while the vector of outputs grows and
        // moves its elements.
        auto* output = new Output;
        output->name = name;
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, kOutputVersion));
        wl_output_add_listener(output->output, &kOutputListener, output);
        globals.outputs.push_back(output);
    }
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t name)
{
    auto& globals = *static_cast<Globals*>(data);
    // The registry gives only the number of the global that went. Numbers that belong to no output
    // are ignored.
    const auto found = std::find_if(globals.outputs.begin(), globals.outputs.end(),
                                    [name](const Output* output) { return output->name == name; });
    if (found == globals.outputs.end())
        return;
    // Kept as an object until the end: surfaces may still name it.
    (*found)->width = (*found)->height = 0;
    // Erasing the front output makes the next one primary. No "done" follows a removal, so the
    // generation is raised here.
    globals.outputs.erase(found);
    ++globals.outputGeneration;
}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

std::string LossLine()
{
    return std::string(program_invocation_short_name) + ": the connection to the Wayland display \"" + DisplayName() +
           "\" was lost (its compositor ended or the session closed); start the program again once the "
           "display is back\n";
}

void ArmLoss(wl_display* display) { backend::WatchConnectionForLoss(wl_display_get_fd(display), LossLine); }

Globals* Connect()
{
    Globals& globals = TheGlobals();
    globals.display = wl_display_connect(nullptr);
    if (!globals.display)
        return nullptr;
    globals.registry = wl_display_get_registry(globals.display);
    wl_registry_add_listener(globals.registry, &kRegistryListener, &globals);
    // Set before the round trips, so that EndProcessWhenLost(), if called while they run, already
    // finds the connection.
    g_connected = true;
    // Two trips: the first brings the registry's list and sends the binds, the second brings what
    // the bound objects announce, such as output modes and seat capabilities. The layer shell is
    // not required, as full screen can fall back to a toplevel.
    if (wl_display_roundtrip(globals.display) < 0 || wl_display_roundtrip(globals.display) < 0 ||
        !globals.compositor || !globals.wmBase || !globals.shm) {
        wl_display_disconnect(globals.display);
        globals.display = nullptr;
        g_connected = false;
        return nullptr;
    }
    if (g_endWhenLost)
        ArmLoss(globals.display);
    return &globals;
}

} // namespace

// While the first round trips run, handlers see no connection yet.
Globals* Connection()
{
    static bool tried = false;
    static Globals* connected = nullptr;
    if (!tried) {
        // Set before Connect(), so a handler that asks for the connection during the round trips
        // gets null and does not connect a second time. A failure is remembered too: there is no
        // later attempt.
        tried = true;
        connected = Connect();
    }
    return connected;
}

std::string DisplayName()
{
    // A variable that is set but empty counts as not set.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name && *name ? name : "wayland-0";
}

void ReportMissingDisplay()
{
    static bool reported = false;
    // Connection() may make the first attempt right here. The flag is set only after a failure, so
    // a call with a working display prints nothing.
    if (reported || Connection())
        return;
    reported = true;
    std::fprintf(stderr,
                 "%s: no Wayland display: the Wayland display \"%s\" could not be opened (or its compositor "
                 "offers no xdg-shell); check that the compositor runs and that WAYLAND_DISPLAY and "
                 "XDG_RUNTIME_DIR name it\n",
                 program_invocation_short_name, DisplayName().c_str());
    std::fflush(stderr);
}

void ReportNoForeignWindows()
{
    static bool reported = false;
    if (std::exchange(reported, true))
        return;
    std::fprintf(stderr,
                 "%s: the Wayland display \"%s\" has no windows of other programs to draw in: /p, --root, "
                 "--window-id and XSCREENSAVER_WINDOW need an X display (set DISPLAY, for example to an "
                 "Xwayland server's); /s and /c run on Wayland\n",
                 program_invocation_short_name, DisplayName().c_str());
    std::fflush(stderr);
}

void EndProcessWhenLost()
{
    // A repeated call ends here. A first call before the display is open only leaves the flag for
    // Connect() to see.
    if (g_endWhenLost.exchange(true))
        return;
    if (g_connected && TheGlobals().display)
        ArmLoss(TheGlobals().display);
}

void EndForLostConnection() { backend::EndForLostConnection(LossLine()); }

namespace {

// Reads what the socket holds into the event queues, without blocking; nothing when the default queue
// holds events already (they are dispatched first).
void ReadWaiting(wl_display* display)
{
    // A result of 0 announces a read that must be finished or cancelled; ReadPrepared() does one
    // or the other.
    if (wl_display_prepare_read(display) == 0)
        ReadPrepared(display, 0);
}

} // namespace

void ReadPrepared(wl_display* display, int milliseconds)
{
    // EAGAIN means the socket is full: the rest stays buffered for a later flush, and reading goes
    // on. Other errors count as a lost connection.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        EndForLostConnection();
    }
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    // A negative time would make poll wait without end, hence the 0. Input is tested before
    // hang-up, so events sent just before the compositor closed are still read.
    if (poll(&fd, 1, std::max(milliseconds, 0)) > 0 && (fd.revents & POLLIN)) {
        if (wl_display_read_events(display) < 0)
            EndForLostConnection();
        return;
    }
    wl_display_cancel_read(display);
    // After a timeout or an interrupted poll revents is 0, and the call just returns with the read
    // cancelled.
    if (fd.revents & (POLLHUP | POLLERR | POLLNVAL))
        EndForLostConnection();
}

void DispatchPending()
{
    Globals* globals = Connection();
    if (!globals)
        return;
    ReadWaiting(globals->display);
    // The default queue's handlers run inside this call, on the caller's stack. Frame callbacks
    // sit on a queue of their own and are not dispatched here.
    if (wl_display_dispatch_pending(globals->display) < 0)
        EndForLostConnection();
}

// The socket is read here too, so that a wait on it does not wake again for events already there.
bool FlushAndCheckQueued()
{
    Globals* globals = Connection();
    if (!globals)
        return false;
    ReadWaiting(globals->display);
    // prepare_read refuses while the default queue holds events.
    if (wl_display_prepare_read(globals->display) != 0)
        return true;
    wl_display_cancel_read(globals->display);
    return false;
}

void Roundtrip()
{
    // Blocks until the compositor has handled the requests sent so far; default-queue handlers run
    // meanwhile.
    if (Globals* globals = Connection(); globals && wl_display_roundtrip(globals->display) < 0)
        EndForLostConnection();
}

const Output* PrimaryOutput()
{
    Globals* globals = Connection();
    // The earliest announced output that is still present, so the answer can change after a
    // removal.
    return globals && !globals->outputs.empty() ? globals->outputs.front() : nullptr;
}

} // namespace wl
