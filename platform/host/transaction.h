// The transaction manager as far as the module uses it: flushing the
// graphics of changed entities to the screen (recorded as "graphics").
#pragma once

class AcTransactionManager
{
public:
    void queueForGraphicsFlush();
    void flushGraphics();
};

AcTransactionManager* zhostTransactionManager();
#define actrTransactionManager (zhostTransactionManager())
