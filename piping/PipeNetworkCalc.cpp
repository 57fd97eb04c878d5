/*
 * Fills a network tree with lengths, DN, slope and sprinkler data read from the drawing, and holds
 * small numeric helpers for the calculations. The tree routines share one depth-first walk that
 * hands over a node before its children, so a parent's accumulated length is final by the time a
 * child adds it. Entities are opened for reading, and the results go into the fields of the tree
 * nodes. The numeric helpers keep no state between calls.
 */
#include "piping/PipeNetworkCalc.h"

#include "piping/PipeGeometry.h"
#include "platform/pipe/pipeents.h"
#include "toolkit/DbHelpers.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <utility>
#include <vector>

namespace
{
// A node with the parent it is walked under.
using SVisit = std::pair<SSearchPipeList*, SSearchPipeList*>;

// Pushed reversed so that the children come off the stack in order.
void PushChildren(std::vector<SVisit>& pending, SSearchPipeList* node)
{
    for (int i = node->m_pChildren->Length() - 1; i >= 0; --i)
        pending.emplace_back(node->m_pChildren->At(i), node);
}

// Visits the subtree depth first, each node after its parent and before
// its next sibling; stops when the visit answers false.
template <class Fn> bool WalkDown(SSearchPipeList* node, SSearchPipeList* parent, Fn visit)
{
    std::vector<SVisit> pending;
    if (node)
        pending.emplace_back(node, parent);
    while (!pending.empty())
    {
        // Copied out before the pop, which destroys the entry on the stack. The children are read
        // only after the visit has accepted the node.
        auto [t, p] = pending.back();
        pending.pop_back();
        if (!visit(t, p))
            return false;
        PushChildren(pending, t);
    }
    return true;
}

// Leaves length untouched when the object is no pipe, so the value already held by the node
// survives.
bool PipeLength(AcDbObjectId id, double& length)
{
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    const TDbPipe* pipe = TDbPipe::cast(obj.get());
    if (!pipe)
        return false;
    length = pipe->GetLength();
    return true;
}
} // namespace

void CalcPipeLength(SSearchPipeList* node)
{
    WalkDown(node, nullptr,
             [](SSearchPipeList* t, SSearchPipeList*)
             {
                 if (t->m_nType == 0)
                     PipeLength(t->m_id, t->m_dLength);
                 return true;
             });
}

void CalcPipeLength2(SSearchPipeList* node, SSearchPipeList* parent)
{
    WalkDown(node, parent,
             [node](SSearchPipeList* t, SSearchPipeList* p)
             {
                 // The start node keeps its own parent link. The parent passed in only supplies a
                 // length to add, so a null one does not cut a subtree off from the tree above it.
                 if (t != node)
                     t->m_pParent = p;
                 if (t->m_nType == 0)
                     PipeLength(t->m_id, t->m_dLength);
                 // A root at 0, a pipe of 3000, a fitting holding 0 and a pipe of 2000 end with 0,
                 // 3000, 3000 and 5000.
                 if (p)
                     t->m_dLength += p->m_dLength;
                 return true;
             });
}

int CalcLstPipeLength(SSearchPipeList* node, SSearchPipeList* parent, TPickEntSet& sprinklers)
{
    return WalkDown(node, parent,
                    [node, &sprinklers](SSearchPipeList* t, SSearchPipeList* p)
                    {
                        if (t != node)
                            t->m_pParent = p;
                        if (t->m_nType == 2)
                        {
                            const TEntitySet ent(t->m_id);
                            // Only the leading whole number counts: "80" gives 80, and a text
                            // without one gives 0.
                            t->m_nK = static_cast<int32_t>(
                                std::wcstol(ReadXdata(ent, L"SPRINKLER_K").GetString(), nullptr, 10));
                            // The flag is only raised here, so a node that already held 1 keeps
                            // it.
                            if (ent.In(sprinklers))
                                t->m_nInSet = 1;
                        }
                        if (t->m_nType == 0)
                        {
                            TAcDbObjectPtr<AcDbObject> obj(t->m_id, AcDb::kForRead);
                            if (const TDbPipe* pipe = TDbPipe::cast(obj.get()))
                            {
                                t->m_nDN = static_cast<int32_t>(pipe->GetDN());
                                t->m_dSlope = pipe->GetSlope() * 1000.0;
                                t->m_dLength = pipe->GetLength();
                                // Tested after the pipe's fields are filled but before the
                                // parent's length is added: the pipe that stops the walk holds its
                                // own length only, and its subtree is not reached.
                                if (pipe->GetDN() < 0.0 && !IsVerticalPipePlan(pipe))
                                    return false;
                            }
                        }
                        if (p)
                            t->m_dLength += p->m_dLength;
                        return true;
                    })
               ? 1
               : 0;
}

double GetPipeGradient(TEntitySet ent)
{
    TAcDbObjectPtr<AcDbObject> obj(ent.GetId(), AcDb::kForRead);
    const TDbPipe* pipe = TDbPipe::cast(obj.get());
    if (!pipe || IsVerticalPipePlan(pipe))
        return 0.0;
    const double slope = pipe->GetSlope();
    return slope > 10.0 ? 0.0 : slope;
}

CString I2Str(double mm)
{
    // Judged in whole tenths of a millimetre: the binary value of 1001 or
    // 4.1 would otherwise truncate to a digit that is not there.
    const long long tenths = std::llround(mm * 10.0);
    // 1234.5 mm is 12345 tenths and gives "1.2345"; 1001 mm is 10010 and gives "1.001"; 1230 mm is
    // 12300 and gives "1.23".
    const wchar_t* format = L"%.2f";
    if (tenths % 10 != 0)
        format = L"%.4f";
    else if ((tenths / 10) % 10 != 0)
        format = L"%.3f";
    CString text;
    text.Format(format, mm / 1000.0);
    return text;
}

double GetValBetween2(double y0, double y1, double x0, double x1, double x)
{
    if (y0 < 0.0 || y1 < 0.0 || x0 == x1)
        return -1.0;
    // Minimum is paired with minimum, so the ends may come in either order. With y 2 and 4 at x 0
    // and 10, x = 5 gives 3; an x outside the range continues the same line.
    return std::fmin(y0, y1) + std::fabs(y0 - y1) * (x - std::fmin(x0, x1)) / std::fabs(x0 - x1);
}

double GetFullByPercentQ(double q)
{
    // Flow ratios at fill ratios 0, 0.05, 0.10 ... 1.0.
    static const double kFlow[] = {0.0,   0.005, 0.021, 0.049, 0.088, 0.137, 0.196, 0.263, 0.337, 0.417, 0.5,
                                   0.586, 0.672, 0.756, 0.837, 0.912, 0.977, 1.03,  1.066, 1.075, 2.0};
    constexpr int kLines = static_cast<int>(sizeof(kFlow) / sizeof(kFlow[0])) - 1;
    int line = 0;
    while (line < kLines - 1 && q > kFlow[line + 1])
        ++line;
    return GetValBetween2(0.05 * line, 0.05 * (line + 1), kFlow[line], kFlow[line + 1], q);
}
