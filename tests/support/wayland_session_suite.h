// A gtest suite whose cases share one headless sway (wayland_session.h), started before the first
// case and ended after the last: cases that change the session leave it as they found it.
#pragma once

#include "wayland_session.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class SessionSuite : public testing::Test {
protected:
    static void SetUpTestSuite() { s_session = std::make_unique<WaylandSession>(); }
    static void TearDownTestSuite() { s_session.reset(); }
    static WaylandSession& Session() { return *s_session; }

private:
    static inline std::unique_ptr<WaylandSession> s_session;
};

} // namespace testsupport
