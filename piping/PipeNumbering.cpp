/*
 * Chooses the next node to number, writes and draws the numbers, and names the pipes from them.
 * GetNextDimNode2 ranks the unnumbered nodes by the numbers already standing above them and by
 * length, and DoSerialNumber2 numbers from a node toward the root and returns the next free
 * number, so the two can be used in turn. The ranking reads m_dLength, which has to be accumulated
 * beforehand. Pipe names are put together from the numbers at both ends and therefore come after
 * the numbering.
 */
#include "piping/PipeNumbering.h"

#include "frame/Globals.h"
#include "piping/EquipIdentify.h"
#include "piping/KuvTextStyles.h"
#include "platform/host/ads.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipeents.h"
#include "toolkit/PlanAngles.h"
#include "toolkit/XText.h"

#include <cwchar>
#include <utility>
#include <vector>

namespace
{
// Type -1 takes a number here, yet NumberedFittingOrSprinkler passes over it, so its number does
// not count as an ancestor number for the nodes below.
bool TakesNumber(const SSearchPipeList* t)
{
    return t->m_nType == 1 || t->m_nType == 2 || t->m_nType == -1;
}

bool NumberedFittingOrSprinkler(const SSearchPipeList* t)
{
    return (t->m_nType == 1 || t->m_nType == 2) && !t->m_sNumber.IsEmpty();
}

int NumberOf(const SSearchPipeList* t)
{
    return static_cast<int>(std::wcstol(t->m_sNumber.GetString(), nullptr, 10));
}

bool Marked(const SSearchPipeList* t)
{
    return NumberedFittingOrSprinkler(t) && t->m_dMarker == 255.0;
}

// The two ancestor numbers of a node, which its children derive from it
// without walking to the root again.
struct SAncestors
{
    int first;
    int nearest;
};

// Takes one step down the tree: a node's own number replaces the inherited one where it qualifies.
// Under an unmarked root numbered 1, a marked node 4 gives 4 and 4, and an unmarked node 5 below
// that gives first 4 and nearest 5.
SAncestors Derive(const SSearchPipeList* t, const SAncestors* parent)
{
    SAncestors a{0, 0};
    if (!parent)
    {
        // At the root the marked and the fallback answer coincide.
        a.first = NumberedFittingOrSprinkler(t) ? NumberOf(t) : 0;
        a.nearest = a.first;
        return a;
    }
    a.first = Marked(t) ? NumberOf(t) : parent->first;
    a.nearest = NumberedFittingOrSprinkler(t) ? NumberOf(t) : parent->nearest;
    return a;
}

// The parent links lead upward but Derive works downward, so the path is collected first and then
// replayed from the root. t must not be null, since path.back() needs at least one entry.
SAncestors AncestorsOf(const SSearchPipeList* t)
{
    std::vector<const SSearchPipeList*> path;
    for (const SSearchPipeList* n = t; n; n = n->m_pParent)
        path.push_back(n);
    SAncestors a = Derive(path.back(), nullptr);
    for (size_t i = path.size() - 1; i-- > 0;)
        a = Derive(path[i], &a);
    return a;
}
} // namespace

int DoDimSerialNumber(AcDbObjectId node, int n)
{
    InitLayer(LAY_CALC_TEXT, 1);
    InitKuvTextStyle(g_csKuvDimStyle);
    AcGePoint3d base;
    {
        // The inner block closes the node before anything is drawn; only its position is carried
        // out.
        TAcDbObjectPtr<AcDbObject> obj(node, AcDb::kForRead);
        const TDbPipeNode* pn = TDbPipeNode::cast(obj.get());
        if (!pn)
            return 0;
        base = pn->GetPosition();
    }
    CString text;
    text.Format(L"%d", n);
    double d = DocGetPScale();
    if (IsWell(node))
        d = d * g_nWellRadius / 2.0;
    ads_point p0 = {base.x, base.y, base.z}, p1, p2;
    // The text starts d above and d to the right of the node. For a well, d is first scaled by
    // half the well radius.
    acutPolar(p0, kHalfPiF, d, p1);
    acutPolar(p1, 0.0, d, p2);
    XText xt(text, TADSGePoint3d(p2[0], p2[1], p2[2]), g_nKuvDimHeight * DocGetPScale(), g_nDimScale,
             g_csKuvDimStyle, LAY_CALC_TEXT);
    xt.Draw(AcDb::kTextBase, AcDb::kTextLeft);
    return 1;
}

int DoSerialNumber2(SSearchPipeList* node, int n)
{
    for (SSearchPipeList* t = node; t; t = t->m_pParent)
    {
        if (!TakesNumber(t))
            continue;
        if (!t->m_sNumber.IsEmpty())
            return n;
        // Written before drawing, while n advances only after the drawing succeeds. From n = 3, a
        // fitting, a pipe and a second fitting below a numbered node give 3, nothing and 4, and
        // the call returns 5.
        t->m_sNumber.Format(L"%d", n);
        if (!DoDimSerialNumber(t->m_id, n))
            return n;
        ++n;
    }
    return n;
}

int GetAncestorSerial(SSearchPipeList* node)
{
    for (const SSearchPipeList* t = node; t; t = t->m_pParent)
        if (NumberedFittingOrSprinkler(t))
            return NumberOf(t);
    return 0;
}

int GetFirstAncestorSerial(SSearchPipeList* node)
{
    return node ? AncestorsOf(node).first : 0;
}

SSearchPipeList* GetNextDimNode2(SSearchPipeList* node, SSearchPipeList* best)
{
    if (!node)
        return best;
    // Kept in step with best, so that the path to the root is walked only for the starting best
    // and the starting node; below that, Derive works from the parent's pair.
    SAncestors bestA = best ? AncestorsOf(best) : SAncestors{0, 0};
    std::vector<std::pair<SSearchPipeList*, SAncestors>> pending;
    pending.emplace_back(node, AncestorsOf(node));
    while (!pending.empty())
    {
        auto [t, ta] = pending.back();
        pending.pop_back();
        if (t->m_sNumber.IsEmpty() && t->m_nType != 0)
        {
            bool take = false;
            if (!best)
                take = true;
            else
            {
                // The lower first number wins. When both are 0 the longer accumulated length
                // decides, and a tie keeps the earlier node.
                const int a = ta.first, b = bestA.first;
                if (a < b)
                    take = true;
                else if (a == 0)
                    take = t->m_dLength > best->m_dLength;
                else if (a == b)
                {
                    // Both nodes share the first number. Under a shared 4, nearest 5 beats nearest
                    // 7, and a best whose nearest number is the 4 itself gives way to a candidate
                    // with a different nearest number.
                    const int c = ta.nearest, d = bestA.nearest;
                    if (c == d)
                        take = t->m_dLength > best->m_dLength;
                    else
                        take = c < d || d == b;
                }
            }
            if (take)
            {
                best = t;
                bestA = ta;
            }
        }
        for (int i = t->m_pChildren->Length() - 1; i >= 0; --i)
        {
            SSearchPipeList* c = t->m_pChildren->At(i);
            pending.emplace_back(c, Derive(c, &ta));
        }
    }
    return best;
}

void DoDimPipeSerialNumber(SSearchPipeList* node)
{
    std::vector<SSearchPipeList*> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty())
    {
        SSearchPipeList* t = pending.back();
        pending.pop_back();
        if (t->m_nType == 0 && t->m_pParent)
        {
            // The upstream number comes from the parent and the downstream one from the first
            // child: child 3 under parent 2 gives "3-2". If either is missing, the pipe keeps the
            // label it had.
            CString s = t->m_pParent->m_sNumber;
            if (!t->m_pParent->m_pParent && s.IsEmpty())
                s = L"末端";
            CString c = t->m_pChildren->IsEmpty() ? CString() : t->m_pChildren->At(0)->m_sNumber;
            if (!s.IsEmpty() && !c.IsEmpty())
                t->m_sNumber = c + L"-" + s;
        }
        for (int i = t->m_pChildren->Length() - 1; i >= 0; --i)
            pending.push_back(t->m_pChildren->At(i));
    }
}
