// The floor frame's edit dialog: its name and floor height.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mfc/dialog.h"

constexpr UINT IDD_EDITFLOORRECT = 5005;
constexpr int IDC_FLOOR_NAME = 2003;
constexpr int IDC_FLOOR_HEIGHT = 2005;
constexpr int IDC_FLOOR_UNIT = 5041;

// The caller sets name and height before DoModal and reads them back after IDOK; DoDataExchange
// moves them to and from the controls.
class CEditFloorRectDlg : public CDialog
{
public:
    explicit CEditFloorRectDlg(CWnd* pParent = nullptr);

    void SetName(const CString& name) { m_strName = name; }
    CString GetName() const { return m_strName; }
    void SetHeight(double height) { m_dHeight = height; }
    double GetHeight() const { return m_dHeight; }

    CString m_strName;
    // Kept in the unit the caller passes in: the dialog picks a label for it and converts nothing.
    double m_dHeight = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
