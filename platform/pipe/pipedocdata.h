// The pipe library's data of each open drawing: whether its background
// work (keeping pipe labels and joints up to date as the drawing changes)
// runs. Each switch is recorded ("pipework": "<document> on|off").
#pragma once

class AcApDocument;

class TPipeDocData
{
public:
    explicit TPipeDocData(AcApDocument* doc) : m_doc(doc) {}
    void EnableWork(int enable);
    int IsWorkEnabled() const { return m_bWork; }
    AcApDocument* Document() const { return m_doc; }

private:
    AcApDocument* m_doc;
    int m_bWork = 1;
};

// The data of the current document (made when first asked for); null when
// no document is open.
TPipeDocData* GetCurPipeDocData();
