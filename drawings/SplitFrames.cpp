/*
 * Finds the drawing frames, reads each one's number and name from its title block and hands them
 * to the split dialog and then to the export. CmdSplitDrawingByFrames drives this: it selects
 * entities, reduces each to the rectangle of its extents, drops rectangles nested in others
 * through KeptFrameIndexes, and fills the dialog's records. The other functions turn title texts
 * into sort values and file names, and the dialog calls several of them again whenever names
 * change. Outlines and object ids travel in parallel vectors under one index.
 */
#include "drawings/SplitFrames.h"

#include "drawings/SplitDwgDlg.h"
#include "drawings/SplitExport.h"

#include "platform/host/ads.h"
#include "platform/host/entities.h"
#include "platform/host/hostcmd.h"
#include "platform/host/editor.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/crt.h"
#include "platform/pipe/pipedocdata.h"
#include "platform/win/xmldom.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace
{
// The commas separate alternatives: an entity of one of these types passes the filter.
const wchar_t* const kFrameTypes = L"INSERT,ZOR_BLOCK_INSERT,ZOR_MVINSERT,POLYLINE,LWPOLYLINE";

// A resbuf is a linked chain from the host's allocator, so the smart pointer has to free it with
// acutRelRb and not with delete.
struct FilterDeleter
{
    void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using Filter = std::unique_ptr<resbuf, FilterDeleter>;

// acutBuildList takes a plain 0 as the end of its list, which is why the entity type goes in as
// RTDXF0. Group 8 is the layer name.
Filter MakeFilter(const wchar_t* types, const CString& layers)
{
    return Filter(acutBuildList(RTDXF0, types, 8, static_cast<const wchar_t*>(layers), 0));
}

// The corners run counter-clockwise from the lower left, which makes vertex 0 the minimum and
// vertex 2 the maximum corner. The code that insets a frame's window counts on this.
LUGePoly2D RectOutline(const TADSGePoint3d& lo, const TADSGePoint3d& hi)
{
    LUGePoly2D poly;
    poly.Append(TADSGePoint3d(lo.x, lo.y, 0));
    poly.Append(TADSGePoint3d(hi.x, lo.y, 0));
    poly.Append(TADSGePoint3d(hi.x, hi.y, 0));
    poly.Append(TADSGePoint3d(lo.x, hi.y, 0));
    poly.SetClosed(true);
    return poly;
}

} // namespace

// Windows reserves these names whatever extension follows, so only the part before the first dot
// counts, without trailing spaces and in capitals. "con.v2" and "COM1" are device names; "COM0",
// "COM10" and "CONSOLE" are not.
bool IsDeviceFileName(const CString& stem)
{
    CString base = stem;
    int dot = base.Find(L'.');
    if (dot >= 0)
        base = base.Left(dot);
    base.TrimRight(L' ');
    base.MakeUpper();
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (const wchar_t* d : kDevices)
        if (base == d)
            return true;
    return base.GetLength() == 4 && (base.Left(3) == L"COM" || base.Left(3) == L"LPT") && base[3] >= L'1' &&
           base[3] <= L'9';
}

namespace
{
// Outlines bucketed on a grid, so that a corner is tested against the few
// outlines near it rather than against every one.
class OutlineGrid
{
public:
    // Only a reference to the outlines is kept, so the vector has to outlive the grid and stay
    // unchanged. Boxes, cells and the large list all refer to outlines by their index in it.
    explicit OutlineGrid(const std::vector<LUGePoly2D>& outlines) : m_outlines(outlines)
    {
        std::vector<double> sizes;
        for (const LUGePoly2D& o : outlines)
        {
            Box b = box(o);
            m_boxes.push_back(b);
            sizes.push_back(std::max(b.x1 - b.x0, b.y1 - b.y0));
        }
        if (sizes.empty())
            return;
        // The median of the larger sides becomes the cell size, so one huge outline does not spoil
        // it: 420, 594 and 5000 give 594. The lower limit of 1e-6 avoids a division by zero when
        // the outlines have no extent.
        std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
        m_cell = std::max(sizes[sizes.size() / 2], 1e-6);
        for (size_t j = 0; j < m_boxes.size(); ++j)
        {
            const Box& b = m_boxes[j];
            // An outline far larger than most goes in a list of its own
            // rather than in a great many cells.
            if ((b.x1 - b.x0) / m_cell > 64 || (b.y1 - b.y0) / m_cell > 64)
            {
                m_large.push_back(j);
                continue;
            }
            // An outline is entered in each cell its box touches. With a cell of 420, a box from x
            // 400 to 900 goes into columns 0, 1 and 2.
            for (long long cx = cell(b.x0); cx <= cell(b.x1); ++cx)
                for (long long cy = cell(b.y0); cy <= cell(b.y1); ++cy)
                    m_cells[key(cx, cy)].push_back(j);
        }
    }
    // Whether the point lies strictly inside an outline other than `self`.
    bool InsideAnother(const TADSGePoint3d& p, size_t self) const
    {
        // The cheap box test comes first and spares most polygon tests. The tolerance grows with
        // the coordinates: 1e-6 near the origin, 0.5 at 500000. Without the test against self an
        // outline would be compared with its own corner.
        auto test = [&](size_t j)
        {
            const Box& b = m_boxes[j];
            // The grid's boxes are widened by the tolerance of the outline
            // test; it decides.
            const double tol = 1e-6 * std::max(1.0, std::max(std::fabs(p.x), std::fabs(p.y)));
            return j != self && p.x > b.x0 - tol && p.x < b.x1 + tol && p.y > b.y0 - tol &&
                   p.y < b.y1 + tol && IsPointInPolygon(p, m_outlines[j]) == 3;
        };
        for (size_t j : m_large)
            if (test(j))
                return true;
        // One cell is enough here, because the smaller outlines were entered in all the cells they
        // cover and the large ones were tested just before.
        auto it = m_cells.find(key(cell(p.x), cell(p.y)));
        if (it != m_cells.end())
            for (size_t j : it->second)
                if (test(j))
                    return true;
        return false;
    }

private:
    struct Box
    {
        double x0, y0, x1, y1;
    };
    static Box box(const LUGePoly2D& o)
    {
        TADSGePoint3d lo, hi;
        o.GetExtents(lo, hi);
        return {lo.x, lo.y, hi.x, hi.y};
    }
    // floor rather than a plain cast, which rounds towards zero and would put -0.5 and 0.5 into
    // the same cell.
    long long cell(double v) const { return static_cast<long long>(std::floor(v / m_cell)); }
    // Packs the column into the upper and the row into the lower 32 bits: column 1 with row -1
    // gives 0x1FFFFFFFF. Values beyond 32 bits may share a key, which only costs extra tests,
    // since the outline itself decides.
    static unsigned long long key(long long cx, long long cy)
    {
        return (static_cast<unsigned long long>(cx) << 32) ^ static_cast<unsigned long long>(cy & 0xffffffff);
    }
    const std::vector<LUGePoly2D>& m_outlines;
    std::vector<Box> m_boxes;
    std::vector<size_t> m_large;
    std::unordered_map<unsigned long long, std::vector<size_t>> m_cells;
    double m_cell = 1.0;
};
} // namespace

// The caller releases the document. Null stands for a parser that cannot be created as well as for
// a file that does not load.
IXMLDOMDocument* LoadXmlDocument(const wchar_t* path)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IXMLDOMDocument* doc = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IXMLDOMDocument::kIid,
                                reinterpret_cast<void**>(&doc))) ||
        !doc)
        return nullptr;
    // Loading has to be synchronous, or load could return before the content is there.
    doc->put_async(VARIANT_FALSE);
    doc->put_validateOnParse(VARIANT_TRUE);
    VARIANT_BOOL ok = VARIANT_FALSE;
    // A file that cannot be parsed makes load return S_FALSE, which SUCCEEDED would accept, so the
    // result is compared with S_OK.
    if (doc->load(path, &ok) != S_OK || ok != VARIANT_TRUE)
    {
        doc->Release();
        return nullptr;
    }
    return doc;
}

// Defaults for the two tag lists are set first and replaced only by what the file supplies, so a
// missing or unreadable file is not an error. The two separators have no default here and keep the
// caller's value.
void LoadTitleFrameTags(CString& noTags, CString& nameTags, CString& nameSep, CString& nameNoSep)
{
    noTags = L"图号";
    nameTags = L"图名";
    wchar_t found[256] = {};
    if (!ZorExport::FindFile(L"TTitleFrame.xml", found))
        return;
    IXMLDOMDocument* doc = LoadXmlDocument(found);
    if (!doc)
        return;
    IXMLDOMElement* root = nullptr;
    if (doc->get_documentElement(&root) == S_OK && root)
    {
        IXMLDOMNamedNodeMap* attrs = nullptr;
        if (root->get_attributes(&attrs) == S_OK && attrs)
        {
            struct
            {
                const wchar_t* name;
                CString* into;
            } items[] = {{L"NameTag", &nameTags},
                         {L"NoTag", &noTags},
                         {L"SplitSign", &nameSep},
                         {L"SpNoSign", &nameNoSep}};
            // An attribute the root element lacks leaves its string alone.
            for (const auto& item : items)
            {
                IXMLDOMNode* node = nullptr;
                if (attrs->getNamedItem(item.name, &node) == S_OK && node)
                {
                    std::wstring text;
                    if (SUCCEEDED(node->get_text(text)))
                        *item.into = text.c_str();
                    node->Release();
                }
            }
            attrs->Release();
        }
        root->Release();
    }
    doc->Release();
}

// Returns 1 when a number tag was found or a name text was added. Number and name are changed in
// place, so the caller passes empty strings for a new frame.
int ReadTitleAttributes(const AcDbBlockReference* ref, CString noTags, CString nameTags, CString nameSep,
                        CString& no, CString& name)
{
    std::unique_ptr<AcDbObjectIterator> it(ref ? ref->attributeIterator() : nullptr);
    if (!it)
        return 0;
    int matched = 0;
    for (it->start(); !it->done(); it->step())
    {
        TAcDbObjectPtr<AcDbAttribute> att(it->objectId(), AcDb::kForRead);
        if (!att)
            continue;
        CString tag = att->tag().c_str();
        // The attribute's tag is searched for in the list, not the other way round, so one string
        // can name several tags. A tag that stands in both lists counts as a number.
        if (noTags.Find(tag) >= 0)
        {
            no = att->textString();
            matched = 1;
        }
        else if (nameTags.Find(tag) >= 0)
        {
            CString text = att->textString();
            if (att->isMTextAttribute())
            {
                AcDbMText* mt = nullptr;
                if (att->getMTextAttribute(mt) == Acad::eOk && mt)
                {
                    text = mt->contents().c_str();
                    // getMTextAttribute hands out a new object that the caller has to delete.
                    delete mt;
                }
            }
            // Empty parts are passed over so that they leave no stray separator. With "-" as
            // separator, "A" and "B" become "A-B".
            if (!text.IsEmpty())
            {
                if (!name.IsEmpty())
                    name += nameSep;
                name += text;
                matched = 1;
            }
        }
    }
    return matched;
}

void SplitDirAndName(const CString& path, CString& dir, CString& title)
{
    wchar_t drive[_MAX_DRIVE] = {}, folder[_MAX_DIR] = {}, fname[_MAX_FNAME] = {}, ext[_MAX_EXT] = {};
    _wsplitpath(path, drive, folder, fname, ext);
    dir = CString(drive) + folder;
    title = fname;
}

// All digits are run together wherever they stand: "S-03" gives 3, but "A1-02" gives 102. A text
// without digits gives 0 and so sorts to the front.
int FrameNumberValue(const CString& text)
{
    CString digits;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] >= L'0' && text[i] <= L'9')
            digits += text[i];
    return _wtoi(digits);
}

// A strict comparison, as std::sort requires. Frames with equal values may end up in either order.
bool CompareFrameNumbers(const SSplitFrame& a, const SSplitFrame& b)
{
    return FrameNumberValue(a.m_strNo) < FrameNumberValue(b.m_strNo);
}

// Makes a text usable as a file name stem: "A/B:1" becomes "A_B_1". The result can be empty, for
// example from "...", so callers building a name have to test for that.
CString PlainFileName(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        wchar_t c = text[i];
        if (c < 0x20 || c == 0x7f || wcschr(L"\\/:;*?\"<>|", c))
            c = L'_';
        // A run of dots becomes one: ".." never reaches the file system.
        if (c == L'.' && !out.IsEmpty() && out[out.GetLength() - 1] == L'.')
            continue;
        out += c;
    }
    // Trimming comes before the device test because it can uncover such a name: " CON." turns into
    // "CON" and then "_CON".
    out.Trim(L" .");
    if (IsDeviceFileName(out))
        out = L"_" + out;
    return out;
}

// With both options on, the order of choice is name and number joined, the number alone, the name
// alone, then the current name. "Plan" and "A-01" with the separator "_" give "Plan_A-01.dwg".
CString NamedFileName(const SSplitFrame& frame, int byName, int byNo, const CString& nameNoSep,
                      const CString& current)
{
    // Both parts are cleaned before they are tested, so a text of nothing but dots counts as
    // missing.
    const CString name = PlainFileName(frame.m_strName), no = PlainFileName(frame.m_strNo);
    if (byName && byNo)
    {
        if (!name.IsEmpty() && !no.IsEmpty())
        {
            // Cleaned once more, because the separator comes from the settings file and may hold
            // characters a file name cannot.
            CString joined = PlainFileName(name + nameNoSep + no);
            if (!joined.IsEmpty())
                return joined + L".dwg";
        }
        if (!no.IsEmpty())
            return no + L".dwg";
        if (!name.IsEmpty())
            return name + L".dwg";
    }
    else if (byNo && !no.IsEmpty())
        return no + L".dwg";
    else if (byName && !name.IsEmpty())
        return name + L".dwg";
    return current;
}

// Drops an outline whose first corner lies strictly inside another, as an inner border starting at
// (25,5) does within a sheet from (0,0) to (420,297). Only that corner is tested. An outline
// without vertices is kept, as it has no corner to ask about. The indexes come back in ascending
// order.
std::vector<size_t> KeptFrameIndexes(const std::vector<LUGePoly2D>& outlines)
{
    OutlineGrid grid(outlines);
    std::vector<size_t> kept;
    for (size_t i = 0; i < outlines.size(); ++i)
        if (outlines[i].GetVertexCount() == 0 || !grid.InsideAnother(outlines[i].GetVertex(0), i))
            kept.push_back(i);
    return kept;
}

void CmdSplitDrawingByFrames()
{
    Filter frameFilter = MakeFilter(kFrameTypes, CString(L"*TITLE,*BORDER,*图框,") + LAY_BORDER);
    TPickEntSet set;
    // An empty answer or a cancel here means the whole drawing, which the "X" selection then
    // searches with the same filter.
    if (SelectEntities(L"\n请选择备档图框范围(图框外框形式仅支持PLine和块):<整图>", set, frameFilter.get()) !=
        RTNORM)
    {
        acedCommand(RTSTR, L"ZOOM", RTSTR, L"E", RTNONE);
        set.Get(L"X", frameFilter.get());
    }
    if (set.IsEmpty())
    {
        acutPrintf(L"\n未发现璇枢图框！");
        return;
    }
    std::vector<LUGePoly2D> outlines;
    std::vector<AcDbObjectId> ids;
    for (AcDbObjectId id : set.Ids())
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
        // An entity that does not open is left out of both vectors, which keeps outlines[k] and
        // ids[k] on the same frame.
        if (!ent)
            continue;
        AcDbExtents ext;
        ent->getGeomExtents(ext);
        outlines.push_back(RectOutline(ext.minPoint(), ext.maxPoint()));
        ids.push_back(id);
    }
    std::vector<size_t> kept = KeptFrameIndexes(outlines);

    CString noTags, nameTags, nameSep, nameNoSep;
    LoadTitleFrameTags(noTags, nameTags, nameSep, nameNoSep);
    Filter titleFilter = MakeFilter(L"INSERT", CString(L"*TITLE,") + LAY_BORDER);
    CSplitDwgDlg dlg;
    for (size_t k : kept)
    {
        LUGePoly2D outline = outlines[k];
        outline.Compress(true);
        // Vertices 0 and 2 are opposite corners only in a four-sided outline, so one that Compress
        // leaves with another count is passed over.
        if (outline.GetVertexCount() != 4)
            continue;
        const double h = ZorExport::GetPickBoxWcs() * 0.5;
        // The window is drawn in a little so that a title block of the adjoining sheet, touching
        // the shared edge, is not read as this frame's.
        TADSGePoint3d c1 = outline.GetVertex(0) + AcGeVector3d(h, h, 0);
        TADSGePoint3d c2 = outline.GetVertex(2) - AcGeVector3d(h, h, 0);
        SSplitFrame frame;
        TPickEntSet titles;
        titles.Get(L"C", WcsToUcs(c1, 0), WcsToUcs(c2, 0), titleFilter.get());
        for (AcDbObjectId tid : titles.Ids())
        {
            TAcDbObjectPtr<AcDbBlockReference> ref(tid, AcDb::kForRead);
            if (ref &&
                ReadTitleAttributes(ref.get(), noTags, nameTags, nameSep, frame.m_strNo, frame.m_strName))
                break;
        }
        frame.m_outline = outline;
        frame.m_idFrame = ids[k];
        dlg.m_frames.push_back(frame);
    }

    SSplitSource source;
    // Read before the dialog runs, so that the sheets take the settings the drawing had when the
    // command started.
    ReadSplitSource(source);
    if (dlg.DoModal() == IDOK)
        WriteSplitSheets(dlg, source);
    // Needed after a cancel as well, since the clones were made before the dialog was shown.
    source.Release();
    if (TPipeDocData* data = GetCurPipeDocData())
        data->EnableWork(0);
}
