/*
 * Runs an interactive drag from scripted or typed input: drag() reads a batch of cursor samples
 * plus one final answer, and calls the jig's sampler() once per sample and once more for the
 * answer. The sampler calls back into the acquire methods, which take the cursor or parse the
 * answer from the Run that drag() hangs on m_run, so they work only while drag() is on the stack.
 * A kNormal status leads to update() and a recorded frame, kept in one list shared by all jigs. An
 * answer that doesn't fit sets retry, and drag() then prompts and reads again.
 */
#include "platform/host/jig.h"

#include "platform/host/angles.h"
#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/drag.h"
#include "platform/host/hosttext.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/win/record.h"
#include "platform/win/winformat.h"

#include <cmath>
#include <cstdarg>
#include <cwchar>

ACRX_NO_CONS_DEFINE_MEMBERS(AcEdJig, AcRxObject)

namespace
{
const wchar_t* const kMsgPointOrKeyword = L"需要点或选项关键字。";
const wchar_t* const kMsgInvalidPoint = L"点无效。";
const wchar_t* const kMsgDistance = L"需要数值距离或第二点。";
const wchar_t* const kMsgAngle = L"需要数值角度或第二点。";
const wchar_t* const kMsgNonZero = L"值必须非零。";
const wchar_t* const kMsgPositive = L"值必须为正。";
const wchar_t* const kMsgPositiveNonZero = L"值必须为正且非零。";

std::vector<zhost::JigFrame>& frames()
{
    static std::vector<zhost::JigFrame> f;
    return f;
}

std::vector<std::wstring> words(const std::wstring& s)
{
    std::vector<std::wstring> out;
    std::wstring cur;
    for (wchar_t c : s)
    {
        if (zhost::isBlank(c))
        {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        }
        else
            cur += c;
    }
    // The last word has no blank after it, so the loop leaves it in cur.
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// The place (from 1) of a keyword's global name in a keyword list; 0 when
// it is not there.
int keywordPlace(const std::wstring& list, const std::wstring& global)
{
    std::vector<std::wstring> w = words(list);
    std::vector<std::wstring> local, glob;
    bool after = false;
    for (const auto& x : w)
    {
        if (x == L"_")
            after = true;
        else
            (after ? glob : local).push_back(x);
    }
    // Global names count only when they pair one to one with the local ones. "Ja Nein _ Yes No"
    // with "No" gives 2; "Ja Nein _ Yes" falls back to the local names, so "Yes" gives 0.
    const auto& names = glob.size() == local.size() && !glob.empty() ? glob : local;
    for (size_t i = 0; i < names.size(); ++i)
        if (zhost::equalNoCase(names[i], global))
            return static_cast<int>(i) + 1;
    return 0;
}

void setLastPointWcs(const AcGePoint3d& wcs)
{
    resbuf rb{};
    rb.restype = RT3DPOINT;
    // LASTPOINT is held in UCS coordinates, while the jig works in world ones.
    asAdsPoint(zhost::worldToUcs(wcs), rb.resval.rpoint);
    zhost::setSysvarInternal(L"LASTPOINT", &rb);
}
} // namespace

// What the running drag offers the sampler: a cursor sample or the final
// answer.
struct AcEdJig::Run
{
    // Chooses the source for the acquire methods: false takes cursor, true parses kind and text.
    bool final = false;
    AcGePoint3d cursor{0, 0, 0}; // world
    zhost::RawInput::Kind kind = zhost::RawInput::Unanswered;
    std::wstring text;
    // Used only while the jig has no keyword list of its own.
    std::wstring initGetKeywords;
    bool retry = false; // the final answer did not fit: ask again
    bool acquired = false;
    bool rubberBand = false; // the last acquire had a base point
    AcGePoint3d bandBase{0, 0, 0};
};

AcEdJig::AcEdJig() = default;

AcEdJig::~AcEdJig() = default;

AcEdJig::DragStatus AcEdJig::sampler()
{
    return kNormal;
}

// Returning false keeps the frame from being recorded but does not end the drag.
bool AcEdJig::update()
{
    return true;
}

// With null the frame is still recorded, with cursor and rubber band but no drawing. drag() only
// draws through the pointer and never frees it.
AcDbEntity* AcEdJig::entity() const
{
    return nullptr;
}

AcDbDimDataPtrArray* AcEdJig::dimData(const double)
{
    return nullptr;
}

Acad::ErrorStatus AcEdJig::setDimValue(const AcDbDimData*, const double)
{
    return Acad::eOk;
}

void AcEdJig::setDispPrompt(const wchar_t* format, ...)
{
    if (!format)
    {
        m_prompt.clear();
        return;
    }
    va_list args;
    va_start(args, format);
    m_prompt = WinFormatV(format, args);
    va_end(args);
}

// Null or empty makes the acquire methods fall back to the keywords drag() took at its start.
void AcEdJig::setKeywordList(const wchar_t* keywords)
{
    m_keywords = keywords ? keywords : L"";
}

AcEdJig::DragStatus AcEdJig::drag()
{
    Run run;
    // Kept so that a drag() started from inside this jig's own sampler gives the outer run back
    // when it ends.
    Run* outer = m_run;
    m_run = &run;
    // The run ends with drag(), also when the sampler throws.
    struct Restore
    {
        AcEdJig* jig;
        Run* outer;
        ~Restore() { jig->m_run = outer; }
    } restore{this, outer};

    // Taken once before the loop, so every retry still sees the same keywords.
    run.initGetKeywords = zhost::takeInitGet().keywords;
    zhost::clearJigFrames();
    // A copy, so a setDispPrompt() call from the sampler shows only in the next drag.
    const std::wstring prompt = m_prompt;
    zhost::showPrompt(prompt);
    auto redraw = [&](const AcGePoint3d& cursor)
    {
        if (!update())
            return;
        zhost::JigFrame f;
        f.cursor = cursor;
        f.rubberBand = run.rubberBand;
        f.bandBase = run.bandBase;
        if (AcDbEntity* ent = entity())
        {
            zhost::GiRecording rec;
            zhost::GiContext ctx(rec, true);
            ctx.drawEntity(ent);
            f.drawing = std::move(rec.items);
        }
        frames().push_back(std::move(f));
    };
    for (;;)
    {
        zhost::DragInput in = zhost::readDragInput(prompt);
        for (const AcGePoint3d& s : in.samples)
        {
            // A retried answer leaves this true, so it must be cleared before the new samples are
            // offered.
            run.final = false;
            run.cursor = zhost::ucsToWorld(s);
            zhost::feedPointMonitors(run.cursor);
            DragStatus st = sampler();
            // During sampling the status only decides whether a frame is recorded; even kCancel
            // here does not stop the drag.
            if (st == kNormal)
                redraw(run.cursor);
        }
        run.final = true;
        run.kind = in.kind;
        // An aux answer is passed on as empty text, which readFinal() treats as an empty reply.
        run.text = in.aux ? std::wstring() : in.text;
        run.retry = false;
        if (in.kind == zhost::RawInput::Text)
            zhost::echoInput(run.text);
        else
            zhost::echoCancel();
        DragStatus st = sampler();
        if (run.retry)
        {
            zhost::showPrompt(prompt);
            continue;
        }
        // By now an acquired point has replaced run.cursor, so the last frame shows the answer;
        // after a typed number it shows the last sample.
        if (st == kNormal)
            redraw(run.cursor);
        // The final point where the cursor already was is still the answer.
        return st == kNoChange ? kNormal : st;
    }
}

namespace
{
enum class What
{
    Point,
    Dist,
    Angle,
};
} // namespace

// The final answer as the acquire functions read it. Returns true with a
// status to answer, or false when the text is a point (in `point`, world)
// or a number (in `number`) for the caller to take.
static bool readFinal(AcEdJig::Run& run, const std::wstring& keywordList, int controls, What what,
                      AcEdJig::DragStatus& status, AcGePoint3d& point, double& number, bool& isNumber)
{
    isNumber = false;
    if (run.kind != zhost::RawInput::Text)
    {
        // Any answer that isn't text cancels, before keywords or control flags are looked at.
        status = AcEdJig::kCancel;
        return true;
    }
    std::wstring t = zhost::trimmed(run.text);
    if (t.empty())
    {
        if (controls & AcEdJig::kNullResponseAccepted)
        {
            status = AcEdJig::kNull;
            return true;
        }
        run.retry = true;
        status = AcEdJig::kNoChange;
        return true;
    }
    AcGePoint3d ucs;
    if (zhost::parsePointText(t, ucs))
    {
        point = zhost::ucsToWorld(ucs);
        return false;
    }
    // Tried before keywords, so at a distance or angle prompt "2" is the number even if a keyword
    // is spelled "2". At a point prompt it goes on to the keyword match.
    if (what != What::Point && zhost::parseReal(t, number))
    {
        isNumber = true;
        return false;
    }
    std::wstring list = keywordList;
    std::wstring kw = zhost::matchKeyword(list, t);
    if (!kw.empty())
    {
        zhost::setLastInput(kw);
        int place = keywordPlace(list, kw);
        // The place itself becomes the status: the second keyword in the list answers 2.
        status = static_cast<AcEdJig::DragStatus>(place > 0 ? place : 1);
        return true;
    }
    // Reached only by text that is no point, number or keyword, so this flag never hides those.
    if (controls & AcEdJig::kAcceptOtherInputString)
    {
        zhost::setLastInput(t);
        status = AcEdJig::kOther;
        return true;
    }
    bool hasKeywords = !zhost::trimmed(list).empty();
    const wchar_t* msg = what == What::Dist    ? kMsgDistance
                         : what == What::Angle ? kMsgAngle
                         : hasKeywords         ? kMsgPointOrKeyword
                                               : kMsgInvalidPoint;
    zhost::printText(std::wstring(L"\n") + msg);
    run.retry = true;
    status = AcEdJig::kNoChange;
    return true;
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point)
{
    if (!m_run)
        return kCancel;
    // An earlier acquire with a base point in the same run may have left the band on.
    m_run->rubberBand = false;
    return acquirePointFromRun(point);
}

AcEdJig::DragStatus AcEdJig::acquirePointFromRun(AcGePoint3d& point)
{
    // Samples answer kNormal even when the cursor has not moved, and skip the flags and LASTPOINT.
    if (!m_run->final)
    {
        point = m_run->cursor;
        return kNormal;
    }
    DragStatus st;
    AcGePoint3d p;
    double number;
    bool isNumber;
    std::wstring list = m_keywords.empty() ? m_run->initGetKeywords : m_keywords;
    if (readFinal(*m_run, list, m_controls, What::Point, st, p, number, isNumber))
        return st;
    // The caller's z is kept, so point must hold a meaningful value before the call: with z 0, a
    // world point (3,4,5) becomes (3,4,0).
    if (!(m_controls & kAccept3dCoordinates))
        p.z = point.z;
    m_run->cursor = p;
    if (!(m_controls & kDontUpdateLastPoint))
        setLastPointWcs(p);
    point = p;
    return kNormal;
}

AcEdJig::DragStatus AcEdJig::acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint)
{
    // The base only draws the rubber band.
    if (!m_run)
        return kCancel;
    m_run->rubberBand = true;
    m_run->bandBase = basePoint;
    return acquirePointFromRun(point);
}

// A distance or an angle: a typed number, or the cursor seen from the base.
static AcEdJig::DragStatus acquireFromBase(AcEdJig& jig, AcEdJig::Run* run, const std::wstring& list,
                                           int controls, What what, const AcGePoint3d& base, double& value)
{
    auto fromPoint = [&](const AcGePoint3d& p)
    {
        // Without the 3D flag the height difference is ignored: from (0,0,0) to (3,4,12) is 5,
        // with the flag 13.
        if (what == What::Dist)
            return (controls & AcEdJig::kAccept3dCoordinates) ? p.distanceTo(base)
                                                              : std::hypot(p.x - base.x, p.y - base.y);
        return std::atan2(p.y - base.y, p.x - base.x);
    };
    (void)jig;
    if (!run)
        return AcEdJig::kCancel;
    double v = 0.0;
    if (!run->final)
        v = fromPoint(run->cursor);
    else
    {
        AcEdJig::DragStatus st;
        AcGePoint3d p;
        double number;
        bool isNumber;
        if (readFinal(*run, list, controls, what, st, p, number, isNumber))
            return st;
        // Angles are typed in degrees and returned in radians: 90 becomes pi/2. A distance is
        // taken as typed.
        if (isNumber)
            v = what == What::Angle ? number * zhost::kPi / 180.0 : number;
        else
        {
            run->cursor = p;
            v = fromPoint(p);
        }
    }
    if (what == What::Angle)
    {
        // fmod keeps the sign, so a negative remainder needs a full turn added: -90 degrees ends
        // as 3pi/2, and 450 as pi/2.
        v = std::fmod(v, zhost::kTwoPi);
        if (v < 0)
            v += zhost::kTwoPi;
    }
    else if (run->final)
    {
        // Only the final answer is checked; a cursor sample resting on the base still gives
        // distance 0 to the sampler.
        bool zeroBad = (controls & AcEdJig::kNoZeroResponseAccepted) && v == 0.0;
        bool negBad = (controls & AcEdJig::kNoNegativeResponseAccepted) && v < 0.0;
        if (zeroBad || negBad)
        {
            bool both = (controls & AcEdJig::kNoZeroResponseAccepted) &&
                        (controls & AcEdJig::kNoNegativeResponseAccepted);
            zhost::printText(std::wstring(L"\n") +
                             (both ? kMsgPositiveNonZero : (zeroBad ? kMsgNonZero : kMsgPositive)));
            // The caller's value is left untouched, and drag() asks again once the sampler
            // returns.
            run->retry = true;
            return AcEdJig::kNoChange;
        }
    }
    value = v;
    return AcEdJig::kNormal;
}

AcEdJig::DragStatus AcEdJig::acquireDist(double& distance, const AcGePoint3d& basePoint)
{
    // m_run is tested before its keywords are read; outside a drag the call goes on and answers
    // kCancel.
    std::wstring list = m_keywords.empty() && m_run ? m_run->initGetKeywords : m_keywords;
    return acquireFromBase(*this, m_run, list, m_controls, What::Dist, basePoint, distance);
}

namespace zhost
{
const std::vector<JigFrame>& jigFrames()
{
    // The reference is to the live list, which the next drag() clears; copy the frames to keep
    // them longer.
    return frames();
}

void clearJigFrames()
{
    frames().clear();
}
} // namespace zhost
