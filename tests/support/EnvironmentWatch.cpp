// Loaded ahead of the program (LD_PRELOAD) by tst_startup: reports each change of the
// environment made while the process runs more than one thread. Reading the environment
// (getenv(), which libraries such as fontconfig call on their own threads) is not safe against
// a change made meanwhile: setenv() may move the list being read and free the old one.
#include <dirent.h>
#include <dlfcn.h>
#include <cstdio>
#include <cstdlib>

namespace {

int threadCount()
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return -1;
    int count = 0;
    while (const dirent *entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

void report(const char *change, const char *name)
{
    if (const int threads = threadCount(); threads > 1)
        std::fprintf(stderr, "environment changed with %d threads running: %s %s\n", threads, change, name);
}

template<class Function>
Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int setenv(const char *name, const char *value, int overwrite)
{
    report("setenv", name);
    static const auto next = real<int (*)(const char *, const char *, int)>("setenv");
    return next(name, value, overwrite);
}

extern "C" int unsetenv(const char *name)
{
    report("unsetenv", name);
    static const auto next = real<int (*)(const char *)>("unsetenv");
    return next(name);
}

extern "C" int putenv(char *assignment)
{
    report("putenv", assignment);
    static const auto next = real<int (*)(char *)>("putenv");
    return next(assignment);
}
