/*
 * Forwards wrapper calls by member name to the dispatch each object holds, using the base class
 * helpers for plain calls, object results and numbers. Objects are reached in a chain: the
 * application gives its documents, Open gives one document, and that leads to its inline shapes.
 * The selection comes from the application, not from the document.
 */
#include "platform/utility/word.h"

void _Application::SetVisible(BOOL visible)
{
    // A BOOL may hold any nonzero value for true, so it is compared with FALSE to get a real bool
    // first.
    CallMember(L"Visible", DISPATCH_PROPERTYPUT, {zwin::BoolVariant(visible != FALSE)});
}

LPDISPATCH _Application::GetDocuments()
{
    return GetDispatchMember(L"Documents", DISPATCH_PROPERTYGET);
}

LPDISPATCH _Application::GetSelection()
{
    return GetDispatchMember(L"Selection", DISPATCH_PROPERTYGET);
}

void _Application::Quit(VARIANT* saveChanges, VARIANT* originalFormat, VARIANT* routeDocument)
{
    // The arguments are dereferenced here, so each pointer must lead to a VARIANT.
    CallMember(L"Quit", DISPATCH_METHOD, {*saveChanges, *originalFormat, *routeDocument});
}

LPDISPATCH Documents::Open(VARIANT* fileName, VARIANT* confirmConversions, VARIANT* readOnly,
                           VARIANT* addToRecentFiles, VARIANT* passwordDocument, VARIANT* passwordTemplate,
                           VARIANT* revert, VARIANT* writePasswordDocument, VARIANT* writePasswordTemplate,
                           VARIANT* format)
{
    return GetDispatchMember(L"Open", DISPATCH_METHOD,
                             {*fileName, *confirmConversions, *readOnly, *addToRecentFiles, *passwordDocument,
                              *passwordTemplate, *revert, *writePasswordDocument, *writePasswordTemplate,
                              *format});
}

LPDISPATCH _Document::GetInlineShapes()
{
    return GetDispatchMember(L"InlineShapes", DISPATCH_PROPERTYGET);
}

long InlineShapes::GetCount()
{
    return GetLongMember(L"Count");
}

LPDISPATCH InlineShapes::Item(long index)
{
    return GetDispatchMember(L"Item", DISPATCH_METHOD, {zwin::LongVariant(index)});
}

void InlineShape::Select()
{
    CallMember(L"Select", DISPATCH_METHOD);
}

void Selection::Copy()
{
    CallMember(L"Copy", DISPATCH_METHOD);
}

void Selection::Paste()
{
    CallMember(L"Paste", DISPATCH_METHOD);
}
