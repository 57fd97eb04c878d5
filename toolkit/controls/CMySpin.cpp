#include "toolkit/controls/CMySpin.h"

#include "platform/win/crt.h"
#include "toolkit/SeriesLabel.h"

#include <utility>

namespace
{
// Decimals that show a step of this size: 1 from 0.1, 2 from 0.01, 0 from 1,
// and for finer steps as many as reach the step's first digit. -1 for a step
// that steps nothing visible (zero, negative, or finer than 1e-15).
int DecimalsFor(double step)
{
    if (step >= 1)
        return 0;
    if (step >= 0.1)
        return 1;
    if (step >= 0.01)
        return 2;
    double threshold = 0.01;
    for (int decimals = 3; decimals <= 15; ++decimals)
    {
        threshold /= 10;
        if (step >= threshold * (1 - 1e-9))
            return decimals;
    }
    return -1;
}
} // namespace

BEGIN_MESSAGE_MAP(CMySpin, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CMySpin::OnDeltapos)
END_MESSAGE_MAP()

CMySpin::CMySpin(double step) : m_dStep(step) {}

CMySpin::~CMySpin() = default;

void CMySpin::OnDeltapos(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* nm = reinterpret_cast<NMUPDOWN*>(pNMHDR);
    CWnd* buddy = GetBuddy();
    if (!buddy)
        return;
    CString text;
    buddy->GetWindowText(text);

    if (m_bLabel)
    {
        buddy->SetWindowText(PlusString2(text, nm->iDelta <= 0 ? -1 : 1, 1));
        return;
    }

    int lower = 0, upper = 0;
    GetRange(lower, upper);
    // A range given top first (the control's own default is 100 to 0) still
    // spans the numbers between its ends; the control turns the arrows round.
    if (lower > upper)
        std::swap(lower, upper);
    double value = _wtof(text);
    if (nm->iDelta <= 0)
    {
        value -= m_dStep;
        // Stepping down stops at 0, unless the range itself goes below 0.
        if (value < 0 && lower >= 0)
            value = 0;
    }
    else
        value += m_dStep;
    if (value < lower || value > upper)
        return;
    int decimals = DecimalsFor(m_dStep);
    if (decimals < 0)
    {
        buddy->SetWindowText(text);
        return;
    }
    CString out;
    out.Format(L"%.*f", decimals, value);
    buddy->SetWindowText(out);
}
