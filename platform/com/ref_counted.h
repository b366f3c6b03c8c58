// The reference count of a COM-style object: it starts at 1 (the creator's reference), AddRef and
// Release return the new count, and the last Release destroys the object.
#pragma once

#include <d3d9.h>

#include <atomic>

template <typename TInterface>
class CRefCounted : public TInterface {
public:
    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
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
