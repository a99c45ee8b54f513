// libsecret's GLib headers use "signals" as a name; Qt makes it a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "app/util/SecretStore.h"

#include "app/util/LibrarySymbols.h"

#include <QByteArray>

#include <dlfcn.h>

#include <mutex>
#include <vector>

namespace quarvo {

namespace {

// libsecret is loaded on the first use of the keyring rather than with the program: with GIO and
// the libraries it brings it is some ten libraries that a start does not need. Without it the
// keyring cannot be asked ("libsecret non installata").
struct SecretLibrary {
    gchar* (*lookup)(const SecretSchema*, GHashTable*, GCancellable*, GError**) = nullptr;
    gboolean (*store)(const SecretSchema*, GHashTable*, const gchar*, const gchar*, const gchar*,
                      GCancellable*, GError**) = nullptr;
    gboolean (*clear)(const SecretSchema*, GHashTable*, GCancellable*, GError**) = nullptr;
    void (*free)(gchar*) = nullptr;

    // A missing function counts as a missing library, so callers may use all four pointers once
    // this holds.
    bool loaded() const { return lookup && store && clear && free; }
};

// Loads and binds once, even when threads ask together; a failed load is not tried again. The
// library is never closed, as the pointers stay in use until the program ends.
const SecretLibrary& secretLibrary() {
    static SecretLibrary l;
    static std::once_flag once;
    std::call_once(once, [] {
        void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return;
        BindSymbol(library, l.lookup, "secret_password_lookupv_sync");
        BindSymbol(library, l.store, "secret_password_storev_sync");
        BindSymbol(library, l.clear, "secret_password_clearv_sync");
        BindSymbol(library, l.free, "secret_password_free");
        if (!l.loaded()) l = SecretLibrary{};
    });
    return l;
}

// NoLibrary is built from this text, so it must stay defined first.
const QString Unavailable = QStringLiteral("archivio delle password del desktop non disponibile");
const QString NoLibrary = Unavailable + QStringLiteral(" (libsecret non installata)");

// A schema of string attributes built for one call; libsecret keeps no pointer to it.
struct Schema {
    // The byte arrays own the text that the schema and the table only point to, so this object has
    // to outlive the libsecret call.
    QByteArray name;
    std::vector<QByteArray> keys;
    SecretSchema schema{};
    GHashTable* attributes = nullptr;
    std::vector<QByteArray> values;

    Schema(const QString& schemaName, const SecretAttributes& attrs) : name(schemaName.toUtf8()) {
        for (const auto& [key, value] : attrs) {
            keys.push_back(key.toUtf8());
            values.push_back(value.toUtf8());
        }
        schema.name = name.constData();
        schema.flags = SECRET_SCHEMA_NONE;
        // SecretSchema has room for 32 attributes and the list ends at a null name, so 31 are
        // usable. Two attributes fill entries 0 and 1, and entry 2 ends the list; attributes past
        // the 31st go into neither the schema nor the table.
        const size_t n = keys.size() < 31 ? keys.size() : 31;
        for (size_t i = 0; i < n; ++i)
            schema.attributes[i] = {keys[i].constData(), SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[n] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        // Made without destroy functions: releasing the table leaves the strings to `keys` and
        // `values`. A key given twice keeps its last value here.
        attributes = g_hash_table_new(g_str_hash, g_str_equal);
        for (size_t i = 0; i < n; ++i)
            g_hash_table_insert(attributes, const_cast<char*>(keys[i].constData()),
                                const_cast<char*>(values[i].constData()));
    }
    ~Schema() { g_hash_table_unref(attributes); }
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;
};

// Turns a GLib error into the message for the operator, then frees it and nulls the caller's
// pointer. Empty when there was no error.
QString takeError(GError*& error) {
    if (!error) return {};
    QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    error = nullptr;
    return Unavailable + QStringLiteral(" (") + text + QLatin1Char(')');
}

} // namespace

// Blocks until the keyring answers. No secret and an empty error means that nothing matched; a
// stored empty secret comes back as an empty string, not as nullopt.
SecretLookup LookupSecret(const QString& schemaName, const SecretAttributes& attributes) {
    SecretLookup out;
    const SecretLibrary& secret = secretLibrary();
    if (!secret.loaded()) {
        out.error = NoLibrary;
        return out;
    }
    Schema s(schemaName, attributes);
    GError* error = nullptr;
    gchar* found = secret.lookup(&s.schema, s.attributes, nullptr, &error);
    out.error = takeError(error);
    if (found) {
        out.secret = QString::fromUtf8(found);
        // The text was allocated by libsecret and goes back through its own free function, once
        // the QString has its copy.
        secret.free(found);
    }
    return out;
}

QString StoreSecret(const QString& schemaName, const SecretAttributes& attributes, const QString& label,
                    const QString& secret) {
    const SecretLibrary& library = secretLibrary();
    if (!library.loaded()) return NoLibrary;
    Schema s(schemaName, attributes);
    GError* error = nullptr;
    const QByteArray labelBytes = label.toUtf8();
    QByteArray secretBytes = secret.toUtf8();
    const gboolean ok = library.store(&s.schema, s.attributes, SECRET_COLLECTION_DEFAULT,
                                      labelBytes.constData(), secretBytes.constData(), nullptr, &error);
    // Overwrites the UTF-8 copy made here as soon as the call is over; the caller's QString is
    // untouched.
    secretBytes.fill('\0');
    const QString text = takeError(error);
    // An empty answer means success, so a failure that set no error still needs a text.
    if (!ok && text.isEmpty()) return Unavailable;
    return ok ? QString() : text;
}

QString RemoveSecret(const QString& schemaName, const SecretAttributes& attributes) {
    const SecretLibrary& secret = secretLibrary();
    if (!secret.loaded()) return NoLibrary;
    Schema s(schemaName, attributes);
    GError* error = nullptr;
    // The returned boolean is also false when nothing matched, so only the error tells a failure.
    secret.clear(&s.schema, s.attributes, nullptr, &error);
    return takeError(error);
}

} // namespace quarvo
