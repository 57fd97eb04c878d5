/*
 * Drives a modeless window that scans the drawing on request and keeps its findings in the
 * dialog's vectors. Opening loads the standard names; a layer check uses them to split the layers
 * in use into two lists, and switching off works from the standard one. The records switched off
 * are remembered by id, and OK, Esc and the close box all go through CloseCheck, which turns them
 * on again before the window and its object go. Selections and layer changes take a document write
 * lock, because a modeless dialog's handlers run outside any command.
 */
#include "layers/StandardCheckDlg.h"

#include "layers/LayerData.h"

#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/entity.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Item positions are in dialog units. Static texts and group boxes carry the id -1 because no code
// looks them up, while the controls bound in DoDataExchange or in the message map need their own
// ids.
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_STANDARDCHECK;
    t.caption = L"标准检查";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 338;
    t.cy = 171;
    t.items.push_back(groupBox(-1, L"现有图层检查结果", 7, 7, 127, 157));
    t.items.push_back(label(-1, L"蓝色区域: 不符合标准", 24, 17, 81, 8));
    t.items.push_back(label(-1, L"紫色区域: 符合标准", 24, 25, 73, 8));
    t.items.push_back(control(IDC_STDCHECK_CHART, L"STATIC", L"", SS_LEFT, 10, 38, 121, 113));
    t.items.push_back(pushButton(IDC_STDCHECK_CHECKLAYERS, L"检查图层", 144, 41, 50, 14));
    t.items.push_back(pushButton(IDC_STDCHECK_NONSTANDARD, L"非标准图层", 144, 72, 50, 14));
    t.items.push_back(pushButton(IDC_STDCHECK_CHECKFONTS, L"检查字体", 144, 103, 50, 14));
    t.items.push_back(defPushButton(IDOK, L"关闭窗口", 144, 134, 50, 14));
    zmfc::DlgItemTemplate cancel = pushButton(IDCANCEL, L"取消", 144, 157, 50, 14);
    // The button stays out of sight; Esc reaches OnCancel through the same id, IDCANCEL.
    cancel.hidden = true;
    t.items.push_back(cancel);
    t.items.push_back(groupBox(-1, L"现有字体检查结果", 199, 7, 132, 152));
    t.items.push_back(label(-1, L"中文字体:", 206, 23, 37, 8));
    t.items.push_back(listBox(IDC_STDCHECK_BIGFONTS, 205, 38, 57, 114, LBS_SORT | WS_HSCROLL));
    t.items.push_back(label(-1, L"AutoCAD字体:", 268, 23, 49, 8));
    t.items.push_back(listBox(IDC_STDCHECK_FONTS, 268, 38, 55, 114, LBS_SORT));
    zmfc::RegisterDialogTemplate(t);
}

// The current document locked for writing while the guard lives; a lock
// the host refuses leaves `ok` false and nothing to release.
class TDocWriteLock
{
public:
    explicit TDocWriteLock(AcApDocument* doc) : m_doc(doc)
    {
        // A null document fails before the host is asked, so callers may pass the result of a
        // lookup unchecked and test only ok().
        m_ok = m_doc && acDocManager->lockDocument(m_doc, AcAp::kWrite, nullptr, nullptr, true) == Acad::eOk;
    }
    ~TDocWriteLock()
    {
        if (m_ok)
            acDocManager->unlockDocument(m_doc);
    }
    // A copy would release the same lock a second time.
    TDocWriteLock(const TDocWriteLock&) = delete;
    TDocWriteLock& operator=(const TDocWriteLock&) = delete;
    bool ok() const { return m_ok; }

private:
    AcApDocument* m_doc = nullptr;
    bool m_ok = false;
};

// The ids of every entity of the current drawing that passes the filter,
// all layouts, selected under the document's write lock.
std::vector<AcDbObjectId> SelectAll(int code, const wchar_t* value)
{
    // A refused lock, a failed selection and a drawing without matches all give an empty vector,
    // which the callers take as nothing to do.
    std::vector<AcDbObjectId> ids;
    TDocWriteLock lock(curDoc());
    if (!lock.ok())
        return ids;
    TRBList filter(code, value);
    TPickEntSet set;
    // "X" searches the whole drawing, including entities on layers that are off, so layers this
    // dialog has switched off still count in a later check.
    if (set.Get(L"X", filter) != RTNORM)
        return ids;
    for (int i = 0; i < set.Length(); ++i)
        ids.push_back(set.GetId(i));
    return ids;
}

// Keeps the order of first appearance. The comparison is exact, so names that differ only in case
// stay two entries.
void AddOnce(std::vector<CString>& names, const CString& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

bool Contains(const std::vector<AcDbObjectId>& ids, AcDbObjectId id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The layer records of the working database, erased ones left out.
int CountLayerRecords()
{
    // The count covers layers without entities too, so it can be larger than the two in-use lists
    // together.
    TDocWriteLock lock(curDoc());
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* table = nullptr;
    if (!db || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    int count = 0;
    AcDbLayerTableIterator* it = nullptr;
    table->newIterator(it);
    for (; !it->done(); it->step())
        ++count;
    // The iterator belongs to the caller and is freed before the table is closed.
    delete it;
    table->close();
    return count;
}

// Cuts at the first dot: "hztxt.shx" gives "hztxt", and a name without a dot comes back whole.
// Null gives an empty string.
CString CutExtension(const wchar_t* name)
{
    CString s(name ? name : L"");
    const int dot = s.Find(L'.');
    return dot >= 0 ? s.Left(dot) : s;
}

// Gives a null id when the entity does not open or is none of the three text kinds; in the latter
// case its class name is printed. The entity is closed on every path that opened it.
AcDbObjectId StyleOfText(AcDbObjectId id)
{
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId style;
    if (auto* text = AcDbText::cast(ent))
        style = text->textStyle();
    else if (auto* mtext = AcDbMText::cast(ent))
        style = mtext->textStyle();
    else if (auto* ztext = TDbText::cast(ent)) // the kernel's multi-row text too
        style = ztext->GetStyleId();
    else
        acutPrintf(L"%s\n", ent->isA()->name());
    ent->close();
    return style;
}

void FillList(CListBox& list, const std::vector<CString>& names)
{
    // Emptied first so that a repeated check does not pile up names. An empty result shows the
    // single entry "无" (none), which tells it apart from a list not yet filled.
    list.ResetContent();
    if (names.empty())
        list.AddString(L"无");
    for (const CString& name : names)
        list.AddString(name);
}
} // namespace

IMPLEMENT_DYNAMIC(CStandardCheckDlg, CModelessDialog)

BEGIN_MESSAGE_MAP(CStandardCheckDlg, CModelessDialog)
ON_BN_CLICKED(IDC_STDCHECK_CHECKLAYERS, &CStandardCheckDlg::RunStandardCheck)
ON_BN_CLICKED(IDC_STDCHECK_CHECKFONTS, &CStandardCheckDlg::ShowFontLists)
ON_BN_CLICKED(IDC_STDCHECK_NONSTANDARD, &CStandardCheckDlg::OnNonStandardLayers)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CStandardCheckDlg::CStandardCheckDlg(CWnd* pParent) : CModelessDialog(IDD_STANDARDCHECK, pParent)
{
    // Registered in the constructor so that the template is in place before Create asks for it by
    // id.
    RegisterTemplate();
}

CStandardCheckDlg::~CStandardCheckDlg() = default;

void CStandardCheckDlg::DoDataExchange(CDataExchange* pDX)
{
    CModelessDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STDCHECK_CHART, m_wndChart);
    DDX_Control(pDX, IDC_STDCHECK_BIGFONTS, m_lstChnFonts);
    DDX_Control(pDX, IDC_STDCHECK_FONTS, m_lstAcadFonts);
}

BOOL CStandardCheckDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_wndChart and the two lists to their
    // windows, so the chart can be set up only after it.
    CModelessDialog::OnInitDialog();
    m_wndChart.SetShowMode(CLUSizeDescrWnd::kDisc);
    m_wndChart.SetPercent(0);
    // The dialog opens whatever the file gives: without a standard every
    // layer in use is non-standard.
    LoadLayerStandard();
    return TRUE;
}

int CStandardCheckDlg::LoadLayerStandard()
{
    // A file that is not found returns 0 silently, one that does not open shows a message; both
    // leave the three vectors untouched, because they are cleared only after a successful read.
    wchar_t path[256] = {0};
    if (!ZorExport::FindFile(L"layerdef.dat", path, 256))
        return 0;
    // Lines are read whole, whatever their length: a long line cut in two
    // would make its tail a layer of its own.
    std::vector<SLayerDefLine> lines;
    if (!ReadLayerDefLines(path, lines))
    {
        AfxMessageBox(L"layerdef.dat文件无法打开,请检查.");
        return 0;
    }
    m_aStdNames.clear();
    m_aStdDescs.clear();
    m_aStdColors.clear();
    // The fixed layers come before the file's own. The three vectors run in parallel: one index
    // gives description, name and colour of the same layer, so every addition must go to all
    // three.
    const struct
    {
        const wchar_t* desc;
        const wchar_t* name;
    } kFixed[] = {{L"0层", L"0"}, {L"Defpoints层", L"Defpoints"}, {L"ASHADE层", L"ASHADE"}};
    for (const auto& f : kFixed)
    {
        m_aStdDescs.emplace_back(f.desc);
        m_aStdNames.emplace_back(f.name);
        m_aStdColors.push_back(7);
    }
    for (const SLayerDefLine& line : lines)
    {
        // Blanks and tabs separate.
        std::vector<std::string> tokens;
        // Splitting the raw bytes before decoding is sound because no byte of a double-byte GBK
        // character equals a blank or a tab. Runs of separators yield no empty tokens.
        std::string token;
        for (char c : line.bytes)
        {
            if (c == ' ' || c == '\t')
            {
                if (!token.empty())
                    tokens.push_back(token);
                token.clear();
            }
            else
                token += c;
        }
        if (!token.empty())
            tokens.push_back(token);
        // A line "墙线 WALL 3" gives description, name and colour 3. Shorter lines are skipped,
        // further fields are ignored, and a colour that is no number becomes 0.
        if (tokens.size() < 3)
            continue;
        m_aStdDescs.emplace_back(GbkToWide(tokens[0]).c_str());
        m_aStdNames.emplace_back(GbkToWide(tokens[1]).c_str());
        m_aStdColors.push_back(std::atoi(tokens[2].c_str()));
    }
    return m_aStdNames.empty() ? 0 : 1;
}

int CStandardCheckDlg::IsStandardLayer(const wchar_t* layerName) const
{
    CString lowered(layerName ? layerName : L"");
    lowered.MakeLower();
    for (const CString& name : m_aStdNames)
    {
        // Taken as a substring, "0" would accept names such as "10" or "A-01", so it must match in
        // full.
        if (name == L"0")
        {
            if (lowered == L"0")
                return 1;
            continue;
        }
        CString std = name;
        std.MakeLower();
        // With "WALL" in the standard, "a-wall-1" passes, because both sides are lowered and the
        // position found is 2.
        if (lowered.Find(std) >= 0)
            return 1;
    }
    return 0;
}

void CStandardCheckDlg::RunStandardCheck()
{
    // Group code 8 is the layer name, and "*" accepts any. When nothing is selected, the lists and
    // the chart of the previous check remain.
    m_aEntityIds = SelectAll(8, L"*");
    if (m_aEntityIds.empty())
        return;
    m_aStdLayersInUse.clear();
    m_aNonStdLayersInUse.clear();

    acedSetStatusBarProgressMeter(L"标准检查进行中,请等待...", 0, static_cast<int>(m_aEntityIds.size()));
    for (size_t i = 0; i < m_aEntityIds.size(); ++i)
    {
        acedSetStatusBarProgressMeterPos(static_cast<int>(i));
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, m_aEntityIds[i], AcDb::kForRead) != Acad::eOk)
            continue;
        // The name is copied before the entity is closed, as it is still needed for the sorting
        // below.
        const CString layer(ent->layer().c_str());
        ent->close();
        AddOnce(IsStandardLayer(layer) ? m_aStdLayersInUse : m_aNonStdLayersInUse, layer);
    }
    // Entities that do not open only skip their turn, so the loop always gets here and the
    // progress meter is taken down.
    acedRestoreStatusBar();

    const int records = CountLayerRecords();
    // Guards the division below.
    if (records <= 0)
        return;
    // The share is of all layer records, not of the layers in use: 3 non-standard layers among 12
    // records give 25, even if only 5 layers carry entities. The small tolerance lets rounding at
    // 0 and 100 through; a value outside leaves the chart as it was.
    const double share = static_cast<double>(m_aNonStdLayersInUse.size()) / records * 100;
    if (share > -1e-10 && share < 100 + 1e-10)
    {
        m_wndChart.SetPercent(share);
        m_wndChart.Invalidate();
        m_wndChart.UpdateWindow();
    }
}

void CStandardCheckDlg::OnNonStandardLayers()
{
    // Results of an earlier check are reused; a new one runs when no standard layer is on the
    // list, either because none was made or because none was found.
    if (m_aStdLayersInUse.empty())
        RunStandardCheck();
    SwitchStandardLayers(1);
}

void CStandardCheckDlg::SwitchStandardLayers(int off)
{
    if (off)
    {
        TDocWriteLock lock(curDoc());
        if (!lock.ok())
            return;
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        AcDbLayerTable* table = nullptr;
        if (!db || db->getLayerTable(table, AcDb::kForWrite) != Acad::eOk)
            return;
        AcDbLayerTableIterator* it = nullptr;
        table->newIterator(it);
        for (; !it->done(); it->step())
        {
            AcDbLayerTableRecord* rec = nullptr;
            if (it->getRecord(rec, AcDb::kForWrite) != Acad::eOk)
                continue;
            std::wstring name;
            rec->getName(name);
            // Both names come from the drawing itself, so an exact comparison is enough and the
            // standard is not consulted again.
            const bool inUse = std::find(m_aStdLayersInUse.begin(), m_aStdLayersInUse.end(),
                                         CString(name.c_str())) != m_aStdLayersInUse.end();
            // Only a layer that is on now is the check's to switch on again.
            if (inUse && !rec->isOff())
            {
                rec->setIsOff(true);
                // Keeps one entry per record if the user turned a layer on by hand and it is
                // switched off again here.
                if (!Contains(m_aSwitchedOff, rec->objectId()))
                    m_aSwitchedOff.push_back(rec->objectId());
            }
            rec->close();
        }
        delete it;
        table->close();
    }
    else
    {
        for (const AcDbObjectId& id : m_aSwitchedOff)
        {
            // The drawing may have been closed meanwhile, or another one made
            // current: each record goes back in its own drawing.
            if (!id.isValid() || id.isErased())
                continue;
            // A database without an open document gives no usable lock, and its record is passed
            // over.
            AcApDocument* doc = acDocManager->document(id.database());
            TDocWriteLock lock(doc);
            if (!lock.ok())
                continue;
            AcDbLayerTableRecord* rec = nullptr;
            if (acdbOpenObject(rec, id, AcDb::kForWrite) != Acad::eOk)
                continue;
            rec->setIsOff(false);
            rec->close();
        }
        // Records that were skipped are dropped as well, so a second call has nothing left to
        // restore.
        m_aSwitchedOff.clear();
    }
    ZorExport::PostCommand(L"redraw", false);
}

void CStandardCheckDlg::ShowFontLists()
{
    // The commas separate alternatives, so one selection covers the host's and the kernel's
    // single-row and multi-row texts.
    const std::vector<AcDbObjectId> texts = SelectAll(0, L"TEXT,MTEXT,ZOR_TEXT,ZOR_MTEXT");
    if (texts.empty())
        return;
    // Many texts share few styles; collecting the distinct ones first means each style record is
    // read once.
    std::vector<AcDbObjectId> styles;
    for (const AcDbObjectId& id : texts)
    {
        AcDbObjectId style = StyleOfText(id);
        if (!style.isNull() && !Contains(styles, style))
            styles.push_back(style);
    }
    std::vector<CString> fonts, bigFonts;
    for (const AcDbObjectId& style : styles)
    {
        CString bigFont, font;
        // Styles with a TrueType font return 0 and so appear in neither list.
        if (!GetStyleFontNames(style, bigFont, font))
            continue;
        if (!font.IsEmpty())
            AddOnce(fonts, font);
        if (!bigFont.IsEmpty())
            AddOnce(bigFonts, bigFont);
    }
    FillList(m_lstChnFonts, bigFonts);
    FillList(m_lstAcadFonts, fonts);
}

void CStandardCheckDlg::CloseCheck()
{
    // Must precede DestroyWindow: the list of switched-off records is a member and vanishes with
    // the object. Nothing after that call may touch a member.
    if (!m_aSwitchedOff.empty())
        SwitchStandardLayers(0);
    DestroyWindow(); // the object goes with its window
    ZorExport::PostCommand(L"\x1b", false);
}

void CStandardCheckDlg::OnOK()
{
    CloseCheck();
}

void CStandardCheckDlg::OnCancel()
{
    CloseCheck();
}

void CStandardCheckDlg::OnClose()
{
    CloseCheck();
}

void CmdStandardCheck()
{
    CAcModuleResourceOverride resources;
    // Created on the heap because the window outlives this command.
    auto* dlg = new CStandardCheckDlg;
    if (!dlg->Create(IDD_STANDARDCHECK, zmfc::mainFrame()))
    {
        delete dlg;
        return;
    }
    dlg->ShowWindow(SW_SHOW);
}

int GetStyleFontNames(AcDbObjectId styleId, CString& bigFont, CString& font)
{
    AcDbTextStyleTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, styleId, AcDb::kForRead) != Acad::eOk)
        return 0;
    std::wstring typeface;
    bool bold = false, italic = false;
    int charset = 0, pitchAndFamily = 0;
    // A typeface name marks a TrueType style. The function then returns with both output strings
    // unchanged.
    if (rec->font(typeface, bold, italic, charset, pitchAndFamily) == Acad::eOk && !typeface.empty())
    {
        rec->close();
        return 0;
    }
    // The file names are copied out while the record is open, so it can be closed before they are
    // trimmed.
    const std::wstring fileName = rec->fileName();
    const std::wstring bigFileName = rec->bigFontFileName();
    rec->close();
    font = CutExtension(fileName.c_str());
    bigFont = CutExtension(bigFileName.c_str());
    return 1;
}
