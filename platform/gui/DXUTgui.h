// The framework's dialog controls: a dialog of static texts, buttons, combo boxes and sliders drawn
// with D3DX over the running scene, fed with window messages. Events reach one callback per dialog,
// and only the user's actions cause them.
// (Public interface; the gui folder owns the implementation and may add private members.)
#pragma once

#include <DXUT.h>
#include <d3dx9.h>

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

typedef void(CALLBACK* PCALLBACKDXUTGUIEVENT)(UINT event, int controlId, CDXUTControl* control,
                                               void* userContext);

// Shared device resources of all dialogs: fonts, the sprite, the controls' texture, saved state.
class CDXUTDialogResourceManager {
public:
    CDXUTDialogResourceManager();
    ~CDXUTDialogResourceManager();

    bool MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HRESULT OnCreateDevice(IDirect3DDevice9* device);
    HRESULT OnResetDevice();
    void OnLostDevice();
    void OnDestroyDevice();
};

class CDXUTDialog {
public:
    CDXUTDialog();
    ~CDXUTDialog();

    void Init(CDXUTDialogResourceManager* manager, bool registerDialog = true);
    bool MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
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

    void SetCallback(PCALLBACKDXUTGUIEVENT callback, void* userContext = nullptr);
    HRESULT SetFont(UINT index, LPCSTR faceName, LONG height, LONG weight);
    void SetLocation(int x, int y);
    void SetSize(int width, int height);
    void SetBackgroundColors(D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft, D3DCOLOR bottomRight);
    bool GetVisible() const;
    void SetVisible(bool visible);
};

class CDXUTControl {
public:
    virtual ~CDXUTControl();
    int GetID() const;
    UINT GetType() const;
};

class CDXUTStatic : public CDXUTControl {
public:
    HRESULT SetText(LPCSTR text); // keeps at most 259 characters
    LPCSTR GetText() const;
};

class CDXUTButton : public CDXUTStatic {};

class CDXUTComboBox : public CDXUTButton {
public:
    HRESULT AddItem(LPCSTR text, void* data);
    int FindItem(LPCSTR text, UINT start = 0) const;
    UINT GetNumItems() const;
    HRESULT SetSelectedByIndex(UINT index);
    void* GetSelectedData() const;
    void SetDropHeight(UINT height);
};

class CDXUTSlider : public CDXUTControl {
public:
    int GetValue() const;
    void SetValue(int value);
    void SetRange(int min, int max);
};
