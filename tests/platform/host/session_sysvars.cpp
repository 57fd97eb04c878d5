// System variables: defaults, types, read-only ones, drawing-backed ones.

#include "platform/host/docman.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "session_fixture.h"

namespace
{
// Checks how acedGetVar and acedSetVar treat system variables, with result buffers carrying the
// values both ways. The helpers build typed buffers for the sets, and getString reads a string
// variable and frees what it was given. The tests go from default values through accepted and
// refused sets to variables backed by the drawing, whose values are read back by name, from the
// database, or after a change of document.
class SysvarTest : public SessionTest
{
protected:
    static resbuf shortRb(short v)
    {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = v;
        return rb;
    }
    static resbuf realRb(double v)
    {
        resbuf rb{};
        rb.restype = RTREAL;
        rb.resval.rreal = v;
        return rb;
    }
    // The buffer borrows the caller's text, so the text must outlive it and must not be freed
    // through it; the cast is there to fit the non-const field.
    static resbuf strRb(const wchar_t* s)
    {
        resbuf rb{};
        rb.restype = RTSTR;
        rb.resval.rstring = const_cast<wchar_t*>(s);
        return rb;
    }
    // Takes over the string acedGetVar allocated: it is copied into the result first and then
    // released with delete[], so call this for string variables.
    std::wstring getString(const wchar_t* name)
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        EXPECT_EQ(rb.restype, RTSTR);
        std::wstring s = rb.resval.rstring;
        delete[] rb.resval.rstring;
        return s;
    }
};

TEST_F(SysvarTest, DefaultsAndTypes)
{
    // One double serves each type: for a point it is the X alone, so VIEWCTR is checked by 210 and
    // SCREENSIZE by 1280.
    struct Case
    {
        const wchar_t* name;
        int type;
        double value;
    } cases[] = {
        {L"OSMODE", RTSHORT, 4133}, {L"cmdecho", RTSHORT, 1},     {L"ORTHOMODE", RTSHORT, 0},
        {L"AUPREC", RTSHORT, 0},    {L"LUPREC", RTSHORT, 4},      {L"UCSICON", RTSHORT, 3},
        {L"PICKFIRST", RTSHORT, 1}, {L"CVPORT", RTSHORT, 2},      {L"LTSCALE", RTREAL, 1.0},
        {L"FILLETRAD", RTREAL, 0},  {L"SNAPANG", RTREAL, 0},      {L"VIEWTWIST", RTREAL, 0},
        {L"VIEWSIZE", RTREAL, 297}, {L"VIEWCTR", RT3DPOINT, 210}, {L"SCREENSIZE", RTPOINT, 1280},
    };
    for (const Case& c : cases)
    {
        resbuf rb{};
        ASSERT_EQ(acedGetVar(c.name, &rb), RTNORM) << c.name;
        EXPECT_EQ(rb.restype, c.type) << c.name;
        double v = rb.restype == RTSHORT  ? rb.resval.rint
                   : rb.restype == RTREAL ? rb.resval.rreal
                                          : rb.resval.rpoint[X];
        EXPECT_DOUBLE_EQ(v, c.value) << c.name;
    }
    EXPECT_EQ(getString(L"CLAYER"), L"0");
    EXPECT_EQ(getString(L"TEXTSTYLE"), L"Standard");
    EXPECT_EQ(getString(L"USERS5"), L"");
    resbuf rb{};
    EXPECT_EQ(acedGetVar(L"NOSUCHVAR", &rb), RTERROR);
}

TEST_F(SysvarTest, SetRefusesWhatTheHostRefuses)
{
    resbuf s3 = shortRb(3), s2 = shortRb(2), r = realRb(2.5), str = strRb(L"x"), neg = realRb(-1);
    resbuf pt{};
    pt.restype = RT3DPOINT;
    // The rows run in order on one document, so a refused set must leave what an earlier row
    // stored: LTSCALE becomes 3 and must survive the string and -1.
    struct Case
    {
        const wchar_t* name;
        resbuf* value;
        int status;
    } cases[] = {
        {L"LTSCALE", &s3, RTNORM},                                // a short for a real
        {L"LTSCALE", &str, RTERROR},                              // a string for a number
        {L"LTSCALE", &neg, RTERROR},                              // out of range
        {L"OSMODE", &r, RTERROR},                                 // a real for a short
        {L"OSMODE", &s3, RTNORM},     {L"CMDECHO", &s2, RTERROR}, // 0 or 1 only
        {L"USERS5", &s3, RTERROR},                                // a number for a string
        {L"USERS5", &str, RTNORM},    {L"VIEWCTR", &pt, RTERROR}, // read-only
        {L"VIEWSIZE", &r, RTERROR},   {L"CLAYER", &str, RTERROR}, // no such layer
        {L"NOSUCHVAR", &s3, RTERROR}, {L"OSMODE", nullptr, RTERROR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acedSetVar(c.name, c.value), c.status) << c.name;

    // The short 3 was converted on the way in, so it comes back as a real.
    resbuf rb{};
    acedGetVar(L"LTSCALE", &rb);
    EXPECT_EQ(rb.restype, RTREAL);
    EXPECT_DOUBLE_EQ(rb.resval.rreal, 3.0);
    EXPECT_DOUBLE_EQ(doc()->database()->ltscale(), 3.0);
    EXPECT_EQ(getString(L"users5"), L"x");
}

TEST_F(SysvarTest, CurrentLayerNamesAnExistingLayer)
{
    AcDbDatabase* db = doc()->database();
    AcDbLayerTable* table = nullptr;
    ASSERT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
    for (const wchar_t* name : {L"WALL", L"FROZEN"})
    {
        auto* rec = new AcDbLayerTableRecord();
        rec->setName(name);
        if (std::wstring(name) == L"FROZEN")
            rec->setIsFrozen(true);
        ASSERT_EQ(table->add(rec), Acad::eOk);
        rec->close();
    }
    table->close();

    // The lower-case spelling finds the layer, and reading CLAYER back gives the record's own
    // spelling, WALL.
    resbuf wall = strRb(L"wall"), frozen = strRb(L"FROZEN");
    EXPECT_EQ(acedSetVar(L"CLAYER", &wall), RTNORM);
    EXPECT_EQ(getString(L"CLAYER"), L"WALL");
    // A frozen layer cannot become current, and the refusal keeps WALL.
    EXPECT_EQ(acedSetVar(L"CLAYER", &frozen), RTERROR);
    EXPECT_EQ(getString(L"CLAYER"), L"WALL");
}

TEST_F(SysvarTest, DrawingVariablesBelongToTheirDocument)
{
    resbuf v = strRb(L"first");
    ASSERT_EQ(acedSetVar(L"USERS1", &v), RTNORM);
    resbuf osmode = shortRb(0);
    ASSERT_EQ(acedSetVar(L"OSMODE", &osmode), RTNORM);
    // Kept to return to, since newDrawing makes the new document the current one.
    AcApDocument* first = doc();
    session().newDrawing();
    EXPECT_EQ(getString(L"USERS1"), L"");
    EXPECT_EQ(getString(L"DWGNAME"), L"Drawing2.dwg");
    resbuf rb{};
    acedGetVar(L"OSMODE", &rb);
    EXPECT_EQ(rb.resval.rint, 0); // a session variable
    acDocManager->activateDocument(first);
    EXPECT_EQ(getString(L"USERS1"), L"first");
}
} // namespace
