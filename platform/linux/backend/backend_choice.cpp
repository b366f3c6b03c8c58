/*
 * Gathers the environment into a ChoiceInputs and lets a function without side effects decide, so
 * the order of preference can be followed apart from the system calls.
 */
#include "backend/backend_choice.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace backend {

namespace {

bool IsSet(const char* value) { return value && *value; }

bool DefaultWaylandSocketExists()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!IsSet(runtime))
        return false;
    struct stat status{};
    return stat((std::string(runtime) + "/wayland-0").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace

Kind ChooseKind(const ChoiceInputs& inputs)
{
    // The match is exact: "X11" or an empty string falls through to detection.
    if (inputs.forced && std::strcmp(inputs.forced, "x11") == 0)
        return Kind::X11;
    if (inputs.forced && std::strcmp(inputs.forced, "wayland") == 0)
        return Kind::Wayland;
    if (IsSet(inputs.display))
        return Kind::X11;
    if (IsSet(inputs.waylandDisplay) || inputs.waylandSocket)
        return Kind::Wayland;
    return Kind::Neither;
}

Kind ChosenKind()
{
    // Initialised once, even with several threads calling; later changes to the environment have
    // no effect.
    static const Kind chosen = [] {
        ChoiceInputs inputs;
        inputs.forced = std::getenv("SPARKDRIFT_BACKEND");
        inputs.display = std::getenv("DISPLAY");
        inputs.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
        // The file system is asked only when neither display variable is set.
        inputs.waylandSocket = !IsSet(inputs.display) && !IsSet(inputs.waylandDisplay) && DefaultWaylandSocketExists();
        return ChooseKind(inputs);
    }();
    return chosen;
}

} // namespace backend
