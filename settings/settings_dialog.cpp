/*
 * Builds the dialog's controls from a settings record and writes each change of a list or slider
 * straight back into that record. Create stores the record's pointer, then lays out the rows from
 * top to bottom, each moving a shared y cursor down. OnGUIEvent later finds the changed control by
 * its id and copies its value into the record; until Create has run it ignores events. Nothing
 * here touches the settings file.
 */
#include "settings/settings_dialog.h"

#include <cstdint>
#include <cstdio>
#include <new>

namespace {

// Labels in code page 932, handed unchanged to the controls.
constexpr LPCSTR kResolutionLabel = "\x89\xe6\x96\xca\x89\xf0\x91\x9c\x93\x78"; // 画面解像度
constexpr LPCSTR kCountLabel = "\x97\xb1\x8e\x71\x90\x94";                     // 粒子数
constexpr LPCSTR kSpaceLabel = "\x8d\x4c\x82\xb3";                             // 広さ
constexpr LPCSTR kButtonTexts[] = {
    "OK",
    "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b", // キャンセル
    "\x83\x8a\x83\x5a\x83\x62\x83\x67",         // リセット
};

constexpr int kLabelId = -1;
constexpr int kRowGap = 20;
constexpr UINT kListItemHeight = 12; // the dialog font's height

// Adapter 0's display modes, asked afresh from the framework; null when it has not enumerated them.
const std::vector<D3DDISPLAYMODE>* AdapterModes()
{
    CD3DEnumeration* enumeration = DXUTGetEnumeration();
    CD3DEnumAdapterInfo* adapter = enumeration ? enumeration->GetAdapterInfo(0) : nullptr;
    return adapter ? &adapter->displayModeList : nullptr;
}

} // namespace

ISettingsDialog* CreateSettingsDialog()
{
    return new (std::nothrow) CSettingsDialog();
}

HRESULT CSettingsDialog::Create(CSaverSettings* settings, CDXUTDialogResourceManager* manager)
{
    m_dialog.Init(manager, true);
    // Create can run again on the same dialog; without this the rows would be added a second time.
    m_dialog.RemoveAllControls();
    m_dialog.SetFont(0, "MS UI Gothic", 12, FW_NORMAL);
    // Kept as a pointer, not a copy, and read by the rows below, so it is set before them and the
    // record must outlive the dialog's use.
    m_pSettings = settings;
    m_dialog.SetLocation(20, 20);
    m_dialog.SetSize(360, 260);
    // One ARGB colour per corner: alpha 0x33 is 51 of 255, a 20 percent white, at two corners and
    // full transparency at the others, so the animation shows through.
    m_dialog.SetBackgroundColors(0x00000000, 0x33FFFFFF, 0x33FFFFFF, 0x00000000);

    const int x = 20;
    // With each row's own height and the gaps, the rows start at y = 30, 90, 140 and 190, and the
    // cursor ends at 230, inside the height of 260.
    int y = 30;
    AddResolutionRow(x, y);
    y += kRowGap;
    AddSliderRow(kCountLabel, CountSlider, CountText, 6, 1000, m_pSettings->m_particleCount, x, y);
    y += kRowGap;
    AddSliderRow(kSpaceLabel, SpaceSlider, SpaceText, 200, 3000, m_pSettings->m_spaceSize, x, y);
    y += kRowGap;
    AddButtonRow(x, y);
    return 0;
}

// Label and list of resolutions: each width x height once, at the place of its first mode, with the
// mode's index as the item's data; the stored resolution is selected.
void CSettingsDialog::AddResolutionRow(int x, int& y)
{
    m_dialog.AddStatic(kLabelId, kResolutionLabel, x, y, 100, 20);
    CDXUTComboBox* combo = nullptr;
    m_dialog.AddComboBox(ResolutionCombo, x + 100, y, 120, 20, 0, false, &combo);
    if (const std::vector<D3DDISPLAYMODE>* modes = AdapterModes(); combo && modes) {
        for (size_t i = 0; i < modes->size(); ++i) {
            const D3DDISPLAYMODE& mode = (*modes)[i];
            char text[32];
            std::snprintf(text, sizeof text, "%4dx%4d", static_cast<int>(mode.Width), static_cast<int>(mode.Height));
            if (combo->FindItem(text, 0) >= 0)
                continue;
            // The data is the index in the mode list, not the place in the combo box, as skipped
            // duplicates make them differ: modes 640x480, 640x480, 800x600 give items 0 and 1 with
            // data 0 and 2.
            combo->AddItem(text, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
            if (static_cast<int>(mode.Width) == m_pSettings->m_screenWidth &&
                static_cast<int>(mode.Height) == m_pSettings->m_screenHeight)
                combo->SetSelectedByIndex(combo->GetNumItems() - 1);
        }
    }
    if (combo)
        combo->SetDropHeight(combo->GetNumItems() * kListItemHeight);
    y += 40;
}

// Label, slider, the record's number beside it, and the range's ends under the slider.
void CSettingsDialog::AddSliderRow(LPCSTR label, int sliderId, int textId, int minimum, int maximum, int value,
                                   int x, int& y)
{
    m_dialog.AddStatic(kLabelId, label, x, y, 100, 20);
    m_dialog.AddSlider(sliderId, x + 100, y, 140, 20, minimum, maximum, value);
    m_dialog.AddStatic(textId, "", x + 250, y, 40, 20);
    // Finds the control by its id, so it must be added first. It shows the record's value as
    // stored: a count of 5000 reads 5000 although the slider's range ends at 1000.
    ShowNumber(textId, value);
    char text[16];
    std::snprintf(text, sizeof text, "%d", minimum);
    m_dialog.AddStatic(kLabelId, text, x + 90, y + 10, 20, 20);
    std::snprintf(text, sizeof text, "%d", maximum);
    m_dialog.AddStatic(kLabelId, text, x + 220, y + 10, 30, 20);
    y += 30;
}

void CSettingsDialog::AddButtonRow(int x, int& y)
{
    const int ids[] = {OkButton, CancelButton, ResetButton};
    // ids and kButtonTexts are matched by index; with x = 20 the buttons start at 40, 140 and 240.
    for (int i = 0; i < 3; ++i)
        m_dialog.AddButton(ids[i], kButtonTexts[i], x + 20 + 100 * i, y, 80, 20);
    y += 40;
}

void CSettingsDialog::ShowNumber(int textId, int value)
{
    auto* text = static_cast<CDXUTStatic*>(m_dialog.GetControl(textId, DXUT_CONTROL_STATIC));
    if (!text)
        return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    text->SetText(number);
}

HRESULT CSettingsDialog::OnGUIEvent(UINT event, int controlId, CDXUTControl*)
{
    if (!m_pSettings)
        return S_OK;
    switch (controlId) {
    case ResolutionCombo:
        if (event == EVENT_COMBOBOX_SELECTION_CHANGED)
            ApplyResolution();
        break;
    case CountSlider:
        if (event == EVENT_SLIDER_VALUE_CHANGED)
            ApplySlider(CountSlider, CountText, m_pSettings->m_particleCount);
        break;
    case SpaceSlider:
        if (event == EVENT_SLIDER_VALUE_CHANGED)
            ApplySlider(SpaceSlider, SpaceText, m_pSettings->m_spaceSize);
        break;
    default:
        break;
    }
    return S_OK;
}

// The chosen item's data is an index into adapter 0's mode list; only width and height are stored.
void CSettingsDialog::ApplyResolution()
{
    auto* combo = static_cast<CDXUTComboBox*>(m_dialog.GetControl(ResolutionCombo, DXUT_CONTROL_COMBOBOX));
    const std::vector<D3DDISPLAYMODE>* modes = AdapterModes();
    if (!combo || !modes || combo->GetNumItems() == 0)
        return;
    const auto index = static_cast<size_t>(reinterpret_cast<intptr_t>(combo->GetSelectedData()));
    // The mode list is fetched anew for each event and may be shorter than when the items were
    // added.
    if (index >= modes->size())
        return;
    m_pSettings->m_screenWidth = static_cast<int32_t>((*modes)[index].Width);
    m_pSettings->m_screenHeight = static_cast<int32_t>((*modes)[index].Height);
}

void CSettingsDialog::ApplySlider(int sliderId, int textId, int32_t& field)
{
    auto* slider = static_cast<CDXUTSlider*>(m_dialog.GetControl(sliderId, DXUT_CONTROL_SLIDER));
    if (!slider)
        return;
    // The reference names a member of the record, so the assignment changes the setting at once,
    // without waiting for OK.
    field = slider->GetValue();
    ShowNumber(textId, field);
}
