// A small borderless child window listing name and description pairs in two
// columns, in the system's tooltip colours and menu font, at a pixel
// position over a parent window (beside the cursor while a jig drags).
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/afx.h"

// One listed symbol of the block libraries: the index table it came from,
// its name and its description. The tip window shows the name and the
// description; other lists use the same record for name and text pairs.
class CBlockStruct
{
public:
    CBlockStruct() = default;
    CBlockStruct(const CString& path, const CString& name, const CString& description)
        : m_csPath(path), m_csName(name), m_csDescription(description)
    {
    }

    CString m_csPath;
    CString m_csName;
    CString m_csDescription;
};

class CTipWnd : public CWnd
{
    DECLARE_DYNAMIC(CTipWnd)
public:
    CTipWnd();
    ~CTipWnd() override;
    // The window and its records belong to the one who made it.
    CTipWnd(const CTipWnd&) = delete;
    CTipWnd& operator=(const CTipWnd&) = delete;

    // Measures the records, takes them over (the caller's list stops owning
    // them; records of an earlier call are deleted) and creates the window
    // as a visible child of pFrameWnd with its top left corner at (x, y) in
    // the parent's client coordinates, moved up and left as far as needed
    // to stay inside the parent's client area. An empty description is
    // shown as "无信息". Nonzero when the window was made; the records are
    // the window's either way.
    virtual int Create(TDPtrList<CBlockStruct>& records, int x, int y, CWnd* pFrameWnd);

    // The shown records, in order.
    const TDPtrList<CBlockStruct>& GetRecords() const { return m_records; }
    // The largest extents of the names and of the descriptions (widths at
    // most 200 pixels).
    CSize GetLeftSize() const { return m_szLeft; }
    CSize GetRightSize() const { return m_szRight; }

protected:
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
    CSize m_szLeft{0, 0};
    CSize m_szRight{0, 0};
    TDPtrList<CBlockStruct> m_records;
};
