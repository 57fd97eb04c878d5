// Runs the console host as a person would, from a shell: its exit status and
// everything it printed (standard output and error together).
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct HostRun
{
    int status = -1;
    std::string out;
};

// A shell command line.
inline HostRun RunShell(const std::string& commandLine)
{
    HostRun r;
    std::string cmd = commandLine + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline HostRun RunZapiHost(const std::string& binDir, const std::string& args)
{
    return RunShell(binDir + "/zapi-host " + args);
}
