// A host session for a benchmark, in a temporary folder that the Windows
// drives map under (support folder and registry file inside it), gone at
// the end.
#pragma once

#include "platform/host/commands.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entity.h"
#include "platform/host/session.h"
#include "platform/host/symtab.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The session alone; null when no temporary folder could be made.
class TBenchFolder
{
public:
    explicit TBenchFolder(int productId = 0)
    {
        char pattern[] = "/tmp/zapi-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        m_root = pattern;
        std::filesystem::create_directories(m_root + "/C/Support");
        zhost::SessionOptions o;
        o.winRoot = m_root;
        o.registryFile = m_root + "/registry.reg";
        o.searchPath = {L"C:\\Support"};
        o.sysFolder = L"C:\\Sys\\";
        if (productId)
            o.productId = productId;
        m_session = std::make_unique<zhost::Session>(o);
    }
    ~TBenchFolder()
    {
        m_session.reset();
        if (!m_root.empty())
            std::filesystem::remove_all(m_root);
    }
    TBenchFolder(const TBenchFolder&) = delete;
    TBenchFolder& operator=(const TBenchFolder&) = delete;

    zhost::Session* session() const { return m_session.get(); }
    const std::string& root() const { return m_root; }

private:
    std::string m_root;
    std::unique_ptr<zhost::Session> m_session;
};

// The session with its model space open for appending until Done.
class TBenchSession : public TBenchFolder
{
public:
    TBenchSession()
    {
        if (!session())
            return;
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        acdbOpenObject(m_ms, db->modelSpaceId(), AcDb::kForWrite);
    }
    ~TBenchSession() { Done(); }
    bool ok() const { return m_ms != nullptr; }
    AcDbObjectId Append(AcDbEntity* ent)
    {
        AcDbObjectId id;
        m_ms->appendAcDbEntity(id, ent);
        ent->close();
        return id;
    }
    void Done()
    {
        if (m_ms)
            m_ms->close();
        m_ms = nullptr;
    }

private:
    AcDbBlockTableRecord* m_ms = nullptr;
};

// Times one command as its user meets it, on a fresh drawing of
// state.range(0) entities each iteration. prepare(entities) makes the
// drawing and queues the command's answers, untimed; the command is
// registered under its global name for the run only. entities/s counts the
// drawing's entities.
template <class Prepare>
void RunCommandBench(benchmark::State& state, int productId, const wchar_t* name, AcRxFunctionPtr handler,
                     Prepare prepare)
{
    const int entities = static_cast<int>(state.range(0));
    TBenchFolder folder(productId);
    zhost::Session* session = folder.session();
    if (!session)
    {
        state.SkipWithError("no temporary folder");
        return;
    }
    acedRegCmds->addCommand(L"ZBENCH", name, name, ACRX_CMD_USEPICKSET, handler);

    for (auto _ : state)
    {
        state.PauseTiming();
        session->newDrawing();
        prepare(entities);
        session->input().enter();
        state.ResumeTiming();
        session->run(name);
    }
    state.SetItemsProcessed(state.iterations() * entities);
    state.counters["entities/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * entities), benchmark::Counter::kIsRate);

    acedRegCmds->removeGroup(L"ZBENCH");
}
