/*
 * Holds two process-wide objects: the log of what was shown and the queues of scripted answers.
 * They meet in take(), which logs an interaction that found no answer.
 */
#include "platform/win/record.h"

namespace zwin
{
Recorder& Recorder::instance()
{
    static Recorder r;
    return r;
}

void Recorder::record(const std::wstring& kind, const std::wstring& text)
{
    m_entries.push_back({kind, text});
    // The entry is stored before the listener runs. The reference it receives points into the
    // vector and holds only until the entries change.
    if (m_listener)
        m_listener(m_entries.back());
}

void Recorder::print(const std::wstring& text)
{
    m_transcript += text;
    record(L"print", text);
}

std::vector<std::wstring> Recorder::entriesOf(const std::wstring& kind) const
{
    std::vector<std::wstring> out;
    for (const RecordEntry& e : m_entries)
        if (e.kind == kind)
            out.push_back(e.text);
    return out;
}

void Recorder::clear()
{
    // Empties text and entries together; the listener stays set.
    m_transcript.clear();
    m_entries.clear();
}

AnswerQueues& AnswerQueues::instance()
{
    static AnswerQueues q;
    return q;
}

void AnswerQueues::push(const std::wstring& kind, const std::wstring& answer)
{
    m_queues[kind].push_back(answer);
}

bool AnswerQueues::take(const std::wstring& kind, std::wstring& answer, const std::wstring& what)
{
    auto it = m_queues.find(kind);
    if (it == m_queues.end() || it->second.empty())
    {
        // The source is asked only after the queue has run dry, so pushed answers come first.
        if (m_source && m_source(kind, answer))
            return true;
        Recorder::instance().record(L"unanswered", kind + L": " + what);
        return false;
    }
    answer = it->second.front();
    it->second.pop_front();
    return true;
}

size_t AnswerQueues::pending(const std::wstring& kind) const
{
    // Uses find because operator[] would add an empty queue.
    auto it = m_queues.find(kind);
    return it == m_queues.end() ? 0 : it->second.size();
}

void AnswerQueues::clear()
{
    m_queues.clear();
}
} // namespace zwin
