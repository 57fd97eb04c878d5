// "zdjc": the named-object dictionary of the drawing as a tree, with first-
// level entries that may be deleted; opening it clears the layer table of
// the redundant layer-filter dictionary.
#pragma once

#include "platform/host/objectid.h"
#include "platform/mfc/coll.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/treectrl.h"

class AcDbDatabase;

constexpr UINT IDD_DICTVIEWER = 2012;
constexpr int IDC_DICT_TREE = 2073;
constexpr int IDC_DICT_DELETE = 2001;

class CDictionaryViewerDlg : public CDialog
{
public:
    CDictionaryViewerDlg(AcDbDatabase* db, const CString& title, CWnd* pParent = nullptr);

    void PurgeLayerFilters();
    void BuildTree();
    void AddDictionaryEntries(AcDbObjectId dictId, HTREEITEM parent);
    HTREEITEM InsertTreeItem(const CString& text, HTREEITEM parent);
    bool FindFirstLevelItem(const CString& text, HTREEITEM& item) const;
    void SelectStartItem(const CString& text);

    CTreeCtrl m_tree;
    CString m_csTitle;
    // The entries that are never deleted: the kernel's configuration objects
    // and those the host needs.
    CStringList m_protectedNames;
    AcDbDatabase* m_pDb = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDelete();
    afx_msg void OnTreeKeyDown(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    HTREEITEM m_hRoot = nullptr;
};

void CmdDictionaryViewer();
