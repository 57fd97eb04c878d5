// A word-processor document of formulas (each an inline shape) from which
// the sibling modules copy one formula into a place in another document.
#pragma once

#include "platform/utility/word.h"

class TWordFormulasTemplet
{
public:
    TWordFormulasTemplet();
    virtual ~TWordFormulasTemplet();

    // 1 when the template is open and its formulas counted, else 0.
    int OpenWordFormulasTempletFile(const wchar_t* path);
    int GetFormulaCount();
    void CloseFile();
    // Copies formula `index` (from 1) to the target selection.
    void InsertFormula(int index, Selection& target);

private:
    void ReleaseAll();

    int m_nFormulaCount = 0;
    _Application m_app;
    Documents m_docs;
    _Document m_doc;
    InlineShapes m_shapes;
};
