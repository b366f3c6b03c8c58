// The reference count of a COM-style object: it starts at 1 (the creator's reference), AddRef and
// Release return the new count, and the last Release destroys the object. QueryInterface answers for
// the object's own interface (`kInterfaceId`) and IUnknown.
#pragma once

#include <d3d9.h>

#include <atomic>

template <typename TInterface, const IID& kInterfaceId>
class CRefCounted : public TInterface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (interfaceId != kInterfaceId && interfaceId != IID_IUnknown) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<TInterface*>(this);
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            OnFinalRelease();
        return left;
    }

protected:
    CRefCounted() = default;
    CRefCounted(const CRefCounted&) = delete;
    CRefCounted& operator=(const CRefCounted&) = delete;
    virtual ~CRefCounted() = default;

    // Called when the last reference goes; an object that must outlive its references (while
    // something else still uses it) overrides this.
    virtual void OnFinalRelease() { delete this; }

    ULONG References() const { return m_references; }

private:
    std::atomic<ULONG> m_references{1};
};
