// Jigs: an entity that follows the cursor while a point, a distance or an
// angle is asked for.
//
// drag() shows the prompt and takes one scripted answer. A drag answer (the
// "drag" script line, zhost::Input::drag) is a list of cursor samples and a
// final answer: for each sample the host calls sampler(), which acquires
// the sample (acquirePoint, acquireDist, acquireAngle); when the sampler
// answers kNormal, update() and then the drawing of entity() follow (the
// drawing is recorded: zhost::jigFrames). The final answer is then given
// to the sampler the same way: a point (typed like any point), a keyword of
// the keyword list, Enter (kNull when the input controls accept it, else
// asked again), Esc (kCancel). A plain typed answer is a final answer
// without samples. drag() answers what the sampler answered for the final
// answer (kNormal for a final point at the last sample's place). What the
// sampler throws reaches the caller of drag().
#pragma once

#include "platform/host/entity.h"
#include "platform/host/gi.h"
#include "platform/host/rx.h"

#include <string>
#include <vector>

class AcDbDimData;
using AcDbDimDataPtrArray = AcArray<AcDbDimData*>;

class AcEdJig : public AcRxObject
{
    ACRX_DECLARE_MEMBERS(AcEdJig)
public:
    enum DragStatus
    {
        kModeless = -17,
        kNoChange = -6,
        kCancel = -4,
        kOther = -3, // arbitrary text (kAcceptOtherInputString)
        kNull = -1,  // Enter
        kNormal = 0,
        kKW1 = 1, // keywords, by their place in the keyword list
        kKW2,
        kKW3,
        kKW4,
        kKW5,
        kKW6,
        kKW7,
        kKW8,
        kKW9,
    };
    enum UserInputControls
    {
        kGovernedByOrthoMode = 0x0001,
        kNullResponseAccepted = 0x0002,
        kDontEchoCancelForCtrlC = 0x0004,
        kDontUpdateLastPoint = 0x0008,
        kNoDwgLimitsChecking = 0x0010,
        kNoZeroResponseAccepted = 0x0020,
        kNoNegativeResponseAccepted = 0x0040,
        kAccept3dCoordinates = 0x0080,
        kAcceptMouseUpAsPoint = 0x0100,
        kAnyBlankTerminatesInput = 0x0200,
        kInitialBlankTerminatesInput = 0x0400,
        kAcceptOtherInputString = 0x0800,
        kGovernedByUCSDetect = 0x1000,
        kNoZDirectionOrtho = 0x2000,
        kImpliedFaceForUCSChange = 0x4000,
        kUseBasePointElevation = 0x8000,
        kDisableDirectDistanceInput = 0x10000,
    };
    enum CursorType
    {
        kNoSpecialCursor = -1,
        kCrosshair = 0,
        kRectCursor,
        kRubberBand,
        kNotRotated,
        kTargetBox,
        kRotatedCrosshair,
        kCrosshairNoRotate,
        kInvisible,
        kEntitySelect,
        kParallelogram,
        kEntitySelectNoPersp,
        kPkfirstOrGrips,
        kCrosshairDashed,
    };

    AcEdJig();
    ~AcEdJig() override;

    DragStatus drag();
    virtual DragStatus sampler();
    virtual bool update();
    // The entity that is dragged (not owned by the jig).
    virtual AcDbEntity* entity() const;

    virtual AcDbDimDataPtrArray* dimData(const double dimScale);
    virtual Acad::ErrorStatus setDimValue(const AcDbDimData* dimData, const double dimValue);

    // Valid only inside sampler(). Points are in world coordinates (the
    // host's jigs answer WCS); a typed point is taken in the UCS.
    DragStatus acquirePoint(AcGePoint3d& point);
    DragStatus acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint);
    // From the base point to the cursor.
    DragStatus acquireDist(double& distance, const AcGePoint3d& basePoint);

    const wchar_t* dispPrompt() const { return m_prompt.c_str(); }
    // A format with the Windows meaning of its conversions.
    void setDispPrompt(const wchar_t* format, ...);
    const wchar_t* keywordList() const { return m_keywords.c_str(); }
    void setKeywordList(const wchar_t* keywords);
    CursorType specialCursorType() const { return m_cursor; }
    void setSpecialCursorType(CursorType type) { m_cursor = type; }
    UserInputControls userInputControls() const { return m_controls; }
    void setUserInputControls(UserInputControls controls) { m_controls = controls; }

    struct Run;

private:
    DragStatus acquirePointFromRun(AcGePoint3d& point);
    std::wstring m_prompt;
    std::wstring m_keywords;
    CursorType m_cursor = kNoSpecialCursor;
    UserInputControls m_controls = static_cast<UserInputControls>(0);
    Run* m_run = nullptr;
};

namespace zhost
{
// What the last drag drew: one frame for each update, the entity's
// primitives and the rubber band in it.
struct JigFrame
{
    AcGePoint3d cursor{0, 0, 0};
    std::vector<GiPrimitive> drawing;
    // The rubber band from the base point to the cursor (world), when the
    // sampler acquired the point with a base.
    bool rubberBand = false;
    AcGePoint3d bandBase{0, 0, 0};
};
const std::vector<JigFrame>& jigFrames();
void clearJigFrames();
} // namespace zhost
