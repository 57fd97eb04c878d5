/*
 * Runs the modeless floor manager, which keeps a map from floor name to frame id for the document
 * it was opened on. Opening loads that map, marks the frames and fills the list; the buttons then
 * work through the map and change the list along with it. Since its handlers run outside a
 * command, edits to the drawing are made under a document lock. The window ends either by the user
 * closing it or by its document going away, and both ways lead through OnDestroy to PostNcDestroy,
 * where the object is deleted.
 */
#include "drawings/FloorOperDlg.h"

#include "drawings/FloorRect.h"

#include "platform/host/dbobject.h"
#include "platform/host/editor.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "platform/win/rect.h"
#include "platform/win/sysinfo.h"
#include "toolkit/DbHelpers.h"

namespace
{
// Allows one manager at a time: set once the window is up, cleared in PostNcDestroy.
int s_bFloorManagerOpen = 0;

void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_FLOOROPER;
    t.caption = L"楼层框";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 81;
    t.cy = 233;
    t.items.push_back(groupBox(IDC_FLOOROPER_GROUP, L"楼层", 5, 4, 71, 160));
    t.items.push_back(listBox(IDC_FLOOROPER_LIST, 10, 15, 61, 145, LBS_SORT | LBS_NOINTEGRALHEIGHT));
    t.items.push_back(pushButton(IDC_FLOOROPER_NEW, L"新建楼层框", 10, 170, 61, 14));
    t.items.push_back(pushButton(IDC_FLOOROPER_DELETE, L"删除楼层框", 10, 186, 61, 14));
    t.items.push_back(pushButton(IDC_FLOOROPER_VIEW, L"查看楼层", 10, 202, 61, 14));
    t.items.push_back(pushButton(IDC_FLOOROPER_COPY, L"楼层图元复制", 10, 218, 61, 14));
    zmfc::RegisterDialogTemplate(t);
}

void PostEsc()
{
    ZorExport::PostCommand(L"\x1b", false);
}

// The manager's own document locked for write while the guard lives.
class TOwnDocLock
{
public:
    explicit TOwnDocLock(AcApDocument* doc) : m_doc(doc)
    {
        // A null document or a refused lock leaves m_ok false, and the destructor then unlocks
        // nothing.
        m_ok = doc && acDocManager->lockDocument(doc, AcAp::kWrite, nullptr, nullptr, true) == Acad::eOk;
    }
    ~TOwnDocLock()
    {
        if (m_ok)
            acDocManager->unlockDocument(m_doc);
    }
    TOwnDocLock(const TOwnDocLock&) = delete;
    TOwnDocLock& operator=(const TOwnDocLock&) = delete;

private:
    AcApDocument* m_doc;
    bool m_ok = false;
};

// A point prompt in the current UCS, taken into the world with its z.
bool AskPoint(const wchar_t* prompt, TADSGePoint3d& world, const TADSGePoint3d* cornerFrom = nullptr,
              TADSGePoint3d* ucs = nullptr)
{
    ads_point pt;
    int status;
    // With cornerFrom the prompt drags a rectangle from that point. acedGetCorner expects it in
    // the current UCS, which is why the raw answer to the first corner is handed out through ucs.
    if (cornerFrom)
    {
        ads_point from = {cornerFrom->x, cornerFrom->y, cornerFrom->z};
        status = acedGetCorner(from, prompt, pt);
    }
    else
        status = acedGetPoint(nullptr, prompt, pt);
    if (status != RTNORM)
        return false;
    if (ucs)
        *ucs = TADSGePoint3d(pt[0], pt[1], pt[2]);
    world = UcsToWcs(TADSGePoint3d(pt[0], pt[1], pt[2]), 0);
    return true;
}
} // namespace

BEGIN_MESSAGE_MAP(CFloorOperDlg, CModelessDialog)
ON_BN_CLICKED(IDC_FLOOROPER_NEW, &CFloorOperDlg::OnNewFloor)
ON_BN_CLICKED(IDC_FLOOROPER_DELETE, &CFloorOperDlg::OnDeleteFloor)
ON_BN_CLICKED(IDC_FLOOROPER_VIEW, &CFloorOperDlg::OnViewFloor)
ON_LBN_DBLCLK(IDC_FLOOROPER_LIST, &CFloorOperDlg::OnViewFloor)
ON_BN_CLICKED(IDC_FLOOROPER_COPY, &CFloorOperDlg::OnCopyFloor)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(WM_ACAD_KEEPFOCUS, &CFloorOperDlg::OnKeepFocus)
END_MESSAGE_MAP()

CFloorOperDlg::CFloorOperDlg(CWnd* pParent) : CModelessDialog(IDD_FLOOROPER, pParent)
{
    RegisterTemplate();
}

CFloorOperDlg::~CFloorOperDlg()
{
    // The document manager holds a pointer to m_watch, a member of this object, so it must be
    // withdrawn before the object goes, also when the window was never made and OnDestroy did not
    // run.
    acDocManager->removeReactor(&m_watch);
}

BOOL CFloorOperDlg::ShowManager()
{
    if (!Create(IDD_FLOOROPER, acedGetAcadFrame()))
        return FALSE;
    ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

void CFloorOperDlg::DoDataExchange(CDataExchange* pDX)
{
    CModelessDialog::DoDataExchange(pDX);
    DDX_LBString(pDX, IDC_FLOOROPER_LIST, m_strSelName);
    DDX_Control(pDX, IDC_FLOOROPER_LIST, m_list);
}

BOOL CFloorOperDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    // The order matters: the document is fixed first because the marks lock it, and the map is
    // loaded before SetFloorsMark and FillList, which both walk it.
    m_pDoc = curDoc();
    acDocManager->addReactor(&m_watch);
    LoadFloors();
    SetFloorsMark(1);
    FillList();
    return TRUE;
}

bool CFloorOperDlg::InOwnDocument() const
{
    if (m_pDoc && acDocManager->curDocument() == m_pDoc)
        return true;
    acutPrintf(L"\n注意:楼层框窗口属于图形%s，请切换到该图形后再操作！", m_pDoc ? m_pDoc->docTitle() : L"");
    return false;
}

void CFloorOperDlg::LoadFloors()
{
    TPickEntSet frames;
    SelectFloorRects(frames);
    for (AcDbObjectId id : frames.Ids())
    {
        TAcDbObjectPtr<TDbFloorRect> frame(id, AcDb::kForWrite);
        if (frame)
            m_floors.emplace(frame->GetName(), id); // the first of a name keeps it
    }
}

void CFloorOperDlg::FillList()
{
    m_list.ResetContent();
    // InsertString with -1 appends without sorting, even in a sorted list box; the order comes
    // from the map, which is sorted by name.
    for (const auto& entry : m_floors)
        m_list.InsertString(-1, entry.first.c_str());
}

// The frames carry mark 1 while the manager is open and 0 after it closes.
void CFloorOperDlg::SetFloorsMark(int value)
{
    TOwnDocLock lock(m_pDoc);
    for (const auto& entry : m_floors)
    {
        TAcDbObjectPtr<TDbFloorRect> frame(entry.second, AcDb::kForWrite);
        if (frame)
            frame->SetMarkFlag(value);
    }
}

void CFloorOperDlg::ZoomToFloor()
{
    if (m_strSelName.IsEmpty())
        return;
    // The name is looked up in the map, not in the drawing, so a name the map does not hold leaves
    // the view as it is.
    auto it = m_floors.find(m_strSelName.GetString());
    if (it == m_floors.end())
        return;
    TOwnDocLock lock(m_pDoc);
    TAcDbObjectPtr<TDbFloorRect> frame(it->second, AcDb::kForRead);
    if (frame)
        ZorExport::ArxZoom(frame->GetLowLeft(), frame->GetUpRight());
}

void CFloorOperDlg::OnNewFloor()
{
    if (!InOwnDocument())
        return;
    TADSGePoint3d base;
    if (!AskPoint(L"\n请点选楼层基点<退出>:", base))
        return;
    wchar_t buf[256] = L"";
    if (acedGetString(0, L"\n请输入楼层名称<退出>:", buf) != RTNORM || buf[0] == L'\0')
    {
        PostEsc();
        return;
    }
    std::wstring name = buf;
    // The name is the map's key, so a second floor of the same name could not be listed; it is
    // refused before the remaining prompts.
    if (m_floors.count(name))
    {
        acutPrintf(kFloorNameTaken);
        PostEsc();
        return;
    }
    double height = AskFloorHeight();
    TADSGePoint3d corner1, corner2, ucs1;
    if (!AskPoint(L"\n请点该楼层一角<退出>:", corner1, nullptr, &ucs1) ||
        !AskPoint(L"\n请点该楼层对角<退出>:", corner2, &ucs1))
    {
        PostEsc();
        return;
    }
    AcDbObjectId id;
    {
        // The lock covers just the creation, not the prompts before it, so it is not held while
        // the user is picking.
        TOwnDocLock lock(m_pDoc);
        // The last argument gives the new frame mark 1, like the frames marked when the manager
        // opened; OnDestroy resets it with the others.
        id = MakeFloorRect(base, name.c_str(), height, corner1, corner2, 1);
    }
    if (!id.isNull())
    {
        // Map and list change together, and just when a frame was really made. The new row goes to
        // the end, whatever its name, until the list is filled again.
        m_floors.emplace(name, id);
        m_list.InsertString(-1, name.c_str());
    }
    PostEsc();
}

void CFloorOperDlg::OnDeleteFloor()
{
    if (!InOwnDocument())
        return;
    // Brings the list's current selection into m_strSelName, which otherwise still holds the name
    // from the last exchange.
    UpdateData(TRUE);
    if (m_strSelName.IsEmpty())
        return;
    std::wstring name = m_strSelName.GetString();
    {
        TOwnDocLock lock(m_pDoc);
        auto it = m_floors.find(name);
        if (it != m_floors.end())
        {
            TAcDbObjectPtr<TDbFloorRect> frame(it->second, AcDb::kForRead);
            // The frame is opened for read and raised to write for the erase; if the upgrade is
            // refused, the entity is not touched.
            if (frame && frame->upgradeOpen() == Acad::eOk)
            {
                frame->erase();
                frame->downgradeOpen();
            }
        }
        ZorExport::PostCommand(L"RE\n", false);
    }
    int row = m_list.GetCurSel();
    if (row >= 0)
        m_list.DeleteString(static_cast<UINT>(row));
    m_floors.erase(name);
}

void CFloorOperDlg::OnViewFloor()
{
    if (!InOwnDocument())
        return;
    UpdateData(TRUE);
    ZoomToFloor();
}

void CFloorOperDlg::OnCopyFloor()
{
    if (!InOwnDocument())
        return;
    // Copying runs as a command of its own, which gathers the frames afresh and asks for its own
    // selection; the row selected here is not passed on.
    ZorExport::PostCommand(L"lcfz\n", false);
}

void CFloorOperDlg::OnClose()
{
    // DestroyWindow leads to PostNcDestroy, which deletes this object. Nothing after it may use a
    // member; PostEsc is a free function and touches none.
    DestroyWindow();
    PostEsc();
}

void CFloorOperDlg::OnDestroy()
{
    // A document on its way out keeps its database as it is.
    if (!m_bDocClosing)
        SetFloorsMark(0);
    // From here on the document manager must not call back into a window that is being torn down.
    acDocManager->removeReactor(&m_watch);
    CModelessDialog::OnDestroy();
}

void CFloorOperDlg::PostNcDestroy()
{
    s_bFloorManagerOpen = 0;
    CModelessDialog::PostNcDestroy(); // deletes the object
}

// The host asks this to learn whether the window keeps the keyboard focus: 1 while the cursor is
// over it, 0 to let the drawing take the focus back. PtInRect leaves out the right and bottom
// edges, so with a window from x 100 to 200, 100 counts as inside and 200 does not.
LRESULT CFloorOperDlg::OnKeepFocus(WPARAM, LPARAM)
{
    POINT pt;
    RECT rc;
    if (!GetCursorPos(&pt))
        return 0;
    GetWindowRect(&rc);
    return PtInRect(&rc, pt) ? 1 : 0;
}

void CFloorOperDlg::TDocWatch::documentToBeDestroyed(AcApDocument* doc)
{
    if (doc != m_owner.m_pDoc)
        return;
    // Set before DestroyWindow, because OnDestroy runs inside that call and reads the flag. The
    // call also deletes the owner and this watch with it, so it has to stay the last statement.
    m_owner.m_bDocClosing = true;
    m_owner.DestroyWindow();
}

void CmdFloorManager()
{
    if (s_bFloorManagerOpen)
        return;
    CAcModuleResourceOverride resources;
    // On the heap because the window outlives the command; once it is up, closing it frees the
    // object.
    auto* dlg = new CFloorOperDlg;
    // After a failure the open flag is still 0, so the command can be tried again.
    if (!dlg->ShowManager())
    {
        delete dlg;
        return;
    }
    s_bFloorManagerOpen = 1;
}
