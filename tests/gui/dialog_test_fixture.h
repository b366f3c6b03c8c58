// A dialog at (20, 20) with a resource manager but no device, fed with synthetic window messages in
// client coordinates, and a recorder of the events its callback receives.
#pragma once

#include <DXUTgui.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct RecordedEvent {
    UINT event;
    int controlId;
    bool operator==(const RecordedEvent&) const = default;
};

class DialogTest : public ::testing::Test {
protected:
    static constexpr int kDialogX = 20;
    static constexpr int kDialogY = 20;

    DialogTest();

    // Messages at dialog coordinates (x, y); the fixture adds the dialog's location.
    bool MouseMove(int x, int y);
    bool LeftDown(int x, int y);
    bool LeftUp(int x, int y);
    void Click(int x, int y);
    void Drag(POINT from, POINT to);
    bool Wheel(int notches); // at the pointer's last position
    bool KeyDown(UINT virtualKey);
    bool KeyUp(UINT virtualKey);
    void PressKey(UINT virtualKey);

    CDXUTDialogResourceManager m_manager;
    CDXUTDialog m_dialog;
    std::vector<RecordedEvent> m_events;
    std::function<void(const RecordedEvent&)> m_onEvent; // runs inside the callback

private:
    bool Send(UINT message, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnEvent(UINT event, int controlId, CDXUTControl* control, void* context);
};

::testing::AssertionResult HasNoEvents(const std::vector<RecordedEvent>& events);
