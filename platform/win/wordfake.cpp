/*
 * Plays the part of a word processor's automation server, so that code driving it through COM can
 * run without one and have its calls checked. Installing registers a class whose factory makes an
 * Application object; its members lead on to documents, shapes and the selection, each a
 * WordObject of another kind. All objects share one static state: the known documents, the call
 * log, the selected shape and the number of live objects. Selecting a shape and copying it puts a
 * text naming that shape on the clipboard, and a paste logs the clipboard text, so a transfer can
 * be followed from end to end.
 */
#include "platform/win/wordfake.h"

#include "platform/win/clipboard.h"

#include <cwctype>

namespace zwin
{
namespace
{
constexpr CLSID kWordClsid = {0x5a415049, 0x0002, 0x0000, {0x7a, 0x77, 0x69, 0x6e, 0, 0, 0, 0x01}};

struct WordState
{
    std::map<std::wstring, int> documents; // upper-case path -> shapes
    std::vector<std::wstring> calls;
    // Counts WordObject instances of every kind. InstallWordFake does not reset it, so an
    // unreleased object still shows in later tests.
    int live = 0;
    int selected = 0; // the shape selected in the template, 0 for none
};

// Built on first use, so it is ready whatever the order in which other static objects are
// initialised.
WordState& State()
{
    static WordState s;
    return s;
}

void Log(const std::wstring& line)
{
    State().calls.push_back(line);
}

// Applied both when documents are installed and when one is opened, which makes the path lookup
// ignore case.
std::wstring Upper(std::wstring s)
{
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towupper(c));
    return s;
}

// The order must match kNames in KindName, which is indexed by the enumerator's value.
enum class Kind
{
    Application,
    Documents,
    Document,
    InlineShapes,
    InlineShape,
    Selection,
    Target,
};

const wchar_t* KindName(Kind k)
{
    static const wchar_t* const kNames[] = {L"Application", L"Documents", L"Document",       L"InlineShapes",
                                            L"InlineShape", L"Selection", L"TargetSelection"};
    return kNames[static_cast<int>(k)];
}

// What m_value holds depends on the kind: the shape count for Document and InlineShapes, the
// 1-based index for InlineShape, 0 for the others.
class WordObject : public DispatchObject
{
public:
    WordObject(Kind kind, int value) : m_kind(kind), m_value(value) { ++State().live; }
    // The release is logged as well, so the log shows when objects were let go relative to the
    // other calls.
    ~WordObject() override
    {
        --State().live;
        Log(L"release " + Name());
    }

protected:
    bool HasMember(const std::wstring& n) const override
    {
        // Every Kind needs an entry, as at() throws for a missing one. A name listed here also
        // needs its branch in Call, which otherwise returns S_OK and does nothing.
        static const std::map<Kind, std::vector<const wchar_t*>> kMembers = {
            {Kind::Application, {L"Visible", L"Documents", L"Selection", L"Quit"}},
            {Kind::Documents, {L"Open"}},
            {Kind::Document, {L"InlineShapes"}},
            {Kind::InlineShapes, {L"Count", L"Item"}},
            {Kind::InlineShape, {L"Select"}},
            {Kind::Selection, {L"Copy", L"Paste"}},
            {Kind::Target, {L"Copy", L"Paste"}},
        };
        for (const wchar_t* m : kMembers.at(m_kind))
            if (SameName(n, m))
                return true;
        return false;
    }

    HRESULT Call(const std::wstring& member, WORD, const std::vector<const VARIANT*>& args,
                 VARIANT* result) override
    {
        std::wstring list;
        for (const VARIANT* a : args)
            list += (list.empty() ? L"" : L", ") + VariantText(*a);
        // Without a result to fill, no object is created, so none is left that nobody could
        // release. Otherwise the reference passes to the caller in the VARIANT.
        auto give = [result](Kind k, int value)
        {
            if (result)
            {
                result->vt = VT_DISPATCH;
                result->pdispVal = new WordObject(k, value);
            }
        };
        if (SameName(member, L"Visible"))
            Log(L"Application.Visible = " + list);
        else if (SameName(member, L"Documents"))
            give(Kind::Documents, 0);
        else if (SameName(member, L"Selection"))
            give(Kind::Selection, 0);
        else if (SameName(member, L"Quit"))
            Log(L"Application.Quit(" + list + L")");
        else if (SameName(member, L"Open"))
        {
            Log(L"Documents.Open(" + list + L")");
            std::wstring path = !args.empty() && args[0]->vt == VT_BSTR ? args[0]->bstrVal : L"";
            auto it = State().documents.find(Upper(path));
            // An unknown path still returns S_OK but leaves the result untouched, so the caller
            // gets no document object.
            if (it != State().documents.end())
                give(Kind::Document, it->second);
        }
        else if (SameName(member, L"InlineShapes"))
        {
            // A document installed with kWordNoShapes answers S_OK without a collection, unlike
            // one with 0 shapes, whose collection has Count 0.
            if (m_value != kWordNoShapes)
                give(Kind::InlineShapes, m_value);
        }
        else if (SameName(member, L"Count"))
        {
            if (result)
                *result = LongVariant(m_value);
        }
        else if (SameName(member, L"Item"))
        {
            // An index that is not VT_I4 becomes 0 and fails the range check. With 3 shapes, 1 to
            // 3 are valid, while 0 and 4 are logged and then refused.
            long index = !args.empty() && args[0]->vt == VT_I4 ? args[0]->lVal : 0;
            Log(L"InlineShapes.Item(" + std::to_wstring(index) + L")");
            if (index < 1 || index > m_value)
                return DISP_E_BADINDEX;
            give(Kind::InlineShape, static_cast<int>(index));
        }
        else if (SameName(member, L"Select"))
        {
            Log(L"InlineShape(" + std::to_wstring(m_value) + L").Select");
            State().selected = m_value;
        }
        else if (SameName(member, L"Copy"))
        {
            Log(Name() + L".Copy");
            // Only the template's selection copies, and only after a Select; otherwise the
            // clipboard stays as it was. With shape 2 selected it receives "formula 2".
            if (m_kind == Kind::Selection && State().selected > 0)
                SetClipboardText(L"formula " + std::to_wstring(State().selected));
        }
        else if (SameName(member, L"Paste"))
            Log(Name() + L".Paste \"" + ClipboardText() + L"\"");
        return S_OK;
    }

private:
    std::wstring Name() const
    {
        return m_kind == Kind::InlineShape ? L"InlineShape(" + std::to_wstring(m_value) + L")"
                                           : KindName(m_kind);
    }
    Kind m_kind;
    int m_value;
};
} // namespace

// Starts each test with fresh documents, log and selection. Paths differing only in case share one
// entry, and the last in map order wins.
void InstallWordFake(const std::map<std::wstring, int>& documents)
{
    State().documents.clear();
    for (const auto& [path, shapes] : documents)
        State().documents[Upper(path)] = shapes;
    State().calls.clear();
    State().selected = 0;
    RegisterComClass(kWordClsid, L"Word.Application", CLSCTX_LOCAL_SERVER,
                     []() -> IUnknown* { return new WordObject(Kind::Application, 0); });
}

// Only the registration goes; the log and the live count can still be read afterwards.
void RemoveWordFake()
{
    UnregisterComClass(kWordClsid);
}

// Refers to the running log itself, so later calls show up in it and InstallWordFake or
// ClearWordCalls empties it. Copy it to keep a snapshot.
const std::vector<std::wstring>& WordCalls()
{
    return State().calls;
}

void ClearWordCalls()
{
    State().calls.clear();
}

// The caller owns the returned object and must release it; until then it counts in
// LiveWordObjects.
IDispatch* NewWordTargetSelection()
{
    return new WordObject(Kind::Target, 0);
}

int LiveWordObjects()
{
    return State().live;
}
} // namespace zwin
