// The run mode, shared by the host and the application; its values are fixed.
#pragma once

enum class SaverMode : int {
    Full = 0,      // the running saver, full screen
    Preview = 1,   // the live miniature inside a window of the display settings
    Configure = 2, // the settings window
};
