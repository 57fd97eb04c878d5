// Dialog data exchange: DDX_* move values between members and controls
// (m_bSaveAndValidate: from the controls), DDV_* check them on the way in.
//
// A value that does not convert, or fails its check, shows the framework's
// message box, moves the focus to the control and stops the exchange:
// UpdateData returns FALSE and OnOK leaves the dialog open. A binding to an
// id the dialog lacks is recorded as a failure and stops the exchange too.
#pragma once

#include "platform/mfc/wnd.h"

// Texts of the framework's validation boxes.
namespace zmfc
{
extern const wchar_t* const kMsgEnterInteger;         // "Please enter an integer."
extern const wchar_t* const kMsgEnterPositiveInteger; // "Please enter a positive integer."
extern const wchar_t* const kMsgEnterNumber;          // "Please enter a number."

// Thrown by CDataExchange::Fail, caught by UpdateData.
struct DataExchangeFailure
{
};
} // namespace zmfc

class CDataExchange
{
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
    UINT m_idLastControl = 0;

    // The control of an id; a missing one records a failure and fails.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);

void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// Attaches the control object to the dialog's control of that id, once.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
