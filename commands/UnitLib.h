// The unit library behind the unit conversion tool ("dwhs"): the pairs of
// units of one category of "UnitItem.DBF", each with its factors and the
// texts shown for them. Built when the module loads, it remembers where the
// unit table lies.
#pragma once

#include "platform/kernel/tpdlist.h"
#include "platform/mfc/cstring.h"

class TWCStringList;

// One pair of units. A temperature pair holds negative formula codes in
// place of factors.
class TUnitType
{
public:
    TUnitType() = default;

    void SetFields(const wchar_t* item, const wchar_t* unit1, const wchar_t* unit2, const wchar_t* explain1,
                   const wchar_t* explain2, const wchar_t* param1, const wchar_t* kexuenum1,
                   const wchar_t* param2, const wchar_t* kexuenum2);
    // "Unit1(Explain1)" (the unit alone without an explanation), the same
    // for unit 2, and the two factor texts.
    void GetDisplayTexts(CString& unitText1, CString& unitText2, CString& factorText1,
                         CString& factorText2) const;
    // The same two units, compared exactly.
    bool operator==(const TUnitType& other) const
    {
        return m_csUnit1 == other.m_csUnit1 && m_csUnit2 == other.m_csUnit2;
    }

    CString m_csUnit1;
    CString m_csUnit2;
    CString m_csExplain1;
    CString m_csExplain2;
    int m_bTemperature = 0;
    CString m_csFactorText1;
    CString m_csFactorText2;
    double m_dFactor1 = 0.0;
    double m_dFactor2 = 0.0;
};

class TUnitLib : public TPDList<TUnitType>
{
public:
    // Looks "UnitItem.DBF" up on the product's search path; reads nothing.
    TUnitLib();
    ~TUnitLib() override;
    TUnitLib(const TUnitLib&) = delete;
    TUnitLib& operator=(const TUnitLib&) = delete;

    // The table's full path; empty when it was not found.
    const CString& GetDbfPath() const { return m_csDbfPath; }
    const CString& GetCategory() const { return m_csCategory; }

    void Reset();
    // The pairs of a category replace those held: 1 when the table was
    // read, 0 after the message box "打开%s失败!".
    int LoadUnitTable(const wchar_t* category);
    // Takes the record unless an equal one is held (then deleted): 1 or 0.
    int AddUnique(TUnitType* record);
    // "unit text 1 <==> unit text 2" of each pair, once each; 1.
    int ListUnitPairs(TWCStringList& pairs) const;
    // The factor texts and factors of the first pair with these unit texts;
    // the outputs stay as they were when none has them.
    void FindUnitPair(const wchar_t* text1, const wchar_t* text2, CString& factorText1, CString& factorText2,
                      double& factor1, double& factor2) const;
    // The bare unit name of a unit text: "米(m)" names "米", "W/(m·K)"
    // stays whole.
    static CString UnitNameFromText(const CString& text);

private:
    CString m_csDbfPath;
    CString m_csCategory;
};

extern TUnitLib g_UnitLib;
