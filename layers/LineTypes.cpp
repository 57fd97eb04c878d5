#include "layers/LineTypes.h"

#include "frame/ArxMain.h"
#include "frame/Globals.h"
#include "layers/LineTypeLib.h"
#include "layers/LineTypeStyles.h"
#include "platform/host/commands.h"
#include "platform/host/database.h"
#include "platform/host/editor.h"
#include "platform/host/linetypefile.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/crt.h"

namespace
{
AcDbDatabase* WorkingDb()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// The sys folder start-up keeps; before start-up has run, the same folder
// found from the application folder.
CString SysFolder()
{
    return g_csSysPath.IsEmpty() ? SysPathFromAppPath(ZorGeLib::g_sAppPath) : g_csSysPath;
}

// The library for the drawing's functions. The wiring asks for a line type
// for every wire it draws, so a table that is missing or does not open is
// reported once in a command; outside commands every call reports.
// The editor tells when the user's command starts and ends; the report of a
// missing table is kept back until the next command.
class CLibReportReactor : public AcEditorReactor
{
public:
    // Watching from load to unload, so that no command start is missed.
    CLibReportReactor() { acedEditor->addReactor(this); }
    ~CLibReportReactor() override { acedEditor->removeReactor(this); }
    CLibReportReactor(const CLibReportReactor&) = delete;
    CLibReportReactor& operator=(const CLibReportReactor&) = delete;
    void commandWillStart(const wchar_t*) override
    {
        m_inCommand = true;
        m_reported = false;
    }
    void commandEnded(const wchar_t*) override { m_inCommand = false; }

    bool m_inCommand = false;
    bool m_reported = false;
};

CLibReportReactor s_libReport;

DbfTable* OpenLibForDrawing(DbfHandle& handle)
{
    const bool report = !s_libReport.m_inCommand || !s_libReport.m_reported;
    DbfTable* table = OpenLineTypeLib(handle, nullptr, nullptr, report);
    if (!table && report && s_libReport.m_inCommand)
        s_libReport.m_reported = true;
    return table;
}

// Brings the library record named `name` into the drawing: false when the
// table is missing or does not open; else `id` is the line type made from
// the record (by the record's own Name), null when no record has the name.
bool LoadFromLib(const wchar_t* name, AcDbObjectId& id)
{
    DbfHandle handle;
    DbfTable* table = OpenLibForDrawing(handle);
    if (table && FindLineTypeLibRecord(table, name))
    {
        SLineTypeRecord record;
        ReadLineTypeLibRecord(table, record);
        CreateLinetypeFromRecord(record.csName, record.csComment, _wtoi(record.csNum), record.csScale == L"1",
                                 _wtof(record.csLength), record.csContent);
        id = GetLineTypeId(record.csName);
    }
    handle.Close();
    return table != nullptr;
}

// A new record named `name` in the open table, or null (the table closed,
// the refusal printed) when the name is taken or refused.
AcDbLinetypeTableRecord* NewLinetype(AcDbLinetypeTable* table, const wchar_t* name)
{
    if (table->has(name))
    {
        table->close();
        acutPrintf(L"\n已经存在同名线型！");
        return nullptr;
    }
    auto* rec = new AcDbLinetypeTableRecord;
    rec->setName(name);
    if (rec->name().empty())
    {
        table->close();
        acutPrintf(L"\n线形名非法，建议使用全角！");
        delete rec;
        return nullptr;
    }
    return rec;
}
} // namespace

AcDbObjectId GetLineTypeId(const wchar_t* name)
{
    AcDbObjectId id;
    AcDbDatabase* db = WorkingDb();
    AcDbLinetypeTable* table = nullptr;
    if (!name || !db || db->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk)
        return id;
    table->getAt(name, id);
    table->close();
    return id;
}

int AddLineType(const wchar_t* name)
{
    if (!name || !*name)
        return 0;
    AcDbDatabase* db = WorkingDb();
    if (!db)
        return 0;

    bool present = false;
    AcDbLinetypeTable* table = nullptr;
    if (db->getLinetypeTable(table, AcDb::kForRead) == Acad::eOk)
    {
        present = table->has(name);
        table->close();
    }
    if (present)
        return 1;

    CString sys = SysFolder();
    if (acdbLoadLineTypeFile(name, sys + L"ACAD.lin", db) == Acad::eOk ||
        acdbLoadLineTypeFile(name, sys + L"ACADISO.lin", db) == Acad::eOk)
        return 1;
    AfxMessageBox(L"加载acad.lin不成功！");
    return 0;
}

int AddLineType(CString text, double a, double x, double g, double y, double s, double r)
{
    AcDbObjectId style = InitLineTypeTextStyle();
    CString name = L"LU_" + text;
    CString comments;
    comments.Format(L"----%s----%s----", text.GetString(), text.GetString());
    if (text == L"/" && g < 0.001)
        name = L"LU_／明";
    else if (text == L"/" && g > 0.001)
    {
        name = L"LU_／暗";
        comments.Format(L"---- %s ---- %s ----", text.GetString(), text.GetString());
    }
    else if (text == L"\\")
        name = L"LU_＼";
    else if (text == L"×")
        style = InitLineTypeThundStyle();

    AcDbDatabase* db = WorkingDb();
    AcDbLinetypeTable* table = nullptr;
    if (!db || db->getLinetypeTable(table, AcDb::kForWrite) != Acad::eOk)
        return 0;
    AcDbLinetypeTableRecord* rec = NewLinetype(table, name);
    if (!rec)
        return 0;
    rec->setComments(comments);
    rec->setPatternLength(a + g);
    rec->setNumDashes(3);
    rec->setIsScaledToFit(false);
    rec->setDashLengthAt(0, a);
    rec->setDashLengthAt(1, -g);
    rec->setShapeStyleAt(1, style);
    rec->setTextAt(1, text);
    rec->setShapeScaleAt(1, s);
    rec->setShapeRotationAt(1, r);
    rec->setShapeOffsetAt(1, AcGeVector2d(-x, -y));
    rec->setDashLengthAt(2, -0.0);
    if (table->add(rec) != Acad::eOk)
    {
        delete rec;
        table->close();
        return 0;
    }
    rec->close();
    table->close();
    return 1;
}

int CreateLinetypeFromRecord(CString name, CString comment, int num, bool scaledToFit, double length,
                             CString content)
{
    if (name.Find(L"×") >= 0)
        InitLineTypeThundStyle();
    else
        InitLineTypeTextStyle();

    AcDbDatabase* db = WorkingDb();
    AcDbLinetypeTable* table = nullptr;
    if (!db || db->getLinetypeTable(table, AcDb::kForWrite) != Acad::eOk)
        return 0;
    AcDbLinetypeTableRecord* rec = NewLinetype(table, name);
    if (!rec)
        return 0;
    rec->setComments(comment);
    rec->setPatternLength(length);
    // The host holds at most twelve dashes; a longer pattern cannot be kept.
    if (rec->setNumDashes(num) != Acad::eOk)
    {
        delete rec;
        table->close();
        return 0;
    }
    rec->setIsScaledToFit(scaledToFit);
    for (int i = 0; i < num; ++i)
    {
        // A dash whose element is missing, or short of fields, stays a dot
        // at scale 1.
        double dash = 0, scale = 1, rotation = 0, x = 0, y = 0;
        CString text, style;
        ParseLinetypeTextElement(i, content, dash, text, style, scale, rotation, x, y);
        rec->setDashLengthAt(i, dash);
        if (style.IsEmpty())
            continue;
        if (!IsLinetypeShapeFile(style))
        {
            rec->setShapeStyleAt(i, ZorExport::GetTextStyleId(style));
            rec->setTextAt(i, text);
        }
        else
        {
            rec->setShapeStyleAt(i, InitLineTypeShapeStyle(style));
            rec->setShapeNumberAt(i, _wtoi(text));
        }
        rec->setShapeScaleAt(i, scale);
        rec->setShapeRotationAt(i, rotation);
        rec->setShapeOffsetAt(i, AcGeVector2d(-x, -y));
    }
    if (table->add(rec) != Acad::eOk)
    {
        delete rec;
        table->close();
        return 0;
    }
    rec->close();
    table->close();
    return 1;
}

AcDbObjectId InitLineTypeShapeStyle(CString file)
{
    AcDbObjectId id = ZorExport::GetTextStyleId(file);
    if (!id.isNull())
        return id;
    auto* style = new AcDbTextStyleTableRecord;
    style->setName(file);
    style->setFileName(file);
    style->setIsShapeFile(true);
    return ZorExport::AddTextStyle(style, 1);
}

AcDbObjectId LoadLuLineType(const wchar_t* name)
{
    AcDbObjectId id = GetLineTypeId(name);
    if (id.isNull() && name)
        LoadFromLib(name, id);
    return id;
}

void SetLayerLineType(const wchar_t* layer, const wchar_t* linetype)
{
    if (!layer)
        return;
    InitLayer(layer, 1);
    AcDbObjectId layerId = ZorExport::GetLayerIdFromString(layer);
    if (layerId.isNull())
        return;
    AcDbObjectId id = GetLineTypeId(linetype);
    // A library that cannot be read leaves the layer as it was.
    if (id.isNull() && linetype && !LoadFromLib(linetype, id))
        return;
    if (id.isNull())
        id = GetLineTypeId(L"CONTINUOUS");
    AcDbLayerTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, layerId, AcDb::kForWrite) != Acad::eOk)
        return;
    if (!id.isNull())
        rec->setLinetypeObjectId(id);
    rec->close();
}

void GetAllLuLineType(TWCStringList& names, TWCStringList& comments)
{
    names.AppendCopy(L"CONTINUOUS");
    comments.AppendCopy(L"──────────");
    DbfHandle handle;
    if (DbfTable* table = OpenLineTypeLib(handle))
    {
        for (table->MoveFirst(1); !table->IsEOF(); table->MoveNext(1))
        {
            CString name, comment;
            table->GetFieldValue(L"Name", name);
            table->GetFieldValue(L"Comment", comment);
            names.AppendCopy(name);
            comments.AppendCopy(comment);
        }
    }
    handle.Close();
}

CString GetLayerLineType(const wchar_t* layer)
{
    CString name;
    AcDbObjectId layerId = ZorExport::GetLayerIdFromString(layer);
    if (layerId.isNull())
        return name;
    AcDbLayerTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, layerId, AcDb::kForRead) != Acad::eOk)
        return name;
    AcDbObjectId linetypeId = rec->linetypeObjectId();
    rec->close();
    AcDbLinetypeTableRecord* linetype = nullptr;
    if (acdbOpenObject(linetype, linetypeId, AcDb::kForRead) != Acad::eOk)
        return name;
    name = linetype->name().c_str();
    linetype->close();
    return name;
}

CString GetPipeWireLayLineType(const wchar_t* layer)
{
    CString name = GetLayerLineType(layer);
    if (g_bLineTypeByLayer != 0 && !ZorExport::GetLayerIdFromString(layer).isNull())
        return L"ByLayer";
    return name;
}
