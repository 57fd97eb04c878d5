#include "platform/pipe/pipedocdata.h"

#include "platform/host/docman.h"
#include "platform/win/record.h"

#include <map>
#include <memory>

namespace
{
// Documents come and go within a session; a closed document's data is
// dropped when another document takes its address.
std::map<AcApDocument*, std::unique_ptr<TPipeDocData>>& docData()
{
    static std::map<AcApDocument*, std::unique_ptr<TPipeDocData>> data;
    return data;
}
} // namespace

void TPipeDocData::EnableWork(int enable)
{
    m_bWork = enable ? 1 : 0;
    std::wstring name = m_doc ? m_doc->fileName() : L"";
    zwin::Recorder::instance().record(L"pipework", name + (m_bWork ? L" on" : L" off"));
}

TPipeDocData* GetCurPipeDocData()
{
    AcApDocument* doc = curDoc();
    if (!doc)
        return nullptr;
    auto& all = docData();
    auto& slot = all[doc];
    if (!slot || !acDocManager->zhostIsOpen(doc))
        slot = std::make_unique<TPipeDocData>(doc);
    return slot.get();
}
