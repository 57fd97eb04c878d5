/*
 * Leaves an entry in the recorder for each graphics request and hands out one manager, made on
 * first use.
 */
#include "platform/host/transaction.h"

#include "platform/win/record.h"

void AcTransactionManager::queueForGraphicsFlush()
{
    zwin::Recorder::instance().record(L"graphics", L"queue");
}

void AcTransactionManager::flushGraphics()
{
    zwin::Recorder::instance().record(L"graphics", L"flush");
}

AcTransactionManager* zhostTransactionManager()
{
    static AcTransactionManager manager;
    return &manager;
}
