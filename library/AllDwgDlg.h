// The drawing library: a library whose members are whole small drawings
// (standard circuit diagrams and the like), listed by kind with a live
// preview; the chosen drawing is inserted at a picked point and exploded
// into plain entities of the current space.
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/utility/gspreview.h"
#include "toolkit/controls/TipWnd.h"

class AcDbDatabase;

enum : UINT
{
    IDD_ALL_DWG = 9035,
};
enum : int
{
    IDC_ALLDWG_KIND = 2002,
    IDC_ALLDWG_ITEMS = 6015,
    IDC_ALLDWG_DESCRIPTION = 6247,
    IDC_ALLDWG_PREVIEW = 6347,
};

// Registers (or refreshes) the dialog's template; the dialog does it itself.
void RegisterAllDwgDlgTemplate();

class CAllDwgDlg : public CDialog
{
public:
    CAllDwgDlg(CWnd* pParent, const wchar_t* library);
    ~CAllDwgDlg() override;
    CAllDwgDlg(const CAllDwgDlg&) = delete;
    CAllDwgDlg& operator=(const CAllDwgDlg&) = delete;

    BOOL DestroyWindow() override;

    CComboBox m_cmbKind;
    CListBox m_lstItems;
    CString m_csDescription;
    int m_nKind = -1;
    // What OK loaded into the drawing; empty when nothing was.
    CString m_csBlockName;
    CString m_csMember;
    // The preview copy of the selected drawing, a file of this dialog's own
    // in the temporary folder; empty while there is none.
    CString m_csTempFile;
    TDPtrList<CBlockStruct> m_records;
    CString m_csLibrary;
    CGsPreviewCtrl m_preview;
    AcDbDatabase* m_pPreviewDb = nullptr;

    // The kinds' table in the library folder.
    CString TablePath() const;
    CString ArchivePath() const;

    afx_msg void OnSelchangeItemList();
    afx_msg void ListLibraryItems();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    void FillKindCombo();
    void LoadLibraryDrawingPreview();
    void ShowLibraryPreview();
    void GetPreviewExtents(AcGePoint3d& lower, AcGePoint3d& upper) const;
    void DeleteTempFile();
};

// Lists the library's drawings in the dialog and, after OK, inserts the
// chosen one at a picked point (Enter: the origin of the current UCS; Esc:
// nothing) on layer "0" and explodes it.
void InsertLibraryDrawing(const wchar_t* library);
// "qwtj": the drawing library "CIRCUIT".
void CmdInsertCircuitDrawing();
// AutoLISP "ILuDwgLib": (ILuDwgLib "LIBRARY") opens that drawing library;
// any other argument does nothing. Gives nil.
int LispDwgLib();
