// The XML DOM document: a file's root attributes by name, in the encodings
// settings files are written in, and never anything fetched from outside
// the file.
#include "platform/win/codepage.h"
#include "platform/win/xmldom.h"
#include "tests/platform/win/TempRoot.h"

#include <gtest/gtest.h>

namespace
{
// Runs the DOM tests on a temporary drive root with COM started. A test hands raw file bytes to
// rootAttribute, which writes them to disk, loads them through a new document and reads back one
// attribute of the root. Tests that look at return codes or at COM itself work with make or
// CoCreateInstance directly.
class XmlDomTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    // Undoes SetUp in reverse: COM stops before the temporary root goes away.
    void TearDown() override
    {
        CoUninitialize();
        TempRootTest::TearDown();
    }
    // The caller owns the returned reference and must Release it. It is null when creation failed,
    // which is also recorded as a test failure.
    IXMLDOMDocument* make()
    {
        IXMLDOMDocument* doc = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IXMLDOMDocument::kIid,
                                   reinterpret_cast<void**>(&doc)),
                  S_OK);
        return doc;
    }
    // Loads C:\t.xml with these bytes: whether it loaded, and the value of
    // the root's attribute (or "<none>").
    std::pair<bool, std::wstring> rootAttribute(const std::string& bytes, const wchar_t* name)
    {
        WriteHost("C/t.xml", bytes);
        IXMLDOMDocument* doc = make();
        if (!doc)
            return {false, L"<none>"};
        // With async off, load returns only once parsing is over, so ok and the root can be read
        // straight after it.
        doc->put_async(VARIANT_FALSE);
        doc->put_validateOnParse(VARIANT_TRUE);
        VARIANT_BOOL ok = VARIANT_FALSE;
        // The file was written as t.xml and is asked for as T.XML, so the load also depends on
        // paths being matched without regard to case, as on Windows.
        doc->load(L"C:\\T.XML", &ok);
        // A marker rather than an empty string, so that a missing attribute can be told from one
        // whose value is empty. It also stays when there is no root at all.
        std::wstring value = L"<none>";
        IXMLDOMElement* root = nullptr;
        if (doc->get_documentElement(&root) == S_OK && root)
        {
            IXMLDOMNamedNodeMap* map = nullptr;
            if (root->get_attributes(&map) == S_OK && map)
            {
                IXMLDOMNode* item = nullptr;
                if (map->getNamedItem(name, &item) == S_OK && item)
                {
                    item->get_text(value);
                    item->Release();
                }
                map->Release();
            }
            root->Release();
        }
        doc->Release();
        return {ok == VARIANT_TRUE, value};
    }
};

TEST_F(XmlDomTest, ReadsRootAttributesInEachEncoding)
{
    const std::string gbkTag = WideToGbk(L"图号,编号");
    struct Case
    {
        const char* what;
        // A std::string with its length, because the UTF-16 case holds zero bytes: 2 for the mark
        // and 10 characters of 2 bytes make 22.
        std::string bytes;
        const wchar_t* name;
        bool loads;
        std::wstring value;
    } cases[] = {
        {"utf-8 declared",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Frame NoTag=\"\xE5\x9B\xBE\xE5\x8F\xB7\"/>", L"NoTag",
         true, L"图号"},
        {"no declaration", "<Frame NoTag=\"A\" NameTag=\"B\"><x NoTag=\"child\"/></Frame>", L"NameTag", true,
         L"B"},
        {"gb2312 declared", "<?xml version=\"1.0\" encoding=\"gb2312\"?><R NoTag=\"" + gbkTag + "\"/>",
         L"NoTag", true, L"图号,编号"},
        {"gbk declared, single quotes", "<?xml version='1.0' encoding='GBK'?><R NoTag='" + gbkTag + "'/>",
         L"NoTag", true, L"图号,编号"},
        {"utf-16 with its mark", std::string("\xFF\xFE<\0R\0 \0a\0=\0\"\0x\0\"\0/\0>\0", 22), L"a", true,
         L"x"},
        {"escapes expand", "<R SplitSign=\"&amp;&#x20;\"/>", L"SplitSign", true, L"& "},
        {"attribute missing", "<R NoTag=\"A\"/>", L"NameTag", true, L"<none>"},
        {"root without attributes", "<R><NoTag>A</NoTag></R>", L"NoTag", true, L"<none>"},
        {"bad xml", "<R NoTag=\"A\">", L"NoTag", false, L"<none>"},
        {"not xml at all", "NoTag=A", L"NoTag", false, L"<none>"},
        {"empty file", "", L"NoTag", false, L"<none>"},
    };
    for (const Case& c : cases)
    {
        auto [loads, value] = rootAttribute(c.bytes, c.name);
        EXPECT_EQ(loads, c.loads) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
}

TEST_F(XmlDomTest, AnExternalEntityNeverBringsInItsFile)
{
    WriteHost("C/secret.txt", "SECRET");
    const std::string path = root + "/C/secret.txt";
    // The same kind of entity is declared twice, once with a file URL to the host path and once
    // with a drive path, and ext is used in an attribute as well as in the element's content.
    // Whether such a document loads is left open; only the leaked text matters.
    auto [loads, value] = rootAttribute("<?xml version=\"1.0\"?>\n"
                                        "<!DOCTYPE R [<!ENTITY ext SYSTEM \"file://" +
                                            path +
                                            "\"><!ENTITY ext2 SYSTEM \"C:\\secret.txt\">]>\n"
                                            "<R NoTag=\"&ext;\" NameTag=\"&ext2;\">&ext;</R>",
                                        L"NoTag");
    EXPECT_EQ(value.find(L"SECRET"), std::wstring::npos) << "the entity's file was read";
    (void)loads;
    // No dtd.dtd was written, and rootAttribute turns validation on, yet the load must succeed and
    // the attribute must be readable.
    auto [loads2, value2] = rootAttribute("<!DOCTYPE R SYSTEM \"C:\\dtd.dtd\"><R NoTag=\"A\"/>", L"NoTag");
    EXPECT_TRUE(loads2) << "a document type it cannot fetch does not stop the load";
    EXPECT_EQ(value2, L"A");
}

TEST_F(XmlDomTest, AMissingFileLoadsNothing)
{
    IXMLDOMDocument* doc = make();
    ASSERT_NE(doc, nullptr);
    // Starts as true so that the check below passes only if load itself writes false.
    VARIANT_BOOL ok = VARIANT_TRUE;
    // S_FALSE is a success code, so a caller testing with SUCCEEDED alone would miss the failure
    // and has to look at ok as well.
    EXPECT_EQ(doc->load(L"C:\\nowhere\\TTitleFrame.xml", &ok), S_FALSE);
    EXPECT_EQ(ok, VARIANT_FALSE);
    // A deliberately bad, non-null pointer: the call must overwrite it with null even though it
    // finds no root. It is never dereferenced.
    IXMLDOMElement* rootEl = reinterpret_cast<IXMLDOMElement*>(1);
    EXPECT_EQ(doc->get_documentElement(&rootEl), S_FALSE);
    EXPECT_EQ(rootEl, nullptr);
    doc->Release();
}

TEST_F(XmlDomTest, OnlyTheDocumentClassIsServedAndOnlyAfterComStarts)
{
    void* obj = nullptr;
    CLSID other = CLSID_DOMDocument60;
    // Flipping one bit gives a class id that differs from the served one as little as possible.
    other.Data1 ^= 1;
    EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_ALL, IXMLDOMDocument::kIid, &obj), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(obj, nullptr);
    CoUninitialize();
    EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IXMLDOMDocument::kIid, &obj),
              CO_E_NOTINITIALIZED);
    // Starts COM again so that the CoUninitialize in TearDown has a matching start.
    CoInitialize(nullptr);
}
} // namespace
