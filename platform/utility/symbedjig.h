// TSymbEdJig: the base drag jig of the utility library.
//
// It keeps the prompt, the keywords and the current drag point, and runs
// the host's drag loop: each cursor sample is acquired through the derived
// jig's GetPoint, kept as the current point when it moved, and the host
// then calls the derived update() and entity(). DoIt answers the host's
// input status codes rather than the jig's drag status, so callers treat a
// drag like any other point prompt.
#pragma once

#include "platform/host/jig.h"
#include "platform/kernel/tpoint.h"

#include <string>

class TSymbEdJig : public AcEdJig
{
public:
    TSymbEdJig();
    TSymbEdJig(const TSymbEdJig& other);
    TSymbEdJig& operator=(const TSymbEdJig& other);
    ~TSymbEdJig() override;

    // Acquires the sample through GetPoint; a sample at the current point
    // answers kNoChange so the host does not redraw for nothing.
    DragStatus sampler() override;

    // Runs the drag: 5100 for a point (GetPickPoint), -5005 for a keyword
    // (its 0-based place in the keyword list through `keyword` when given),
    // 5000 for Enter, -5002 for Esc or when the drag threw.
    virtual int DoIt(int* keyword);
    // The cursor for the sampler; the base takes a plain point.
    virtual DragStatus GetPoint(TADSGePoint3d& point);
    // Whether the point differs from the current point.
    virtual bool IsPosChanged(const TADSGePoint3d& point);

    void SetPrompt(const wchar_t* prompt);
    // Keywords separated by blanks.
    void SetKeyword(const wchar_t* keywords);
    const std::wstring& GetPrompt() const { return m_csPrompt; }
    const std::wstring& GetKeyword() const { return m_csKeyword; }

    // The current point: the last sample (or the seed a derived DoIt set).
    TADSGePoint3d GetPickPoint() const { return m_ptCur; }
    void SetPickPoint(const TADSGePoint3d& point) { m_ptCur = point; }

protected:
    TADSGePoint3d m_ptCur;
    std::wstring m_csPrompt;
    std::wstring m_csKeyword;
};
