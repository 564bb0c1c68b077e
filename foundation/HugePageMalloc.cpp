#include "HugePageMalloc.h"
#include <cstdlib>
#include <malloc.h>
#include <cstring>
#include <string>
#include <unistd.h>

void restartWithHugePageMalloc (char** argv)
{
    static constexpr const char* tunable = "glibc.malloc.hugetlb";
    const char* existing = std::getenv ("GLIBC_TUNABLES");

    // Set already: by our own restart, or by someone who chose otherwise.
    if (existing != nullptr && std::strstr (existing, tunable) != nullptr)
        return;

    std::string value = std::string (tunable) + "=1";

    if (existing != nullptr && *existing != 0)
        value = std::string (existing) + ":" + value;

    if (setenv ("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;

    execv ("/proc/self/exe", argv);

    // The restart failed: run as we are, leaving the environment as it came.
    if (existing != nullptr)
        setenv ("GLIBC_TUNABLES", existing, 1);
    else
        unsetenv ("GLIBC_TUNABLES");
}

void keepLargeBlocksOutOfTheHeap()
{
    mallopt (M_MMAP_THRESHOLD, 8 << 20);
    mallopt (M_TRIM_THRESHOLD, 128 << 20);
}

void keepHeapSmallForOneRender()
{
    mallopt (M_MMAP_THRESHOLD, 2 << 20);
    mallopt (M_TRIM_THRESHOLD, 1 << 20);
    mallopt (M_ARENA_MAX, 1);
}

void returnFreedHeapPages()
{
    malloc_trim (0);
}
