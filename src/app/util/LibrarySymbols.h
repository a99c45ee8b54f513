#pragma once

#include <dlfcn.h>

namespace quarvo {

// Takes `name` from a library loaded on first use (dlopen) into the function pointer `f`;
// null when the library lacks it, so the caller's check of every pointer tells.
template <class F> void BindSymbol(void* library, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(library, name));
}

} // namespace quarvo
