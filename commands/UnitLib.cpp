/*
 * Reads the rows of one category from the unit table into a list of unit pairs and answers lookups
 * on that list by the texts shown to the user. LoadUnitTable turns a matching row into a record
 * through SetFields, which works out both factors and their texts, and AddUnique drops repeats.
 * ListUnitPairs and FindUnitPair both build their texts with GetDisplayTexts, so a text taken from
 * the list finds its record again. The shared g_UnitLib holds one category at a time, so a load
 * has to come before a lookup.
 */
#include "commands/UnitLib.h"

#include "platform/kernel/kglobals.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "toolkit/DbfTable.h"

#include <cmath>
#include <cwchar>

namespace
{
// A text that is no number counts as 0.
double Number(const wchar_t* text)
{
    return text ? std::wcstod(text, nullptr) : 0.0;
}
int Integer(const wchar_t* text)
{
    // Base 10 is fixed, so a leading zero does not mean octal: "010" gives 10.
    return text ? static_cast<int>(std::wcstol(text, nullptr, 10)) : 0;
}

// Two opposite formulas. Their negative codes travel in the factor fields and are turned into
// arithmetic by Temperature in the dialog.
struct STemperaturePair
{
    // The key: compared with the row's Param1, not used in the arithmetic.
    double param1;
    double factor1;
    const wchar_t* text1;
    double factor2;
    const wchar_t* text2;
};
// The last row takes any other value.
constexpr STemperaturePair kTemperaturePairs[] = {
    {1.8, -1, L"9/5*℃ + 32", -2, L"5/9*(°F - 32)"},
    {0.8, -3, L"4/5 * ℃", -4, L"5/4 * °R"},
    {273, -5, L"℃ + 273", -6, L"K - 273"},
    {0, -7, L"4/9*(°F - 32)", -8, L"9/4*°R + 32"},
};

// Param "1.5" with exponent "3" gives 1500 and the text "1.5 * 10^3"; an exponent that is 0, empty
// or null leaves the text as the table has it.
void Factor(const wchar_t* param, const wchar_t* kexuenum, CString& text, double& factor)
{
    int power = Integer(kexuenum);
    text = param ? param : L"";
    factor = Number(param) * std::pow(10.0, power);
    if (power != 0)
    {
        CString tail;
        tail.Format(L" * 10^%d", power);
        text += tail;
    }
}

// LoadUnitTable addresses these by position: 0 is the category, 1 to 4 belong to the first unit, 5
// to 8 to the second. A change of order must be carried into its SetFields call.
const wchar_t* const kUnitFields[] = {L"Item",  L"Unit1",    L"Explain1", L"Param1",   L"Kexuenum1",
                                      L"Unit2", L"Explain2", L"Param2",   L"Kexuenum2"};

void ShowOpenFailed(const CString& path)
{
    CString msg;
    msg.Format(L"打开%s失败!", path.GetString());
    AfxMessageBox(msg);
}
} // namespace

void TUnitType::SetFields(const wchar_t* item, const wchar_t* unit1, const wchar_t* unit2,
                          const wchar_t* explain1, const wchar_t* explain2, const wchar_t* param1,
                          const wchar_t* kexuenum1, const wchar_t* param2, const wchar_t* kexuenum2)
{
    m_csUnit1 = unit1 ? unit1 : L"";
    m_csUnit2 = unit2 ? unit2 : L"";
    m_csExplain1 = explain1 ? explain1 : L"";
    m_csExplain2 = explain2 ? explain2 : L"";
    m_bTemperature = item && std::wcscmp(item, L"温度") == 0 ? 1 : 0;
    if (m_bTemperature)
    {
        const double v = Number(param1);
        // Param1 "1.8" picks codes -1 and -2; a value near none of the first three keys, such as
        // 5, keeps this last row with -7 and -8. The tolerance absorbs the inexact decimals.
        const STemperaturePair* row = &kTemperaturePairs[3];
        for (const STemperaturePair& r : kTemperaturePairs)
            if (&r != &kTemperaturePairs[3] && std::fabs(r.param1 - v) < 0.00001)
            {
                row = &r;
                break;
            }
        m_dFactor1 = row->factor1;
        m_csFactorText1 = row->text1;
        m_dFactor2 = row->factor2;
        m_csFactorText2 = row->text2;
        // Param2 and both exponents play no part for a temperature.
        return;
    }
    Factor(param1, kexuenum1, m_csFactorText1, m_dFactor1);
    Factor(param2, kexuenum2, m_csFactorText2, m_dFactor2);
}

void TUnitType::GetDisplayTexts(CString& unitText1, CString& unitText2, CString& factorText1,
                                CString& factorText2) const
{
    unitText1 = m_csUnit1;
    if (!m_csExplain1.IsEmpty())
        unitText1 += L"(" + m_csExplain1 + L")";
    unitText2 = m_csUnit2;
    if (!m_csExplain2.IsEmpty())
        unitText2 += L"(" + m_csExplain2 + L")";
    factorText1 = m_csFactorText1;
    factorText2 = m_csFactorText2;
}

TUnitLib::TUnitLib()
{
    wchar_t path[256] = {0};
    if (ZorExport::FindFile(L"UnitItem.DBF", path, 256))
        m_csDbfPath = path;
}

TUnitLib::~TUnitLib() = default;

void TUnitLib::Reset()
{
    // The table's path is kept, so the next load need not search for it.
    m_csCategory.Empty();
    Clear();
}

int TUnitLib::AddUnique(TUnitType* record)
{
    // Equality looks at the two units alone, so a later row with the same units but other factors
    // or explanations is dropped. After a 0 the caller's pointer is dangling.
    for (int i = 0; i < Count(); ++i)
        if (*At(i) == *record)
        {
            delete record;
            return 0;
        }
    Append(record);
    return 1;
}

int TUnitLib::LoadUnitTable(const wchar_t* category)
{
    m_csCategory = category ? category : L"";
    // Emptied before the table is opened: a failed load leaves no pairs of the former category
    // behind.
    Clear();
    // A table installed after the module loaded is found at its first use.
    if (m_csDbfPath.IsEmpty())
    {
        wchar_t path[256] = {0};
        if (ZorExport::FindFile(L"UnitItem.DBF", path, 256))
            m_csDbfPath = path;
    }
    // Only read: an installed read-only table does as well.
    DbfHandle h;
    h.mode = 1;
    DbfTable* t = m_csDbfPath.IsEmpty() ? nullptr : h.Open(m_csDbfPath);
    if (!t)
    {
        ShowOpenFailed(m_csDbfPath);
        return 0;
    }
    // One missing field rejects the whole table before a row is read.
    for (const wchar_t* field : kUnitFields)
        if (!t->FieldExists(field))
        {
            h.Close();
            ShowOpenFailed(m_csDbfPath);
            return 0;
        }
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
    {
        CString v[9];
        for (int i = 0; i < 9; ++i)
            t->GetFieldValue(kUnitFields[i], v[i]);
        if (v[0] != m_csCategory)
            continue;
        auto* record = new TUnitType;
        // SetFields takes the fields pairwise by kind, not in table order, hence the mixed
        // indexes.
        record->SetFields(v[0], v[1], v[5], v[2], v[6], v[3], v[4], v[7], v[8]);
        AddUnique(record);
    }
    h.Close();
    return 1;
}

int TUnitLib::ListUnitPairs(TWCStringList& pairs) const
{
    for (int i = 0; i < Count(); ++i)
    {
        CString u1, u2, f1, f2;
        At(i)->GetDisplayTexts(u1, u2, f1, f2);
        CString text = u1 + L" <==> " + u2;
        if (pairs.Index(text, 1) < 0)
            pairs.Append(ZorExport::WStrNew(text));
    }
    return 1;
}

void TUnitLib::FindUnitPair(const wchar_t* text1, const wchar_t* text2, CString& factorText1,
                            CString& factorText2, double& factor1, double& factor2) const
{
    for (int i = 0; i < Count(); ++i)
    {
        CString u1, u2, f1, f2;
        At(i)->GetDisplayTexts(u1, u2, f1, f2);
        if (u1 != text1 || u2 != text2)
            continue;
        factorText1 = f1;
        factorText2 = f2;
        factor1 = At(i)->m_dFactor1;
        factor2 = At(i)->m_dFactor2;
        return;
    }
}

// A second bracket is looked for before the slash: "W/(m·K)(x)" is cut to "W/(m·K)". A leading
// bracket gives its content, "(m)" or an unclosed "(m" both giving "m".
CString TUnitLib::UnitNameFromText(const CString& text)
{
    const int p = text.Find(L'(');
    if (p < 0)
        return text;
    if (p == 0)
    {
        int close = text.Find(L')');
        return close < 0 ? text.Mid(1) : text.Mid(1, close - 1);
    }
    const int second = text.Find(L'(', p + 1);
    if (second >= 0)
        return text.Left(second);
    if (text[p - 1] == L'/')
        return text;
    return text.Left(p);
}

TUnitLib g_UnitLib;
