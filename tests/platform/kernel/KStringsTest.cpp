// The kernel's strings, lists and field splitting.
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(KStrings, WideBufferCutsAtItsCapacity)
{
    // The capacity counts the terminator, so 4 slots keep three characters: "abcdef" is cut to
    // "abc" and the length reads 3.
    TWCString small(4);
    small = L"abcdef";
    EXPECT_STREQ(small, L"abc");
    EXPECT_EQ(small.GetLength(), 3);

    TWCString full(L"楼层名称");
    EXPECT_EQ(full.Capacity(), 256);
    EXPECT_EQ(full.GetLength(), 4);
    // A copy has its own buffer. Assigning to it must leave the source as it was.
    TWCString copy = full;
    copy = L"x";
    EXPECT_STREQ(full, L"楼层名称");
    full = nullptr;
    EXPECT_TRUE(full.IsEmpty());
}

TEST(KStrings, MultibyteConversionUsesGbk)
{
    // 0xA2A1 is outside GB2312 but inside GBK.
    const wchar_t* text = L"给水管线ⅰ abc";
    TAString narrow(text);
    // Five two-byte characters, then four ASCII bytes. The space after \xA1 also ends that hex
    // escape; without it the compiler would read the letters of "abc" as more hex digits.
    EXPECT_EQ(std::string(narrow), std::string("\xB8\xF8\xCB\xAE\xB9\xDC\xCF\xDF\xA2\xA1 abc"));
    TUString back(narrow);
    EXPECT_STREQ(back, text);
    EXPECT_STREQ(TUString(nullptr), L"");
}

TEST(KStrings, StringListIndexWithAndWithoutCase)
{
    TWCStringList list;
    // Append is handed a string allocated by WStrNew, while AppendCopy can be given a literal. The
    // test frees none of them itself.
    list.Append(ZorExport::WStrNew(L"Wall"));
    list.Append(ZorExport::WStrNew(L"宋体"));
    list.AppendCopy(L"WINDOW");
    EXPECT_EQ(list.Length(), 3);
    // The second argument picks the comparison: 1 ignores case, 0 needs an exact match. Either way
    // a miss gives -1.
    EXPECT_EQ(list.Index(L"wall", 1), 0);
    EXPECT_EQ(list.Index(L"wall", 0), -1);
    EXPECT_EQ(list.Index(L"Wall", 0), 0);
    EXPECT_EQ(list.Index(L"宋体", 0), 1);
    EXPECT_EQ(list.Index(L"window", 1), 2);
    EXPECT_EQ(list.Index(L"door", 1), -1);
    // Removal closes the gap, so the second string moves to index 0. An index past the end is
    // refused by Remove and read as null by the subscript.
    EXPECT_TRUE(list.Remove(0));
    EXPECT_FALSE(list.Remove(5));
    EXPECT_STREQ(list[0], L"宋体");
    EXPECT_EQ(list[7], nullptr);
    list.Reset();
    EXPECT_EQ(list.Length(), 0);
}

namespace
{
// Counts its live instances so that a test can see when a list deletes. Copying one would upset
// the count, since the implicit copy constructor does not raise it but the destructor lowers it.
struct Counted
{
    static int alive;
    explicit Counted(int f) : flag(f) { ++alive; }
    ~Counted() { --alive; }
    int flag;
    int order = 0;
};
int Counted::alive = 0;

// Compares the flag alone, so elements with equal flags are true ties and their final order shows
// what the sort did with them.
int ByFlag(const Counted* a, const Counted* b)
{
    return a->flag < b->flag ? -1 : a->flag > b->flag ? 1 : 0;
}
} // namespace

TEST(KStrings, OwningPointerListDeletesOnRemoveResetAndDestruction)
{
    {
        TDPtrList<Counted> list(true);
        for (int i = 0; i < 4; ++i)
            list.Append(new Counted(i));
        EXPECT_EQ(Counted::alive, 4);
        EXPECT_TRUE(list.Remove(1));
        EXPECT_EQ(Counted::alive, 3);
        EXPECT_FALSE(list.Remove(3));
        // Detach hands the object back without deleting it: the count stays 3 until the caller's
        // own delete.
        Counted* kept = list.Detach(0);
        EXPECT_EQ(Counted::alive, 3);
        delete kept;
        list.Reset();
        EXPECT_EQ(Counted::alive, 0);
        // Left in the list on purpose, so that the destructor has something to delete.
        list.Append(new Counted(9));
    }
    EXPECT_EQ(Counted::alive, 0);

    Counted a(1), b(2);
    {
        // With false the list only borrows. Both objects live on the stack, so deleting them
        // through the list would be undefined behaviour.
        TDPtrList<Counted> borrowed(false);
        borrowed.Append(&a);
        borrowed.Append(&b);
    }
    EXPECT_EQ(Counted::alive, 2);
}

TEST(KStrings, QuickSortKeepsEqualElementsInOrder)
{
    TDPtrList<Counted> list;
    const int flags[] = {2, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i)
    {
        list.Append(new Counted(flags[i]));
        list[i]->order = i;
    }
    list.QuickSort(ByFlag);
    // Flags 2, 1, 2, 0, 1 were inserted as 0 to 4. Sorted, flag 0 is element 3, flag 1 is elements
    // 1 and 4, flag 2 is elements 0 and 2.
    const int expectedOrder[] = {3, 1, 4, 0, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list[i]->order, expectedOrder[i]) << i;
    EXPECT_EQ(list[5], nullptr);
}

TEST(KStrings, ByteArrayGrows)
{
    TArray<char> bytes;
    bytes.Append("abc", 3);
    // The three characters went in without a terminator, and GetData can be read as a C string
    // only once one is appended.
    bytes.Append('\0');
    EXPECT_EQ(bytes.Length(), 4);
    EXPECT_STREQ(bytes.GetData(), "abc");
    bytes.RemoveAt(0);
    EXPECT_STREQ(bytes.GetData(), "bc");
    // Unlike the pointer lists, which give null, the array throws on an index out of range.
    EXPECT_THROW(bytes[10], std::out_of_range);
}

TEST(KStrings, FieldsAtIndex)
{
    // Fields count from 1, and a run of blanks, tabs, commas and line ends is one separator:
    // "a,,b" has "b" as field 2, not an empty field.
    struct Case
    {
        const wchar_t* line;
        int index;
        int result;
        const wchar_t* field;
    } cases[] = {
        {L"ALIAS,    *CMD", 1, 1, L"ALIAS"},
        {L"ALIAS,    *CMD", 2, 1, L"*CMD"},
        {L"ALIAS,    *CMD", 3, 0, L""},
        {L"照明导线 WIRE_ILLUME 3 DASHED 照明", 4, 1, L"DASHED"},
        {L"  lead\t,\r\nnext\n", 2, 1, L"next"},
        {L"a,,b", 2, 1, L"b"},
        {L"", 1, 0, L""},
        {L"a b", 0, 0, L""},
        {L"a b", -1, 0, L""},
    };
    for (const Case& c : cases)
    {
        // Starts filled, so a lookup that finds no field has to clear the buffer to pass.
        wchar_t buf[256] = L"junk";
        EXPECT_EQ(ZorExport::GetStringAtIndex(c.line, c.index, buf), c.result) << c.line << " " << c.index;
        EXPECT_STREQ(buf, c.field) << c.line << " " << c.index;
    }
    wchar_t small[4];
    // Cutting a field to the buffer still counts as found: 4 slots take "abc" and the terminator.
    EXPECT_EQ(ZorExport::GetStringAtIndex(L"abcdefgh x", 1, small, 4), 1);
    EXPECT_STREQ(small, L"abc");
    EXPECT_EQ(ZorExport::GetStringAtIndex(nullptr, 1, small, 4), 0);
}

TEST(KStrings, ResultBufferListsOwnTheirChains)
{
    TRBList filter(RTDXF0, L"LINE,ARC");
    filter.Append(8, L"WALL").Append(62, 1).Append(40, 2.5);
    ASSERT_EQ(filter.Length(), 4);
    EXPECT_STREQ(filter.Find(RTDXF0)->resval.rstring, L"LINE,ARC");
    EXPECT_EQ(filter.Find(62)->resval.rint, 1);
    EXPECT_DOUBLE_EQ(filter.Find(40)->resval.rreal, 2.5);
    EXPECT_EQ(filter.Find(10), nullptr);

    // The copy has a chain of its own; resetting it must not shorten the original.
    TRBList copy = filter;
    copy.Reset();
    EXPECT_EQ(filter.Length(), 4);

    TGroups real(RTREAL, 0.25);
    EXPECT_EQ(real.get()->restype, RTREAL);
    EXPECT_DOUBLE_EQ(real.get()->resval.rreal, 0.25);
    TGroups text(RTSTR, L"文字");
    EXPECT_STREQ(text.get()->resval.rstring, L"文字");
}
