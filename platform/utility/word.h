// The utility library's wrappers of the word processor's automation objects
// (the application, its documents, a document, its inline shapes, one
// inline shape, a selection). Each holds one dispatch; a member that
// answers an object hands back a new reference for the caller to wrap.
#pragma once

#include "platform/mfc/oledisp.h"

class _Application : public COleDispatchDriver
{
public:
    _Application() = default;
    explicit _Application(LPDISPATCH d) : COleDispatchDriver(d) {}
    void SetVisible(BOOL visible);
    LPDISPATCH GetDocuments();
    LPDISPATCH GetSelection();
    void Quit(VARIANT* saveChanges, VARIANT* originalFormat, VARIANT* routeDocument);
};

class Documents : public COleDispatchDriver
{
public:
    Documents() = default;
    explicit Documents(LPDISPATCH d) : COleDispatchDriver(d) {}
    LPDISPATCH Open(VARIANT* fileName, VARIANT* confirmConversions, VARIANT* readOnly,
                    VARIANT* addToRecentFiles, VARIANT* passwordDocument, VARIANT* passwordTemplate,
                    VARIANT* revert, VARIANT* writePasswordDocument, VARIANT* writePasswordTemplate,
                    VARIANT* format);
};

class _Document : public COleDispatchDriver
{
public:
    _Document() = default;
    explicit _Document(LPDISPATCH d) : COleDispatchDriver(d) {}
    LPDISPATCH GetInlineShapes();
};

class InlineShapes : public COleDispatchDriver
{
public:
    InlineShapes() = default;
    explicit InlineShapes(LPDISPATCH d) : COleDispatchDriver(d) {}
    long GetCount();
    LPDISPATCH Item(long index); // from 1
};

class InlineShape : public COleDispatchDriver
{
public:
    InlineShape() = default;
    explicit InlineShape(LPDISPATCH d) : COleDispatchDriver(d) {}
    void Select();
};

class Selection : public COleDispatchDriver
{
public:
    Selection() = default;
    explicit Selection(LPDISPATCH d) : COleDispatchDriver(d) {}
    void Copy();
    void Paste();
};
