/*
 * Implements the list view control and CListCtrl, the class callers use to drive it. CListCtrl
 * holds no list data: its methods pack their arguments into LVM_ messages, which reach
 * ListViewImpl::proc, where the rows, columns, marks and colours live. Changes to items send
 * notifications, and the code that answers them may alter the list or destroy the window, so the
 * steps that notify are static, take the window handle and look the object up again afterwards.
 * Mouse, keyboard and the driver's actions end in the same setState, so they raise the same
 * notifications as a program's own calls.
 */
#include "platform/mfc/listctrl.h"

#include "platform/mfc/commonctl.h"
#include "platform/mfc/imagelist.h"
#include "platform/mfc/window.h"

#include <algorithm>
#include <numeric>

namespace zmfc
{
// Both the factory registration and CListCtrl::Create use this name, so the window created is the
// one served by ListViewImpl.
const wchar_t* const kListViewClass = L"SysListView32";

namespace
{
// Fixed layout in pixels. itemRect, rowAt, the page count and scrolling share these two, so hit
// tests and rectangles agree.
constexpr int kHeaderHeight = 20;
constexpr int kRowHeight = 16;
constexpr UINT kVkSpace = 0x20;
constexpr UINT kVkEnd = 0x23;
constexpr UINT kVkHome = 0x24;
constexpr UINT kVkUp = 0x26;
constexpr UINT kVkDown = 0x28;

// One item. `texts` grows only as far as the highest sub-item set, so it may be shorter than the
// number of columns; read it through textOf. `state` holds the selected and focused bits and, in
// bits 12 to 15, the state image that serves as the check box.
struct Row
{
    std::vector<std::wstring> texts; // by sub-item
    int image = 0;
    UINT state = 0;
    LPARAM data = 0;
    int indent = 0;
};

// `subItem` is the index into Row::texts, and `order` the place on screen. Neither has to equal
// the column's index in the vector, which is what the column messages use.
struct Column
{
    std::wstring text;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    int subItem = 0;
    int image = -1;
    int order = 0;
};

// Cuts the text to fit and always ends it with a zero when there is room: "abcdefg" into room 5
// gives "abcd" and length 4. A null buffer or no room gives length 0 and writes no text.
void copyText(const std::wstring& text, LPWSTR out, int room, LRESULT* length)
{
    if (!out || room <= 0)
    {
        *length = 0;
        return;
    }
    size_t n = std::min(text.size(), static_cast<size_t>(room - 1));
    std::copy_n(text.begin(), n, out);
    out[n] = 0;
    *length = static_cast<LRESULT>(n);
}

// The state behind one list view window, held by its WindowData. A pointer to it, or a reference
// into `rows`, is good only until the next notification.
class ListViewImpl : public WindowImpl
{
public:
    std::vector<Row> rows;
    std::vector<Column> columns;
    DWORD exStyle = 0;
    // Row indexes, or -1 for none. shiftMarks and sort keep them on the same row when rows move.
    int selectionMark = -1;
    int hot = -1;
    // Index of the first row drawn under the header, which is the whole scroll position.
    int top = 0;
    // Indexed by the image list type, 0 to 2. These are plain handles: nothing here destroys the
    // lists, so whoever made them must keep them alive.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    COLORREF bk = 0xFFFFFF, text = 0, textBk = 0xFFFFFF;

    int count() const { return static_cast<int>(rows.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    static bool single(const WindowData& w) { return (w.style & LVS_SINGLESEL) != 0; }
    bool checkBoxes() const { return (exStyle & LVS_EX_CHECKBOXES) != 0; }

    // The sub-items shown, in column order (sub-item 0 alone without columns).
    std::vector<int> shownSubItems() const
    {
        std::vector<int> subs;
        std::vector<const Column*> byOrder;
        for (const Column& c : columns)
            byOrder.push_back(&c);
        // Only the relative order counts, so gaps left by deleted columns do no harm. The stable
        // sort leaves columns with equal order as they are stored.
        std::stable_sort(byOrder.begin(), byOrder.end(),
                         [](const Column* a, const Column* b) { return a->order < b->order; });
        for (const Column* c : byOrder)
            subs.push_back(c->subItem);
        if (subs.empty())
            subs.push_back(0);
        return subs;
    }
    bool hasSubItem(int sub) const
    {
        // Sub-item 0 is the item itself and exists even without columns. Others need a column that
        // shows them, or setField refuses their text.
        if (sub == 0)
            return true;
        return std::any_of(columns.begin(), columns.end(),
                           [sub](const Column& c) { return c.subItem == sub; });
    }
    static const std::wstring& textOf(const Row& r, int sub)
    {
        // Static because a reference is returned: a sub-item never set reads as this empty text
        // instead of running past the vector.
        static const std::wstring empty;
        return sub >= 0 && static_cast<size_t>(sub) < r.texts.size() ? r.texts[static_cast<size_t>(sub)]
                                                                     : empty;
    }
    std::wstring rowText(const Row& r, const wchar_t* sep) const
    {
        std::wstring out;
        std::vector<int> subs = shownSubItems();
        for (size_t k = 0; k < subs.size(); ++k)
        {
            if (k)
                out += sep;
            out += textOf(r, subs[k]);
        }
        return out;
    }

    std::wstring kind(const WindowData&) const override { return L"listview"; }
    std::wstring describe(const WindowData&) const override
    {
        std::wstring out;
        if (!columns.empty())
        {
            // Gives for example: columns ["Name" 100, "Size" 60], with the width after each
            // heading.
            out += L" columns [";
            for (size_t k = 0; k < columns.size(); ++k)
                out += (k ? L", \"" : L"\"") + columns[k].text + L"\" " + std::to_wstring(columns[k].cx);
            out += L"]";
        }
        std::vector<std::wstring> texts, marks;
        for (const Row& r : rows)
        {
            texts.push_back(rowText(r, L" | "));
            // A selected, ticked row gives ">[x]": state 0x2002 has LVIS_SELECTED set, and shifted
            // right by 12 it leaves 2, the ticked image.
            std::wstring m = (r.state & LVIS_SELECTED) ? L">" : L"";
            if (checkBoxes())
                m += ((r.state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? L"[x]" : L"[ ]";
            marks.push_back(m);
        }
        return out + describeItems(texts, marks);
    }
    std::vector<std::wstring> items(const WindowData&) const override
    {
        std::vector<std::wstring> out;
        for (const Row& r : rows)
            out.push_back(rowText(r, L"\t"));
        return out;
    }
    int selection(const WindowData&) const override
    {
        // With several rows selected the topmost one is reported.
        for (int i = 0; i < count(); ++i)
            if (rows[static_cast<size_t>(i)].state & LVIS_SELECTED)
                return i;
        return -1;
    }

    // ---- Notifications: each may run module code that changes or destroys
    // the list, so callers look again (findWindow) after each one.
    static LRESULT notify(HWND h, UINT code, int item, int sub, UINT changed, UINT oldState, UINT newState)
    {
        // Returns the handler's answer, or 0 when the window is gone. To setState and setField a
        // non-zero answer to LVN_ITEMCHANGING means the change is refused.
        WindowData* w = findWindow(h);
        if (!w)
            return 0;
        auto* self = static_cast<ListViewImpl*>(w->impl.get());
        NMLISTVIEW nm{};
        nm.iItem = item;
        nm.iSubItem = sub;
        nm.uChanged = changed;
        nm.uOldState = oldState;
        nm.uNewState = newState;
        // A row index of -1, as sent for the whole list, has no data to pass, so lParam is 0.
        nm.lParam = self->valid(item) ? self->rows[static_cast<size_t>(item)].data : 0;
        return sendNotify(*w, code, &nm.hdr);
    }
    static ListViewImpl* again(HWND h)
    {
        // Null means the window was destroyed meanwhile. A live result says nothing about the row
        // being worked on, so its index has to be checked again too.
        WindowData* w = findWindow(h);
        return w ? static_cast<ListViewImpl*>(w->impl.get()) : nullptr;
    }

    // Sets state bits with the notifications; false when refused or gone.
    static bool setState(HWND h, int i, UINT state, UINT mask)
    {
        ListViewImpl* self = again(h);
        if (!self)
            return false;
        if (i == -1)
        {
            // Index -1 applies the change to each row in turn. Count and object are read afresh
            // each round, and one refusal makes the result false without stopping the rest.
            bool ok = true;
            for (int k = 0; (self = again(h)) != nullptr && k < self->count(); ++k)
                ok = setState(h, k, state, mask) && ok;
            return ok && self;
        }
        if (!self->valid(i))
            return false;
        UINT old = self->rows[static_cast<size_t>(i)].state;
        // Only bits in the mask change: old 0x1003 with state 0x2000 and mask 0xF000 gives 0x2003,
        // so ticking a row keeps its selection and focus.
        UINT next = (old & ~mask) | (state & mask);
        // Setting what is already set succeeds without notifications, which also keeps handlers
        // that set state from looping.
        if (next == old)
            return true;
        if (notify(h, LVN_ITEMCHANGING, i, 0, LVIF_STATE, old, next) != 0)
            return false;
        if ((self = again(h)) == nullptr || !self->valid(i))
            return false;
        WindowData* w = findWindow(h);
        bool selecting = (next & LVIS_SELECTED) && !(old & LVIS_SELECTED);
        // A single-selection list drops the other selected rows before this one is selected. The
        // nested calls only clear bits, so they do not come back into this branch.
        if (selecting && single(*w))
            for (int k = 0; (self = again(h)) != nullptr && k < self->count(); ++k)
                if (k != i && (self->rows[static_cast<size_t>(k)].state & LVIS_SELECTED))
                    setState(h, k, 0, LVIS_SELECTED);
        // At most one row keeps the focus, whatever the selection style, so the old holder is
        // cleared first.
        if ((next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
            for (int k = 0; (self = again(h)) != nullptr && k < self->count(); ++k)
                if (k != i && (self->rows[static_cast<size_t>(k)].state & LVIS_FOCUSED))
                    setState(h, k, 0, LVIS_FOCUSED);
        if ((self = again(h)) == nullptr || !self->valid(i))
            return false;
        // Read again, because handlers run by the calls above may have changed this row. Using the
        // earlier value would undo their changes to bits outside the mask.
        old = self->rows[static_cast<size_t>(i)].state;
        next = (old & ~mask) | (state & mask);
        self->rows[static_cast<size_t>(i)].state = next;
        w = findWindow(h);
        // In a multiple-selection list an existing mark stays put; only the first selection sets
        // it. click, keyDown and userSelectMany move it themselves.
        if (selecting && (single(*w) || self->selectionMark == -1))
            self->selectionMark = i;
        invalidate(*w, nullptr);
        // Sent last, with the new state already stored, so the handler reads the changed row.
        // Nothing after it touches the object, which may be gone.
        notify(h, LVN_ITEMCHANGED, i, 0, LVIF_STATE, old, next);
        return true;
    }

    // Text, image or data of an item, with the notifications.
    static bool setField(HWND h, int i, int sub, UINT field, const std::wstring* text, int image, LPARAM data)
    {
        ListViewImpl* self = again(h);
        if (!self || !self->valid(i) || (field == LVIF_TEXT && !self->hasSubItem(sub)))
            return false;
        // This reference is used only up to the notification; afterwards the row is fetched again
        // as `now`.
        Row& r = self->rows[static_cast<size_t>(i)];
        // An equal value counts as success and sends nothing. `text` is read only for LVIF_TEXT,
        // so the other fields may pass null.
        if ((field == LVIF_TEXT && textOf(r, sub) == *text) || (field == LVIF_IMAGE && r.image == image) ||
            (field == LVIF_PARAM && r.data == data))
            return true;
        UINT state = r.state;
        if (notify(h, LVN_ITEMCHANGING, i, sub, field, state, state) != 0)
            return false;
        if ((self = again(h)) == nullptr || !self->valid(i))
            return false;
        Row& now = self->rows[static_cast<size_t>(i)];
        if (field == LVIF_TEXT)
        {
            // Fills the gap with empty texts: setting sub-item 3 on a row with one text makes the
            // vector 4 long, with 1 and 2 empty.
            if (now.texts.size() <= static_cast<size_t>(sub))
                now.texts.resize(static_cast<size_t>(sub) + 1);
            now.texts[static_cast<size_t>(sub)] = *text;
        }
        else if (field == LVIF_IMAGE)
            now.image = image;
        else
            now.data = data;
        invalidate(*findWindow(h), nullptr);
        notify(h, LVN_ITEMCHANGED, i, sub, field, now.state, now.state);
        return true;
    }

    void shiftMarks(int at, int by)
    {
        // Insertion at 2 moves a mark on 3 to 4 and leaves one on 1. Deletion at 2 moves 3 to 2,
        // while a mark on 2 itself becomes -1.
        for (int* m : {&selectionMark, &hot})
        {
            if (by < 0 && *m == at)
                *m = -1;
            else if (*m >= at && *m != -1)
                *m += by;
        }
    }

    int insert(WindowData& w, const LVITEMW& in)
    {
        // Rows are inserted whole, so a sub-item is refused here; its text is set afterwards
        // through setField.
        if (in.iSubItem != 0 || in.iItem < 0)
            return -1;
        Row r;
        // LPSTR_TEXTCALLBACKW is a marker value and not a string, so it must not be read as one.
        // Such a row starts with no text.
        if ((in.mask & LVIF_TEXT) && in.pszText && in.pszText != LPSTR_TEXTCALLBACKW)
            r.texts.push_back(in.pszText);
        if (in.mask & LVIF_IMAGE)
            r.image = in.iImage;
        if (in.mask & LVIF_PARAM)
            r.data = in.lParam;
        if (in.mask & LVIF_STATE)
            r.state = in.state & in.stateMask;
        if (in.mask & LVIF_INDENT)
            r.indent = in.iIndent;
        // With check boxes on, a row without a state image gets image 1, the empty box, so that
        // GetCheck reads 0 instead of -1.
        if (checkBoxes() && !(r.state & LVIS_STATEIMAGEMASK))
            r.state |= INDEXTOSTATEIMAGEMASK(1);
        // An index past the end appends: 99 in a list of 3 rows becomes 3. The caller must use the
        // returned index, not the one it asked for.
        int at = std::min(in.iItem, count());
        if (w.style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))
        {
            bool desc = (w.style & LVS_SORTDESCENDING) != 0;
            const std::wstring& t = textOf(r, 0);
            // A sorted list ignores the index asked for. The walk stops at the first row that has
            // to come after the new one, so a new row lands behind rows that compare equal.
            at = 0;
            while (at < count())
            {
                int c = compareItems(t, textOf(rows[static_cast<size_t>(at)], 0));
                if (desc ? c > 0 : c < 0)
                    break;
                ++at;
            }
        }
        // `t` refers to text inside `r`, so it must not be used once the row has been moved.
        rows.insert(rows.begin() + at, std::move(r));
        shiftMarks(at, 1);
        invalidate(w, nullptr);
        // The row is in place and the marks are shifted before the handler runs, so it can already
        // read and change the new item.
        notify(w.hwnd, LVN_INSERTITEM, at, 0, 0, 0, 0);
        return at;
    }

    static bool remove(HWND h, int i)
    {
        ListViewImpl* self = again(h);
        if (!self || !self->valid(i))
            return false;
        // Sent before the erase so the handler can still read the row, for instance to free what
        // its data points to. It cannot refuse the deletion.
        notify(h, LVN_DELETEITEM, i, 0, 0, 0, 0);
        // The index is tested again because the handler may itself have removed rows.
        if ((self = again(h)) == nullptr || !self->valid(i))
            return false;
        self->rows.erase(self->rows.begin() + i);
        self->shiftMarks(i, -1);
        invalidate(*findWindow(h), nullptr);
        return true;
    }

    static bool removeAll(HWND h)
    {
        // A non-zero answer means the owner does not want one LVN_DELETEITEM for each row, which
        // saves many calls on a long list.
        bool quiet = notify(h, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) != 0;
        ListViewImpl* self = again(h);
        if (!self)
            return false;
        // The rows all stay in place while these are sent, so each index still names its own row;
        // the clearing follows in one step.
        if (!quiet)
            for (int k = 0; (self = again(h)) != nullptr && k < self->count(); ++k)
                notify(h, LVN_DELETEITEM, k, 0, 0, 0, 0);
        if ((self = again(h)) == nullptr)
            return false;
        self->rows.clear();
        self->selectionMark = self->hot = -1;
        self->top = 0;
        invalidate(*findWindow(h), nullptr);
        return true;
    }

    int nextItem(int start, int flags) const
    {
        // The LVNI_ state flags have the same values as the LVIS_ bits, so they are compared
        // directly. A row must have all the bits asked for; with none asked for, each row matches
        // and the next index is returned.
        UINT want = static_cast<UINT>(flags) & (LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED);
        auto matches = [&](int i) { return (rows[static_cast<size_t>(i)].state & want) == want; };
        if (flags & (LVNI_ABOVE | LVNI_TOLEFT))
        {
            for (int i = std::min(start, count()) - 1; i >= 0; --i)
                if (matches(i))
                    return i;
            return -1;
        }
        // The start row itself is not tested: -1 begins at row 0, and passing back the row just
        // found continues the walk.
        for (int i = std::max(start + 1, 0); i < count(); ++i)
            if (matches(i))
                return i;
        return -1;
    }

    int find(int start, const LVFINDINFOW& f) const
    {
        int n = count();
        if (n == 0)
            return -1;
        std::wstring what = f.psz ? f.psz : L"";
        auto matches = [&](int i)
        {
            const Row& r = rows[static_cast<size_t>(i)];
            // One criterion is used, in this order: data, prefix, whole text. Texts are compared
            // without regard to case, and only in sub-item 0.
            if (f.flags & LVFI_PARAM)
                return r.data == f.lParam;
            if (f.flags & LVFI_PARTIAL)
                return startsWithNoCase(textOf(r, 0), what);
            if (f.flags & LVFI_STRING)
                return equalNoCase(textOf(r, 0), what);
            return false;
        };
        int from = std::max(start + 1, 0);
        for (int i = from; i < n; ++i)
            if (matches(i))
                return i;
        // Wrapping ends with the start row itself: from row 3 of 5, row 4 is tested first and then
        // rows 0 to 3.
        if (f.flags & LVFI_WRAP)
            for (int i = 0; i < std::min(from, n); ++i)
                if (matches(i))
                    return i;
        return -1;
    }

    CRect itemRect(const WindowData& w, int i) const
    {
        // With a header and top 1, row 3 starts at 20 + 2 * 16 = 52. Rows scrolled off above get a
        // smaller y, which may be negative.
        int y = ((w.style & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight) + (i - top) * kRowHeight;
        int width = 0;
        for (const Column& c : columns)
            width += c.cx;
        if (columns.empty())
            width = w.clientRect().Width();
        return CRect(0, y, width, y + kRowHeight);
    }
    int rowAt(const WindowData& w, CPoint pt) const
    {
        int y0 = (w.style & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight;
        if (pt.y < y0)
            return -1;
        // The reverse of itemRect: y 55 with a header and top 1 gives 1 + 35 / 16 = 3. The x
        // position plays no part, so a point to the right of the columns still hits the row.
        int i = top + (pt.y - y0) / kRowHeight;
        return valid(i) ? i : -1;
    }

    void sort(PFNLVCOMPARE cmp, LPARAM sortParam, bool byIndex)
    {
        // Sorts indexes and leaves the rows where they are until the end, so the callback can be
        // given original positions and can read the list by them while the sort runs.
        std::vector<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b)
                         {
                             LPARAM pa = byIndex ? a : rows[static_cast<size_t>(a)].data;
                             LPARAM pb = byIndex ? b : rows[static_cast<size_t>(b)].data;
                             // Negative means the first comes before the second. Rows that compare
                             // equal keep their present order.
                             return cmp(pa, pb, sortParam) < 0;
                         });
        std::vector<Row> sorted;
        // Maps old positions to new ones. The order 2, 0, 1 gives where[2] = 0, where[0] = 1 and
        // where[1] = 2, so a mark on row 0 follows it to row 1.
        std::vector<int> where(rows.size());
        for (size_t k = 0; k < order.size(); ++k)
        {
            sorted.push_back(rows[static_cast<size_t>(order[k])]);
            where[static_cast<size_t>(order[k])] = static_cast<int>(k);
        }
        rows = std::move(sorted);
        for (int* m : {&selectionMark, &hot})
            if (*m >= 0 && static_cast<size_t>(*m) < where.size())
                *m = where[static_cast<size_t>(*m)];
    }

    int columnIndexOk(int i) const { return i >= 0 && i < static_cast<int>(columns.size()); }

    void readColumn(const LVCOLUMNW& in, Column& c)
    {
        // Touches only the fields named in the mask. An insertion thus keeps the defaults set
        // beforehand, and LVM_SETCOLUMNW keeps the old values.
        if (in.mask & LVCF_FMT)
            c.fmt = in.fmt;
        if (in.mask & LVCF_WIDTH)
            c.cx = in.cx;
        if ((in.mask & LVCF_TEXT) && in.pszText)
            c.text = in.pszText;
        if (in.mask & LVCF_SUBITEM)
            c.subItem = in.iSubItem;
        if (in.mask & LVCF_IMAGE)
            c.image = in.iImage;
        if (in.mask & LVCF_ORDER)
            c.order = in.iOrder;
    }

    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        HWND h = w.hwnd;
        // Signed again, because -1 has a meaning in several messages: every row for
        // LVM_SETITEMSTATE, the start for LVM_GETNEXTITEM.
        int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
        switch (msg)
        {
        // ---- Columns
        case LVM_INSERTCOLUMNW:
        {
            auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
            if (!in || index < 0)
                return -1;
            index = std::min(index, static_cast<int>(columns.size()));
            Column c;
            // Defaults used when the caller's mask leaves them out, so columns added one after
            // another show sub-items 0, 1, 2 and so on.
            c.subItem = index;
            c.order = index;
            readColumn(*in, c);
            // Makes room on screen: with orders 0, 1, 2 and a new column at 1, the old ones become
            // 0, 2, 3. It has to run before the insertion, or the new column would be moved as
            // well.
            for (Column& other : columns)
                if (other.order >= c.order)
                    ++other.order;
            columns.insert(columns.begin() + index, c);
            invalidate(w, nullptr);
            return index;
        }
        case LVM_DELETECOLUMN:
            if (!columnIndexOk(index))
                return FALSE;
            // The rows keep their texts for this sub-item, so a later column with the same
            // sub-item shows them again.
            columns.erase(columns.begin() + index);
            invalidate(w, nullptr);
            return TRUE;
        case LVM_GETCOLUMNW:
        {
            auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
            if (!out || !columnIndexOk(index))
                return FALSE;
            const Column& c = columns[static_cast<size_t>(index)];
            if (out->mask & LVCF_FMT)
                out->fmt = c.fmt;
            if (out->mask & LVCF_WIDTH)
                out->cx = c.cx;
            if (out->mask & LVCF_TEXT)
            {
                LRESULT n = 0;
                copyText(c.text, out->pszText, out->cchTextMax, &n);
            }
            if (out->mask & LVCF_SUBITEM)
                out->iSubItem = c.subItem;
            if (out->mask & LVCF_IMAGE)
                out->iImage = c.image;
            if (out->mask & LVCF_ORDER)
                out->iOrder = c.order;
            return TRUE;
        }
        case LVM_SETCOLUMNW:
            if (!lParam || !columnIndexOk(index))
                return FALSE;
            readColumn(*reinterpret_cast<const LVCOLUMNW*>(lParam), columns[static_cast<size_t>(index)]);
            invalidate(w, nullptr);
            return TRUE;
        case LVM_GETCOLUMNWIDTH:
            return columnIndexOk(index) ? columns[static_cast<size_t>(index)].cx : 0;
        case LVM_SETCOLUMNWIDTH:
        {
            if (!columnIndexOk(index))
                return FALSE;
            Column& c = columns[static_cast<size_t>(index)];
            // Read as a signed 16-bit value because the autosize requests are negative; an
            // unsigned low word would turn them into huge widths.
            int cx = static_cast<short>(LOWORD(lParam));
            if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
            {
                size_t longest = cx == LVSCW_AUTOSIZE_USEHEADER ? c.text.size() : 0;
                for (const Row& r : rows)
                    longest = std::max(longest, textOf(r, c.subItem).size());
                // An estimate of 6 pixels a character plus 12 for margins, not a measurement: a
                // longest text of 10 characters gives 72.
                cx = static_cast<int>(longest) * 6 + 12;
            }
            c.cx = cx;
            invalidate(w, nullptr);
            return TRUE;
        }

        // ---- Items
        case LVM_GETITEMCOUNT:
            return count();
        case LVM_SETITEMCOUNT:
            // Only reserves memory ahead of many insertions; the number of rows does not change.
            rows.reserve(static_cast<size_t>(std::max(index, 0)));
            return TRUE;
        case LVM_INSERTITEMW:
            return lParam ? insert(w, *reinterpret_cast<const LVITEMW*>(lParam)) : -1;
        case LVM_DELETEITEM:
            return remove(h, index) ? TRUE : FALSE;
        case LVM_DELETEALLITEMS:
            return removeAll(h) ? TRUE : FALSE;
        case LVM_GETITEMW:
        {
            auto* out = reinterpret_cast<LVITEMW*>(lParam);
            if (!out || !valid(out->iItem))
                return FALSE;
            const Row& r = rows[static_cast<size_t>(out->iItem)];
            if (out->mask & LVIF_TEXT)
            {
                LRESULT n = 0;
                // A sub-item without text is no error and yields an empty string; only a bad row
                // index fails the call.
                copyText(textOf(r, out->iSubItem), out->pszText, out->cchTextMax, &n);
            }
            if (out->mask & LVIF_IMAGE)
                out->iImage = r.image;
            if (out->mask & LVIF_PARAM)
                out->lParam = r.data;
            if (out->mask & LVIF_STATE)
                out->state = r.state & out->stateMask;
            if (out->mask & LVIF_INDENT)
                out->iIndent = r.indent;
            return TRUE;
        }
        case LVM_SETITEMW:
        {
            auto* in = reinterpret_cast<const LVITEMW*>(lParam);
            if (!in || !valid(in->iItem))
                return FALSE;
            // Copied because the handlers run below may change the caller's structure. The text is
            // copied into `t` for the same reason.
            LVITEMW item = *in;
            // Each field is a change with its own notifications. The call stands to the left of
            // `&& ok`, so a refused field does not stop the later ones; the result is TRUE only if
            // none failed.
            bool ok = true;
            if ((item.mask & LVIF_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACKW)
            {
                std::wstring t = item.pszText;
                ok = setField(h, item.iItem, item.iSubItem, LVIF_TEXT, &t, 0, 0) && ok;
            }
            // Image, data, state and indent belong to the whole row, so they are ignored when
            // another sub-item is addressed.
            if (item.iSubItem == 0)
            {
                if (item.mask & LVIF_IMAGE)
                    ok = setField(h, item.iItem, 0, LVIF_IMAGE, nullptr, item.iImage, 0) && ok;
                if (item.mask & LVIF_PARAM)
                    ok = setField(h, item.iItem, 0, LVIF_PARAM, nullptr, 0, item.lParam) && ok;
                if (item.mask & LVIF_STATE)
                    ok = setState(h, item.iItem, item.state, item.stateMask) && ok;
                // The indent is stored directly, without notifications. The object is looked up
                // again because the calls above may have run handlers.
                if (ListViewImpl* self = again(h);
                    self && (item.mask & LVIF_INDENT) && self->valid(item.iItem))
                    self->rows[static_cast<size_t>(item.iItem)].indent = item.iIndent;
            }
            return ok ? TRUE : FALSE;
        }
        case LVM_SETITEMTEXTW:
        {
            auto* in = reinterpret_cast<const LVITEMW*>(lParam);
            if (!in)
                return FALSE;
            // Null and the callback marker both clear the text here, whereas LVM_SETITEMW leaves
            // the text alone for them.
            std::wstring t = in->pszText && in->pszText != LPSTR_TEXTCALLBACKW ? in->pszText : L"";
            return setField(h, index, in->iSubItem, LVIF_TEXT, &t, 0, 0) ? TRUE : FALSE;
        }
        case LVM_GETITEMTEXTW:
        {
            auto* out = reinterpret_cast<LVITEMW*>(lParam);
            if (!out || !valid(index))
                return 0;
            LRESULT n = 0;
            copyText(textOf(rows[static_cast<size_t>(index)], out->iSubItem), out->pszText, out->cchTextMax,
                     &n);
            return n;
        }
        case LVM_SETITEMSTATE:
        {
            auto* in = reinterpret_cast<const LVITEMW*>(lParam);
            return in && setState(h, index, in->state, in->stateMask) ? TRUE : FALSE;
        }
        case LVM_GETITEMSTATE:
            return valid(index) ? static_cast<LRESULT>(rows[static_cast<size_t>(index)].state & lParam) : 0;

        // ---- Selection and navigation
        case LVM_GETNEXTITEM:
            return nextItem(index, static_cast<int>(LOWORD(lParam)));
        case LVM_GETSELECTEDCOUNT:
            return std::count_if(rows.begin(), rows.end(),
                                 [](const Row& r) { return r.state & LVIS_SELECTED; });
        case LVM_GETSELECTIONMARK:
            return selectionMark;
        case LVM_SETSELECTIONMARK:
        {
            int old = selectionMark;
            // An index outside the list clears the mark. The old mark is returned, -1 if there was
            // none.
            selectionMark = valid(static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
            return old;
        }
        case LVM_GETHOTITEM:
            return hot;
        case LVM_SETHOTITEM:
        {
            int old = hot;
            hot = valid(index) ? index : -1;
            invalidate(w, nullptr);
            return old;
        }
        case LVM_ENSUREVISIBLE:
        {
            if (!valid(index))
                return FALSE;
            // At least 1, so a window too low for a full row still scrolls to the one asked for.
            int perPage = std::max(1, static_cast<int>(proc(w, LVM_GETCOUNTPERPAGE, 0, 0)));
            // Scrolls no further than needed: with 5 rows a page and top 0, row 7 gives top 3,
            // which shows rows 3 to 7.
            if (index < top)
                top = index;
            else if (index >= top + perPage)
                top = index - perPage + 1;
            return TRUE;
        }
        case LVM_GETTOPINDEX:
            return top;
        case LVM_GETCOUNTPERPAGE:
        {
            // Counts whole rows only: a client height of 100 with a header leaves 80, which is 5
            // rows.
            int height = w.clientRect().Height() - ((w.style & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight);
            return std::max(0, height / kRowHeight);
        }
        case LVM_SCROLL:
            // The distance comes in pixels and is cut to whole rows, so 40 scrolls 2 rows and less
            // than 16 none. The clamp keeps the top on an existing row, or at 0 in an empty list.
            top = std::clamp(top + static_cast<int>(lParam) / kRowHeight, 0, std::max(0, count() - 1));
            invalidate(w, nullptr);
            return TRUE;
        case LVM_FINDITEMW:
            return lParam ? find(index, *reinterpret_cast<const LVFINDINFOW*>(lParam)) : -1;
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST:
        {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info)
                return -1;
            info->iItem = rowAt(w, info->pt);
            info->iSubItem = 0;
            info->flags = info->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
            if (msg == LVM_SUBITEMHITTEST && info->iItem >= 0)
            {
                int x = 0;
                for (const Column& c : columns)
                {
                    if (info->pt.x >= x && info->pt.x < x + c.cx)
                    {
                        // A point beyond the last column finds no match and keeps sub-item 0.
                        info->iSubItem = c.subItem;
                        break;
                    }
                    x += c.cx;
                }
            }
            return info->iItem;
        }
        case LVM_GETITEMRECT:
        case LVM_GETSUBITEMRECT:
        {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r || !valid(index))
                return FALSE;
            CRect rc = itemRect(w, index);
            // On input the rectangle's `top` carries the sub-item index, so the result is built in
            // `rc` and written over it only at the end. Sub-item 0 gets the full row.
            if (msg == LVM_GETSUBITEMRECT && r->top > 0)
            {
                int x = 0;
                for (const Column& c : columns)
                {
                    if (c.subItem == r->top)
                    {
                        rc.left = x;
                        rc.right = x + c.cx;
                    }
                    x += c.cx;
                }
            }
            *r = rc;
            return TRUE;
        }
        case LVM_SORTITEMS:
        case LVM_SORTITEMSEX:
            if (!lParam)
                return FALSE;
            // LVM_SORTITEMS hands the callback the data of two rows, LVM_SORTITEMSEX their
            // indexes. wParam is passed through to it unchanged.
            sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), msg == LVM_SORTITEMSEX);
            invalidate(w, nullptr);
            return TRUE;
        case LVM_UPDATE:
        case LVM_REDRAWITEMS:
            invalidate(w, nullptr);
            return TRUE;

        // ---- Looks
        case LVM_SETEXTENDEDLISTVIEWSTYLE:
        {
            DWORD old = exStyle;
            // A zero mask means every bit, so the new style replaces the old one entirely;
            // otherwise only the masked bits change.
            DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            exStyle = (exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            // Turning check boxes on gives the existing rows an empty box, as insert does for new
            // ones. Rows that already have a state image keep it.
            if (checkBoxes() && !(old & LVS_EX_CHECKBOXES))
                for (Row& r : rows)
                    if (!(r.state & LVIS_STATEIMAGEMASK))
                        r.state |= INDEXTOSTATEIMAGEMASK(1);
            invalidate(w, nullptr);
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return exStyle;
        case LVM_SETIMAGELIST:
        {
            if (index < 0 || index > 2)
                return 0;
            HIMAGELIST old = images[index];
            images[index] = reinterpret_cast<HIMAGELIST>(lParam);
            invalidate(w, nullptr);
            return reinterpret_cast<LRESULT>(old);
        }
        case LVM_GETIMAGELIST:
            return (index >= 0 && index <= 2) ? reinterpret_cast<LRESULT>(images[index]) : 0;
        case LVM_GETBKCOLOR:
            return bk;
        case LVM_SETBKCOLOR:
            bk = static_cast<COLORREF>(lParam);
            return TRUE;
        case LVM_GETTEXTCOLOR:
            return text;
        case LVM_SETTEXTCOLOR:
            text = static_cast<COLORREF>(lParam);
            return TRUE;
        case LVM_GETTEXTBKCOLOR:
            return textBk;
        case LVM_SETTEXTBKCOLOR:
            textBk = static_cast<COLORREF>(lParam);
            return TRUE;

        // ---- Input
        case WM_LBUTTONDOWN:
            click(h, rowAt(w, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
            return 0;
        case WM_LBUTTONDBLCLK:
            doubleClickNotify(h, rowAt(w, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
            return 0;
        case WM_KEYDOWN:
            keyDown(h, static_cast<UINT>(wParam));
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        {
            NMHDR nm{};
            sendNotify(w, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &nm);
            return 0;
        }
        case WM_GETDLGCODE:
            // In Win32 a dialog uses arrow keys to move between controls unless the control claims
            // them, and keyDown needs them to move the focus row.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    static void activateNotify(HWND h, UINT code, int row)
    {
        WindowData* w = findWindow(h);
        if (!w)
            return;
        NMITEMACTIVATE nm{};
        nm.iItem = row;
        ListViewImpl* self = again(h);
        // `self` cannot be null here: the window was found just above, and no handler has run
        // since. For row -1 the remaining fields stay zero.
        if (self->valid(row))
        {
            nm.uNewState = nm.uOldState = self->rows[static_cast<size_t>(row)].state;
            nm.lParam = self->rows[static_cast<size_t>(row)].data;
            CRect rc = self->itemRect(*w, row);
            // A point inside the row: 4 pixels from the left and halfway down, so a row at y 52
            // gives (4, 60).
            nm.ptAction = POINT{rc.left + 4, rc.top + kRowHeight / 2};
        }
        sendNotify(*w, code, &nm.hdr);
    }

    // A person's click on a row (-1: on empty space): the row alone is
    // selected and focused and carries the selection mark; empty space
    // clears the selection and keeps the mark.
    static void click(HWND h, int row)
    {
        // Moving the focus may run handlers, so the object is looked up only afterwards.
        setFocus(h);
        ListViewImpl* self = again(h);
        if (!self)
            return;
        if (row >= 0 && self->valid(row))
        {
            // The others are cleared before the row is selected, so even a multiple-selection list
            // ends with this row alone.
            for (int k = 0; (self = again(h)) != nullptr && k < self->count(); ++k)
                if (k != row && (self->rows[static_cast<size_t>(k)].state & LVIS_SELECTED))
                    setState(h, k, 0, LVIS_SELECTED);
            setState(h, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            if ((self = again(h)) != nullptr && self->valid(row))
                self->selectionMark = row;
        }
        else
            setState(h, -1, 0, LVIS_SELECTED);
        // Sent for empty space too, with row -1, and after the selection has changed, so the
        // handler sees the new state.
        activateNotify(h, NM_CLICK, row);
    }

    static void doubleClickNotify(HWND h, int row)
    {
        activateNotify(h, NM_DBLCLK, row);
        // The double-click handler may have removed the row or closed the window; activation
        // follows only if the index is still valid.
        if (ListViewImpl* self = again(h); self && self->valid(row))
            activateNotify(h, LVN_ITEMACTIVATE, row);
    }

    static void keyDown(HWND h, UINT vk)
    {
        WindowData* w = findWindow(h);
        if (!w)
            return;
        NMLVKEYDOWN nm{};
        nm.wVKey = static_cast<WORD>(vk);
        // The owner hears of the key first and its answer is ignored. The list is looked up again
        // before the key takes effect.
        sendNotify(*w, LVN_KEYDOWN, &nm.hdr);
        ListViewImpl* self = again(h);
        if (!self || self->count() == 0)
            return;
        // With no focused row this is -1, and both Up and Down then lead to row 0.
        int focus = self->nextItem(-1, LVNI_FOCUSED);
        int target = -1;
        if (vk == kVkUp)
            target = std::max(focus - 1, 0);
        else if (vk == kVkDown)
            target = std::min(focus + 1, self->count() - 1);
        else if (vk == kVkHome)
            target = 0;
        else if (vk == kVkEnd)
            target = self->count() - 1;
        else if (vk == kVkSpace && self->checkBoxes() && focus >= 0)
        {
            // Space flips between image 1 and 2 on the focused row. Only the state image is in the
            // mask, so selection and focus stay.
            UINT img = (self->rows[static_cast<size_t>(focus)].state & LVIS_STATEIMAGEMASK) >> 12;
            setState(h, focus, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
            return;
        }
        // At either end the target equals the focused row, so nothing is changed and no
        // notifications are sent.
        if (target >= 0 && target != focus)
        {
            for (int k = 0; (self = again(h)) != nullptr && k < self->count(); ++k)
                if (k != target && (self->rows[static_cast<size_t>(k)].state & LVIS_SELECTED))
                    setState(h, k, 0, LVIS_SELECTED);
            setState(h, target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            if ((self = again(h)) != nullptr && self->valid(target))
                self->selectionMark = target;
        }
    }

    // ---- The driver's actions
    ActionResult userSelect(WindowData& w, int index) override
    {
        // -1 is allowed and acts as a click on empty space. A returned text says why the action
        // cannot be done; an empty result means it was carried out.
        if (index != -1 && !valid(index))
            return L"has no row " + std::to_wstring(index);
        click(w.hwnd, index);
        return {};
    }

    ActionResult userSelectText(WindowData& w, const std::wstring& s) override
    {
        // Two passes, so an exact match further down beats a prefix above it: with rows "Layer10"
        // and "Layer1", asking for "Layer1" picks the second.
        for (bool exact : {true, false})
            for (int i = 0; i < count(); ++i)
            {
                const std::wstring& t = textOf(rows[static_cast<size_t>(i)], 0);
                if (exact ? equalNoCase(t, s) : startsWithNoCase(t, s))
                    return userSelect(w, i);
            }
        return L"has no row \"" + s + L"\"";
    }

    ActionResult userSelectMany(WindowData& w, const std::vector<int>& wanted) override
    {
        if (single(w))
            return L"is a single-selection list";
        // Checked in full before anything changes, so a wrong index leaves the selection as it
        // was.
        for (int r : wanted)
            if (!valid(r))
                return L"has no row " + std::to_wstring(r);
        HWND h = w.hwnd;
        setFocus(h);
        // Rows not wanted are cleared first. Rows that are wanted and already selected are left
        // alone and send nothing.
        for (int k = 0; again(h) && k < again(h)->count(); ++k)
            if (std::find(wanted.begin(), wanted.end(), k) == wanted.end())
                setState(h, k, 0, LVIS_SELECTED);
        for (int r : wanted)
            setState(h, r, LVIS_SELECTED, LVIS_SELECTED);
        if (!wanted.empty())
        {
            // The last row asked for takes focus and mark, as if it had been clicked last. An
            // empty request clears the selection and leaves both alone.
            setState(h, wanted.back(), LVIS_FOCUSED, LVIS_FOCUSED);
            if (ListViewImpl* self = again(h); self && self->valid(wanted.back()))
                self->selectionMark = wanted.back();
        }
        return {};
    }

    ActionResult userDoubleClick(WindowData& w, int row) override
    {
        HWND h = w.hwnd;
        if (row == -1)
        {
            // -1 stands for the first selected row, which must exist.
            row = nextItem(-1, LVNI_SELECTED);
            if (row < 0)
                return L"has no row selected to double-click";
        }
        else if (!valid(row))
            return L"has no row " + std::to_wstring(row);
        // A double-click starts with an ordinary click, so the row is selected and NM_CLICK sent
        // before NM_DBLCLK.
        click(h, row);
        doubleClickNotify(h, row);
        return {};
    }

    ActionResult userCheckItem(WindowData& w, int row, int state) override
    {
        if (!checkBoxes())
            return L"has no check boxes";
        if (!valid(row))
            return L"has no row " + std::to_wstring(row);
        setState(w.hwnd, row, INDEXTOSTATEIMAGEMASK(state ? 2 : 1), LVIS_STATEIMAGEMASK);
        return {};
    }
};

// The flag exists only for its initialiser, which registers the class during static
// initialisation. The factory gets two makers, one for the control behind a window and one for its
// CListCtrl wrapper.
const bool registered = []
{
    ControlFactory::add(kListViewClass, {[](DWORD) { return std::make_unique<ListViewImpl>(); },
                                         []() -> CWnd* { return new CListCtrl; }});
    return true;
}();

// Takes a const window so the getters can use it, and narrows the message result to the type the
// method returns.
template <class T> T sendAs(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
{
    return static_cast<T>(sendMessage(w->m_hWnd, msg, wp, lp));
}
} // namespace
} // namespace zmfc

using zmfc::sendAs;

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kListViewClass, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- Columns
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    return sendAs<int>(this, LVM_INSERTCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn));
}
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    // The cast only fits the structure's type: the control copies the text and does not write to
    // it.
    column.pszText = const_cast<LPWSTR>(lpszColumnHeading ? lpszColumnHeading : L"");
    column.fmt = nFormat;
    // -1 means not given, so the mask bit stays off. The control then uses its defaults: width 0,
    // and the column's index as its sub-item.
    if (nWidth != -1)
    {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1)
    {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    return sendAs<BOOL>(this, LVM_GETCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn));
}
int CListCtrl::GetColumnWidth(int nCol) const
{
    return sendAs<int>(this, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol));
}
int CListCtrl::GetColumnCount() const
{
    LVCOLUMN c{};
    int n = 0;
    // Counts by asking until the first index fails. The mask is zero, so nothing is copied into
    // `c`.
    while (GetColumn(n, &c))
        ++n;
    return n;
}

// ---- Items
int CListCtrl::GetItemCount() const
{
    return sendAs<int>(this, LVM_GETITEMCOUNT);
}
int CListCtrl::InsertItem(const LVITEM* pItem)
{
    return sendAs<int>(this, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(pItem));
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.state = nState;
    item.stateMask = nStateMask;
    // Null becomes empty text, but the control reads it only when nMask contains LVIF_TEXT.
    item.pszText = const_cast<LPWSTR>(lpszItem ? lpszItem : L"");
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}
BOOL CListCtrl::DeleteItem(int nItem)
{
    return sendAs<BOOL>(this, LVM_DELETEITEM, static_cast<WPARAM>(nItem));
}
BOOL CListCtrl::DeleteAllItems()
{
    return sendAs<BOOL>(this, LVM_DELETEALLITEMS);
}
BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
    return sendAs<BOOL>(this, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem));
}
BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
    return sendAs<BOOL>(this, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem));
}
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.state = nState;
    item.stateMask = nStateMask;
    item.pszText = const_cast<LPWSTR>(lpszItem ? lpszItem : L"");
    item.iImage = nImage;
    item.lParam = lParam;
    return SetItem(&item);
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPWSTR>(lpszText ? lpszText : L"");
    return sendAs<BOOL>(this, LVM_SETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    for (int room = 256;; room *= 4)
    {
        std::vector<wchar_t> buf(static_cast<size_t>(room), 0);
        int n = GetItemText(nItem, nSubItem, buf.data(), room);
        // A full buffer may mean the text was cut, so it tries again with four times the room: 254
        // characters fit at 256, while 255 or more go on to 1024.
        if (n < room - 1)
            return CString(buf.data(), n);
    }
}
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return sendAs<int>(this, LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // 0 is also the answer for a missing row, so it cannot be told apart from stored data of 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem)
{
    return sendAs<BOOL>(this, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem));
}
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item{};
    item.state = nState;
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return sendAs<UINT>(this, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask));
}
BOOL CListCtrl::GetCheck(int nItem) const
{
    // State image 2 is the tick, 1 the empty box; no state image reads -1.
    return static_cast<BOOL>(GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1;
}
BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    // The mask confines the change to the state image bits: ticking writes 0x2000 and unticking
    // 0x1000, and selection and focus are kept.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

// ---- Selection and navigation
int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    return sendAs<int>(this, LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0));
}
// Positions are row + 1, so that a null position ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(1 + GetNextItem(-1, LVNI_SELECTED)));
}
int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    int row = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    // Looks ahead before returning: position 4 returns row 3, and if row 5 is the next selected
    // one, the position becomes 6. With none left, -1 + 1 gives null. `pos` must not be null on
    // entry, or the row returned is -1.
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(1 + GetNextItem(row, LVNI_SELECTED)));
    return row;
}
int CListCtrl::GetSelectionMark() const
{
    return sendAs<int>(this, LVM_GETSELECTIONMARK);
}
int CListCtrl::SetSelectionMark(int iIndex)
{
    return sendAs<int>(this, LVM_SETSELECTIONMARK, 0, iIndex);
}
int CListCtrl::SetHotItem(int iIndex)
{
    return sendAs<int>(this, LVM_SETHOTITEM, static_cast<WPARAM>(iIndex));
}
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    return sendAs<BOOL>(this, LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK);
}
int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const
{
    return sendAs<int>(this, LVM_FINDITEMW, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo));
}
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    // The callback receives the rows' data values, not their indexes, so each row needs its data
    // set before sorting.
    return sendAs<BOOL>(this, LVM_SORTITEMS, static_cast<WPARAM>(dwData),
                        reinterpret_cast<LPARAM>(pfnCompare));
}

// ---- Looks
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // The zero mask replaces the whole extended style. To add a flag, combine it with
    // GetExtendedStyle first.
    return sendAs<DWORD>(this, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle));
}
DWORD CListCtrl::GetExtendedStyle() const
{
    return sendAs<DWORD>(this, LVM_GETEXTENDEDLISTVIEWSTYLE);
}
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // Returns the list that was set before, or null if there was none. If no CImageList is
    // attached to it, the result is the temporary wrapper owned by that image list, which dies
    // with it. The control only stores the new handle, so the caller's object must live on.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        zmfc::sendMessage(m_hWnd, LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                          reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}
