#pragma once

#include <cstddef>
#include <dlfcn.h>
#include <link.h>

namespace tolvanelib {

// Where a symbol of the loaded objects lies, code or data, and how many bytes it takes.
struct SymbolExtent {
    char* start = nullptr;
    std::size_t size = 0;

    bool holds(const void* address) const {
        const char* at = static_cast<const char*>(address);
        return at >= start && at < start + size;
    }
};

// Empty where no loaded object has the symbol, or it has no size.
inline SymbolExtent symbolExtent(const char* name) {
    SymbolExtent extent;
    void* start = dlsym(RTLD_DEFAULT, name);
    Dl_info info = {};
    void* entry = nullptr;
    if (start && dladdr1(start, &info, &entry, RTLD_DL_SYMENT) != 0 && entry &&
        info.dli_saddr == start) {
        extent.start = static_cast<char*>(start);
        extent.size = static_cast<const ElfW(Sym)*>(entry)->st_size;
    }
    return extent;
}

} // namespace tolvanelib
