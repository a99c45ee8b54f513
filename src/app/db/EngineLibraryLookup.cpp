/*
 * Puts the program's own dlopen in front of the system's, sending a bare ICU name to the folder of
 * the ICU already loaded and handing every other call on. The folder is searched for once, on
 * first use, and kept for the life of the process.
 */
#include "app/db/EngineLibraryLookup.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace quarvo::db::fb {

namespace {

int findIcu(dl_phdr_info* info, size_t, void* data) {
    const char* name = info->dlpi_name;
    const char* slash = name ? std::strrchr(name, '/') : nullptr;
    // Eleven characters are compared, so the version does not matter: /usr/lib/libicuuc.so.72
    // gives /usr/lib/.
    if (!slash || std::strncmp(slash + 1, "libicuuc.so", 11) != 0) return 0;
    static_cast<std::string*>(data)->assign(name, static_cast<size_t>(slash + 1 - name));
    return 1;
}

bool isBareIcuName(const char* name) {
    return name && std::strncmp(name, "libicu", 6) == 0 && !std::strchr(name, '/');
}

using DlopenFn = void* (*)(const char*, int);

DlopenFn systemDlopen() {
    // RTLD_NEXT skips the definition below; finding that one again would recurse without end.
    static const DlopenFn f = reinterpret_cast<DlopenFn>(dlsym(RTLD_NEXT, "dlopen"));
    return f;
}

} // namespace

const std::string& LoadedIcuFolder() {
    static const std::string folder = [] {
        std::string f;
        dl_iterate_phdr(findIcu, &f);
        return f;
    }();
    return folder;
}

std::string EngineLibraryPath(const char* name, const std::string& icuFolder) {
    if (!isBareIcuName(name) || icuFolder.empty()) return name ? std::string(name) : std::string();
    return icuFolder + name;
}

} // namespace quarvo::db::fb

extern "C" void* dlopen(const char* name, int mode) noexcept {
    using namespace quarvo::db::fb;
    if (isBareIcuName(name) && !LoadedIcuFolder().empty())
        return systemDlopen()(EngineLibraryPath(name, LoadedIcuFolder()).c_str(), mode);
    return systemDlopen()(name, mode);
}
