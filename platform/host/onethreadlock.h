// A lock for the stand-in's busiest shared tables (the object ids, the
// objects' memory), entered once an object while a drawing is read.
#pragma once

#include <mutex>
#include <sys/single_threaded.h>

namespace zhost
{
// Runs f under lock only once the process has a second thread: before that
// nothing else can be inside, and the lock would cost more than the work.
template <class F> auto underLockOnceThreaded(std::mutex& lock, F&& f)
{
    if (__libc_single_threaded)
        return f();
    std::lock_guard<std::mutex> g(lock);
    return f();
}
} // namespace zhost
