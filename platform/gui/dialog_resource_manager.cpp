/*
 * Keeps the fonts and the sprite that dialogs share and carries them through the life of a
 * Direct3D device. AddFont records a font's description and hands out its index; the D3DX object
 * behind it exists only between OnCreateDevice and OnDestroyDevice, so descriptions outlive a
 * device and are built again for the next one. OnLostDevice and OnResetDevice bracket a device
 * reset, through which the same objects stay. The list of dialogs lets the destructor detach those
 * still registered.
 */
#include "DXUTgui.h"

#include <algorithm>
#include <cctype>

namespace {

// The four-iterator std::equal also compares lengths, so "Arial" does not match "Arial Black". The
// characters are taken as unsigned because std::tolower is undefined for negative values.
bool SameFaceName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

} // namespace

CDXUTDialogResourceManager::CDXUTDialogResourceManager() = default;

namespace {

// 0 when the device cannot tell.
UINT BackBufferHeight(IDirect3DDevice9* device)
{
    IDirect3DSurface9* surface = nullptr;
    if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) || !surface)
        return 0;
    D3DSURFACE_DESC desc{};
    const HRESULT described = surface->GetDesc(&desc);
    // GetBackBuffer added a reference, which must go even when GetDesc fails: a back buffer still
    // referenced would make a later Reset fail.
    surface->Release();
    return SUCCEEDED(described) ? desc.Height : 0;
}

} // namespace

// Device objects are released by OnLostDevice/OnDestroyDevice, never here. Dialogs that outlive the
// manager forget it.
CDXUTDialogResourceManager::~CDXUTDialogResourceManager()
{
    // The list is moved to a local first, so a dialog that unregisters itself during Init cannot
    // disturb the loop.
    const std::vector<CDXUTDialog*> dialogs = std::move(m_dialogs);
    m_dialogs.clear();
    for (CDXUTDialog* dialog : dialogs)
        dialog->Init(nullptr, false);
}

bool CDXUTDialogResourceManager::MsgProc(HWND, UINT, WPARAM, LPARAM)
{
    return false;
}

HRESULT CDXUTDialogResourceManager::OnCreateDevice(IDirect3DDevice9* device)
{
    if (!device)
        return E_INVALIDARG;
    // Besides freeing an earlier device's objects, this leaves every node's font null, which
    // matters because CreateFontObject overwrites the pointer without releasing it.
    ReleaseDeviceObjects();
    m_pDevice = device;
    HRESULT result = D3DXCreateSprite(device, &m_pSprite);
    if (FAILED(result))
        m_pSprite = nullptr;
    // One failure does not stop the rest from being built; the first failing status is returned.
    for (DXUTFontNode& node : m_fonts) {
        const HRESULT hr = CreateFontObject(node);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

HRESULT CDXUTDialogResourceManager::OnResetDevice()
{
    HRESULT result = S_OK;
    auto keep = [&result](HRESULT hr) {
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    };
    for (DXUTFontNode& node : m_fonts)
        if (node.font)
            keep(node.font->OnResetDevice());
    if (m_pSprite)
        keep(m_pSprite->OnResetDevice());
    m_backBufferHeight = BackBufferHeight(m_pDevice);
    return result;
}

void CDXUTDialogResourceManager::OnLostDevice()
{
    m_backBufferHeight = 0;
    for (DXUTFontNode& node : m_fonts)
        if (node.font)
            node.font->OnLostDevice();
    if (m_pSprite)
        m_pSprite->OnLostDevice();
}

void CDXUTDialogResourceManager::OnDestroyDevice()
{
    ReleaseDeviceObjects();
}

int CDXUTDialogResourceManager::AddFont(LPCSTR faceName, LONG height, LONG weight)
{
    const std::string face = faceName ? faceName : "";
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const DXUTFontNode& node = m_fonts[i];
        if (SameFaceName(node.faceName, face) && node.height == height &&
            node.weight == weight)
            return static_cast<int>(i);
    }
    DXUTFontNode node;
    node.faceName = face;
    node.height = height;
    node.weight = weight;
    // Without a device the description just waits for OnCreateDevice. The index is returned even
    // when creation fails, so users of a node must expect a null font.
    if (m_pDevice)
        CreateFontObject(node);
    m_fonts.push_back(node);
    return static_cast<int>(m_fonts.size() - 1);
}

const DXUTFontNode* CDXUTDialogResourceManager::GetFontNode(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_fonts.size())
        return nullptr;
    return &m_fonts[index];
}

void CDXUTDialogResourceManager::RegisterDialog(CDXUTDialog* dialog)
{
    if (dialog && std::find(m_dialogs.begin(), m_dialogs.end(), dialog) == m_dialogs.end())
        m_dialogs.push_back(dialog);
}

void CDXUTDialogResourceManager::UnregisterDialog(CDXUTDialog* dialog)
{
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), dialog), m_dialogs.end());
}

HRESULT CDXUTDialogResourceManager::CreateFontObject(DXUTFontNode& node)
{
    const HRESULT hr = D3DXCreateFontA(m_pDevice, node.height, 0, node.weight, 1, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                       node.faceName.c_str(), &node.font);
    if (FAILED(hr))
        node.font = nullptr;
    return hr;
}

void CDXUTDialogResourceManager::ReleaseDeviceObjects()
{
    for (DXUTFontNode& node : m_fonts) {
        if (node.font)
            node.font->Release();
        node.font = nullptr;
    }
    if (m_pSprite)
        m_pSprite->Release();
    m_pSprite = nullptr;
    // Only forgotten, not released: OnCreateDevice stored the pointer without adding a reference.
    m_pDevice = nullptr;
}
