// What a person at the machine would have seen, and the answers a script
// gives in their place.
//
// Every stand-in that shows something (the command line, message boxes,
// dialogs, commands sent to the host, redraws) records it here, and every
// stand-in that would wait for a person takes its answer from here; an
// interaction nobody answered behaves as Esc or Cancel and is recorded as
// unanswered. One instance per process: the platform libraries are shared,
// so the console host, the module and the tests all see the same one.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zwin
{
struct RecordEntry
{
    std::wstring kind; // "print", "prompt", "messagebox", "dialog", "command", "unanswered", ...
    std::wstring text;
};

// The record of one session.
class Recorder
{
public:
    static Recorder& instance();

    void record(const std::wstring& kind, const std::wstring& text);
    // One line of what a person met besides the command line (a message box,
    // a dialog opening, a file dialog and its answer), kind "show": the
    // console host prints these among the command-line text.
    void show(const std::wstring& line) { record(L"show", line); }
    // Command-line output (prompts and printed text) in order.
    void print(const std::wstring& text);
    const std::wstring& transcript() const { return m_transcript; }
    const std::vector<RecordEntry>& entries() const { return m_entries; }
    std::vector<std::wstring> entriesOf(const std::wstring& kind) const;
    // Called with each entry as it is recorded (the console host echoes).
    void setListener(std::function<void(const RecordEntry&)> fn) { m_listener = std::move(fn); }
    void clear();

private:
    std::wstring m_transcript;
    std::vector<RecordEntry> m_entries;
    std::function<void(const RecordEntry&)> m_listener;
};

// Scripted answers, one queue per kind of interaction ("messagebox",
// "folder", "file", "color", ...). Each interaction takes the next answer
// of its kind, else the one the script source gives (the session's script,
// whose next line answers only when it is of that kind); a missing answer is
// reported as such and the stand-in acts as if the person cancelled.
class AnswerQueues
{
public:
    static AnswerQueues& instance();
    // True with the answer when the script's next line is of this kind.
    using Source = std::function<bool(const std::wstring& kind, std::wstring& answer)>;
    void setSource(Source source) { m_source = std::move(source); }

    void push(const std::wstring& kind, const std::wstring& answer);
    // True with the next answer of the kind; false (recorded as
    // "unanswered") when the queue is empty.
    bool take(const std::wstring& kind, std::wstring& answer, const std::wstring& what);
    size_t pending(const std::wstring& kind) const;
    void clear();

private:
    std::map<std::wstring, std::deque<std::wstring>> m_queues;
    Source m_source;
};
} // namespace zwin
