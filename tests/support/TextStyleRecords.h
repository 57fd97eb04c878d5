// What a text-style record of the working drawing holds, as the tests of the
// code that makes the records look at it.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"

#include <string>
#include <vector>

struct TextStyleSeen
{
    bool found = false;
    double height = 0, width = 0;
    std::wstring file, bigFont, face;
    // True until the record answers, so that a record that never says is
    // not taken for a regular face.
    bool bold = true, italic = true;
    int charset = -1, pitch = -1;
    std::vector<std::wstring> xdata; // "code:value" of the "_ZOR" groups
};

// The record named, found as the module finds it; found is false when there
// is none.
inline TextStyleSeen ReadTextStyleRecord(const wchar_t* name)
{
    TextStyleSeen s;
    AcDbObjectId id = ZorExport::GetTextStyleId(name);
    AcDbTextStyleTableRecord* rec = nullptr;
    if (id.isNull() || acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk)
        return s;
    s.found = true;
    s.height = rec->textSize();
    s.width = rec->xScale();
    const wchar_t* text = nullptr;
    if (rec->fileName(text) == Acad::eOk && text)
        s.file = text;
    s.bigFont = rec->bigFontFileName();
    rec->font(s.face, s.bold, s.italic, s.charset, s.pitch);
    if (resbuf* xd = rec->xData(L"_ZOR"))
    {
        for (resbuf* rb = xd; rb; rb = rb->rbnext)
        {
            std::wstring v;
            if (rb->restype == 1001)
                v = rb->resval.rstring;
            else if (rb->restype == 1040)
                v = std::to_wstring(rb->resval.rreal).substr(0, 3);
            else if (rb->restype == 1070)
                v = std::to_wstring(rb->resval.rint);
            s.xdata.push_back(std::to_wstring(rb->restype) + L":" + v);
        }
        acutRelRb(xd);
    }
    rec->close();
    return s;
}
