#include "platform/utility/symbedjig.h"

#include "platform/host/ads.h"

TSymbEdJig::TSymbEdJig() = default;

// The host part is not copied: a drag in progress belongs to its jig.
TSymbEdJig::TSymbEdJig(const TSymbEdJig& other)
    : AcEdJig(), m_ptCur(other.m_ptCur), m_csPrompt(other.m_csPrompt), m_csKeyword(other.m_csKeyword)
{
}

TSymbEdJig& TSymbEdJig::operator=(const TSymbEdJig& other)
{
    m_ptCur = other.m_ptCur;
    m_csPrompt = other.m_csPrompt;
    m_csKeyword = other.m_csKeyword;
    return *this;
}

TSymbEdJig::~TSymbEdJig() = default;

void TSymbEdJig::SetPrompt(const wchar_t* prompt)
{
    m_csPrompt = prompt ? prompt : L"";
}

void TSymbEdJig::SetKeyword(const wchar_t* keywords)
{
    m_csKeyword = keywords ? keywords : L"";
}

AcEdJig::DragStatus TSymbEdJig::GetPoint(TADSGePoint3d& point)
{
    AcGePoint3d p = point;
    DragStatus st = acquirePoint(p);
    point = p;
    return st;
}

bool TSymbEdJig::IsPosChanged(const TADSGePoint3d& point)
{
    return point != m_ptCur;
}

AcEdJig::DragStatus TSymbEdJig::sampler()
{
    TADSGePoint3d pt = m_ptCur;
    DragStatus st = GetPoint(pt);
    if (st != kNormal)
        return st;
    if (!IsPosChanged(pt))
        return kNoChange;
    m_ptCur = pt;
    return kNormal;
}

int TSymbEdJig::DoIt(int* keyword)
{
    // The prompt is text, not a format: a '%' in it must reach the command line.
    setDispPrompt(L"%s", m_csPrompt.c_str());
    setKeywordList(m_csKeyword.c_str());
    setUserInputControls(static_cast<UserInputControls>(userInputControls() | kNullResponseAccepted));
    DragStatus st;
    try
    {
        st = drag();
    }
    catch (...)
    {
        // A derived GetPoint or update that fails ends the drag as a cancel.
        return RTCAN;
    }
    if (st == kNormal)
        return RTNORM;
    if (st >= kKW1)
    {
        if (keyword)
            *keyword = static_cast<int>(st) - static_cast<int>(kKW1);
        return RTKWORD;
    }
    if (st == kNull)
        return RTNONE;
    return RTCAN;
}
