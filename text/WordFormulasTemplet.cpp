/*
 * Drives a hidden Word instance that holds a document of formulas and copies them one at a time
 * into another selection. OpenWordFormulasTempletFile must succeed before InsertFormula has
 * anything to copy, and CloseFile ends the Word instance. The application, document and shape
 * wrappers are members, so they stay connected between calls.
 */
#include "text/WordFormulasTemplet.h"

#include "platform/host/editor.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/clipboard.h"
#include "platform/win/files.h"

namespace
{
VARIANT TextArg(const wchar_t* text)
{
    return zwin::TextVariant(text);
}

// The formula travels through the clipboard; it is emptied before and after
// so that nothing of the user's is pasted and no formula lingers there.
void ClearClipboard()
{
    // When the clipboard cannot be opened, for instance while another window holds it, its content
    // stays as it is.
    if (OpenClipboard(nullptr))
    {
        EmptyClipboard();
        CloseClipboard();
    }
}
} // namespace

TWordFormulasTemplet::TWordFormulasTemplet() = default;

TWordFormulasTemplet::~TWordFormulasTemplet()
{
    // This only drops the references; the request to quit Word is made in CloseFile.
    ReleaseAll();
}

void TWordFormulasTemplet::ReleaseAll()
{
    // References are released from the innermost object outwards, with the application last.
    m_shapes.ReleaseDispatch();
    m_doc.ReleaseDispatch();
    m_docs.ReleaseDispatch();
    m_app.ReleaseDispatch();
}

int TWordFormulasTemplet::OpenWordFormulasTempletFile(const wchar_t* path)
{
    if (!path || !*path)
        return 0;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        acutPrintf(L"\n没有找到%s文件,请确定该文件是否存在!", path);
        return 0;
    }
    if (!m_app.CreateDispatch(L"Word.Application"))
    {
        AfxMessageBox(L"不能执行Microsoft Word 8.0!");
        return 0;
    }
    m_app.SetVisible(FALSE);
    m_docs.AttachDispatch(m_app.GetDocuments());

    VARIANT file = TextArg(path);
    VARIANT yes = zwin::BoolVariant(true);
    VARIANT no = zwin::BoolVariant(false);
    VARIANT none = zwin::MissingVariant();
    // The document is opened read-only and kept off Word's list of recent files.
    LPDISPATCH doc = m_docs.m_lpDispatch
                         ? m_docs.Open(&file, &yes, &yes, &no, &none, &none, &no, &none, &none, &none)
                         : nullptr;
    // The variant owns the string made for the path, so it is cleared whether or not the open
    // succeeded.
    VariantClear(&file);
    if (!doc)
        return 0;
    m_doc.AttachDispatch(doc);
    LPDISPATCH shapes = m_doc.GetInlineShapes();
    if (!shapes)
        return 0;
    m_shapes.AttachDispatch(shapes);
    // The count is kept because InsertFormula checks its index against it.
    m_nFormulaCount = static_cast<int>(m_shapes.GetCount());
    return 1;
}

int TWordFormulasTemplet::GetFormulaCount()
{
    return m_nFormulaCount;
}

void TWordFormulasTemplet::CloseFile()
{
    if (m_app.m_lpDispatch)
    {
        // Quitting without saving keeps Word from asking about changes while its window is hidden.
        VARIANT save = zwin::BoolVariant(false);
        VARIANT format = zwin::BoolVariant(true);
        VARIANT route = zwin::BoolVariant(false);
        m_app.Quit(&save, &format, &route);
    }
    ReleaseAll();
}

void TWordFormulasTemplet::InsertFormula(int index, Selection& target)
{
    if (!m_shapes.m_lpDispatch || !m_app.m_lpDispatch || !target.m_lpDispatch)
        return;
    // Word collections count from 1, so with 12 formulas the valid indices are 1 to 12.
    if (index < 1 || index > m_nFormulaCount)
        return;
    InlineShape shape(m_shapes.Item(index));
    if (!shape.m_lpDispatch)
        return;
    // This is the selection in the template's own Word instance; target is the place that receives
    // the formula.
    Selection current(m_app.GetSelection());
    if (!current.m_lpDispatch)
        return;
    ClearClipboard();
    // Copy acts on whatever is selected, so the shape has to be selected first.
    shape.Select();
    current.Copy();
    target.Paste();
    ClearClipboard();
    current.ReleaseDispatch();
    shape.ReleaseDispatch();
}
