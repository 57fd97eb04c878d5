/*
 * Loads an XML file into a pugixml tree and exposes it through reference-counted COM-style
 * objects. CreateDomDocument makes an empty document, load fills it, get_documentElement wraps the
 * root, and from the root a caller reaches the attribute map and then single attributes. Each
 * wrapper pairs a pugixml handle, which owns nothing, with a shared pointer to the tree, so it
 * stays usable after the document is released or loads another file. Names and text are UTF-8
 * inside the tree and are converted to wide strings at the interface.
 */
#include "platform/win/xmldom.h"

#include "platform/win/dispatch.h"

#include "platform/win/codepage.h"
#include "platform/win/path.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
// Supplies the reference counting for one interface. An object is born with one reference, which
// belongs to whoever called new, and it must live on the heap because the last Release deletes it.
template <class I> class DomObject : public I
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == I::kIid || iid == IXMLDOMNode::kIid)
        {
            *object = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is copied first because m_refs no longer exists once the object has deleted
        // itself.
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    virtual ~DomObject() = default;

private:
    ULONG m_refs = 1;
};

// Nodes keep the document's tree alive while they are held.
using Tree = std::shared_ptr<pugi::xml_document>;

class Attribute : public DomObject<IXMLDOMNode>
{
public:
    Attribute(Tree tree, pugi::xml_attribute a) : m_tree(std::move(tree)), m_attr(a) {}
    HRESULT STDMETHODCALLTYPE get_nodeName(std::wstring& name) override
    {
        name = Utf8ToWide(m_attr.name());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_text(std::wstring& text) override
    {
        text = Utf8ToWide(m_attr.value());
        return S_OK;
    }

private:
    Tree m_tree;
    pugi::xml_attribute m_attr;
};

class AttributeMap : public DomObject<IXMLDOMNamedNodeMap>
{
public:
    AttributeMap(Tree tree, pugi::xml_node n) : m_tree(std::move(tree)), m_node(n) {}
    HRESULT STDMETHODCALLTYPE get_length(long* length) override
    {
        if (!length)
            return E_POINTER;
        *length = static_cast<long>(std::distance(m_node.attributes_begin(), m_node.attributes_end()));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getNamedItem(const wchar_t* name, IXMLDOMNode** item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        if (!name)
            return E_INVALIDARG;
        // The lookup is case-sensitive. Each successful call makes a new Attribute with one
        // reference, so asking twice for the same name gives two objects, and the caller releases
        // both.
        pugi::xml_attribute a = m_node.attribute(WideToUtf8(name).c_str());
        if (!a)
            return S_FALSE;
        *item = new Attribute(m_tree, a);
        return S_OK;
    }

private:
    Tree m_tree;
    pugi::xml_node m_node;
};

class Element : public DomObject<IXMLDOMElement>
{
public:
    Element(Tree tree, pugi::xml_node n) : m_tree(std::move(tree)), m_node(n) {}
    HRESULT STDMETHODCALLTYPE get_nodeName(std::wstring& name) override
    {
        name = Utf8ToWide(m_node.name());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_text(std::wstring& text) override
    {
        // child_value reads the first text or CDATA child and gives an empty string when there is
        // none.
        text = Utf8ToWide(m_node.child_value());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_attributes(IXMLDOMNamedNodeMap** attributes) override
    {
        if (!attributes)
            return E_POINTER;
        *attributes = new AttributeMap(m_tree, m_node);
        return S_OK;
    }

private:
    Tree m_tree;
    pugi::xml_node m_node;
};

// The encoding named by the XML declaration, upper-cased; empty when none.
std::string declaredEncoding(const std::string& bytes)
{
    // A byte-order mark before the declaration also ends here with an empty result, which leaves
    // the encoding to pugixml's own detection.
    if (bytes.compare(0, 5, "<?xml") != 0)
        return std::string();
    size_t end = bytes.find("?>");
    std::string decl = bytes.substr(0, end);
    size_t at = decl.find("encoding");
    if (at == std::string::npos)
        return std::string();
    size_t q = decl.find_first_of("\"'", at);
    if (q == std::string::npos)
        return std::string();
    // The closing quote must be the same character as the opening one, so encoding='gbk' and
    // encoding="gbk" both come out as GBK.
    size_t qe = decl.find(decl[q], q + 1);
    if (qe == std::string::npos)
        return std::string();
    std::string enc = decl.substr(q + 1, qe - q - 1);
    // Taking the byte as unsigned keeps toupper defined for values from 0x80 up.
    std::transform(enc.begin(), enc.end(), enc.begin(), [](unsigned char c) { return std::toupper(c); });
    return enc;
}

class Document : public DomObject<IXMLDOMDocument>
{
public:
    HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL async) override
    {
        m_async = async;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_validateOnParse(VARIANT_BOOL validate) override
    {
        m_validate = validate;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE load(const wchar_t* path, VARIANT_BOOL* success) override
    {
        if (success)
            *success = VARIANT_FALSE;
        // The old tree is dropped before anything can fail, so a null path or a missing file also
        // leaves the document empty. Elements taken from an earlier load still hold their own
        // tree.
        m_tree = std::make_shared<pugi::xml_document>();
        if (!path)
            return E_INVALIDARG;
        std::ifstream in(WinPathToHost(path), std::ios::binary);
        if (!in)
            return S_FALSE;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        pugi::xml_encoding enc = pugi::encoding_auto;
        const std::string declared = declaredEncoding(bytes);
        // pugixml has no GBK decoder, so these bytes are turned into UTF-8 first. The declaration
        // inside the text still names the old encoding, which is why the parser is told UTF-8
        // outright.
        if (declared == "GB2312" || declared == "GBK" || declared == "GB18030")
        {
            bytes = WideToUtf8(GbkToWide(bytes));
            enc = pugi::encoding_utf8;
        }
        // Default parsing: the document type is skipped, never fetched, and
        // only the five predefined entities and character references expand.
        pugi::xml_parse_result r = m_tree->load_buffer(bytes.data(), bytes.size(), pugi::parse_default, enc);
        // A failed parse can leave the nodes read so far in the tree; a fresh tree discards them.
        if (!r)
        {
            m_tree = std::make_shared<pugi::xml_document>();
            return S_FALSE;
        }
        if (success)
            *success = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** root) override
    {
        if (!root)
            return E_POINTER;
        *root = nullptr;
        // Before the first load there is no tree at all, and that is answered like a document
        // without a root.
        pugi::xml_node n = m_tree ? m_tree->document_element() : pugi::xml_node();
        if (!n)
            return S_FALSE;
        *root = new Element(m_tree, n);
        return S_OK;
    }

private:
    Tree m_tree;
    VARIANT_BOOL m_async = VARIANT_TRUE;
    VARIANT_BOOL m_validate = VARIANT_TRUE;
};
} // namespace

HRESULT zwin::CreateDomDocument(REFCLSID clsid, LPUNKNOWN outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (zwin::ComInitCount() <= 0)
        return CO_E_NOTINITIALIZED;
    if (!(clsid == CLSID_DOMDocument60))
        return REGDB_E_CLASSNOTREG;
    if (outer)
        return E_NOINTERFACE;
    // QueryInterface adds the caller's reference and Release drops the one from new: the count
    // goes 1, 2, 1 on success. For an interface it does not support it goes 1, 0, and the document
    // is deleted here.
    auto* doc = new Document;
    HRESULT hr = doc->QueryInterface(iid, object);
    doc->Release();
    return hr;
}
