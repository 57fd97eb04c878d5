// A spin button that steps the number in its buddy edit box by a real step,
// written with the step's decimals; in label mode it steps a series label
// (a sequence number or letter) instead.
#pragma once

#include "platform/mfc/afx.h"

class CMySpin : public CSpinButtonCtrl
{
public:
    explicit CMySpin(double step);
    ~CMySpin() override;

    // Nonzero: the buddy holds a label, not a number. Callers set it directly.
    int m_bLabel = 0;

protected:
    afx_msg void OnDeltapos(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    double m_dStep;
};
