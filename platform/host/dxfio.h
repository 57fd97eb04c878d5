// Drawing files as DXF text: the group tokenizer, the reader and the writer
// of whole drawings, and the classes that keep objects of types this host
// does not know so that they are written back as they were read.
#pragma once

#include "platform/host/dxf.h"
#include "platform/host/entity.h"
#include "platform/host/status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;

namespace zhost
{
// One group of a drawing file: the code and the value line (bytes as the
// file has them, line ending and, for the code, blanks removed). Kept small,
// as a drawing holds millions of them; its line is found from where the
// value lies in the text (dxfLineAt).
struct DxfFileToken
{
    const char* data = nullptr; // the value line, in the tokenized text
    uint32_t size = 0;
    int code = 0;
    std::string_view value() const { return std::string_view(data, size); }
};

// Where a scan of DXF text stands: the line ends of the block of text it
// is in, a bit a byte, and where its next line starts.
struct DxfLineCursor
{
    const char* start = nullptr; // the next line
    const char* block = nullptr; // the bytes the bits of ends stand for
    const char* scan = nullptr;  // the next block
    uint64_t ends = 0;           // the line ends in block not yet passed
    uint64_t crlf = 0;           // those of them that end a CR LF
};

// Splits DXF text into groups. Line endings may be LF, CR LF or CR; a UTF-8
// byte-order mark is skipped; code lines may carry blanks around the number.
// The text must outlive the tokens.
class DxfTokenizer
{
public:
    explicit DxfTokenizer(std::string_view text);
    // The next group; false at the end of the text or on a malformed code
    // line or a value line of 4 GiB or more (status() then says
    // eBadDxfSequence, or eDwgNeedsRecovery for a
    // code line without its value line).
    bool next(DxfFileToken& token);
    Acad::ErrorStatus status() const { return m_status; }
    size_t line() const { return m_line; }

private:
    std::string_view m_text;
    DxfLineCursor m_cursor;
    size_t m_line = 0;
    Acad::ErrorStatus m_status = Acad::eOk;
};

// The 1-based line of text that holds the byte at (line ends as the
// tokenizer takes them).
size_t dxfLineAt(std::string_view text, const char* at);

// The DXF variants this reader refuses: binary DXF and drawings in the
// host's own binary format.
bool dxfLooksBinary(std::string_view bytes);

// What a read says beside its status: where a file that was refused stops
// being readable, and what a file that was read had to lose (one line for
// each cause, naming what it dropped).
struct DxfReadReport
{
    size_t line = 0;
    std::vector<std::wstring> notes;
};

// Reads DXF text into db, replacing what it holds. The file is built in a
// fresh database and taken over only when it parsed; on failure db is left
// as it was and the status says why (eBadDxfSequence for malformed text,
// eDwgNeedsRecovery for a truncated file, eInvalidDwgVersion for a binary
// file, eOutOfMemory for text of 4 GiB or more). Handles are kept from the
// file; a duplicate gets a new one.
// References that name no object of the drawing are read as none.
Acad::ErrorStatus dxfReadDrawing(AcDbDatabase& db, std::string_view bytes, DxfReadReport* report = nullptr);

// Writes the drawing as AC1024 DXF text (UTF-8, CR LF line ends).
Acad::ErrorStatus dxfWriteDrawing(AcDbDatabase& db, std::string& out);

// A real as the writer puts it: the shortest text that reads back to the
// same value, always with a decimal point or an exponent.
std::string dxfFormatReal(double value);
} // namespace zhost

// An object of a type this host does not know, read from a drawing file: it
// keeps its type name and every group and writes them back.
class AcDbProxyObject : public AcDbObject
{
    ACRX_DECLARE_MEMBERS(AcDbProxyObject)
public:
    AcDbProxyObject() = default;
    explicit AcDbProxyObject(std::wstring typeName) : m_typeName(std::move(typeName)) {}
    std::wstring dxfTypeName() const override { return m_typeName; }
    const std::wstring& originalDxfName() const { return m_typeName; }
    void zhostSetTypeName(const std::wstring& name) { m_typeName = name; }
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

private:
    std::wstring m_typeName;
};

// The same for entities: the common entity properties are its own (layer,
// colour, line type ...), the rest is kept as groups.
// A kept entity may own a sequence of kept sub-entities (the vertices of a
// polygon mesh), written after it and closed by a SEQEND.
class AcDbProxyEntity : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbProxyEntity)
public:
    AcDbProxyEntity() = default;
    explicit AcDbProxyEntity(std::wstring typeName) : m_typeName(std::move(typeName)) {}
    std::wstring dxfTypeName() const override { return m_typeName; }
    const std::wstring& originalDxfName() const { return m_typeName; }
    void zhostSetTypeName(const std::wstring& name) { m_typeName = name; }
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;
    void ownedObjects(std::vector<AcDbObjectId>& ids) const override;

    const std::vector<AcDbObjectId>& zhostSubentityIds() const { return m_subs; }
    void zhostAppendSubentityId(AcDbObjectId id) { m_subs.push_back(id); }
    DxfGroupList& zhostSeqendGroups() { return m_seqend; }
    const DxfGroupList& zhostSeqendGroups() const { return m_seqend; }

private:
    std::wstring m_typeName;
    std::vector<AcDbObjectId> m_subs;
    DxfGroupList m_seqend;
};

namespace zhost
{
// The sub-entities written after an entity (attributes, vertices) and the
// kept groups of the SEQEND that closes them; null for entities that have
// no such sequence.
const std::vector<AcDbObjectId>* dxfSubentities(const AcDbObject* owner);
DxfGroupList* dxfSeqendGroups(AcDbObject* owner);
} // namespace zhost
