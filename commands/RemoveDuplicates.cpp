/*
 * Erases selected drawing objects that duplicate one another. The command shows a modeless dialog,
 * turns its boxes into an entity type filter, lets the user select, then reads the boxes again to
 * decide which passes run. Each selected object becomes a TEntityTmp, which classifies and
 * measures it, and is sorted by kind. Curves go to the kernel as one set; the other kinds go
 * through RunListPass to RemoveDupRecords, which asks IsOverlap about kept records near the same
 * lower corner. Texts and block names are read only once the corners match.
 */
#include "commands/RemoveDuplicates.h"

#include "platform/host/dbobject.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/view.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kpieces.h"
#include "platform/kernel/ktextpos.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/pointgrid.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorexport_curves.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "platform/pipe/pipesymbols.h"
#include "toolkit/DbHelpers.h"

#include <cwctype>

namespace
{
// Builds the dialog in memory under its id; the constructor calls this so that the template is
// registered before Create asks for it.
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_REMOVEDUP;
    t.caption = L"消除重合图元";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 251;
    t.cy = 43;
    t.items.push_back(groupBox(-1, L"图元类别", 7, 7, 237, 29));
    const struct
    {
        int id;
        const wchar_t* caption;
    } boxes[] = {{IDC_REMOVEDUP_LINE, L"直线"},      {IDC_REMOVEDUP_ARC, L"圆弧"},
                 {IDC_REMOVEDUP_TEXT, L"文字"},      {IDC_REMOVEDUP_BLOCK, L"图块"},
                 {IDC_REMOVEDUP_EQUIPMENT, L"设备"}, {IDC_REMOVEDUP_CABLETRY, L"管道"}};
    // Six boxes of width 34 at a step of 38 start at 15, 53, 91, 129, 167 and 205. The last ends
    // at 239, inside the group box, which ends at 244; a seventh would need a wider dialog.
    short x = 15;
    for (const auto& b : boxes)
    {
        t.items.push_back(checkBox(b.id, b.caption, x, 19, 34, 10));
        x += 38;
    }
    zmfc::RegisterDialogTemplate(t);
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// The kernel's extents follow the drawing's configuration mode; records
// are measured under mode 1, and the drawing gets its own mode back on
// every way out of the command.
class TConfigModeScope
{
public:
    // The initializer saves the old mode before the body sets mode 1; the other order would save 1
    // and lose the drawing's own mode.
    TConfigModeScope() : m_nSaved(GetDwgConfigMode()) { SetDwgConfigMode(1); }
    ~TConfigModeScope() { SetDwgConfigMode(m_nSaved); }
    // A copy would restore the mode a second time, at the end of its own life.
    TConfigModeScope(const TConfigModeScope&) = delete;
    TConfigModeScope& operator=(const TConfigModeScope&) = delete;

private:
    int m_nSaved;
};

struct TPassMessages
{
    // A whole message, printed when nothing was erased.
    const wchar_t* none;
    // The tail printed after the count: 3 erased blocks give "删除3个图块!".
    const wchar_t* unit;
};

void RunListPass(std::vector<TEntityTmp>& list, const TPassMessages& msg)
{
    // An object that cannot be opened for write, or whose erase fails, answers false.
    // RemoveDupRecords then keeps it and leaves it out of the count.
    int count = RemoveDupRecords(list,
                                 [](TEntityTmp& rec)
                                 {
                                     TAcDbObjectPtr<AcDbEntity> ent(rec.m_ent.GetId(), AcDb::kForWrite);
                                     return ent && ent->erase() == Acad::eOk;
                                 });
    if (count == 0)
        acutPrintf(L"%ls", msg.none);
    else
        acutPrintf(L"\n删除%d%ls", count, msg.unit);
}
} // namespace

// ---------------------------------------------------------------- CRemoveDupDlg

IMPLEMENT_DYNAMIC(CRemoveDupDlg, CModelessDialog)

BEGIN_MESSAGE_MAP(CRemoveDupDlg, CModelessDialog)
END_MESSAGE_MAP()

CRemoveDupDlg::CRemoveDupDlg(CWnd* pParent) : CModelessDialog(IDD_REMOVEDUP, pParent)
{
    RegisterTemplate();
    // The command owns the object; the window may go before it does (the
    // close box), and the flags read last must outlive it.
    SetAutoDelete(FALSE);
}

void CRemoveDupDlg::DoDataExchange(CDataExchange* pDX)
{
    // UpdateData runs this in both directions: it sets the boxes from the members when the window
    // is initialized, and the members from the boxes in BuildDupFilter. The members start at 1, so
    // every box starts ticked.
    CModelessDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_REMOVEDUP_ARC, m_bArc);
    DDX_Check(pDX, IDC_REMOVEDUP_BLOCK, m_bBlock);
    DDX_Check(pDX, IDC_REMOVEDUP_EQUIPMENT, m_bEquipment);
    DDX_Check(pDX, IDC_REMOVEDUP_LINE, m_bLine);
    DDX_Check(pDX, IDC_REMOVEDUP_CABLETRY, m_bCabletry);
    DDX_Check(pDX, IDC_REMOVEDUP_TEXT, m_bText);
}

void CRemoveDupDlg::BuildDupFilter(CString& filter)
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        UpdateData(TRUE);
    // The command passes the same string in twice, so the earlier list must go before the new one
    // is built. With only lines and arcs ticked the result is "LINE,ARC,CIRCLE,".
    filter.Empty();
    if (m_bLine)
        filter += L"LINE,";
    if (m_bArc)
        filter += L"ARC,CIRCLE,";
    if (m_bBlock)
        filter += L"INSERT,ZOR_BLOCK_INSERT,";
    if (m_bText)
        filter += L"ZOR_TEXT,ZOR_MTEXT,TEXT,MTEXT,";
    if (m_bEquipment)
        filter += L"ZOR_EQUIPMENT,ZOR_WELL,";
    if (m_bCabletry)
        filter += L"ZOR_CABLETRY,ZOR_EFITTING,";
}

// ---------------------------------------------------------------- TEntityTmp

TEntityTmp::TEntityTmp(TEntitySet ent)
{
    std::wstring cls;
    {
        // The object is open only inside this scope, so it is no longer held when GetExtend
        // measures the entity below.
        TAcDbObjectPtr<AcDbObject> obj(ent.GetId(), AcDb::kForRead);
        if (!obj)
            return;
        cls = obj->isA()->name();
    }
    // Maps runtime class names to kinds. A class not listed here stays kNone and the command drops
    // it, so a type added to BuildDupFilter needs its class here too.
    const struct
    {
        const wchar_t* name;
        int kind;
    } kinds[] = {{L"AcDbLine", kCurve},         {L"AcDbArc", kCurve},        {L"AcDbCircle", kCurve},
                 {L"TDbText", kText},           {L"TDbMText", kText},        {L"AcDbText", kText},
                 {L"AcDbMText", kText},         {L"TDbBlockInsert", kBlock}, {L"AcDbBlockReference", kBlock},
                 {L"TDbEquipment", kEquipment}, {L"TDbWell", kEquipment},    {L"TDbECabletry", kCabletry},
                 {L"TDbEFitting", kCabletry}};
    for (const auto& k : kinds)
        if (SameIgnoringCase(cls, k.name))
        {
            m_nKind = k.kind;
            break;
        }
    if (m_nKind == kNone)
        return;
    m_ent = ent;
    TADSGePoint3d lo, hi;
    m_bHasExtents = m_ent.GetExtend(lo, hi);
    if (m_bHasExtents)
    {
        // Z is dropped, so the comparison is in plan only: lower corners (10, 20, 0) and (10, 20,
        // 500) both become (10, 20, 0) and count as equal.
        m_ptLower = TADSGePoint3d(lo.x, lo.y, 0);
        m_ptUpper = TADSGePoint3d(hi.x, hi.y, 0);
    }
}

std::optional<std::wstring> TEntityTmp::GetDupText(TEntitySet ent)
{
    // No value means the text could not be read, and such a record matches nothing. An empty text
    // is still a value and equals another empty text.
    TAcDbObjectPtr<AcDbEntity> e(ent.GetId(), AcDb::kForRead);
    if (!e)
        return std::nullopt;
    if (const AcDbText* t = AcDbText::cast(e.get()))
        return t->textString();
    if (const AcDbMText* t = AcDbMText::cast(e.get()))
        return t->contents();
    if (const TDbText* t = TDbText::cast(e.get()))
        return std::wstring(t->GetText());
    return std::nullopt;
}

std::optional<std::wstring> TEntityTmp::GetDupBlockName(TEntitySet ent)
{
    // References and equipment give a block id, which is turned into a name after the entity's
    // scope has ended; the maker's insert returns its name directly.
    AcDbObjectId block;
    {
        TAcDbObjectPtr<AcDbEntity> e(ent.GetId(), AcDb::kForRead);
        if (!e)
            return std::nullopt;
        if (const AcDbBlockReference* r = AcDbBlockReference::cast(e.get()))
            block = r->blockTableRecord();
        else if (const TDbEquipment* q = TDbEquipment::cast(e.get()))
            block = q->GetBlockId(); // wells too
        else if (TDbBlockInsert::cast(e.get()))
        {
            // The maker's insert names its symbol in its data.
            CString name;
            if (!ent.GetData(2, name) || name.IsEmpty())
                return std::nullopt;
            return std::wstring(name.GetString());
        }
        else
            return std::nullopt;
    }
    CString name = ZorExport::GetSymbolName(block);
    if (name.IsEmpty())
        return std::nullopt;
    return std::wstring(name.GetString());
}

const std::optional<std::wstring>& TEntityTmp::Key()
{
    if (!m_bKeyRead)
    {
        // Set before the read, so a failed read is remembered as no value and the entity is not
        // opened again for each comparison.
        m_bKeyRead = true;
        if (m_nKind == kText)
            m_key = GetDupText(m_ent);
        else if (m_nKind == kBlock || m_nKind == kEquipment)
            m_key = GetDupBlockName(m_ent);
    }
    return m_key;
}

bool TEntityTmp::IsOverlap(TEntityTmp& other)
{
    // The cheap tests come first: Key opens the entity, so it is reached only by two records of
    // one kind with equal corners. Curves end in the default case, because the kernel compares
    // them.
    if (m_nKind != other.m_nKind || m_nKind == kNone || !m_bHasExtents || !other.m_bHasExtents)
        return false;
    if (!(m_ptLower == other.m_ptLower) || !(m_ptUpper == other.m_ptUpper))
        return false;
    switch (m_nKind)
    {
    case kText:
        return IsSameText(other);
    case kBlock:
    case kEquipment:
        return IsSameBlock(other);
    case kCabletry:
        return IsSameCabletry(other);
    default:
        return false;
    }
}

bool TEntityTmp::IsSameText(TEntityTmp& other)
{
    // Texts compare exactly, case included. A missing key on either side means no match.
    const auto& a = Key();
    const auto& b = other.Key();
    return a && b && *a == *b;
}

bool TEntityTmp::IsSameBlock(TEntityTmp other)
{
    // Names compare without regard to case, so "Door" and "DOOR" are the same block, though as
    // texts they would differ.
    const auto& a = Key();
    const auto& b = other.Key();
    return a && b && SameIgnoringCase(*a, *b);
}

bool TEntityTmp::IsSameCabletry(TEntityTmp other)
{
    // Trays and fittings have no key, so their plan corners alone decide.
    return m_ptLower == other.m_ptLower && m_ptUpper == other.m_ptUpper;
}

int RemoveDupRecords(std::vector<TEntityTmp>& list, const std::function<bool(TEntityTmp&)>& erase)
{
    // Kept records are hashed by their lower corner: a duplicate's lower
    // corner is equal, so it lies in a neighbouring cell.
    TPointGrid grid;
    // The grid stores positions in kept, and kept stores positions in list. For A, B and a copy of
    // A, kept is {0, 1} when j is 2; the search finds k = 0, compares list[0], and the copy is
    // erased without being added.
    std::vector<size_t> kept;
    int erased = 0;
    for (size_t j = 0; j < list.size(); ++j)
    {
        TEntityTmp& rec = list[j];
        if (!rec.m_bHasExtents)
            continue; // no duplicate of anything, and nothing duplicates it
        bool dup = grid.FindNear(rec.m_ptLower, [&](size_t k) { return list[kept[k]].IsOverlap(rec); });
        // When erase refuses, control falls through and the record is kept, so later records are
        // compared with it as well.
        if (dup && erase(rec))
        {
            ++erased;
            continue;
        }
        // Must come before push_back: kept.size() is the position that the next line fills.
        grid.Add(rec.m_ptLower, kept.size());
        kept.push_back(j);
    }
    return erased;
}

// ---------------------------------------------------------------- the command

void CmdRemoveDuplicates()
{
    // Lives on the stack for the whole command, which is why the constructor turns automatic
    // deletion off.
    CRemoveDupDlg dlg(acedGetAcadFrame());
    {
        // Makes the module's own resources current just while the window is created.
        CAcModuleResourceOverride resources;
        if (!dlg.Create(IDD_REMOVEDUP, acedGetAcadFrame()))
            return;
    }
    dlg.ShowWindow(SW_SHOW);
    // Gives the keyboard back to the drawing, so that typing reaches the selection prompt and not
    // the dialog.
    if (AcDrawingView* view = acedGetAcadDwgView())
        view->SetFocus();

    CString types;
    dlg.BuildDupFilter(types);
    TRBList filter(0, types.GetString());
    TPickEntSet set;
    int rc = SelectEntities(L"\n请选择要消除重复的图块<整张图>:", set, filter);
    if (rc == -5002)
    {
        // Esc is a cancel; only Enter or an empty pick means the whole drawing.
        if (::IsWindow(dlg.m_hWnd))
            dlg.DestroyWindow();
        return;
    }
    // 5100 means objects were picked. Any other answer left here selects through the whole drawing
    // with the same type filter.
    if (rc != 5100)
        set.Get(L"X", filter);

    // The user may have changed the boxes while selecting; a window closed
    // meanwhile leaves the values read before the prompt.
    dlg.BuildDupFilter(types);

    TPickEntSet curves;
    std::vector<TEntityTmp> texts, blocks, equipment, trays;
    {
        // Covers the measuring only; the drawing's own mode is back before the passes below erase
        // anything.
        TConfigModeScope mode;
        for (int i = 0; i < set.Length(); ++i)
        {
            TEntityTmp rec(set[i]);
            switch (rec.m_nKind)
            {
            case TEntityTmp::kCurve:
                curves.Add(rec.m_ent);
                break;
            case TEntityTmp::kText:
                texts.push_back(rec);
                break;
            case TEntityTmp::kBlock:
                blocks.push_back(rec);
                break;
            case TEntityTmp::kEquipment:
                equipment.push_back(rec);
                break;
            case TEntityTmp::kCabletry:
                trays.push_back(rec);
                break;
            default:
                break;
            }
        }
    }

    // Lines, arcs and circles share one kernel pass, so either box starts it for all the curves
    // collected.
    if (dlg.m_bLine || dlg.m_bArc)
    {
        ZorExport::HandleCurveDup(curves);
        acutPrintf(L"\n直线,圆弧已处理完毕!");
    }
    if (dlg.m_bText)
        RunListPass(texts, {L"\n没有发现重合的文本对象!", L"个文本对象!"});
    if (dlg.m_bBlock)
        RunListPass(blocks, {L"\n没有发现重合的图块!", L"个图块!"});
    if (dlg.m_bEquipment)
        RunListPass(equipment, {L"\n没有发现重合的设备!", L"个设备!"});
    if (dlg.m_bCabletry)
        RunListPass(trays, {L"\n没有发现重合的桥架!", L"个桥架!"});

    if (::IsWindow(dlg.m_hWnd))
        dlg.DestroyWindow();
}
