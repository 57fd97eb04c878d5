// The product toolbar "ZOR" in the host's menu group "Acad" (water, HVAC
// and electrical products), built through the host's automation objects
// from five fixed buttons and the records of zordata.dbf put on it with
// "gjt".
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

class DbfTable;

namespace zwin
{
struct HostToolbarsInterface;
}

// One command record of zordata.dbf. flag 0: not on the toolbar; otherwise
// the toolbar position + 2. Type "1" marks the separator record.
class CToolbarData
{
public:
    CToolbarData(const CString& type, const CString& engcmd, const CString& chacmd, const CString& explain,
                 const CString& icon, int flag);

    CString m_csType;
    CString m_csEngCmd;
    CString m_csChaCmd;
    CString m_csExplain;
    CString m_csIcon;
    int m_iFlag = 0;
};

// The record at the current row of an open zordata.dbf (a new object the
// caller owns); fields the table lacks stay empty, the flag 0.
CToolbarData* ReadToolbarRecord(DbfTable* table);

// -1, 0 or 1 as a's flag is below, equal to or above b's.
int CompareToolbarData(const CToolbarData* a, const CToolbarData* b);
// The order the dialog and the toolbar share: ascending flags, and of
// records with equal flags the later one first.
void SortToolbarData(TDPtrList<CToolbarData>& records);

// The macro of a button from its command: ESC ESC, the command (a ";"
// splits it into two lines), a line break; "'OpenAllLayer" runs
// transparently, without the ESCs. False, with macro empty, for a command
// holding control characters: such a command could run more than the
// button says.
bool MakeToolbarMacro(const CString& engcmd, CString& macro);

// Builds the toolbar anew.
void CreateToolbars();
// Shows (nonzero) or hides (0) the toolbar: 1 when it exists, else 0.
int SetToolbarVisible(int show);
// Stores the toolbar's dock side as "ToolbarPos" under the product key.
void SaveToolbarPos();
// Marks the toolbar hidden in the host's profiles.
void SaveToolbarProfileOnUnload();

// The toolbars of the menu group "Acad", with a reference for the caller;
// null when the host, its menu groups or the group are missing.
zwin::HostToolbarsInterface* GetAcadToolbars();
// Deletes the toolbar "ZOR" if the collection holds it.
void RemoveProductToolbar(zwin::HostToolbarsInterface* toolbars);
// -1 when "ZOR" is missing, 0 top, 1 bottom, 2 left, 3 right, 4 floating.
int GetProductToolbarDock(zwin::HostToolbarsInterface* toolbars);
