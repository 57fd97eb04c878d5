// Drives a recordset through everything it offers on whatever table a file
// holds: the regression inputs and the fuzzer share it. A table that opens
// must keep its invariants, and what we append must read back.
#pragma once

#include "platform/dbf/dbf.h"

#include <cstdlib>
#include <string>

// Aborts (so that the fuzzer and the test see it) when an invariant breaks.
inline void DbfExerciseCheck(bool ok)
{
    if (!ok)
        std::abort();
}

inline void DbfReadEveryField(CDbfRecordset& rs)
{
    for (int i = 0; i < rs.GetFieldCount(); ++i)
    {
        std::string bytes, text;
        std::wstring wide;
        int n;
        double d;
        rs.GetFieldBytes(i, bytes);
        rs.GetFieldValue(i, text);
        rs.GetFieldValue(i, wide);
        rs.GetFieldValue(i, n);
        rs.GetFieldValue(i, d);
        rs.IsFieldNull(i);
        CDbfFieldInfo info;
        DbfExerciseCheck(rs.GetFieldInfo(i, info) == DBF_OK);
        DbfExerciseCheck(rs.GetFieldIndex(info.m_strName) >= 0);
        DbfExerciseCheck(bytes.empty() || bytes.size() == static_cast<size_t>(info.m_nLength));
    }
}

// `path` is a copy the exercise may change.
inline void DbfExercise(const wchar_t* path)
{
    CDbfRecordset rs;
    if (rs.Open(path, dbfOpenReadWrite) != DBF_OK)
        return;
    long count = rs.GetRecordCount();
    DbfExerciseCheck(count >= 0 && rs.GetFieldCount() > 0);
    for (bool skip : {false, true})
    {
        rs.SetSkipDeleted(skip);
        long seen = 0;
        for (bool on = rs.MoveFirst(); on && seen <= count; on = rs.MoveNext(), ++seen)
        {
            DbfExerciseCheck(rs.GetRecordBuffer() != nullptr);
            DbfReadEveryField(rs);
        }
        DbfExerciseCheck(seen <= count && rs.IsEOF());
        for (bool on = rs.MoveLast(); on; on = rs.MovePrev())
            DbfReadEveryField(rs);
        DbfExerciseCheck(rs.IsBOF());
    }
    rs.SetSkipDeleted(false);
    if (rs.MoveFirst())
    {
        DbfExerciseCheck(rs.Edit() == DBF_OK);
        for (int i = 0; i < rs.GetFieldCount(); ++i)
        {
            rs.SetFieldValue(i, 7);
            rs.SetFieldValue(i, -1.5);
            rs.SetFieldValue(i, L"文字");
        }
        DbfExerciseCheck(rs.Update() == DBF_OK);
        DbfExerciseCheck(rs.Delete() == DBF_OK && rs.IsDeleted());
    }
    DbfExerciseCheck(rs.AddNew() == DBF_OK);
    for (int i = 0; i < rs.GetFieldCount(); ++i)
        rs.SetFieldValue(i, "1");
    DbfExerciseCheck(rs.Update() == DBF_OK);
    DbfExerciseCheck(rs.GetRecordCount() == count + 1);
    rs.Close();

    // What we wrote reads back.
    DbfExerciseCheck(rs.Open(path, dbfOpenReadOnly) == DBF_OK);
    DbfExerciseCheck(rs.GetRecordCount() == count + 1);
    DbfExerciseCheck(rs.MoveLast() && !rs.IsDeleted());
    DbfReadEveryField(rs);
}
