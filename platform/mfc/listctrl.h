// The list view ("SysListView32") and CListCtrl.
//
// Report view with columns, items and sub-item texts, item images, item
// data, states (selection, focus, check-box state images), the selection
// mark, the hot item, sorting, and the notifications Windows sends:
//   - SetItemState (any change of state bits, check boxes included) sends
//     LVN_ITEMCHANGING (the parent may refuse with TRUE) then
//     LVN_ITEMCHANGED, with LVIF_STATE and the old and new state; selecting
//     an item of a single-selection list first deselects the others, each
//     with its own pair. A call that changes nothing sends nothing.
//   - SetItemText and SetItem that change text, image or data send the same
//     pair with LVIF_TEXT, LVIF_IMAGE or LVIF_PARAM.
//   - InsertItem sends LVN_INSERTITEM only; DeleteItem LVN_DELETEITEM;
//     DeleteAllItems LVN_DELETEALLITEMS, then LVN_DELETEITEM for each item
//     unless the parent answered TRUE.
//   - A person's click selects the row (the pairs above), moves the focus and
//     the selection mark to it and sends NM_CLICK; a double-click then sends
//     NM_DBLCLK and LVN_ITEMACTIVATE; a key sends LVN_KEYDOWN.
#pragma once

#include "platform/mfc/wnd.h"

// A forward declaration is enough because CListCtrl passes image lists by pointer; code that uses
// one needs the full definition.
class CImageList;

#ifndef ZMFC_HAVE_POSITION
#define ZMFC_HAVE_POSITION
// The guard lets whichever header comes first define this type; a second definition in one
// translation unit would not compile.
struct ZmfcPosition__
{
    int unused;
};
// A pointer to its own tag type does not convert silently to a pointer to another object type.
// Treat the value as an opaque cookie that can be tested for null.
typedef ZmfcPosition__* POSITION;
#endif

// ---- Styles -------------------------------------------------------------------
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The view kinds are a number in the two low bits, not flags: LVS_LIST is 3, the same bits as
// LVS_REPORT | LVS_SMALLICON. Mask with LVS_TYPEMASK and compare, since style & LVS_REPORT is also
// nonzero for a list view.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_NOLABELWRAP = 0x0080;
constexpr DWORD LVS_AUTOARRANGE = 0x0100;
constexpr DWORD LVS_EDITLABELS = 0x0200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// Extended styles are a number space of their own and go through SetExtendedStyle, not through the
// dwStyle of Create. The values overlap: LVS_EX_CHECKBOXES and LVS_SINGLESEL are both 4.
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x00000002;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr DWORD LVS_EX_TWOCLICKACTIVATE = 0x00000080;
constexpr DWORD LVS_EX_FLATSB = 0x00000100;
constexpr DWORD LVS_EX_INFOTIP = 0x00000400;
constexpr DWORD LVS_EX_LABELTIP = 0x00004000;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;

// ---- Items and columns ----------------------------------------------------------
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;
constexpr UINT LVIF_NORECOMPUTE = 0x0800;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
// The overlay and state image fields hold an index in four bits each, so compare the masked value
// instead of testing one bit.
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Shifts a state image index into bits 12 to 15. With check boxes, index 1 (0x1000) is the empty
// box and 2 (0x2000) the ticked one. The field holds up to 15; 16 would give 0x10000, outside
// LVIS_STATEIMAGEMASK.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i)
{
    return i << 12;
}

constexpr int LVNI_ALL = 0x0000;
// The four state filters have the same values as the LVIS_ bits of the same names; the direction
// flags below start at 0x0100, so both kinds combine in one argument.
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;
constexpr int LVNI_CUT = 0x0004;
constexpr int LVNI_DROPHILITED = 0x0008;
constexpr int LVNI_ABOVE = 0x0100;
constexpr int LVNI_BELOW = 0x0200;
constexpr int LVNI_TOLEFT = 0x0400;
constexpr int LVNI_TORIGHT = 0x0800;

// These bits belong to LVCOLUMNW::mask and do not match the LVIF_ ones: LVCF_TEXT is 4, which in
// an item mask means LVIF_PARAM.
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr UINT LVCF_IMAGE = 0x0010;
constexpr UINT LVCF_ORDER = 0x0020;

constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
// Alignment is a two-bit number, so mask it before comparing.
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;

// The special widths are negative so that they cannot be mistaken for a width in pixels.
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
constexpr UINT LVFI_WRAP = 0x0020;
constexpr UINT LVFI_NEARESTXY = 0x0040;

constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;

constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// Shares the value 0x0008 with LVHT_ONITEMSTATEICON, so flags & LVHT_ONITEM is nonzero for a point
// above the list too. Check iItem as well before treating a hit as being on an item.
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;

#ifndef LPSTR_TEXTCALLBACKW
// A marker with all bits set, not an address. Compare a text pointer with it before reading
// characters through it.
#define LPSTR_TEXTCALLBACKW (reinterpret_cast<LPWSTR>(static_cast<LONG_PTR>(-1)))
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKW
#endif
constexpr int I_IMAGECALLBACK = -1;
// The value for no image is -2; -1 asks for the image through a callback.
constexpr int I_IMAGENONE = -2;

// ---- Messages ---------------------------------------------------------------------
constexpr UINT LVM_FIRST = 0x1000;
// Message numbers are the base plus a fixed offset, for example LVM_INSERTITEMW = 0x1000 + 77 =
// 0x104D. They match the Windows numbers, so code that sends raw messages depends on them.
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_SETHOTITEM = LVM_FIRST + 60;
constexpr UINT LVM_GETHOTITEM = LVM_FIRST + 61;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
constexpr UINT LVM_SETITEMW = LVM_FIRST + 76;
constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
// LVM_SORTITEMS hands the comparison the items' lParam values, this one their current indexes.
constexpr UINT LVM_SORTITEMSEX = LVM_FIRST + 81;
constexpr UINT LVM_FINDITEMW = LVM_FIRST + 83;
constexpr UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
constexpr UINT LVM_SETCOLUMNW = LVM_FIRST + 96;
constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;
// The names without a suffix stand for the wide versions; no ANSI messages are defined here.
constexpr UINT LVM_GETITEM = LVM_GETITEMW;
constexpr UINT LVM_SETITEM = LVM_SETITEMW;
constexpr UINT LVM_INSERTITEM = LVM_INSERTITEMW;
constexpr UINT LVM_FINDITEM = LVM_FINDITEMW;
constexpr UINT LVM_GETCOLUMN = LVM_GETCOLUMNW;
constexpr UINT LVM_SETCOLUMN = LVM_SETCOLUMNW;
constexpr UINT LVM_INSERTCOLUMN = LVM_INSERTCOLUMNW;
constexpr UINT LVM_GETITEMTEXT = LVM_GETITEMTEXTW;
constexpr UINT LVM_SETITEMTEXT = LVM_SETITEMTEXTW;

// ---- Structures ---------------------------------------------------------------------
struct LVITEMW
{
    // Says which of the other members count, as LVIF_ bits. A member whose bit is missing is not
    // to be relied on, whether the struct is passed in or filled in.
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    // Names the bits of state that take part. With state = LVIS_SELECTED and stateMask =
    // LVIS_SELECTED | LVIS_FOCUSED an item is selected and loses the focus; with stateMask =
    // LVIS_SELECTED its focus stays as it was.
    UINT stateMask;
    // Serves both directions, hence not const: the text when setting, the caller's buffer when
    // reading. cchTextMax then gives the buffer's size in characters, not bytes.
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
typedef LVITEMW LVITEM;
typedef LVITEMW* LPLVITEMW;
typedef LVITEMW* LPLVITEM;
typedef LVITEMW LV_ITEM;

struct LVCOLUMNW
{
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    // The column's place from left to right on screen, which can differ from its index once
    // headers are dragged.
    int iOrder;
};
typedef LVCOLUMNW LVCOLUMN;
typedef LVCOLUMNW* LPLVCOLUMNW;
typedef LVCOLUMNW* LPLVCOLUMN;
typedef LVCOLUMNW LV_COLUMN;

// flags decides which members are read: psz for a text search, lParam for LVFI_PARAM, pt and
// vkDirection for LVFI_NEARESTXY.
struct LVFINDINFOW
{
    UINT flags;
    LPCWSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};
typedef LVFINDINFOW LVFINDINFO;
typedef LVFINDINFOW LV_FINDINFO;

// The caller fills in pt, in client coordinates; the other members are the answer, with iItem -1
// when no item is hit.
struct LVHITTESTINFO
{
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
typedef LVHITTESTINFO* LPLVHITTESTINFO;

// hdr has to stay first, because a WM_NOTIFY handler receives an NMHDR pointer and casts it after
// looking at the code. An item has just become selected when uNewState has LVIS_SELECTED and
// uOldState lacks it; ticking a check box shows as 0x1000 turning into 0x2000 in the state image
// bits.
struct NMLISTVIEW
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
typedef NMLISTVIEW NM_LISTVIEW;
typedef NMLISTVIEW* LPNM_LISTVIEW;

// Repeats the members of NMLISTVIEW in the same order and adds the key flags at the end.
struct NMITEMACTIVATE
{
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;

struct NMLVKEYDOWN
{
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
typedef NMLVKEYDOWN* LPNMLVKEYDOWN;
typedef NMLVKEYDOWN LV_KEYDOWN;

// Returns a negative value, zero or a positive one, as the first item sorts before, equal to or
// after the second. The third argument is the caller's own value, given to SortItems as dwData.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

class CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- Columns
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    // A width or sub-item of -1 means that the caller did not give one.
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    int GetColumnWidth(int nCol) const;
    // Not a framework member: the number of columns (the header's item count).
    int GetColumnCount() const;

    // ---- Items
    int GetItemCount() const;
    // Use the returned index for later calls, as a sorted list may place the item elsewhere than
    // asked.
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                   LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    // Before the call, set mask, iItem and iSubItem, and for text also pszText and cchTextMax.
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItem(const LVITEM* pItem);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemState(int nItem, LVITEM* pItem);
    // Bits outside nMask keep their value.
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL GetCheck(int nItem) const;
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);

    // ---- Selection and navigation
    int GetNextItem(int nItem, int nFlags) const;
    POSITION GetFirstSelectedItemPosition() const;
    // Returns the item at pos and moves pos on. Deleting items inside such a loop shifts the
    // indexes of those that follow.
    int GetNextSelectedItem(POSITION& pos) const;
    int GetSelectionMark() const;
    int SetSelectionMark(int iIndex);
    int SetHotItem(int iIndex);
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
    // The comparison sees item data, not indexes or texts, so give the items useful data before
    // sorting.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);

    // ---- Looks
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    DWORD GetExtendedStyle() const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
};

namespace zmfc
{
// A const pointer at namespace scope has internal linkage by default; extern makes every user
// share one definition.
extern const wchar_t* const kListViewClass;
} // namespace zmfc
