/*
 * Decides whether an entity passes a selection filter given as a list of group codes and values. A
 * result buffer chain is first turned into a group list, which build then parses into a tree of
 * tests under logic nodes. To match, the entity is written out as its own group list and eval
 * walks the tree over it, down to single comparisons of text, ids, points or numbers. The
 * evaluation trusts the operand and operator counts that build has checked, so a tree must come
 * from there.
 */
#include "platform/host/filter.h"

#include "platform/host/ads.h"
#include "platform/host/entity.h"
#include "platform/host/hosttext.h"
#include "platform/host/wildcard.h"

#include <cmath>

namespace zhost
{
// One node of the parsed filter. A Test uses group and ops and has no children; the other kinds
// use only children, which they own, so dropping the root frees the whole tree.
struct SelectionFilter::Node
{
    enum Kind
    {
        Test,
        And,
        Or,
        Not,
        Xor,
    } kind = And;
    DxfGroup group;
    // Never empty in a Test, since build puts in "=" when the filter names no operator; the
    // evaluation reads front() unchecked.
    std::vector<std::wstring> ops; // one, or one per coordinate
    std::vector<std::unique_ptr<Node>> children;
};
} // namespace zhost

namespace
{
using Node = zhost::SelectionFilter::Node;

const wchar_t* const kRelational[] = {L"=", L"!=", L"/=", L"<>", L"<", L"<=", L">", L">=", L"*", L"&", L"&="};

bool isRelational(const std::wstring& op)
{
    for (const wchar_t* r : kRelational)
        if (op == r)
            return true;
    return false;
}

// Cuts an operator text at its commas and trims the parts: "<, >,*" gives "<", ">" and "*". An
// empty text or a trailing comma yields an empty part, which isRelational then refuses.
std::vector<std::wstring> splitOps(const std::wstring& text)
{
    std::vector<std::wstring> out;
    size_t start = 0;
    for (;;)
    {
        size_t comma = text.find(L',', start);
        // With no comma left, the length computed from npos is huge and substr stops at the end of
        // the text.
        out.push_back(zhost::trimmed(text.substr(start, comma - start)));
        if (comma == std::wstring::npos)
            break;
        start = comma + 1;
    }
    return out;
}

bool isNotEqual(const std::wstring& op)
{
    return op == L"!=" || op == L"/=" || op == L"<>";
}

// Compares an entity's value v with the filter's value f. The strict forms demand a difference
// beyond the tolerance and the others allow one within it, so "<" and ">=" never both hold for
// ordinary numbers.
bool compareNumbers(double v, double f, const std::wstring& op)
{
    // The tolerance is 1e-10 up to magnitude 1 and grows with the larger value: around 1000000 it
    // is 0.0001.
    const double tol = 1e-10 * std::max(1.0, std::max(std::fabs(v), std::fabs(f)));
    if (op == L"=")
        return std::fabs(v - f) <= tol;
    if (isNotEqual(op))
        return std::fabs(v - f) > tol;
    if (op == L"<")
        return v < f - tol;
    if (op == L"<=")
        return v <= f + tol;
    if (op == L">")
        return v > f + tol;
    if (op == L">=")
        return v >= f - tol;
    if (op == L"*")
        return true;
    // The bit tests work on rounded integers. "&" wants one shared bit, "&=" wants all the
    // filter's bits: 5 against 6 shares bit 4, so "&" holds, but 4 is not 6, so "&=" fails.
    const auto iv = static_cast<int64_t>(std::llround(v)), ifv = static_cast<int64_t>(std::llround(f));
    if (op == L"&")
        return (iv & ifv) != 0;
    if (op == L"&=")
        return (iv & ifv) == ifv;
    return false;
}

// One group of the entity against a test with a positive operator (the
// "not equal" forms are handled by the caller as "no group equals").
bool groupMatches(const DxfGroup& g, const Node& t, const std::vector<std::wstring>& ops)
{
    const DxfGroup& f = t.group;
    const std::wstring& op = ops.front();
    if (op == L"*")
        return true;
    if (f.isString())
    {
        if (!g.isString())
            return false;
        // Equality of texts is a wildcard match with the filter's text as the pattern, so it is
        // not symmetric in its arguments.
        if (op == L"=")
            return zhost::wcMatch(g.asString(), f.asString());
        // Ordered comparisons of names: by their upper-case form.
        int c = zhost::upperName(g.asString()).compare(zhost::upperName(f.asString()));
        if (op == L"<")
            return c < 0;
        if (op == L"<=")
            return c <= 0;
        if (op == L">")
            return c > 0;
        if (op == L">=")
            return c >= 0;
        return false;
    }
    // Ids have no order here: equality is the sole operator that can succeed on them.
    if (f.isId())
        return g.isId() && g.asId() == f.asId() && op == L"=";
    if (f.isPoint())
    {
        if (!g.isPoint())
            return false;
        AcGePoint3d a = g.asPoint(), b = f.asPoint();
        const double av[3] = {a.x, a.y, a.z}, bv[3] = {b.x, b.y, b.z};
        for (int i = 0; i < 3; ++i)
        {
            // A single operator applies to all three axes, and each axis must hold. With "<", the
            // point (1,2,3) passes against (2,3,4) but not against (2,3,3).
            const std::wstring& o = ops.size() == 3 ? ops[i] : ops.front();
            if (!compareNumbers(av[i], bv[i], o))
                return false;
        }
        return true;
    }
    if (f.isInt() || f.isReal())
    {
        // Integers and reals compare with each other, so an integer 1 in the filter matches a real
        // 1.0 in the entity.
        if (!g.isInt() && !g.isReal())
            return false;
        return compareNumbers(g.asReal(), f.asReal(), op);
    }
    return false;
}

bool evalTest(const Node& t, const DxfGroupList& groups)
{
    const std::wstring& op = t.ops.front();
    // A lone "*" passes without looking for the group, even when the entity has none of that code.
    if (op == L"*" && t.ops.size() == 1)
        return true;
    // "Not equal" reads as "no group of the code equals the value".
    const bool negative = t.ops.size() == 1 && isNotEqual(op);
    std::vector<std::wstring> ops = t.ops;
    if (negative)
        ops = {L"="};
    bool any = false;
    for (const DxfGroup& g : groups)
        if (g.code == t.group.code && groupMatches(g, t, ops))
        {
            any = true;
            break;
        }
    return negative ? !any : any;
}

// Evaluates a node, stopping an And at its first failure and an Or at its first success. Not and
// Xor index their children directly, relying on build having required exactly one and two.
bool eval(const Node& n, const DxfGroupList& groups)
{
    switch (n.kind)
    {
    case Node::Test:
        return evalTest(n, groups);
    case Node::And:
        for (const auto& c : n.children)
            if (!eval(*c, groups))
                return false;
        return true;
    case Node::Or:
        for (const auto& c : n.children)
            if (eval(*c, groups))
                return true;
        return false;
    case Node::Not:
        return !eval(*n.children.front(), groups);
    case Node::Xor:
        return eval(*n.children[0], groups) != eval(*n.children[1], groups);
    }
    return false;
}

// Reads group by group; the logic brackets nest on a stack.
bool build(const DxfGroupList& list, std::unique_ptr<Node>& root, std::wstring& error)
{
    root = std::make_unique<Node>();
    root->kind = Node::And;
    // The stack holds plain pointers to the open groups. Each node is owned by its parent through
    // a unique_ptr, so these stay valid when a children vector reallocates.
    std::vector<Node*> stack{root.get()};
    // Operators read from a -4 group wait here for the next test, which consumes them.
    std::vector<std::wstring> pendingOps;
    for (const DxfGroup& g : list)
    {
        if (g.code == -3)
            continue;
        if (g.code == -4)
        {
            if (!g.isString())
            {
                error = L"a -4 group needs a text";
                return false;
            }
            std::wstring op = zhost::trimmed(g.asString());
            std::wstring up = zhost::upperName(op);
            Node::Kind kind = Node::And;
            bool open = false, close = false;
            if (up == L"<AND" || up == L"<OR" || up == L"<NOT" || up == L"<XOR")
                open = true;
            else if (up == L"AND>" || up == L"OR>" || up == L"NOT>" || up == L"XOR>")
                close = true;
            if (open || close)
            {
                // Drops the bracket to leave the bare word: "<OR" and "OR>" both become "OR".
                std::wstring word = open ? up.substr(1) : up.substr(0, up.size() - 1);
                kind = word == L"AND"   ? Node::And
                       : word == L"OR"  ? Node::Or
                       : word == L"NOT" ? Node::Not
                                        : Node::Xor;
                if (!pendingOps.empty())
                {
                    error = L"an operator \"" + pendingOps.front() + L"\" has no test after it";
                    return false;
                }
                if (open)
                {
                    auto n = std::make_unique<Node>();
                    n->kind = kind;
                    Node* raw = n.get();
                    stack.back()->children.push_back(std::move(n));
                    stack.push_back(raw);
                    continue;
                }
                // The size check keeps the root from being popped: it is an And as well, so a
                // stray "AND>" would otherwise match it.
                if (stack.size() < 2 || stack.back()->kind != kind)
                {
                    error = L"\"" + op + L"\" closes no matching group";
                    return false;
                }
                Node* n = stack.back();
                size_t count = n->children.size();
                // Not takes one operand and Xor two; And and Or take any number but zero. Only
                // groups that pass this reach eval.
                if ((kind == Node::Not && count != 1) || (kind == Node::Xor && count != 2) || count == 0)
                {
                    error = L"\"" + op + L"\" has " + std::to_wstring(count) + L" operands";
                    return false;
                }
                stack.pop_back();
                continue;
            }
            std::vector<std::wstring> ops = splitOps(op);
            for (const std::wstring& o : ops)
                if (!isRelational(o))
                {
                    error = L"unknown operator \"" + op + L"\"";
                    return false;
                }
            // One operator serves the whole value and three serve x, y and z; two, as in "<,>",
            // are refused.
            if (ops.size() != 1 && ops.size() != 3)
            {
                error = L"unknown operator \"" + op + L"\"";
                return false;
            }
            pendingOps = ops;
            continue;
        }
        auto t = std::make_unique<Node>();
        t->kind = Node::Test;
        t->group = g;
        t->ops = pendingOps.empty() ? std::vector<std::wstring>{L"="} : pendingOps;
        // Three operators need three coordinates, so a number or a text after them is an error.
        if (t->ops.size() == 3 && !g.isPoint())
        {
            error = L"per-coordinate operators on a group that is not a point";
            return false;
        }
        pendingOps.clear();
        stack.back()->children.push_back(std::move(t));
    }
    // Only the root may remain; anything above it is a bracket that was opened and not closed.
    if (stack.size() != 1)
    {
        error = L"a logic group is not closed";
        return false;
    }
    if (!pendingOps.empty())
    {
        error = L"an operator has no test after it";
        return false;
    }
    return true;
}

using zhost::ReadScope;
} // namespace

namespace zhost
{
// These are defaulted here, where Node is complete, because destroying a unique_ptr to it needs
// the full type.
SelectionFilter::SelectionFilter() = default;
SelectionFilter::~SelectionFilter() = default;
SelectionFilter::SelectionFilter(SelectionFilter&&) noexcept = default;
SelectionFilter& SelectionFilter::operator=(SelectionFilter&&) noexcept = default;

bool SelectionFilter::parse(const resbuf* filter, std::wstring* error)
{
    return parse(filterListFromRb(filter), error);
}

bool SelectionFilter::parse(const DxfGroupList& filter, std::wstring* error)
{
    std::wstring e;
    std::unique_ptr<Node> root;
    // The tree is built aside and installed only on success. A failure also discards the previous
    // filter, which leaves this one empty and matching everything, so callers must heed the false
    // result.
    if (!build(filter, root, e))
    {
        m_root.reset();
        if (error)
            *error = e;
        return false;
    }
    m_root = std::move(root);
    return true;
}

// True before a successful parse and also after parsing a list that held no tests, such as a null
// chain.
bool SelectionFilter::empty() const
{
    return !m_root || m_root->children.empty();
}

bool SelectionFilter::matches(const DxfGroupList& entityGroups) const
{
    return empty() || eval(*m_root, entityGroups);
}

bool SelectionFilter::matches(const AcDbEntity* entity) const
{
    // A null entity fails even under an empty filter, which accepts any other. Testing empty()
    // first then spares writing out the entity's groups.
    if (!entity)
        return false;
    return empty() || eval(*m_root, filterGroupsOf(entity));
}

// Lists an entity's groups for matching: type name, handle, owner and then its fields. A null
// entity gives an empty list.
DxfGroupList filterGroupsOf(const AcDbEntity* entity)
{
    DxfGroupList out;
    if (!entity)
        return out;
    auto* obj = const_cast<AcDbEntity*>(entity);
    ReadScope scope(obj);
    out.push_back(DxfGroup::str(0, entity->dxfTypeName()));
    out.push_back(DxfGroup::str(5, entity->handle().text()));
    out.push_back(DxfGroup::id(330, entity->ownerId()));
    dxfOutFields(entity, out, DxfForm::List, true);
    // The flags are gathered before anything is appended, since growing the list inside the loop
    // would invalidate its iterators.
    bool has6 = false, has62 = false, has67 = false;
    for (const DxfGroup& g : out)
    {
        has6 = has6 || g.code == 6;
        has62 = has62 || g.code == 62;
        has67 = has67 || g.code == 67;
    }
    // Absent properties are filled in with their defaults, so that a test such as 62 = 256 finds
    // an entity whose field output names no colour.
    if (!has6)
        out.push_back(DxfGroup::str(6, L"BYLAYER"));
    if (!has62)
        out.push_back(DxfGroup::integer(62, 256));
    if (!has67)
        out.push_back(DxfGroup::integer(67, 0));
    return out;
}

DxfGroupList filterListFromRb(const resbuf* rb)
{
    DxfGroupList out;
    for (; rb; rb = rb->rbnext)
    {
        // RTDXF0 stands for group code 0, whose value is a text; both are settled here without
        // consulting acutRbValueType.
        int code = rb->restype == RTDXF0 ? 0 : rb->restype;
        RbValueType vt = rb->restype == RTDXF0 ? RbValueType::String : acutRbValueType(rb->restype);
        switch (vt)
        {
        case RbValueType::Real:
            out.push_back(DxfGroup::real(code, rb->resval.rreal));
            break;
        case RbValueType::Point:
            out.push_back(DxfGroup::point(
                code, AcGePoint3d(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2])));
            break;
        case RbValueType::Short:
            out.push_back(DxfGroup::integer(code, rb->resval.rint));
            break;
        case RbValueType::Long:
            out.push_back(DxfGroup::integer(code, rb->resval.rlong));
            break;
        case RbValueType::Int64:
            out.push_back(DxfGroup::integer(code, rb->resval.mnInt64));
            break;
        case RbValueType::String:
            // A null string pointer becomes an empty text.
            out.push_back(DxfGroup::str(code, rb->resval.rstring ? rb->resval.rstring : L""));
            break;
        case RbValueType::Ename:
        {
            AcDbObjectId id;
            // A name that stands for no live id leaves the id null.
            id.setFromOldId(rb->resval.rlname[0]);
            out.push_back(DxfGroup::id(code, id));
            break;
        }
        default:
            // Other kinds keep their code with a default value, so the list has one group for each
            // buffer of the chain.
            out.push_back(DxfGroup(code, DxfValue()));
            break;
        }
    }
    return out;
}
} // namespace zhost
