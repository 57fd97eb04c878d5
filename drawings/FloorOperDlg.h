// "lcsz": the floor manager, a modeless window that lists the floor frames
// of the drawing it opened on and defines, deletes, shows and copies floors.
#pragma once

#include "platform/host/docman.h"
#include "platform/host/objectid.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/controls.h"
#include "platform/utility/modelessdlg.h"

#include <map>
#include <string>

constexpr UINT IDD_FLOOROPER = 1056;
constexpr int IDC_FLOOROPER_GROUP = 1377;
constexpr int IDC_FLOOROPER_LIST = 2066;
constexpr int IDC_FLOOROPER_NEW = 1373;
constexpr int IDC_FLOOROPER_DELETE = 1380;
constexpr int IDC_FLOOROPER_VIEW = 1374;
constexpr int IDC_FLOOROPER_COPY = 1375;

class CFloorOperDlg : public CModelessDialog
{
public:
    explicit CFloorOperDlg(CWnd* pParent = nullptr);
    ~CFloorOperDlg() override;

    // Creates the window on the host's main frame and shows it.
    BOOL ShowManager();

    void LoadFloors();
    void FillList();
    void SetFloorsMark(int value);
    void ZoomToFloor();

    std::map<std::wstring, AcDbObjectId> m_floors;
    CString m_strSelName;
    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    afx_msg void OnNewFloor();
    afx_msg void OnDeleteFloor();
    afx_msg void OnViewFloor();
    afx_msg void OnCopyFloor();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnKeepFocus(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // The frames belong to the document the manager opened on: a button
    // pressed over another document only says so.
    bool InOwnDocument() const;

    class TDocWatch : public AcApDocManagerReactor
    {
    public:
        explicit TDocWatch(CFloorOperDlg& owner) : m_owner(owner) {}
        void documentToBeDestroyed(AcApDocument* doc) override;

    private:
        CFloorOperDlg& m_owner;
    };

    AcApDocument* m_pDoc = nullptr;
    bool m_bDocClosing = false;
    TDocWatch m_watch{*this};
};

void CmdFloorManager();
