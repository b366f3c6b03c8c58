// Which X server a DISPLAY value names, as one text for every way of writing the same local server.
#pragma once

#include <string>

namespace win32 {

// ":N" for the local server reached through its local socket, whichever way the value says so
// (":N", ":N.S", "unix:N", "unix/:N", "local/:N", ":0N"); "host:N" for a server reached over TCP,
// "localhost:N" included: that is often not the server of ":N" at all but a forwarded one (ssh -X
// hands out localhost:10 while a local ":10" may run beside it). Empty for no value. Text that
// names no display number is returned as it stands.
std::string CanonicalDisplayName(const char* display);

} // namespace win32
