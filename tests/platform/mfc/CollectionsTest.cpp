// CList and CStringList: adding at the tail, walking by position, finding.
#include "platform/mfc/coll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Copies a string list from head to tail into a vector, so that a test can compare the whole order
// at once. GetNext hands back the item at the position and moves the position on, which turns null
// after the tail and ends the loop.
std::vector<std::wstring> Walk(const CStringList& list)
{
    std::vector<std::wstring> out;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        out.push_back(list.GetNext(pos).GetString());
    return out;
}
} // namespace

TEST(Collections, StringListWalksInOrderAndFindsExactly)
{
    CStringList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    list.AddTail(L"阀门");
    POSITION second = list.AddTail(L"Pump");
    list.AddTail(L"pump");
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Walk(list), (std::vector<std::wstring>{L"阀门", L"Pump", L"pump"}));
    EXPECT_EQ(list.Find(L"Pump"), second);
    EXPECT_EQ(list.GetAt(list.Find(L"pump")), CString(L"pump")) << "case counts";
    EXPECT_EQ(list.Find(L"PUMP"), nullptr);
    EXPECT_EQ(list.Find(L"阀门", list.GetHeadPosition()), nullptr) << "the search starts after the position";
    EXPECT_EQ(list.GetTail(), CString(L"pump"));
    // Indexes count from 0, so 1 is the second item; 3 equals the count and, like -1, gives null.
    EXPECT_EQ(list.FindIndex(1), second);
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(Collections, ListOfValuesHandsOutItemsToChange)
{
    struct Rec
    {
        std::wstring name;
        int n = 0;
    };
    CList<Rec> list;
    list.AddTail(Rec{L"a", 1});
    list.AddTail(Rec{L"b", 2});
    // On a list that is not const, GetNext gives a reference, so 1 and 2 become 10 and 20 in the
    // list itself.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        list.GetNext(pos).n *= 10;
    EXPECT_EQ(list.GetHead().n, 10);
    EXPECT_EQ(list.GetTail().n, 20);
    POSITION pos = list.GetHeadPosition();
    list.GetNext(pos);
    EXPECT_EQ(list.GetAt(pos).name, L"b");
    list.GetNext(pos);
    EXPECT_EQ(pos, nullptr) << "past the last item";
}
