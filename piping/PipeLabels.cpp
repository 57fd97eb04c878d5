/*
 * Keeps annotation in step with pipe data. DoDimPipeDn turns a style name into a label prefix,
 * writes diameter, wall thickness and label placement to the pipe, closes it, and hands the label
 * and DN it read beforehand to UpdatePipeTextDim, which rewrites the attached texts still showing
 * them. The multi-pipe, riser and elevation updates find their partners by selection set, then
 * redraw or rewrite the labels. Results live in the drawing's entities, not in this code, so the
 * order of opening matters: an object open for writing has to be closed before a helper opens it
 * again.
 */
#include "piping/PipeLabels.h"

#include "frame/Globals.h"
#include "piping/KuvTextStyles.h"
#include "piping/PipeData.h"
#include "piping/PipeGeometry.h"
#include "piping/PipeKinds.h"
#include "piping/PlanGrid.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kentities2.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorexport_more.h"
#include "platform/pipe/pipesymbols.h"
#include "platform/win/crt.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PlanAngles.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace zpiping
{
int DecimalsOfSetting(int setting, int defaultDecimals)
{
    if (setting == 0)
        return defaultDecimals;
    // 99 has to be caught before the clamp, which would turn it into 15 decimals instead of none.
    // Other values out of range go to the nearer end: 20 gives 15 and -3 gives 0.
    if (setting == 99)
        return 0;
    return std::clamp(setting, 0, 15);
}

int FlangeClassOfMark(const wchar_t* mark)
{
    static const wchar_t* const kMarks[] = {L"0.25MPa", L"0.6MPa", L"1.0MPa", L"1.6MPa"};
    // A null mark fails the loop condition at once and falls through to class 2, the same answer
    // as for an unknown mark. The comparison is exact, so "1.0mpa" is unknown too.
    for (int i = 0; mark && i < 4; ++i)
        if (std::wcscmp(mark, kMarks[i]) == 0)
            return i;
    return 2;
}
} // namespace zpiping

namespace
{
const wchar_t kDiameterSign[] = L"%%c";

// Returns the prefix to store for a style. The diameter sign in the result is also a signal:
// DoDimPipeDn looks for it to decide whether to show the outside diameter instead of the DN. The
// style must not be null, which the caller sees to.
CString LabelTextOfStyle(const wchar_t* style, AcDbObjectId pipe)
{
    if (std::wcscmp(style, L"φ外径") == 0 || std::wcscmp(style, L"外径壁厚") == 0)
        return kDiameterSign;
    if (std::wcscmp(style, L"外径壁厚2") == 0)
    {
        CString layer;
        TAcDbObjectPtr<AcDbEntity> ent(pipe, AcDb::kForRead);
        if (ent)
            layer = ent->layer();
        ent.Close();
        // The kind indexes g_csPipeDim, so a layer that gives -1 has to be turned away before the
        // lookup. The result is the kind's letters, a space and the sign.
        int kind = GetPipeLayerIdxByName(layer);
        // A layer of no pipe kind has no kind letters.
        if (kind < 0 || kind >= 35)
            return kDiameterSign;
        CString text = g_csPipeDim[kind];
        text += L" ";
        text += kDiameterSign;
        return text;
    }
    return style;
}

// The drawing's metre flag: lengths and elevations in metres.
bool IsMeterDrawing()
{
    // Without a configuration object the drawing counts as not being in metres.
    TDbConfig* config = GetDwgGlobal(AcDb::kForRead);
    if (!config)
        return false;
    bool meter = config->GetMeterFlag() != 0;
    config->close();
    return meter;
}

// The cast cuts off the fraction and does not round: a stored 108.9 gives 108. Label texts are
// built and compared with this whole number.
int DnOf(const TDbPipe* pipe)
{
    return static_cast<int>(pipe->GetDN());
}

// Sets the DN and flange sizes of a double-line pipe. Other entities, and a dn below 1 (the
// caller's "keep the pipe's"), are left untouched. It opens the pipe for writing itself, so the
// caller must not hold it open.
void FlangeOfDoubleLinePipe(AcDbObjectId id, int dn, const CString& mark)
{
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForWrite);
    auto* dl = TDbDoubleLinePipe::cast(obj.get());
    if (!dl || dn < 1)
        return;
    double outD = 0.0, thick = 0.0;
    GetFlangeDataByDn(zpiping::FlangeClassOfMark(mark), dn, outD, thick);
    dl->SetDoubleLineDN(dn);
    dl->SetDN(dn);
    dl->SetFlangeOutD(outD);
    dl->SetFlangeThick(thick);
}

// Whether the label is drawn at the pipe's length: longer than the
// limit of its label type and the drawing's units.
bool LongEnoughForLabel(double length, double labelType)
{
    // Types below 2.99 take the shorter limit; the margin keeps a type 3 stored slightly low on
    // the longer one. At a scale of 1000 the limits outside metre drawings are 5 and about 6.67. A
    // pipe exactly at the limit gets no drawn label.
    bool meter = IsMeterDrawing();
    double limit =
        labelType < 2.99 ? (meter ? 5.0 : DocGetPScale() / 200.0) : (meter ? 8.0 : DocGetPScale() / 150.0);
    return length > limit;
}
} // namespace

void DoDimPipeDn(TEntitySet ent, int dn, const wchar_t* style, double labelType, int side, int force)
{
    if (!ent.Is(L"ZOR_PIPE,ZOR_DOUBLELINEPIPE"))
        return;
    if (!style)
        style = L"";
    AcDbObjectId id = ent.GetId();
    // The prefix lookup and the flange update open the pipe themselves, so both have to run before
    // it is opened for writing below.
    CString labelText = LabelTextOfStyle(style, id);
    CString mark = ReadXdata(ent, L"LU-PIPE-FLANGE-PN");
    FlangeOfDoubleLinePipe(id, dn, mark);

    AcDbObjectId styleId = InitKuvTextStyle(g_csPipeDnStyle);

    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForWrite);
    TDbPipe* pipe = TDbPipe::cast(obj.get());
    if (!pipe)
        return;
    // Taken before the setters below overwrite them, because UpdatePipeTextDim searches the
    // attached texts for this pair.
    CString oldLabel = pipe->GetLabelText();
    int oldDn = DnOf(pipe);
    double shown = dn;
    // A free prefix that itself contains the sign takes this branch as well, and so shows the
    // outside diameter.
    if (labelText.Find(kDiameterSign) >= 0)
    {
        CString material = GetPipeMaterialByIdx(pipe->GetMaterialIndex());
        if (dn == 0)
            dn = DnOf(pipe);
        // Both looked-up diameters are scaled by 1000 before use. An outside diameter of 0.159 and
        // an inside one of 0.150 give 159 and 150, hence a wall of (159 - 150) / 2 = 4.5.
        double outD = GetPipeOutDByDn(material, dn) * 1000.0;
        double inD = GetPipeDjByDn(material, dn) * 1000.0;
        shown = outD;
        double wall = (outD - inD) / 2.0;
        // The wall is stored just for the two styles that show it; "φ外径" writes 0, which clears a
        // thickness left by an earlier style.
        bool withWall = _wcsicmp(style, L"外径壁厚") == 0 || _wcsicmp(style, L"外径壁厚2") == 0;
        pipe->SetFieldValue(L"PIPE_THICK", withWall ? wall : 0.0);
        pipe->SetDN(shown);
    }
    if (IsVerticalPipePlan(pipe))
    {
        // A riser shows its DN only: its label and texts stay as they are.
        if (dn > 0)
            pipe->SetDN(shown);
        return;
    }
    int shownSwitch = pipe->GetLabelShown();
    if (dn > 0)
        pipe->SetDN(shown);
    // A label that is already switched on keeps its place and its switch unless the caller forces
    // a new placement.
    if (shownSwitch == 0 || force)
    {
        // The setting is multiplied by the drawing scale: 2 at a scale of 100 gives 200, and -200
        // when side is non-zero.
        double dist = g_nDnDimDist2Pipe * DocGetPScale();
        pipe->InitLabelLocation(side ? -dist : dist);
        pipe->EnableDrawLabel(LongEnoughForLabel(pipe->GetLength(), labelType) ? 1 : 0);
    }
    // Comes after the placement so that a negative old type wins over the switch set just above.
    if (pipe->GetOldDimType() < 0.0)
        pipe->EnableDrawLabel(0);
    pipe->SetDimType(labelType);
    if (pipe->GetOldDimType() < 1.0)
        pipe->SetDimValue2(0.0);
    // For "自动" labelText still holds the style name itself, since LabelTextOfStyle passes unknown
    // styles through, so the prefix has to come from the pipe's material.
    if (_wcsicmp(style, L"自动") == 0)
        pipe->SetLabelText(GetDnByMat(GetPipeMaterialByIdx(pipe->GetMaterialIndex())));
    else
        pipe->SetLabelText(labelText);
    pipe->SetLabelStyleId(styleId);
    // UpdatePipeTextDim opens the same pipe for reading, which fails while it is open for writing
    // here; the attached texts would then keep the old label.
    obj.Close();
    UpdatePipeTextDim(ent, oldLabel, oldDn);
}

// Compares prefix and DN as one string. With an old label "DN" and 100 it looks for "DN100", and a
// text reading "DN100 L=20" is replaced as a whole by, say, "DN150".
void UpdatePipeTextDim(TEntitySet ent, CString oldLabel, int oldDn)
{
    CString newText, oldText;
    AcDbObjectIdArray attachments;
    {
        TAcDbObjectPtr<AcDbObject> obj(ent.GetId(), AcDb::kForRead);
        const TDbPipe* pipe = TDbPipe::cast(obj.get());
        if (!pipe)
            return;
        // Read back from the pipe, so the text carries what was really stored, such as the
        // material's prefix for "自动" or an outside diameter in place of the DN.
        newText.Format(L"%s%d", pipe->GetLabelText(), DnOf(pipe));
        attachments = pipe->GetAttachments();
    }
    oldText.Format(L"%s%d", (const wchar_t*)oldLabel, oldDn);
    for (int i = 0; i < attachments.length(); ++i)
    {
        TAcDbObjectPtr<AcDbObject> obj(attachments[i], AcDb::kForWrite);
        auto* text = TDbPipeText::cast(obj.get());
        if (text && std::wcsstr(text->GetText(), oldText) != nullptr)
            text->SetText(newText);
    }
}

namespace
{
// With both points the mode selects by that window; with either one missing the mode stands alone,
// as "X" does for the whole drawing.
void RedrawMultDims(const wchar_t* mode, const TADSGePoint3d* p1 = nullptr, const TADSGePoint3d* p2 = nullptr)
{
    TRBList filter(0, L"ZOR_PIPEMULTDIM");
    TPickEntSet set;
    if (p1 && p2)
        set.Get(mode, *p1, *p2, filter);
    else
        set.Get(mode, filter);
    if (!set.IsEmpty())
        UpdateGraphic(set);
}
} // namespace

void UpdateMultDim()
{
    RedrawMultDims(L"X");
}

void UpdateMultDim(TEntitySet ent)
{
    TADSGePoint3d start, end;
    GetPipePoint(ent, start, end);
    // A riser is a point in plan, so its window is widened by the drawn radius on each side: at
    // (100, 50) with r = 10 it runs from (90, 40) to (110, 60). This is done in world coordinates,
    // before the conversion.
    if (IsPipeVertical(ent))
    {
        double r = 0.0;
        TAcDbObjectPtr<AcDbObject> obj(ent.GetId(), AcDb::kForRead);
        if (const TDbPipe* pipe = TDbPipe::cast(obj.get()))
            r = pipe->GetRiserRadius() * pipe->GetPScale();
        start.x -= r;
        start.y -= r;
        end.x += r;
        end.y += r;
    }
    // Selection windows are given in the user coordinate system, while the pipe's points are in
    // world coordinates.
    start = WcsToUcs(start, 0);
    end = WcsToUcs(end, 0);
    start.z = end.z = 0.0;
    RedrawMultDims(L"C", &start, &end);
}

void RebindVPipeDim(AcDbObjectId dimId)
{
    TADSGePoint3d at;
    {
        TAcDbObjectPtr<AcDbObject> obj(dimId, AcDb::kForRead);
        if (const TDbVPipeDim* dim = TDbVPipeDim::cast(obj.get()))
            at = TADSGePoint3d(dim->GetStartPt());
    }
    // 45 degrees as the single-precision angle it has always been.
    const double angle = kQuarterPiF;
    // Half the window's diagonal is 3 times the scale, so each side lies about 2.12 times the
    // scale from the label: about 212 at a scale of 100.
    AcGeVector3d v = AcGeVector3d(std::cos(angle), std::sin(angle), 0.0) * (3.0 * DocGetPScale());
    TADSGePoint3d lo = WcsToUcs(TADSGePoint3d(at.x - v.x, at.y - v.y, at.z - v.z), 0);
    TADSGePoint3d hi = WcsToUcs(TADSGePoint3d(at.x + v.x, at.y + v.y, at.z + v.z), 0);
    TPickEntSet set;
    set.Get(L"C", lo, hi, TRBList(0, L"ZOR_PIPE"));

    AcDbObjectId riser;
    for (int i = 0; i < set.Length() && riser.isNull(); ++i)
    {
        TAcDbObjectPtr<AcDbObject> obj(set.GetId(i), AcDb::kForRead);
        const TDbPipe* pipe = TDbPipe::cast(obj.get());
        if (!pipe || !IsVerticalPipePlan(pipe))
            continue;
        AcGePoint3d s = pipe->GetStartPoint();
        // The window merely gathers candidates; this test decides. Height is ignored, and the loop
        // ends at the first riser within 0.001 in plan.
        if (std::hypot(s.x - at.x, s.y - at.y) < 0.001)
            riser = set.GetId(i);
    }
    TAcDbObjectPtr<AcDbObject> obj(dimId, AcDb::kForWrite);
    if (auto* dim = TDbVPipeDim::cast(obj.get()))
        dim->SetVPipeId(riser);
}

namespace
{
struct SElevationMark
{
    AcDbObjectId id;
    AcGePoint3d at;
    // The elevation of the last pipe holding it, in the drawing's units.
    double elevation = 0.0;
    bool found = false;
};

// The two ends of a pipe with their heights; elevations between them are interpolated along the
// straight plan distance.
struct SSlopedRun
{
    AcGePoint3d s, e;
};
} // namespace

// Works in stages: read the marks, read the runs, match them through a grid of the marks, then
// write the texts. Each object is closed again before the next stage, so nothing is open for
// reading when the marks are opened for writing.
void UpdateElevationDim(TPickEntSet& pipes)
{
    TPickEntSet symbols;
    symbols.Get(L"X", TRBList(0, L"ZOR_ELEVATION"));
    if (symbols.IsEmpty())
        return;
    std::vector<SElevationMark> marks;
    for (int i = 0; i < symbols.Length(); ++i)
    {
        TAcDbObjectPtr<AcDbObject> obj(symbols.GetId(i), AcDb::kForRead);
        if (const auto* sym = TDbSymbElevation::cast(obj.get()))
            marks.push_back({symbols.GetId(i), sym->GetLocation()});
    }
    if (marks.empty())
        return;
    // Brings drawing units to metres: a height of 3250 in a millimetre drawing is written as
    // "3.250".
    const double factor = IsMeterDrawing() ? 1.0 : 0.001;

    std::vector<SSlopedRun> runs;
    for (int i = 0; i < pipes.Length(); ++i)
    {
        TAcDbObjectPtr<AcDbObject> obj(pipes.GetId(i), AcDb::kForRead);
        const TDbPipe* pipe = TDbPipe::cast(obj.get());
        if (!pipe || IsVerticalPipePlan(pipe))
            continue;
        LUGeCurveSegment seg = pipe->GetSegment();
        runs.push_back({AcGePoint3d(seg.StartPoint().x, seg.StartPoint().y, seg.StartPoint().z),
                        AcGePoint3d(seg.EndPoint().x, seg.EndPoint().y, seg.EndPoint().z)});
    }

    // A mark lies on a run when d1 + d2 - d <= 0.001: inside the ellipse
    // about the run's ends, which the run's box grown by the ellipse's
    // half minor axis holds.
    std::vector<SPlanBox> points;
    // The boxes are filled in the order of marks, because the grid's answers are used as indexes
    // into that vector.
    points.reserve(marks.size());
    for (const SElevationMark& m : marks)
        points.push_back({m.at.x, m.at.y, m.at.x, m.at.y});
    TPlanGrid grid(std::move(points));
    std::vector<std::size_t> near;
    for (const SSlopedRun& run : runs)
    {
        double d = std::hypot(run.e.x - run.s.x, run.e.y - run.s.y);
        double a = (d + 0.001) / 2.0;
        // For d = 10, a is 5.0005 and the half minor axis about 0.0707, so a mark 0.07 beside the
        // middle is still found. The max keeps rounding on long runs from putting a negative
        // number under the root.
        double reach = std::sqrt(std::max(a * a - d * d / 4.0, 0.0)) + 0.001;
        grid.Query(SPlanBox::Around(run.s.x, run.s.y, run.e.x, run.e.y).Grown(reach), near);
        for (std::size_t k : near)
        {
            SElevationMark& m = marks[k];
            // The share d1 / d sets the height: with ends at 3000 and 3100, d = 10 and d1 = 4, the
            // mark gets 3040.
            double d1 = std::hypot(m.at.x - run.s.x, m.at.y - run.s.y);
            double d2 = std::hypot(m.at.x - run.e.x, m.at.y - run.e.y);
            if (d1 + d2 - d > 0.001)
                continue;
            // A run of no plan length holds a mark only at its spot; its
            // elevation is then its start's.
            m.elevation = d > 0.0 ? run.s.z + (run.e.z - run.s.z) * d1 / d : run.s.z;
            m.found = true;
        }
    }
    for (const SElevationMark& m : marks)
    {
        // A mark that no run holds keeps its text; without this test it would be overwritten with
        // "0.000".
        if (!m.found)
            continue;
        TAcDbObjectPtr<AcDbObject> obj(m.id, AcDb::kForWrite);
        if (auto* sym = TDbSymbElevation::cast(obj.get()))
        {
            CString text;
            text.Format(L"%.3f", m.elevation * factor);
            sym->SetText(text);
        }
    }
}

void UpdateElevationDim(TEntitySet& pipe)
{
    TPickEntSet set;
    set.Add(pipe);
    UpdateElevationDim(set);
}

void UpdateElevationDim(const AcDbObjectId& pipe)
{
    TEntitySet ent(pipe);
    UpdateElevationDim(ent);
}

namespace
{
// The precision is passed as an argument: 12.3456 with 2 decimals gives "12.35".
CString FormatWithDecimals(double value, int decimals)
{
    CString text;
    text.Format(L"%.*f", decimals, value);
    return text;
}

int ConfiguredDecimals(bool wellDepth)
{
    // Staying at 0 when there is no configuration object gives the same defaults as an unset
    // value.
    int setting = 0;
    if (TDbPsConfig* config = GetDwgPsGlobal(AcDb::kForRead))
    {
        setting = wellDepth ? config->GetWellDepthDecimals() : config->GetLengthDecimals();
        config->close();
    }
    return zpiping::DecimalsOfSetting(setting, wellDepth ? 3 : 2);
}
} // namespace

CString GetDimPipeLen(double length)
{
    return FormatWithDecimals(length, ConfiguredDecimals(false));
}

CString GetDimWellDeep(double depth)
{
    return FormatWithDecimals(depth, ConfiguredDecimals(true));
}

void ChangeWellSerial(TEntitySet ent, const wchar_t* serial)
{
    TAcDbObjectPtr<AcDbObject> obj(ent.GetId(), AcDb::kForWrite);
    auto* well = TDbWell::cast(obj.get());
    if (!well)
        return;
    well->SetNumber(serial);
    // A label already shown changes its number only. One being switched on is placed just when it
    // has no position yet, so an earlier placement survives.
    if (well->GetLabelShown() == 0)
    {
        well->SetLabelShown(1);
        if (!well->IsLabelPositionSet())
            well->InitLabelLocation();
    }
}
