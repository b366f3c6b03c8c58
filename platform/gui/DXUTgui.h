// The framework's dialog controls: a dialog of static texts, buttons, combo boxes and sliders drawn
// with D3DX over the running scene, fed with window messages. Events reach one callback per dialog,
// and only the user's actions cause them.
//
// Mouse messages carry client coordinates; the dialog subtracts its location, so controls work in
// dialog coordinates. The wheel message's position (screen coordinates) is not used: the wheel acts
// at the pointer's last position seen in a mouse move. Keyboard messages go to the focused control.
// The control logic (layout, hit tests, focus, drag, drop-down, events) needs no device; drawing goes
// through CGuiPainter (gui_painter.h), which alone calls Direct3D and D3DX.
#pragma once

#include <DXUT.h>
#include <d3dx9.h>

#include "scroll_bar.h"

#include <memory>
#include <string>
#include <vector>

constexpr UINT EVENT_BUTTON_CLICKED = 0x0101;
constexpr UINT EVENT_COMBOBOX_SELECTION_CHANGED = 0x0201;
constexpr UINT EVENT_SLIDER_VALUE_CHANGED = 0x0501;

enum DXUT_CONTROL_TYPE : UINT {
    DXUT_CONTROL_BUTTON = 0,
    DXUT_CONTROL_STATIC = 1,
    DXUT_CONTROL_CHECKBOX = 2,
    DXUT_CONTROL_RADIOBUTTON = 3,
    DXUT_CONTROL_COMBOBOX = 4,
    DXUT_CONTROL_SLIDER = 5,
};

class CDXUTControl;
class CDXUTStatic;
class CDXUTButton;
class CDXUTComboBox;
class CDXUTSlider;
class CDXUTDialog;
class CGuiPainter;

typedef void(CALLBACK* PCALLBACKDXUTGUIEVENT)(UINT event, int controlId, CDXUTControl* control,
                                               void* userContext);

// One font of the shared table: its description and, while a device exists, the D3DX font.
struct DXUTFontNode {
    std::string faceName;
    LONG height = 0;
    LONG weight = 0;
    ID3DXFont* font = nullptr;
};

// Shared device resources of all dialogs: the font table and the sprite that batches their text.
// Fonts and sprite exist from OnCreateDevice to OnDestroyDevice; a font added in between is created
// at once.
class CDXUTDialogResourceManager {
public:
    CDXUTDialogResourceManager();
    ~CDXUTDialogResourceManager();
    CDXUTDialogResourceManager(const CDXUTDialogResourceManager&) = delete;
    CDXUTDialogResourceManager& operator=(const CDXUTDialogResourceManager&) = delete;

    bool MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    HRESULT OnResetDevice();
    void OnLostDevice();
    void OnDestroyDevice();

    // Index of the font with this description in the table, added when it is new.
    int AddFont(LPCSTR faceName, LONG height, LONG weight);
    const DXUTFontNode* GetFontNode(int index) const;
    size_t GetFontCount() const { return m_fonts.size(); }
    ID3DXSprite* GetSprite() const { return m_pSprite; }
    IDirect3DDevice9* GetD3DDevice() const { return m_pDevice; }
    // The device's back-buffer height since the last OnResetDevice; 0 while unknown.
    UINT GetBackBufferHeight() const { return m_backBufferHeight; }

    void RegisterDialog(CDXUTDialog* dialog);
    void UnregisterDialog(CDXUTDialog* dialog);
    const std::vector<CDXUTDialog*>& GetDialogs() const { return m_dialogs; }

private:
    HRESULT CreateFontObject(DXUTFontNode& node);
    void ReleaseDeviceObjects();

    IDirect3DDevice9* m_pDevice = nullptr;
    ID3DXSprite* m_pSprite = nullptr;
    UINT m_backBufferHeight = 0;
    std::vector<DXUTFontNode> m_fonts;
    std::vector<CDXUTDialog*> m_dialogs;
};

class CDXUTDialog {
public:
    CDXUTDialog();
    ~CDXUTDialog();
    CDXUTDialog(const CDXUTDialog&) = delete;
    CDXUTDialog& operator=(const CDXUTDialog&) = delete;

    // Binds the dialog to `manager` (registered with it once, however often this is called) and
    // restores the default look: default font 0, transparent background.
    void Init(CDXUTDialogResourceManager* manager, bool registerDialog = true);
    // True when a control of the dialog used the message.
    bool MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Background, then the controls in creation order, then an open drop-down list on top.
    HRESULT OnRender(float elapsedTime);

    HRESULT AddStatic(int id, LPCSTR text, int x, int y, int width, int height, bool isDefault = false,
                      CDXUTStatic** created = nullptr);
    HRESULT AddButton(int id, LPCSTR text, int x, int y, int width, int height, UINT hotkey = 0,
                      bool isDefault = false, CDXUTButton** created = nullptr);
    HRESULT AddComboBox(int id, int x, int y, int width, int height, UINT hotkey = 0, bool isDefault = false,
                        CDXUTComboBox** created = nullptr);
    HRESULT AddSlider(int id, int x, int y, int width, int height, int min = 0, int max = 100, int value = 50,
                      bool isDefault = false, CDXUTSlider** created = nullptr);
    CDXUTControl* GetControl(int id, UINT controlType);
    void RemoveAllControls();
    // The controls in creation order.
    size_t GetControlCount() const { return m_controls.size(); }
    CDXUTControl* GetControlByIndex(size_t index) const;

    void SetCallback(PCALLBACKDXUTGUIEVENT callback, void* userContext = nullptr);
    // Fails with E_FAIL before Init (the font table belongs to the resource manager).
    HRESULT SetFont(UINT index, LPCSTR faceName, LONG height, LONG weight);
    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    void SetBackgroundColors(D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft, D3DCOLOR bottomRight);
    bool GetVisible() const;
    // A hidden dialog draws nothing and takes no input; hiding it also drops the focus.
    void SetVisible(bool visible);

    // ---- Used by the controls ----
    const DXUTFontNode* GetFont(UINT index) const;
    LONG GetFontHeight(UINT index) const; // 12 when the font is unknown
    // Pixels from dialog row `y` down to the back buffer's bottom edge; -1 while that is unknown.
    int GetSpaceBelow(int y) const;
    CDXUTControl* GetFocus() const { return m_pFocus; }
    void RequestFocus(CDXUTControl* control);
    void ClearFocus();
    // Delivers a user action's event to the callback. The callback may rebuild the dialog, so the
    // sending control must not touch itself afterwards.
    void SendEvent(UINT event, CDXUTControl* control);

private:
    HRESULT AddControl(std::unique_ptr<CDXUTControl> control);
    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleMouse(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleDialogKey(UINT virtualKey);
    CDXUTControl* GetControlAtPoint(POINT point) const;
    void SetMouseOver(CDXUTControl* control);
    void FocusNextControl(bool backwards);
    void RenderBackground(CGuiPainter& painter) const;

    CDXUTDialogResourceManager* m_pManager = nullptr;
    std::vector<std::unique_ptr<CDXUTControl>> m_controls;
    std::vector<int> m_fontIndices; // dialog font index -> index in the manager's table
    CDXUTControl* m_pFocus = nullptr;
    CDXUTControl* m_pMouseOver = nullptr;
    POINT m_mousePoint = {-1, -1}; // last pointer position, dialog coordinates
    PCALLBACKDXUTGUIEVENT m_callback = nullptr;
    void* m_pCallbackContext = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    D3DCOLOR m_backgroundColors[4] = {0, 0, 0, 0}; // top-left, top-right, bottom-left, bottom-right
    bool m_visible = true;
};

class CDXUTControl {
public:
    virtual ~CDXUTControl();
    int GetID() const;
    UINT GetType() const;

    // ---- Used by the dialog; points are in dialog coordinates ----
    virtual bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam);
    virtual bool CanHaveFocus() const;
    virtual bool ContainsPoint(POINT point) const;
    virtual void OnFocusIn();
    virtual void OnFocusOut();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnHotkey();
    virtual void Render(CGuiPainter& painter) = 0;
    virtual void RenderPopup(CGuiPainter& painter); // drawn after every control: drop-down lists

    UINT GetHotkey() const { return m_hotkey; }
    bool IsDefault() const { return m_isDefault; }
    bool HasFocus() const { return m_hasFocus; }
    bool IsMouseOver() const { return m_mouseOver; }
    const RECT& GetBoundingBox() const { return m_bounds; }

protected:
    CDXUTControl(CDXUTDialog* dialog, UINT type, int id, int x, int y, int width, int height, UINT hotkey,
                 bool isDefault);

    CDXUTDialog* m_pDialog;
    RECT m_bounds;
    bool m_hasFocus = false;
    bool m_mouseOver = false;

private:
    int m_id;
    UINT m_type;
    UINT m_hotkey;
    bool m_isDefault;
};

class CDXUTStatic : public CDXUTControl {
public:
    CDXUTStatic(CDXUTDialog* dialog, int id, LPCSTR text, int x, int y, int width, int height, bool isDefault);

    HRESULT SetText(LPCSTR text); // keeps at most 259 characters
    LPCSTR GetText() const;

    bool ContainsPoint(POINT point) const override; // a label is never hit
    void Render(CGuiPainter& painter) override;

    static constexpr size_t kMaxTextLength = MAX_PATH - 1;

protected:
    CDXUTStatic(CDXUTDialog* dialog, UINT type, int id, LPCSTR text, int x, int y, int width, int height,
                UINT hotkey, bool isDefault);

private:
    std::string m_text;
};

class CDXUTButton : public CDXUTStatic {
public:
    CDXUTButton(CDXUTDialog* dialog, int id, LPCSTR text, int x, int y, int width, int height, UINT hotkey,
                bool isDefault);

    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    bool CanHaveFocus() const override;
    bool ContainsPoint(POINT point) const override;
    void OnFocusOut() override;
    void OnHotkey() override;
    void Render(CGuiPainter& painter) override;

    bool IsPressed() const { return m_pressed; }

protected:
    CDXUTButton(CDXUTDialog* dialog, UINT type, int id, int x, int y, int width, int height, UINT hotkey,
                bool isDefault);

private:
    void Click();

    bool m_pressed = false;
    UINT m_pressedKey = 0; // the key that holds the button down, 0 for the mouse
};

struct DXUTComboBoxItem {
    std::string text;
    void* data = nullptr;
};

class CDXUTComboBox : public CDXUTButton {
public:
    CDXUTComboBox(CDXUTDialog* dialog, int id, int x, int y, int width, int height, UINT hotkey,
                  bool isDefault);

    HRESULT AddItem(LPCSTR text, void* data); // the first item added becomes the selected one
    int FindItem(LPCSTR text, UINT start = 0) const;
    UINT GetNumItems() const;
    HRESULT SetSelectedByIndex(UINT index);
    void* GetSelectedData() const;
    void SetDropHeight(UINT height);

    int GetSelectedIndex() const { return m_selected; }
    LPCSTR GetItemText(UINT index) const;
    bool IsOpened() const { return m_opened; }
    int GetHighlightedIndex() const { return m_highlighted; }
    int GetFirstVisibleItem() const { return m_scrollBar.GetTrackPos(); }
    bool HasScrollBar() const { return m_scrollBar.IsNeeded(); }
    // The open list's rectangle and the rectangle of one item in it (dialog coordinates).
    const RECT& GetDropdownRect() const { return m_dropdownRect; }
    RECT GetItemRect(UINT index) const;
    const RECT& GetScrollBarRect() const { return m_scrollBar.GetBounds(); }

    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    bool ContainsPoint(POINT point) const override;
    void OnFocusOut() override;
    void OnHotkey() override;
    void Render(CGuiPainter& painter) override;
    void RenderPopup(CGuiPainter& painter) override;

private:
    bool HandleOpenedMouse(UINT message, POINT point, WPARAM wParam);
    bool HandleClosedMouse(UINT message, POINT point, WPARAM wParam);
    void Open();
    void Close();
    void Choose(int index);
    void StepSelection(int step);
    void MoveHighlight(int step);
    int ItemAtPoint(POINT point) const;
    void UpdateDropdownLayout();
    int ItemHeight() const;

    std::vector<DXUTComboBoxItem> m_items;
    int m_selected = -1;
    int m_highlighted = -1;
    bool m_opened = false;
    UINT m_dropHeight = 100;
    RECT m_textRect;
    RECT m_arrowRect;
    RECT m_dropdownRect = {0, 0, 0, 0};
    RECT m_dropdownTextRect = {0, 0, 0, 0};
    CGuiScrollBar m_scrollBar;
};

class CDXUTSlider : public CDXUTControl {
public:
    CDXUTSlider(CDXUTDialog* dialog, int id, int x, int y, int width, int height, int min, int max, int value,
                bool isDefault);

    int GetValue() const;
    void SetValue(int value);       // clamped to the range; no event
    void SetRange(int min, int max); // the value is clamped again; no event
    void GetRange(int& min, int& max) const { min = m_min; max = m_max; }

    // The thumb's rectangle for the current value (dialog coordinates).
    RECT GetThumbRect() const;

    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    bool CanHaveFocus() const override;
    bool ContainsPoint(POINT point) const override;
    void OnFocusOut() override;
    void Render(CGuiPainter& painter) override;

    static constexpr int kThumbWidth = 10;

private:
    int ThumbCenterX() const;
    int ValueAtX(int x) const;
    void SetValueByUser(int value);
    int Clamp(int value) const;

    int m_min;
    int m_max;
    int m_value;
    bool m_dragging = false;
    int m_dragOffset = 0; // thumb centre minus the pointer's x while dragging
    int m_grabX = 0;      // where the drag began, and the value then
    int m_grabValue = 0;
};
