// The mail sender's libcurl, loaded on the first mail rather than with the program: libcurl and
// the TLS, SSH, LDAP and Kerberos libraries it brings are some twenty libraries, a tenth of the
// program's start. These are the calls the program makes, each handing on to the library;
// without the library a transfer cannot start ("libcurl non disponibile").
#include "app/util/LibrarySymbols.h"

#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;

    bool loaded() const {
        return globalInit && easyInit && easySetopt && easyPerform && easyCleanup && easyStrerror &&
               slistAppend && slistFreeAll;
    }
};

const Curl& curl() {
    static Curl c;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        quarvo::BindSymbol(library, c.globalInit, "curl_global_init");
        quarvo::BindSymbol(library, c.easyInit, "curl_easy_init");
        quarvo::BindSymbol(library, c.easySetopt, "curl_easy_setopt");
        quarvo::BindSymbol(library, c.easyPerform, "curl_easy_perform");
        quarvo::BindSymbol(library, c.easyCleanup, "curl_easy_cleanup");
        quarvo::BindSymbol(library, c.easyStrerror, "curl_easy_strerror");
        quarvo::BindSymbol(library, c.slistAppend, "curl_slist_append");
        quarvo::BindSymbol(library, c.slistFreeAll, "curl_slist_free_all");
        if (!c.loaded()) c = Curl{};
    });
    return c;
}

} // namespace

CURLcode curl_global_init(long flags) {
    return curl().loaded() ? curl().globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    return curl().loaded() ? curl().easyInit() : nullptr;
}

// The value's type follows from the option's number, as libcurl reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    if (!curl().loaded()) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, option);
    CURLcode rc;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        rc = curl().easySetopt(handle, option, va_arg(ap, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        rc = curl().easySetopt(handle, option, va_arg(ap, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        rc = curl().easySetopt(handle, option, va_arg(ap, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        rc = curl().easySetopt(handle, option, va_arg(ap, curl_off_t));
    else
        rc = curl().easySetopt(handle, option, va_arg(ap, void*));
    va_end(ap);
    return rc;
}

CURLcode curl_easy_perform(CURL* handle) {
    return curl().loaded() ? curl().easyPerform(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL* handle) {
    if (handle) curl().easyCleanup(handle);
}

const char* curl_easy_strerror(CURLcode code) {
    return curl().loaded() ? curl().easyStrerror(code) : "libcurl non disponibile";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return curl().loaded() ? curl().slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (list) curl().slistFreeAll(list);
}
