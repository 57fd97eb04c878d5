/*
 * Looks up pipe materials, diameters, label prefixes and velocity limits in two dbf tables and
 * sizes a pipe for a flow from them; flange sizes come from a fixed array, and a valve's width
 * from its block definition in the drawing. The read-only lookups go through WalkTable, which
 * hands rows to a lambda that captures its result and returns false to stop. GetPipeDnByQ joins
 * the parts: pipe, material name, candidate DNs, sorted limits, then one evaluation per DN. Each
 * DN tried walks pipe.dbf again for its inner diameter.
 */
#include "piping/PipeData.h"

#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/crt.h"
#include "platform/pipe/pipeents.h"
#include "toolkit/DbfTable.h"
#include "toolkit/PlanAngles.h"

#include <cmath>
#include <cwchar>
#include <vector>

namespace
{
constexpr const wchar_t* kPipeTable = L"pipe.dbf";
constexpr const wchar_t* kDataStore = L"DataStore.dbf";
constexpr int kPrefixRows = 40;
constexpr int kLimitRows = 42;

// A missing table is reported with its own name; one that does not open is
// answered without a word.
void ReportMissing(const wchar_t* name)
{
    CString msg;
    msg.Format(L"对不起，没有发现%s文件！", name);
    AfxMessageBox(msg);
}

// kRead also covers a walk that the visitor stopped early, and it does not tell whether a row
// matched; callers learn that from the variable their lambda captured.
enum class Walk
{
    kMissing,
    kNotOpened,
    kRead,
};

// Calls visit for each row of the table that is not deleted, until it
// returns false.
template <class Visit> Walk WalkTable(const wchar_t* name, int mode, Visit visit)
{
    DbfHandle handle;
    wchar_t path[256] = {0};
    if (!ZorExport::FindFile(name, path, 256))
    {
        ReportMissing(name);
        return Walk::kMissing;
    }
    handle.mode = mode;
    DbfTable* t = handle.Open(path);
    if (!t)
    {
        handle.Close();
        return Walk::kNotOpened;
    }
    // A table without rows skips the loop and still counts as kRead, so the caller's preset
    // default stands.
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
        if (!visit(*t))
            break;
    handle.Close();
    return Walk::kRead;
}

CString TextOf(const DbfTable& t, const wchar_t* field)
{
    CString v;
    t.GetFieldValue(field, v);
    return v;
}

int IntOf(const DbfTable& t, const wchar_t* field)
{
    int v = 0;
    t.GetFieldValue(field, v);
    return v;
}

bool SameNoCase(const CString& a, const wchar_t* b)
{
    // A null b is compared as an empty string, because _wcsicmp must not be given a null pointer.
    return _wcsicmp(a, b ? b : L"") == 0;
}

// A diameter of the material's first row of that DN, in metres.
double PipeDiameterByDn(const wchar_t* material, int dn, const wchar_t* field)
{
    // Used when no row matches or the table cannot be read: DN 100 then gives 0.1 m. The field
    // itself holds millimetres, hence the same division for a row that is found.
    double answer = dn / 1000.0;
    WalkTable(kPipeTable, 0,
              [&](const DbfTable& t)
              {
                  if (!SameNoCase(TextOf(t, L"GC"), material) || IntOf(t, L"DN") != dn)
                      return true;
                  double d = 0.0;
                  t.GetFieldValue(field, d);
                  answer = d / 1000.0;
                  return false;
              });
    return answer;
}

// The metal pipes, named exactly as the tables spell them.
double HazenWilliamsC(const CString& material)
{
    static const wchar_t* const kMetals[] = {L"镀锌钢管", L"给水铸铁管", L"排水铸铁管", L"焊接钢管",
                                             L"无缝钢管"};
    // The comparison is exact. A name outside the list, a plastic pipe or an empty name for
    // instance, gets 140, which yields a smaller gradient than 100 for the same flow and diameter.
    for (const wchar_t* m : kMetals)
        if (std::wcscmp(material, m) == 0)
            return 100.0;
    return 140.0;
}

// What the sizing learns of a pipe; the defaults stand for no pipe.
struct SPipeForSizing
{
    double length = -1.0;
    int dn = -1;
    int material = -1;
};

SPipeForSizing ReadPipe(AcDbObjectId id, int mode)
{
    SPipeForSizing p;
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    if (const TDbPipe* pipe = TDbPipe::cast(obj.get()))
    {
        p.material = pipe->GetMaterialIndex();
        p.length = pipe->GetLength();
        // The pipe's own DN is read only when it is to be evaluated; when a DN is being chosen,
        // the field stays -1 and is not used.
        if (mode)
            p.dn = static_cast<int>(pipe->GetDN());
    }
    return p;
}

// One DN tried: the velocity always, gradient and loss when DJ is not
// negative. False for a negative DJ.
bool EvaluateDn(const CString& material, int dn, double q, double c, double length, double& loss,
                double& gradient, double& velocity)
{
    // The velocity is written before the sign test, so it changes even when the result is false,
    // while loss and gradient then keep their old values. For q = 0.001 and an inner diameter of
    // 0.05 m it is about 0.51 m/s.
    double dj = GetPipeDjByDn(material, dn);
    // pi / 4 as the single-precision value the tables were made with.
    velocity = q / (kQuarterPiF * dj * dj);
    if (dj < 0.0)
        return false;
    gradient = 105.0 * std::pow(dj, -4.87) * std::pow(q, 1.85) * std::pow(c, -1.85) / 10.0;
    loss = gradient * length;
    return true;
}

// The limit row of a DN among limits sorted by DN: the first whose DN is
// the DN or more, or whose DN is 80 while the DN is above 80.
const CTempStruct* LimitOf(const TDPtrList<CTempStruct>& limits, int dn)
{
    // The first hit counts, so the order by DN matters. With rows 50, 80 and 100, DN 65 stops at
    // row 80 because 80 is not less than 65, and DN 150 stops there too through the second
    // condition. Null means that all rows lie below the DN and none is 80. The row still belongs
    // to the list, so it must not outlive it.
    for (int i = 0; i < limits.Length(); ++i)
    {
        const CTempStruct* row = limits[i];
        if (row->m_nDN >= dn || (row->m_nDN == 80 && dn > 80))
            return row;
    }
    return nullptr;
}

// One DN with four cells, indexed by pressure class; in each cell the first number is the outside
// diameter and the second the thickness.
struct SFlange
{
    int dn;
    double cell[4][2];
};

// Outside diameter and thickness by class; the cells are the standard's,
// irregular ones included.
const SFlange kFlanges[] = {
    {50, {{140, 12}, {140, 16}, {165, 18}, {165, 22}}},
    {65, {{160, 14}, {160, 16}, {185, 20}, {185, 24}}},
    {80, {{190, 14}, {190, 18}, {200, 20}, {200, 24}}},
    {100, {{210, 14}, {210, 18}, {220, 22}, {220, 26}}},
    {125, {{240, 14}, {240, 20}, {250, 24}, {250, 28}}},
    {150, {{265, 16}, {265, 20}, {285, 24}, {285, 28}}},
    {200, {{320, 18}, {320, 22}, {340, 24}, {340, 30}}},
    {250, {{375, 22}, {375, 24}, {395, 26}, {405, 32}}},
    {300, {{440, 22}, {440, 24}, {445, 28}, {460, 32}}},
    {350, {{490, 22}, {490, 26}, {505, 28}, {520, 34}}},
    {400, {{540, 22}, {540, 28}, {565, 30}, {580, 38}}},
    {450, {{595, 24}, {595, 28}, {615, 30}, {640, 42}}},
    {500, {{645, 24}, {645, 30}, {670, 32}, {715, 48}}},
    {600, {{755, 24}, {755, 30}, {780, 36}, {840, 50}}},
    {700, {{860, 26}, {860, 32}, {895, 36}, {895, 36}}},
    {800, {{975, 26}, {975, 32}, {1015, 38}, {1015, 38}}},
    {900, {{1075, 28}, {1075, 34}, {1115, 42}, {1115, 42}}},
    {1000, {{1175, 30}, {1175, 36}, {1230, 44}, {1230, 44}}},
    {1200, {{1375, 30}, {1405, 38}, {1455, 48}, {1450, 48}}},
    {1400, {{1575, 32}, {1630, 44}, {1675, 54}, {1675, 54}}},
    {1600, {{1790, 32}, {1830, 46}, {1915, 62}, {1915, 62}}},
    {1800, {{1990, 34}, {2045, 52}, {2115, 66}, {2115, 66}}},
    {2000, {{2190, 34}, {2265, 54}, {2325, 72}, {2325, 72}}},
};
} // namespace

int GetPipeMaterialList(TWCStringList& list)
{
    Walk read = WalkTable(kPipeTable, 0,
                          [&](const DbfTable& t)
                          {
                              // Rows without a material name are skipped. The list gets its own
                              // heap string, since gc dies with the lambda call.
                              CString gc = TextOf(t, L"GC");
                              if (!gc.IsEmpty() && list.Index(gc, 1) < 0)
                                  list.Append(ZorExport::WStrNew(gc));
                              return true;
                          });
    return read == Walk::kRead ? 1 : 0;
}

CString GetPipeMaterialByIdx(int index)
{
    if (index < 0)
        return CString();
    // The index counts materials by first appearance in pipe.dbf, and pipes carry such an index.
    // Inserting or reordering materials in the table therefore changes which name an existing pipe
    // resolves to; new ones belong at the end.
    TWCStringList list;
    GetPipeMaterialList(list);
    if (index < list.Length())
        return list[index];
    acutPrintf(L"没有发现用户自定义管材。请确认sys/pipe.dbf文件是否是最新版。\n");
    return CString();
}

void GetPipeSpecList(TDPtrList<int>& list, const wchar_t* material)
{
    WalkTable(kPipeTable, 0,
              [&](const DbfTable& t)
              {
                  // Repeated DNs are kept, and the row order matters: GetPipeDnByQ returns the
                  // first DN that fits, so a material's rows need to run from small to large for
                  // it to find the smallest.
                  if (SameNoCase(TextOf(t, L"GC"), material))
                      list.Append(new int(IntOf(t, L"DN")));
                  return true;
              });
}

double GetPipeDjByDn(const wchar_t* material, int dn)
{
    return PipeDiameterByDn(material, dn, L"DJ");
}

double GetPipeOutDByDn(const wchar_t* material, int dn)
{
    return PipeDiameterByDn(material, dn, L"D");
}

CString GetDnByMat(const wchar_t* material)
{
    CString prefix = L"DN";
    Walk read = WalkTable(kDataStore, 0,
                          [&](const DbfTable& t)
                          {
                              // Both the row group and the material have to match, because
                              // TypeValue also serves other groups, such as the velocity limits.
                              // The first match ends the walk and its Remark is returned as it
                              // stands, even when blank.
                              if (IntOf(t, L"TypeNumber") != kPrefixRows ||
                                  !SameNoCase(TextOf(t, L"TypeValue"), material))
                                  return true;
                              prefix = TextOf(t, L"Remark");
                              return false;
                          });
    // A table that exists but does not open answers as one without the row.
    return read == Walk::kMissing ? CString() : prefix;
}

int SetDnByMat(const wchar_t* material, const wchar_t* prefix)
{
    wchar_t path[256] = {0};
    if (!ZorExport::FindFile(kDataStore, path, 256))
    {
        ReportMissing(kDataStore);
        return 0;
    }
    DbfHandle handle;
    DbfTable* t = handle.Open(path);
    if (!t)
    {
        handle.Close();
        return 0;
    }
    // Walks the table itself instead of using WalkTable, whose visitors here take the row as const
    // and so could not edit it. Only the first match is changed, the same row that GetDnByMat
    // reads.
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
        if (IntOf(*t, L"TypeNumber") == kPrefixRows && SameNoCase(TextOf(*t, L"TypeValue"), material))
        {
            t->Edit();
            t->SetFieldValue(L"Remark", prefix ? prefix : L"");
            t->Update();
            handle.Close();
            return 1;
        }
    // No row matched, so a new one is added. Each field is written in an Edit and Update pair of
    // its own, all between BeginAppend and EndAppend; the TypeNumber and TypeValue set here are
    // what later lookups match on.
    t->BeginAppend();
    t->Edit();
    t->SetFieldValue(L"TypeNumber", kPrefixRows);
    t->Update();
    t->Edit();
    t->SetFieldValue(L"TypeName", L"管径标注");
    t->Update();
    t->Edit();
    t->SetFieldValue(L"TypeValue", material ? material : L"");
    t->Update();
    t->Edit();
    t->SetFieldValue(L"Remark", prefix ? prefix : L"");
    t->Update();
    t->EndAppend();
    handle.Close();
    return 1;
}

int LoadPipeVelocityLimits(TDPtrList<CTempStruct>& list)
{
    Walk read = WalkTable(L"datastore.dbf", 1,
                          [&](const DbfTable& t)
                          {
                              if (IntOf(t, L"typenumber") != kLimitRows)
                                  return true;
                              auto* row = new CTempStruct;
                              // In these rows the DN is text in typename and the limit is text in
                              // typevalue: "50" and "1.5" become 50 and 1.5. Text that is no
                              // number turns into 0. The rows arrive in table order, so callers of
                              // LimitOf have to sort them.
                              row->m_nDN = _wtoi(TextOf(t, L"typename"));
                              row->m_dLimit = _wtof(TextOf(t, L"typevalue"));
                              list.Append(row);
                              return true;
                          });
    return read == Walk::kRead ? 1 : 0;
}

int GetPipeDnByQ(double q, AcDbObjectId pipe, double& loss, double& gradient, double& velocity, int mode)
{
    SPipeForSizing p = ReadPipe(pipe, mode);
    CString material = GetPipeMaterialByIdx(p.material);
    double c = HazenWilliamsC(material);
    TDPtrList<int> dns(true);
    GetPipeSpecList(dns, material);
    // Litres per second become cubic metres per second, which together with diameters in metres
    // gives a velocity in m/s.
    q = q / 1000.0;

    if (mode)
    {
        // The result is ignored on purpose of the return value: the pipe's DN is returned whether
        // or not it could be evaluated. Without a pipe the DN is -1, and so is the answer.
        EvaluateDn(material, p.dn, q, c, p.length, loss, gradient, velocity);
        return p.dn;
    }

    TDPtrList<CTempStruct> limits(true);
    LoadPipeVelocityLimits(limits);
    limits.QuickSort([](const CTempStruct* a, const CTempStruct* b) { return a->m_nDN - b->m_nDN; });
    // With 5 L/s, an inner diameter of 50 mm gives about 2.55 m/s and fails a limit of 1.5; one of
    // 80 mm gives about 0.99 m/s and its DN is returned.
    for (int i = 0; i < dns.Length(); ++i)
    {
        int d = *dns[i];
        if (!EvaluateDn(material, d, q, c, p.length, loss, gradient, velocity))
            continue;
        const CTempStruct* limit = LimitOf(limits, d);
        // The 0.001 lets a velocity equal to the limit pass despite rounding. A DN without a limit
        // row is never chosen.
        if (limit && limit->m_dLimit + 0.001 > velocity)
            return d;
    }
    return -1;
}

void GetFlangeDataByDn(int pressureClass, double dn, double& outD, double& thickness)
{
    if (pressureClass < 0 || pressureClass > 3)
        return;
    // DN arrives as a double, so it is matched within 0.01 and not interpolated. Class 2 with DN
    // 100 gives 220 and 22.
    for (const SFlange& f : kFlanges)
        if (std::fabs(dn - f.dn) < 0.01)
        {
            outD = f.cell[pressureClass][0];
            thickness = f.cell[pressureClass][1];
            return;
        }
}

double GetValveWidth(const wchar_t* blockName)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return -1.0;
    AcDbBlockTableRecord* rec = nullptr;
    Acad::ErrorStatus es = table->getAt(blockName, rec, AcDb::kForRead);
    // The table is closed before the result is tested, so that the failing path does not leave it
    // open; the record stays open on its own.
    table->close();
    if (es != Acad::eOk || !rec)
        return -1.0;
    // The iterator walks the record, so the record stays open until the
    // walk is done.
    std::vector<AcGePoint3d> points;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (rec->newIterator(it, true, true) == Acad::eOk && it)
    {
        for (; !it->done(); it->step(true, true))
        {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
                continue;
            // Only the position is kept, so the entity can be closed at once. Other entities in
            // the block are passed over.
            if (const auto* pt = AcDbPoint::cast(ent))
                points.push_back(pt->position());
            ent->close();
        }
        delete it;
    }
    rec->close();
    // The check comes after the iterator is deleted and the record closed, so both outcomes
    // release them. The distance is in the block's own units, without the scale of an insertion,
    // and includes any difference in z.
    if (points.size() != 2)
        return -1.0;
    ads_point a = {points[0].x, points[0].y, points[0].z};
    ads_point b = {points[1].x, points[1].y, points[1].z};
    return acutDistance(a, b);
}
