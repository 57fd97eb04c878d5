// An edit box that keeps its text a valid integer or real number of a chosen
// kind while the user types or pastes.
#pragma once

#include "platform/mfc/afx.h"

class CRealEdit : public CEdit
{
    DECLARE_DYNCREATE(CRealEdit)
public:
    enum EDataType
    {
        kAnything = 0,        // no check
        kInteger = 1,         // optional sign
        kPositiveInteger = 2, // no minus ("+" allowed)
        kNegativeInteger = 3, // always a leading "-", "+" refused
        kReal = 4,            // optional sign, one point, one exponent mark with optional sign
        kPositiveReal = 5,    // no minus
        kNegativeReal = 6     // always a leading "-", "+" refused
    };

    CRealEdit();
    ~CRealEdit() override;

    void SetDataType(EDataType type);
    EDataType GetDataType();

protected:
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    // Nonzero keeps the change notification from the parent.
    afx_msg BOOL OnChange();
    void DoInteger(CString& text, int& selStart, int& selEnd);
    void DoReal(CString& text, int& selStart, int& selEnd);

    DECLARE_MESSAGE_MAP()

private:
    EDataType m_eType = kAnything;
    int m_bUpdating = 0;
};
