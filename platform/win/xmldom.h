// The XML DOM document object: a document loaded from a file, its root
// element, the root's attributes by name and their text. Only what reading
// a small settings file needs.
//
// Loading resolves no DTD and no external entity: a reference to one is
// left as the text it is written as, so a file can never pull in another.
// A declared encoding of UTF-8, GB2312, GBK or GB18030 is honoured (UTF-16
// with its byte-order mark too); a file that does not parse loads as
// nothing.
#pragma once

#include "platform/win/com.h"

#include <string>

typedef short VARIANT_BOOL;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;

// The version 6.0 DOM document class.
constexpr CLSID CLSID_DOMDocument60 = {
    0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};

struct IXMLDOMNode : IUnknown
{
    static constexpr IID kIid = {
        0x2933BF80, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
    virtual HRESULT STDMETHODCALLTYPE get_nodeName(std::wstring& name) = 0;
    // The node's text: an attribute's value, an element's text content.
    virtual HRESULT STDMETHODCALLTYPE get_text(std::wstring& text) = 0;

protected:
    ~IXMLDOMNode() = default;
};

struct IXMLDOMNamedNodeMap : IUnknown
{
    static constexpr IID kIid = {
        0x2933BF83, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
    virtual HRESULT STDMETHODCALLTYPE get_length(long* length) = 0;
    // S_OK with the attribute; S_FALSE with null when there is none.
    virtual HRESULT STDMETHODCALLTYPE getNamedItem(const wchar_t* name, IXMLDOMNode** item) = 0;

protected:
    ~IXMLDOMNamedNodeMap() = default;
};

struct IXMLDOMElement : IXMLDOMNode
{
    static constexpr IID kIid = {
        0x2933BF86, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
    virtual HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributes) = 0;

protected:
    ~IXMLDOMElement() = default;
};

struct IXMLDOMDocument : IUnknown
{
    static constexpr IID kIid = {
        0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
    // Loading is always synchronous here; the setting is kept.
    virtual HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL async) = 0;
    // Kept; with no DTD ever loaded there is nothing to validate against.
    virtual HRESULT STDMETHODCALLTYPE put_validateOnParse(VARIANT_BOOL validate) = 0;
    // Loads a file (Windows path): S_OK with VARIANT_TRUE, or S_FALSE with
    // VARIANT_FALSE when the file is missing or does not parse (the
    // document is then empty).
    virtual HRESULT STDMETHODCALLTYPE load(const wchar_t* path, VARIANT_BOOL* success) = 0;
    // S_FALSE with null when the document has no root element.
    virtual HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** root) = 0;

protected:
    ~IXMLDOMDocument() = default;
};
typedef IXMLDOMDocument IXMLDOMDocument2;

constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);

// Makes an object of a class: a class registered with zwin::RegisterComClass
// (platform/win/dispatch.h), else the DOM document; for the DOM document,
// CO_E_NOTINITIALIZED without CoInitialize on the thread; REGDB_E_CLASSNOTREG
// for an unknown class.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, void** object);
