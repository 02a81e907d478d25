// The display, bus and GL driver libraries keep allocations of their own until the process ends;
// while one of these lives, the leak checker of sanitised builds leaves allocations of this thread alone.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace tarvelle::platform {

class SystemLibraryAllocations {
public:
    SystemLibraryAllocations() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
    }
    ~SystemLibraryAllocations() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
    SystemLibraryAllocations(const SystemLibraryAllocations&) = delete;
    SystemLibraryAllocations& operator=(const SystemLibraryAllocations&) = delete;
};

} // namespace tarvelle::platform
