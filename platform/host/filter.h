// Selection filters: the list of DXF groups acedSSGet takes, evaluated
// against an entity's groups as its class declares them.
//
// Each test is a group: the entity passes when it has a group of that code
// whose value matches (strings by the host's wildcards without regard to
// case; numbers and points equal). Tests in sequence must all pass. A -4
// group in front of a test changes its comparison: "=", "!=", "/=", "<>",
// "<", "<=", ">", ">=", "*" (anything, even a missing group), "&" (some
// bit in common), "&=" (all the filter's bits set). For points the
// operator may be given per coordinate ("<,>,*"). Other -4 groups bracket
// logic, in any case and nested: "<and" ... "and>", "<or" ... "or>",
// "<not" one operand "not>", "<xor" two operands "xor>". A -3 group is a
// marker for the extended data tests (1001 application names) after it.
//
// An entity's colour and line type are ByLayer (62 256, 6 "BYLAYER") when
// its list leaves them out; model space entities carry 67 0.
#pragma once

#include "platform/host/dxf.h"

#include <memory>
#include <string>
#include <vector>

struct resbuf;
class AcDbEntity;

namespace zhost
{
class SelectionFilter
{
public:
    SelectionFilter();
    ~SelectionFilter();
    SelectionFilter(SelectionFilter&&) noexcept;
    SelectionFilter& operator=(SelectionFilter&&) noexcept;

    // False, with the reason, for a list that does not read: unbalanced or
    // unknown -4 groups, a wrong operand count, an operator with no test.
    bool parse(const resbuf* filter, std::wstring* error = nullptr);
    bool parse(const DxfGroupList& filter, std::wstring* error = nullptr);
    // No tests: everything passes.
    bool empty() const;

    bool matches(const DxfGroupList& entityGroups) const;
    bool matches(const AcDbEntity* entity) const;

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

// The groups an entity is filtered by: its type (0), handle (5), owner
// (330), the declared groups of its class with the defaults above, and its
// extended data.
DxfGroupList filterGroupsOf(const AcDbEntity* entity);

// The group list of a filter chain: codes as the buffers carry them (an
// RTDXF0 buffer is group 0), values by the kind of the buffer.
DxfGroupList filterListFromRb(const resbuf* filter);
} // namespace zhost
