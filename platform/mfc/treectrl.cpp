/*
 * Implements a tree view control in memory, and the CTreeCtrl wrapper that reaches it through TVM_
 * messages. A map from handle to node holds the items, while the root list and the kid lists hold
 * their order, so both must change together. Messages, clicks, keys and named user actions meet in
 * a few static functions that take a window handle, send notifications and look the control up
 * again afterwards, because a handler may delete items or the window itself. Positions are
 * computed from the list of items whose ancestors are all expanded.
 */
#include "platform/mfc/treectrl.h"

#include "platform/mfc/commonctl.h"
#include "platform/mfc/imagelist.h"
#include "platform/mfc/window.h"

#include <algorithm>
#include <map>
#include <type_traits>

namespace zmfc
{
const wchar_t* const kTreeViewClass = L"SysTreeView32";

namespace
{
constexpr UINT kVkLeft = 0x25;
constexpr UINT kVkUp = 0x26;
constexpr UINT kVkRight = 0x27;
constexpr UINT kVkDown = 0x28;

// Handles are unique across all trees of the session, so a handle of
// another tree, or of a deleted item, finds nothing.
uintptr_t& nextHandle()
{
    // A function-local static, so the counter is ready on first use and is shared by all trees. It
    // only moves forward, so the handle of a deleted item is not given out again.
    static uintptr_t next = 0x20000;
    return next;
}

struct Node
{
    std::wstring text;
    int image = 0;
    int selectedImage = 0;
    // Holds TVIS_ bits. Insert and TVM_SETITEMW mask out TVIS_SELECTED, so select is the one place
    // that sets it, in step with caret.
    UINT state = 0;
    LPARAM data = 0;
    int children = 0; // cChildren as given: 1 shows a button without children
    // Null for a top item, whose place is then in roots instead of in a kids list.
    HTREEITEM parent = nullptr;
    std::vector<HTREEITEM> kids;
};

class TreeImpl : public WindowImpl
{
public:
    // The nodes live in a std::map, so a Node pointer stays valid while other items are inserted
    // or erased and dies only with its own item.
    std::map<HTREEITEM, Node> nodes;
    std::vector<HTREEITEM> roots;
    HTREEITEM caret = nullptr;
    HTREEITEM dropHilite = nullptr;
    // Null until a program sets it; next() then falls back to the first top item.
    HTREEITEM firstVisible = nullptr;
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    int indent = 19;
    int itemHeight = 16;
    COLORREF bk = 0xFFFFFFFF, fg = 0xFFFFFFFF;

    // Gives null for a null, foreign or deleted handle, since none of them is a key. Callers use
    // this as their test for a live item.
    Node* node(HTREEITEM h)
    {
        auto it = nodes.find(h);
        return it == nodes.end() ? nullptr : &it->second;
    }
    const Node* node(HTREEITEM h) const
    {
        auto it = nodes.find(h);
        return it == nodes.end() ? nullptr : &it->second;
    }
    // The lookup uses operator[], which would create an empty node for an unknown parent. The
    // parent must therefore exist: insert checks it first, and removeSubtree deletes kids before
    // their parent.
    std::vector<HTREEITEM>& siblingsOf(HTREEITEM parent) { return parent ? nodes[parent].kids : roots; }
    const std::vector<HTREEITEM>& siblings(HTREEITEM h) const
    {
        const Node* n = node(h);
        return n && n->parent ? node(n->parent)->kids : roots;
    }
    bool hasChildren(const Node& n) const { return !n.kids.empty() || n.children > 0; }
    bool expanded(const Node& n) const { return (n.state & TVIS_EXPANDED) != 0; }

    // Walks depth first and lists a parent before its kids. With visibleOnly it still lists a
    // collapsed item but skips what lies below it.
    void preorder(const std::vector<HTREEITEM>& level, bool visibleOnly, std::vector<HTREEITEM>& out) const
    {
        for (HTREEITEM h : level)
        {
            out.push_back(h);
            const Node* n = node(h);
            if (!visibleOnly || expanded(*n))
                preorder(n->kids, visibleOnly, out);
        }
    }
    // "Visible" here means that all ancestors are expanded. It does not depend on scrolling or on
    // the window's height. The list is built anew at each call, so it always matches the current
    // state.
    std::vector<HTREEITEM> visible() const
    {
        std::vector<HTREEITEM> out;
        preorder(roots, true, out);
        return out;
    }
    std::vector<HTREEITEM> all() const
    {
        std::vector<HTREEITEM> out;
        preorder(roots, false, out);
        return out;
    }
    // Counts the steps up to a top item: 0 for a top item, 1 for its kid. An unknown handle also
    // gives 0.
    int depth(HTREEITEM h) const
    {
        int d = 0;
        for (const Node* n = node(h); n && n->parent; n = node(n->parent))
            ++d;
        return d;
    }

    std::wstring kind(const WindowData&) const override { return L"tree"; }
    // Writes one level in brackets and recurses into kids, also those of collapsed items. ">"
    // marks the selection, "-" an expanded item and "+" a closed one that has a button. An open A
    // with the selected kid B gives [-"A" [>"B"]], after a leading space.
    void describeLevel(const std::vector<HTREEITEM>& level, std::wstring& out) const
    {
        out += L" [";
        for (size_t k = 0; k < level.size(); ++k)
        {
            const Node& n = *node(level[k]);
            out += k ? L", " : L"";
            out += level[k] == caret ? L">" : L"";
            if (hasChildren(n))
                out += expanded(n) ? L"-" : L"+";
            out += L"\"" + n.text + L"\"";
            if (!n.kids.empty())
                describeLevel(n.kids, out);
        }
        out += L"]";
    }
    std::wstring describe(const WindowData&) const override
    {
        std::wstring out;
        describeLevel(roots, out);
        return out;
    }
    // Lists closed branches too, with two spaces of indent for each level of depth.
    std::vector<std::wstring> items(const WindowData&) const override
    {
        std::vector<std::wstring> out;
        for (HTREEITEM h : all())
            out.push_back(std::wstring(static_cast<size_t>(depth(h)) * 2, L' ') + node(h)->text);
        return out;
    }
    // The index counts in the order of items(), closed branches included. It is not the row number
    // that userSelect takes: with a closed A holding A1, followed by B, a selected B is 2 here but
    // row 1 there.
    int selection(const WindowData&) const override
    {
        std::vector<HTREEITEM> order = all();
        auto it = std::find(order.begin(), order.end(), caret);
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    }

    // Looks the control up by handle instead of relying on a kept pointer, which a notification
    // may have left dangling. The cast requires that h belongs to a tree window.
    static TreeImpl* again(HWND h)
    {
        WindowData* w = findWindow(h);
        return w ? static_cast<TreeImpl*>(w->impl.get()) : nullptr;
    }
    // Fills the item part of a notification. For a null or deleted handle the result stays all
    // zero, with an empty mask. The text is not included, and the mask says so by lacking
    // TVIF_TEXT.
    TVITEMW itemOf(HTREEITEM h) const
    {
        TVITEMW t{};
        if (const Node* n = node(h))
        {
            t.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            t.hItem = h;
            t.state = n->state;
            t.stateMask = 0xFFFF;
            t.lParam = n->data;
            t.iImage = n->image;
            t.iSelectedImage = n->selectedImage;
        }
        return t;
    }
    // Returns the handler's answer, which callers read as a veto when it is not 0 for the "-ING"
    // codes. Both items are captured before sending, so a deletion notice must go out while its
    // node still exists.
    static LRESULT notifyTree(HWND h, UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem)
    {
        WindowData* w = findWindow(h);
        if (!w)
            return 0;
        TreeImpl* self = again(h);
        NMTREEVIEWW nm{};
        nm.action = action;
        nm.itemOld = self->itemOf(oldItem);
        nm.itemNew = self->itemOf(newItem);
        return sendNotify(*w, code, &nm.hdr);
    }

    // ---- Changes with their notifications
    static bool expand(HWND h, HTREEITEM item, UINT code, bool notify)
    {
        TreeImpl* self = again(h);
        Node* n = self ? self->node(item) : nullptr;
        if (!n)
            return false;
        // The low two bits carry the operation (collapse 1, expand 2, toggle 3), and flags such as
        // TVE_COLLAPSERESET sit above them. A toggle of a closed item therefore gives open = true,
        // and of an open one false.
        UINT op = code & 3;
        bool open = op == TVE_EXPAND || (op == TVE_TOGGLE && !self->expanded(*n));
        // Nothing is sent when the state would not change. An item without kids but with children
        // set to 1 may still open, which lets a handler of TVN_ITEMEXPANDINGW insert the kids at
        // that moment.
        if (op == 0 || open == self->expanded(*n) || (open && !self->hasChildren(*n)))
            return false;
        if (notify && notifyTree(h, TVN_ITEMEXPANDINGW, open ? TVE_EXPAND : TVE_COLLAPSE, nullptr, item) != 0)
            return false;
        // The handler may have destroyed the window or deleted the item, so both pointers are
        // fetched again before the state is changed.
        if ((self = again(h)) == nullptr || (n = self->node(item)) == nullptr)
            return false;
        if (open)
            n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        else
            n->state &= ~TVIS_EXPANDED;
        if (!open && (code & TVE_COLLAPSERESET))
        {
            // A reset collapse forgets that the item was ever open and deletes its kids. The list
            // is copied first because remove() takes entries out of the original while the loop
            // runs.
            n->state &= ~TVIS_EXPANDEDONCE;
            std::vector<HTREEITEM> kids = n->kids;
            for (HTREEITEM k : kids)
                remove(h, k);
        }
        invalidate(*findWindow(h), nullptr);
        if (notify)
            notifyTree(h, TVN_ITEMEXPANDEDW, open ? TVE_EXPAND : TVE_COLLAPSE, nullptr, item);
        // A collapse that hides the selection selects the collapsed item.
        if (!open && (self = again(h)) != nullptr && self->caret && self->caret != item &&
            self->isAncestor(item, self->caret))
            select(h, item, TVC_UNKNOWN);
        return true;
    }

    // Climbs the parent links from h. An item does not count as its own ancestor, so callers that
    // care compare the two handles separately.
    bool isAncestor(HTREEITEM ancestor, HTREEITEM h) const
    {
        for (const Node* n = node(h); n && n->parent; n = node(n->parent))
            if (n->parent == ancestor)
                return true;
        return false;
    }

    // Opens every collapsed ancestor, as a person would, with notifications.
    static void reveal(HWND h, HTREEITEM item)
    {
        TreeImpl* self = again(h);
        if (!self || !self->node(item))
            return;
        // The climb meets the nearest parent first, and inserting at the front turns the order
        // round, so the branches open from the top down.
        std::vector<HTREEITEM> chain;
        for (const Node* n = self->node(item); n && n->parent; n = self->node(n->parent))
            chain.insert(chain.begin(), n->parent);
        // Each expansion runs handlers that may delete later members of the chain, so each one is
        // looked up again. A vetoed expansion leaves that branch closed and the loop goes on.
        for (HTREEITEM p : chain)
            if ((self = again(h)) != nullptr && self->node(p) && !self->expanded(*self->node(p)))
                expand(h, p, TVE_EXPAND, true);
    }

    // The common path for every change of selection that sends notifications. A null item clears
    // the selection. The result is false for an unknown item, a veto, or an item or window that
    // vanished on the way, and true when the item was selected already.
    static bool select(HWND h, HTREEITEM item, UINT action)
    {
        TreeImpl* self = again(h);
        if (!self || (item && !self->node(item)))
            return false;
        // Opening the ancestors sends notifications of its own, so the control is looked up again
        // after it.
        if (item)
            reveal(h, item);
        if ((self = again(h)) == nullptr)
            return false;
        HTREEITEM old = self->caret;
        // Selecting the current item again succeeds without TVN_SELCHANGINGW or TVN_SELCHANGEDW.
        if (old == item)
            return true;
        if (notifyTree(h, TVN_SELCHANGINGW, action, old, item) != 0)
            return false;
        if ((self = again(h)) == nullptr || (item && !self->node(item)))
            return false;
        // Read a second time because the handler of TVN_SELCHANGINGW may itself have moved the
        // selection. With the earlier value, the TVIS_SELECTED bit of the item selected meanwhile
        // would stay set.
        old = self->caret;
        if (Node* o = self->node(old))
            o->state &= ~TVIS_SELECTED;
        self->caret = item;
        if (Node* n = self->node(item))
            n->state |= TVIS_SELECTED;
        invalidate(*findWindow(h), nullptr);
        notifyTree(h, TVN_SELCHANGEDW, action, old, item);
        return true;
    }

    // Deletes from the leaves upwards, so each item gets its own TVN_DELETEITEMW and no node
    // outlives its parent's entry. It does not pick a new selection; remove() does that
    // beforehand.
    static void removeSubtree(HWND h, HTREEITEM item)
    {
        TreeImpl* self = again(h);
        Node* n = self ? self->node(item) : nullptr;
        if (!n)
            return;
        // A copy, because each recursive call erases its item from the original list.
        std::vector<HTREEITEM> kids = n->kids;
        for (HTREEITEM k : kids)
            removeSubtree(h, k);
        // Sent while the node is still in the map, so that itemOld carries the item's lParam and a
        // program can release what it refers to.
        notifyTree(h, TVN_DELETEITEMW, 0, item, nullptr);
        if ((self = again(h)) == nullptr || (n = self->node(item)) == nullptr)
            return;
        // The handle leaves its sibling list and every field that may hold it before the node is
        // erased. A handle left in a sibling list would make the walks dereference a null node.
        std::erase(self->siblingsOf(n->parent), item);
        if (self->dropHilite == item)
            self->dropHilite = nullptr;
        if (self->firstVisible == item)
            self->firstVisible = nullptr;
        if (self->caret == item)
            self->caret = nullptr;
        self->nodes.erase(item);
    }

    // Deletes one branch, or all items for null and TVI_ROOT. It returns true for the whole tree
    // even when that was empty, and false for an unknown handle.
    static bool remove(HWND h, HTREEITEM item)
    {
        TreeImpl* self = again(h);
        if (!self)
            return false;
        if (item == nullptr || item == TVI_ROOT)
        {
            // Cleared up front, so deleting everything sends deletion notices but no selection
            // changes from item to item.
            self->caret = nullptr;
            std::vector<HTREEITEM> tops = self->roots;
            for (HTREEITEM t : tops)
                removeSubtree(h, t);
            return true;
        }
        Node* n = self->node(item);
        if (!n)
            return false;
        // The selection moves off the deleted branch first, as Windows does.
        if (self->caret && (self->caret == item || self->isAncestor(item, self->caret)))
        {
            // The next sibling takes the selection, otherwise the previous one, otherwise the
            // parent. With kids A, B and C, deleting B selects C and deleting C selects B. A lone
            // top item has a null parent, so the selection becomes empty.
            const std::vector<HTREEITEM>& sib = self->siblingsOf(n->parent);
            auto at = std::find(sib.begin(), sib.end(), item);
            HTREEITEM next = nullptr;
            if (at != sib.end() && at + 1 != sib.end())
                next = *(at + 1);
            else if (at != sib.end() && at != sib.begin())
                next = *(at - 1);
            else
                next = n->parent;
            // When the move is refused or fails, the selection is dropped without notice, because
            // the deletion goes ahead and caret must not point into the deleted branch.
            if (!select(h, next, TVC_UNKNOWN) && (self = again(h)) != nullptr)
                self->caret = nullptr;
        }
        // The selection handlers may already have deleted the item. That does no harm, since
        // removeSubtree looks it up itself and returns when it is gone.
        removeSubtree(h, item);
        if (WindowData* w = findWindow(h))
            invalidate(*w, nullptr);
        return true;
    }

    // Builds the node from the fields that the mask names, finds its place among the siblings and
    // gives out a handle. It sends no notification. The result is null when the parent is not an
    // item of this tree.
    HTREEITEM insert(const TVINSERTSTRUCTW& in)
    {
        HTREEITEM parent = (in.hParent == TVI_ROOT || in.hParent == nullptr) ? nullptr : in.hParent;
        if (parent && !node(parent))
            return nullptr;
        Node n;
        n.parent = parent;
        const TVITEMW& it = in.item;
        // The pointer value -1 is the callback marker and no real string, so it must not be read.
        // Such an item keeps an empty text.
        if ((it.mask & TVIF_TEXT) && it.pszText &&
            it.pszText != reinterpret_cast<LPWSTR>(static_cast<LONG_PTR>(-1)))
            n.text = it.pszText;
        if (it.mask & TVIF_IMAGE)
            n.image = it.iImage;
        if (it.mask & TVIF_SELECTEDIMAGE)
            n.selectedImage = it.iSelectedImage;
        // Only bits named in stateMask count. TVIS_SELECTED is dropped, because setting it here
        // would mark an item that caret does not name.
        if (it.mask & TVIF_STATE)
            n.state = it.state & it.stateMask & ~TVIS_SELECTED;
        if (it.mask & TVIF_PARAM)
            n.data = it.lParam;
        if (it.mask & TVIF_CHILDREN)
            n.children = it.cChildren;
        // This reference stays good until the insertion below, since nothing in between changes
        // the tree. The default place is the end, which also serves TVI_LAST, a null hInsertAfter
        // and a handle not found among the siblings.
        std::vector<HTREEITEM>& level = siblingsOf(parent);
        size_t at = level.size();
        if (in.hInsertAfter == TVI_FIRST)
            at = 0;
        else if (in.hInsertAfter == TVI_SORT)
        {
            // Stops at the first sibling that sorts after the new text, so equal texts keep their
            // order of insertion. The place is right only if the level is sorted already.
            at = 0;
            while (at < level.size() && compareItems(node(level[at])->text, n.text) <= 0)
                ++at;
        }
        else if (in.hInsertAfter != TVI_LAST && in.hInsertAfter)
        {
            auto pos = std::find(level.begin(), level.end(), in.hInsertAfter);
            // One past the named sibling: after the item at index 1, the new one gets index 2.
            if (pos != level.end())
                at = static_cast<size_t>(pos - level.begin()) + 1;
        }
        // The first item of the session gets 0x20000 and the second 0x20008, so a handle is never
        // null.
        auto h = reinterpret_cast<HTREEITEM>(nextHandle());
        nextHandle() += 8;
        level.insert(level.begin() + static_cast<long>(at), h);
        nodes.emplace(h, std::move(n));
        return h;
    }

    // Answers all TVGN_ queries. The first switch holds those that do not need a valid item; the
    // second is reached only by queries that start from a live one. Null stands for "none"
    // throughout.
    HTREEITEM next(HTREEITEM item, UINT code) const
    {
        const Node* n = node(item);
        switch (code)
        {
        case TVGN_ROOT:
            return roots.empty() ? nullptr : roots.front();
        case TVGN_CARET:
            return caret;
        case TVGN_DROPHILITE:
            return dropHilite;
        case TVGN_FIRSTVISIBLE:
            return firstVisible && node(firstVisible) ? firstVisible
                                                      : (roots.empty() ? nullptr : roots.front());
        // The last item that expansion shows, wherever the window's bottom edge lies.
        case TVGN_LASTVISIBLE:
        {
            std::vector<HTREEITEM> v = visible();
            return v.empty() ? nullptr : v.back();
        }
        case TVGN_CHILD:
            // Null and TVI_ROOT both stand for the invisible root, whose kids are the top items.
            if (item == nullptr || item == TVI_ROOT)
                return roots.empty() ? nullptr : roots.front();
            return n && !n->kids.empty() ? n->kids.front() : nullptr;
        default:
            break;
        }
        // From here on an item is needed, so an unknown handle ends here and n can be used freely
        // below.
        if (!n)
            return nullptr;
        switch (code)
        {
        case TVGN_PARENT:
            return n->parent;
        case TVGN_NEXT:
        case TVGN_PREVIOUS:
        {
            const std::vector<HTREEITEM>& sib = siblings(item);
            auto at = std::find(sib.begin(), sib.end(), item);
            if (code == TVGN_NEXT)
                return at + 1 < sib.end() ? *(at + 1) : nullptr;
            return at != sib.begin() ? *(at - 1) : nullptr;
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE:
        {
            std::vector<HTREEITEM> v = visible();
            auto at = std::find(v.begin(), v.end(), item);
            // An item inside a closed branch is not in the list and so has no visible neighbours.
            if (at == v.end())
                return nullptr;
            if (code == TVGN_NEXTVISIBLE)
                return at + 1 < v.end() ? *(at + 1) : nullptr;
            return at != v.begin() ? *(at - 1) : nullptr;
        }
        default:
            return nullptr;
        }
    }

    // Computes an item's rectangle in client coordinates, either the whole row or only the text.
    // An item inside a closed branch gets an empty rectangle, which callers read as "not shown".
    CRect rowRect(const WindowData& w, HTREEITEM item, bool textOnly) const
    {
        std::vector<HTREEITEM> v = visible();
        auto at = std::find(v.begin(), v.end(), item);
        if (at == v.end())
            return CRect();
        HTREEITEM first = next(nullptr, TVGN_FIRSTVISIBLE);
        auto top = std::find(v.begin(), v.end(), first);
        // Rows count from the first visible item. If that is at index 2, an item at index 5 gets
        // row 3 and, at height 16, y from 48 to 64; one at index 1 gets row -1 and y = -16. A
        // first item hidden in a closed branch counts as index 0.
        int row = static_cast<int>(at - v.begin()) - (top == v.end() ? 0 : static_cast<int>(top - v.begin()));
        int y = row * itemHeight;
        if (!textOnly)
            return CRect(0, y, w.clientRect().Width(), y + itemHeight);
        // The text width is an estimate of 6 pixels a character plus 4, not a measurement. With
        // indent 19, a five-letter item at depth 1 under TVS_LINESATROOT with an image list starts
        // at (1 + 1) * 19 + 18 = 56 and ends at 56 + 34 = 90.
        int x = (depth(item) + ((w.style & TVS_LINESATROOT) ? 1 : 0)) * indent + (images[0] ? 18 : 0);
        return CRect(x, y, x + static_cast<int>(node(item)->text.size()) * 6 + 4, y + itemHeight);
    }
    // Tests whole rows, so a point to the right of the text still hits the item. Below the last
    // row the result is null.
    HTREEITEM itemAt(const WindowData& w, CPoint pt) const
    {
        for (HTREEITEM h : visible())
            if (rowRect(w, h, false).PtInRect(pt))
                return h;
        return nullptr;
    }

    // Reorders handles in place, and the nodes themselves do not move. The comparison uses either
    // the program's callback on the two lParam values or the item texts.
    void sortLevel(std::vector<HTREEITEM>& level, bool recurse, const TVSORTCB* cb)
    {
        // The stable sort keeps equal items in their former order, so sorting twice changes
        // nothing further.
        std::stable_sort(level.begin(), level.end(),
                         [&](HTREEITEM a, HTREEITEM b)
                         {
                             if (cb)
                                 return cb->lpfnCompare(node(a)->data, node(b)->data, cb->lParam) < 0;
                             return compareItems(node(a)->text, node(b)->text) < 0;
                         });
        if (recurse)
            for (HTREEITEM h : level)
                sortLevel(node(h)->kids, true, cb);
    }

    // Decodes the messages. Cases that may run handlers pass the window handle on to static
    // functions and return at once, since this object may be gone when they come back.
    LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        HWND h = w.hwnd;
        // Meaningful only for messages whose lParam is an item handle. The other cases decode
        // lParam again as a structure.
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        switch (msg)
        {
        case TVM_INSERTITEMW:
        {
            auto* in = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
            HTREEITEM made = in ? insert(*in) : nullptr;
            if (made)
                invalidate(w, nullptr);
            return reinterpret_cast<LRESULT>(made);
        }
        case TVM_DELETEITEM:
            return remove(h, item) ? TRUE : FALSE;
        case TVM_EXPAND:
            // Passes notify = false, so a program's own expansion sends no TVN_ITEMEXPANDING or
            // TVN_ITEMEXPANDED. User actions and reveal() pass true.
            return expand(h, item, static_cast<UINT>(wParam), false) ? TRUE : FALSE;
        case TVM_GETNEXTITEM:
            return reinterpret_cast<LRESULT>(next(item, static_cast<UINT>(wParam)));
        case TVM_SELECTITEM:
            // Only the low byte selects the case, so flag bits set above it are ignored.
            switch (static_cast<UINT>(wParam) & 0xFF)
            {
            case TVGN_CARET:
                return select(h, item, TVC_UNKNOWN) ? TRUE : FALSE;
            case TVGN_DROPHILITE:
                if (item && !node(item))
                    return FALSE;
                // The mark moves as a pair of steps: off the old item, then on to the new one. A
                // null item only clears it, since node() finds nothing for null.
                if (Node* o = node(dropHilite))
                    o->state &= ~TVIS_DROPHILITED;
                dropHilite = item;
                if (Node* n = node(item))
                    n->state |= TVIS_DROPHILITED;
                invalidate(w, nullptr);
                return TRUE;
            case TVGN_FIRSTVISIBLE:
                if (!node(item))
                    return FALSE;
                // Only recorded here. Closed ancestors stay closed, and rowRect copes with a first
                // item that is hidden.
                firstVisible = item;
                invalidate(w, nullptr);
                return TRUE;
            default:
                return FALSE;
            }
        case TVM_GETITEMW:
        {
            auto* out = reinterpret_cast<TVITEMW*>(lParam);
            const Node* n = out ? node(out->hItem) : nullptr;
            if (!n)
                return FALSE;
            if ((out->mask & TVIF_TEXT) && out->pszText && out->cchTextMax > 0)
            {
                // One place is kept for the terminator. With cchTextMax 5, "Folder" is copied as
                // "Fold" plus the closing zero, so a caller sees a cut text only by its length.
                size_t len = std::min(n->text.size(), static_cast<size_t>(out->cchTextMax - 1));
                std::copy_n(n->text.begin(), len, out->pszText);
                out->pszText[len] = 0;
            }
            if (out->mask & TVIF_IMAGE)
                out->iImage = n->image;
            if (out->mask & TVIF_SELECTEDIMAGE)
                out->iSelectedImage = n->selectedImage;
            if (out->mask & TVIF_STATE)
                out->state = n->state & out->stateMask;
            if (out->mask & TVIF_PARAM)
                out->lParam = n->data;
            // Real kids win over the value given by the program; without kids, a given value above
            // 0 is reported as 1 and the rest, negative callback values included, as 0.
            if (out->mask & TVIF_CHILDREN)
                out->cChildren = n->kids.empty() ? (n->children > 0 ? 1 : 0) : 1;
            return TRUE;
        }
        case TVM_SETITEMW:
        {
            auto* in = reinterpret_cast<const TVITEMW*>(lParam);
            Node* n = in ? node(in->hItem) : nullptr;
            if (!n)
                return FALSE;
            if ((in->mask & TVIF_TEXT) && in->pszText)
                n->text = in->pszText;
            if (in->mask & TVIF_IMAGE)
                n->image = in->iImage;
            if (in->mask & TVIF_SELECTEDIMAGE)
                n->selectedImage = in->iSelectedImage;
            if (in->mask & TVIF_STATE)
            {
                // Selection goes through TVM_SELECTITEM; the other bits are kept as given.
                UINT mask = in->stateMask & ~TVIS_SELECTED;
                // Bits outside the mask survive. State 0x22 with a request of 0x10 under stateMask
                // 0x12 has its mask cut to 0x10 and becomes 0x32, so the item stays selected.
                n->state = (n->state & ~mask) | (in->state & mask);
            }
            if (in->mask & TVIF_PARAM)
                n->data = in->lParam;
            if (in->mask & TVIF_CHILDREN)
                n->children = in->cChildren;
            invalidate(w, nullptr);
            return TRUE;
        }
        case TVM_GETITEMSTATE:
        {
            // This message carries the item in wParam and the state mask in lParam, the reverse of
            // where most cases here find the handle.
            const Node* n = node(reinterpret_cast<HTREEITEM>(wParam));
            return n ? static_cast<LRESULT>(n->state & lParam) : 0;
        }
        case TVM_GETCOUNT:
            return static_cast<LRESULT>(nodes.size());
        case TVM_GETVISIBLECOUNT:
            // Counts full rows that fit, at least 1: a height of 100 with rows of 16 gives 6. The
            // division relies on itemHeight being above 0, which TVM_SETITEMHEIGHT ensures.
            return std::max(1, w.clientRect().Height() / itemHeight);
        case TVM_ENSUREVISIBLE:
            if (!node(item))
                return FALSE;
            // Opens the ancestors, with notifications, but leaves firstVisible as it was.
            reveal(h, item);
            return TRUE;
        case TVM_SORTCHILDREN:
        {
            if (item && item != TVI_ROOT && !node(item))
                return FALSE;
            std::vector<HTREEITEM>& level = (item && item != TVI_ROOT) ? node(item)->kids : roots;
            // A nonzero wParam sorts the levels below as well. The callback variant sorts one
            // level only.
            sortLevel(level, wParam != 0, nullptr);
            invalidate(w, nullptr);
            return TRUE;
        }
        case TVM_SORTCHILDRENCB:
        {
            auto* cb = reinterpret_cast<const TVSORTCB*>(lParam);
            if (!cb || !cb->lpfnCompare || (cb->hParent && cb->hParent != TVI_ROOT && !node(cb->hParent)))
                return FALSE;
            std::vector<HTREEITEM>& level =
                (cb->hParent && cb->hParent != TVI_ROOT) ? node(cb->hParent)->kids : roots;
            sortLevel(level, false, cb);
            invalidate(w, nullptr);
            return TRUE;
        }
        case TVM_GETITEMRECT:
        {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r)
                return FALSE;
            // The caller passes the item handle in the first bytes of the rectangle that will
            // receive the answer, so it must be read before the rectangle is written.
            HTREEITEM which = *reinterpret_cast<HTREEITEM*>(r);
            if (!node(which))
                return FALSE;
            CRect rc = rowRect(w, which, wParam != 0);
            if (rc.IsRectEmpty())
                return FALSE;
            *r = rc;
            return TRUE;
        }
        case TVM_HITTEST:
        {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info)
                return 0;
            info->hItem = itemAt(w, info->pt);
            // The whole row counts as the label, so the other TVHT_ parts are not told apart.
            info->flags = info->hItem ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_SETIMAGELIST:
        {
            int which = static_cast<int>(wParam);
            // wParam indexes the array of three lists directly, so it is checked first. The old
            // list is returned to the caller and not destroyed here.
            if (which < 0 || which > 2)
                return 0;
            HIMAGELIST old = images[which];
            images[which] = reinterpret_cast<HIMAGELIST>(lParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case TVM_GETIMAGELIST:
            return wParam <= 2 ? reinterpret_cast<LRESULT>(images[wParam]) : 0;
        case TVM_GETINDENT:
            return indent;
        case TVM_SETINDENT:
            // Values below 5 are raised to 5.
            indent = std::max(static_cast<int>(wParam), 5);
            return 0;
        case TVM_SETITEMHEIGHT:
        {
            int old = itemHeight;
            // Read as a signed 16-bit number, so 0xFFFF becomes -1. Zero and negative values
            // restore the default of 16, which keeps the height positive for the row arithmetic.
            int cy = static_cast<short>(wParam);
            itemHeight = cy <= 0 ? 16 : cy;
            return old;
        }
        case TVM_GETITEMHEIGHT:
            return itemHeight;
        case TVM_SETBKCOLOR:
        case TVM_SETTEXTCOLOR:
        {
            COLORREF& c = msg == TVM_SETBKCOLOR ? bk : fg;
            COLORREF old = c;
            c = static_cast<COLORREF>(lParam);
            return static_cast<LRESULT>(old);
        }
        case TVM_GETBKCOLOR:
            return bk;
        case TVM_GETTEXTCOLOR:
            return fg;
        case WM_LBUTTONDOWN:
            click(h, itemAt(w, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
            return 0;
        case WM_LBUTTONDBLCLK:
            doubleClick(h, itemAt(w, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))));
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
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return genericProc(w, msg, wParam, lParam);
        }
    }

    // Sends a notification that has only the NMHDR header. If the window is gone, nothing is sent
    // and *result keeps the caller's value.
    static void plainNotify(HWND h, UINT code, LRESULT* result = nullptr)
    {
        WindowData* w = findWindow(h);
        if (!w)
            return;
        NMHDR nm{};
        LRESULT r = sendNotify(*w, code, &nm);
        if (result)
            *result = r;
    }

    // Takes the focus, selects, then reports NM_CLICK. A click on empty space keeps the selection
    // but is still reported. Focus and selection handlers may destroy the window, which select and
    // plainNotify each check by handle.
    static void click(HWND h, HTREEITEM item)
    {
        setFocus(h);
        if (item)
            select(h, item, TVC_BYMOUSE);
        plainNotify(h, NM_CLICK);
    }

    // A nonzero answer to NM_DBLCLK means that the program has dealt with it, and the default
    // toggle is skipped. The toggle also needs the item to be alive after the handler has run.
    static void doubleClick(HWND h, HTREEITEM item)
    {
        LRESULT handled = 0;
        plainNotify(h, NM_DBLCLK, &handled);
        TreeImpl* self = again(h);
        if (!handled && self && self->node(item))
            expand(h, item, TVE_TOGGLE, true);
    }

    static void keyDown(HWND h, UINT vk)
    {
        WindowData* w = findWindow(h);
        if (!w)
            return;
        NMTVKEYDOWN nm{};
        nm.wVKey = static_cast<WORD>(vk);
        // The program sees the key first and may swallow it with a nonzero answer. Everything
        // below is looked up afterwards for that reason.
        if (sendNotify(*w, TVN_KEYDOWN, &nm.hdr) != 0)
            return;
        TreeImpl* self = again(h);
        if (!self || !self->caret)
            return;
        HTREEITEM cur = self->caret;
        const Node* n = self->node(cur);
        if (vk == kVkDown || vk == kVkUp)
        {
            // At the first or last visible item there is no neighbour, and the selection stays
            // where it is.
            if (HTREEITEM to = self->next(cur, vk == kVkDown ? TVGN_NEXTVISIBLE : TVGN_PREVIOUSVISIBLE))
                select(h, to, TVC_BYKEYBOARD);
        }
        else if (vk == kVkRight)
        {
            // Right works in two steps: the first press opens a closed item, the next one moves to
            // its first kid.
            if (self->hasChildren(*n) && !self->expanded(*n))
                expand(h, cur, TVE_EXPAND, true);
            else if (!n->kids.empty())
                select(h, n->kids.front(), TVC_BYKEYBOARD);
        }
        else if (vk == kVkLeft)
        {
            // Left mirrors this: an open item closes, and a closed one passes the selection to its
            // parent.
            if (self->expanded(*n))
                expand(h, cur, TVE_COLLAPSE, true);
            else if (n->parent)
                select(h, n->parent, TVC_BYKEYBOARD);
        }
    }

    // An item a person names: its text (the first in tree order), or a path
    // of texts joined by "/" from a top item.
    HTREEITEM named(const std::wstring& text) const
    {
        // A match on the whole text comes first, so an item whose own text contains "/" can still
        // be named, and it wins over a path that reads the same.
        for (HTREEITEM h : all())
            if (node(h)->text == text)
                return h;
        const std::vector<HTREEITEM>* level = &roots;
        HTREEITEM found = nullptr;
        size_t start = 0;
        while (start <= text.size())
        {
            // "Root/Sub/Leaf" is cut at 4 and 8 into "Root", "Sub" and "Leaf", each searched only
            // among the kids of the one before. A missing part ends the search with null, and
            // among equal texts the first sibling is taken.
            size_t slash = text.find(L'/', start);
            std::wstring part =
                text.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
            auto it = std::find_if(level->begin(), level->end(),
                                   [&](HTREEITEM h) { return node(h)->text == part; });
            if (it == level->end())
                return nullptr;
            found = *it;
            level = &node(found)->kids;
            if (slash == std::wstring::npos)
                break;
            start = slash + 1;
        }
        return found;
    }

    // Checks visibility through the expanded ancestors only, so an item scrolled out of the window
    // still counts as shown.
    bool shown(HTREEITEM item) const
    {
        std::vector<HTREEITEM> v = visible();
        return std::find(v.begin(), v.end(), item) != v.end();
    }

    // The index is a row among the visible items. Success is an empty result and failure a
    // sentence fragment that describes the problem.
    ActionResult userSelect(WindowData& w, int index) override
    {
        std::vector<HTREEITEM> v = visible();
        if (index < 0 || index >= static_cast<int>(v.size()))
            return L"has no item " + std::to_wstring(index) + L" shown";
        click(w.hwnd, v[static_cast<size_t>(index)]);
        return {};
    }

    ActionResult userSelectText(WindowData& w, const std::wstring& text) override
    {
        HTREEITEM item = named(text);
        if (!item)
            return L"has no item \"" + text + L"\"";
        // A person cannot click what a closed branch hides, so this is an error and not a reason
        // to open the branch.
        if (!shown(item))
            return L"item \"" + text + L"\" is inside a closed branch";
        click(w.hwnd, item);
        return {};
    }

    // A negative row means the selected item. For a given row a single click goes first, as with a
    // real mouse, so the item is also selected and NM_CLICK comes before NM_DBLCLK.
    ActionResult userDoubleClick(WindowData& w, int row) override
    {
        HWND h = w.hwnd;
        HTREEITEM item = caret;
        if (row >= 0)
        {
            std::vector<HTREEITEM> v = visible();
            if (row >= static_cast<int>(v.size()))
                return L"has no item " + std::to_wstring(row) + L" shown";
            item = v[static_cast<size_t>(row)];
            click(h, item);
        }
        else if (!item)
            return L"has no item selected to double-click";
        // The click may have deleted the item or the window. The handle is only looked up again
        // here, so a stale one leads to no toggle.
        doubleClick(h, item);
        return {};
    }

    ActionResult userExpand(WindowData& w, const std::wstring& text, bool open) override
    {
        HTREEITEM item = named(text);
        if (!item)
            return L"has no item \"" + text + L"\"";
        if (!shown(item))
            return L"item \"" + text + L"\" is inside a closed branch";
        const Node* n = node(item);
        if (!hasChildren(*n))
            return L"item \"" + text + L"\" has nothing to " + (open ? L"expand" : L"collapse");
        // An item already in the wanted state counts as success and sends nothing.
        if (expanded(*n) != open)
            expand(w.hwnd, item, open ? TVE_EXPAND : TVE_COLLAPSE, true);
        return {};
    }
};

// The initializer runs while static objects are being set up and registers two makers under the
// class name: one for the control's implementation and one for its CTreeCtrl wrapper.
const bool registered = []
{
    ControlFactory::add(kTreeViewClass, {[](DWORD) { return std::make_unique<TreeImpl>(); },
                                         []() -> CWnd* { return new CTreeCtrl; }});
    return true;
}();

// Sends a message to the wrapper's window and converts the answer to the type the caller names. It
// takes a const CWnd so that the const getters can use it too.
template <class T> T sendAs(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0)
{
    LRESULT r = sendMessage(w->m_hWnd, msg, wp, lp);
    // The branch is chosen at compile time because a pointer needs reinterpret_cast and a number
    // static_cast, and neither cast compiles for both.
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(r);
    else
        return static_cast<T>(r);
}
LPARAM itemParam(HTREEITEM h)
{
    return reinterpret_cast<LPARAM>(h);
}
} // namespace
} // namespace zmfc

using zmfc::itemParam;
using zmfc::sendAs;

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(zmfc::kTreeViewClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    return sendAs<HTREEITEM>(this, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(lpInsertStruct));
}
// Packs the arguments into the insert structure. Values whose bit is missing from nMask are filled
// in but ignored by the control.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT in{};
    in.hParent = hParent;
    in.hInsertAfter = hInsertAfter;
    in.item.mask = nMask;
    // The structure wants a writable pointer, but the control only copies from it on insertion. A
    // null text becomes an empty one.
    in.item.pszText = const_cast<LPWSTR>(lpszItem ? lpszItem : L"");
    in.item.iImage = nImage;
    in.item.iSelectedImage = nSelectedImage;
    in.item.state = nState;
    in.item.stateMask = nStateMask;
    in.item.lParam = lParam;
    return InsertItem(&in);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    return sendAs<BOOL>(this, TVM_DELETEITEM, 0, itemParam(hItem));
}
BOOL CTreeCtrl::DeleteAllItems()
{
    // TVI_ROOT takes the branch of remove() that clears the selection silently and deletes each
    // top item with its subtree.
    return sendAs<BOOL>(this, TVM_DELETEITEM, 0, itemParam(TVI_ROOT));
}
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    // Goes through TVM_EXPAND and thus without expansion notifications. The result is FALSE when
    // the item was already in the wanted state.
    return sendAs<BOOL>(this, TVM_EXPAND, nCode, itemParam(hItem));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return sendAs<HTREEITEM>(this, TVM_GETNEXTITEM, nCode, itemParam(hItem));
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_CHILD);
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_NEXT);
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PREVIOUS);
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_PARENT);
}
HTREEITEM CTreeCtrl::GetRootItem() const
{
    return GetNextItem(nullptr, TVGN_ROOT);
}
HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return GetNextItem(nullptr, TVGN_CARET);
}
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const
{
    return GetNextItem(hItem, TVGN_NEXTVISIBLE);
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM item{};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = hItem;
    // cChildren is read only if GetItem succeeded. It is also 1 for an item without kids whose
    // program asked for a button.
    return GetItem(&item) && item.cChildren ? TRUE : FALSE;
}
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    // nCode picks what changes: the selection, the drop highlight or the first visible item.
    return sendAs<BOOL>(this, TVM_SELECTITEM, nCode, itemParam(hItem));
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem)
{
    return Select(hItem, TVGN_CARET);
}
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    return sendAs<BOOL>(this, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem));
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // The text's length is not known beforehand, so the buffer grows fourfold, from 256 to 1024
    // and so on, until the text fits.
    for (int room = 256;; room *= 4)
    {
        std::vector<wchar_t> buf(static_cast<size_t>(room), 0);
        TVITEM item{};
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = hItem;
        item.pszText = buf.data();
        item.cchTextMax = room;
        if (!GetItem(&item))
            return CString();
        CString s(buf.data());
        // A text that fills the buffer may have been cut, so it is fetched again with more room.
        // With 256 places, 254 characters are accepted at once, while 255 lead to a second try
        // with 1024.
        if (s.GetLength() < room - 1)
            return s;
    }
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    // An unknown item gives 0, which looks the same as an item with none of the asked bits set.
    return sendAs<UINT>(this, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem),
                        static_cast<LPARAM>(nStateMask));
}
UINT CTreeCtrl::GetCount() const
{
    return sendAs<UINT>(this, TVM_GETCOUNT);
}
