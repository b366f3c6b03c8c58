// The live miniature inside a window of the display settings: a child window covering that window,
// no dialog, no input; it ends when the child window is destroyed with its parent.
#pragma once

#include "host/saver_host.h"

class CPreviewMode : public CSaverHost {
public:
    explicit CPreviewMode(HWND parent);
    ~CPreviewMode() override;

protected:
    HRESULT OpenWindow() override;
    HRESULT OpenDevice() override;
    HRESULT Start() override;
    bool EndsQuietlyAfterFailure() const override;

private:
    HWND m_hParent;
    bool m_parentWasAWindow; // when the mode was made
};
