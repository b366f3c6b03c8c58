// The settings dialog: a framework dialog over the running animation that edits the settings record in
// place (resolution list, particle-count and space-size sliders with their numbers, OK/Cancel/Reset).
// The buttons are created here and handled by the host.
#pragma once

#include <DXUTgui.h>

#include "settings/saver_settings.h"

#include <cstdint>

enum SettingsControlId : int32_t {
    OkButton = 0,
    CancelButton = 1,
    ResetButton = 2,
    ResolutionCombo = 3,
    CountSlider = 4,
    CountText = 5,
    SpaceSlider = 6,
    SpaceText = 7,
};

class ISettingsDialog {
public:
    virtual ~ISettingsDialog() = default;
    // Binds the dialog to `settings` and rebuilds every control from the record's values; always 0.
    virtual HRESULT Create(CSaverSettings* settings, CDXUTDialogResourceManager* manager) = 0;
    // Writes the user's choice of one control into the record; always 0.
    virtual HRESULT OnGUIEvent(UINT event, int controlId, CDXUTControl* control) = 0;

    CDXUTDialog m_dialog;
};

class CSettingsDialog : public ISettingsDialog {
public:
    HRESULT Create(CSaverSettings* settings, CDXUTDialogResourceManager* manager) override;
    HRESULT OnGUIEvent(UINT event, int controlId, CDXUTControl* control) override;

    CSaverSettings* m_pSettings = nullptr;

private:
    // Each row adds its controls at the cursor (x, y) and moves y down by its own height.
    void AddResolutionRow(int x, int& y);
    void AddSliderRow(LPCSTR label, int sliderId, int textId, int minimum, int maximum, int value, int x,
                      int& y);
    void AddButtonRow(int x, int& y);
    void ShowNumber(int textId, int value);
    void ApplyResolution();
    void ApplySlider(int sliderId, int textId, int32_t& field);
};

// A new, empty dialog bound to no record; null when it cannot be allocated.
ISettingsDialog* CreateSettingsDialog();
