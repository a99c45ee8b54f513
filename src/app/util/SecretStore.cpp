// libsecret's GLib headers use "signals" as a name; Qt makes it a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "app/util/SecretStore.h"

#include <QByteArray>

#include <vector>

namespace quarvo {

namespace {

// A schema of string attributes built for one call; libsecret keeps no pointer to it.
struct Schema {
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
        const size_t n = keys.size() < 31 ? keys.size() : 31;
        for (size_t i = 0; i < n; ++i)
            schema.attributes[i] = {keys[i].constData(), SECRET_SCHEMA_ATTRIBUTE_STRING};
        schema.attributes[n] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        attributes = g_hash_table_new(g_str_hash, g_str_equal);
        for (size_t i = 0; i < n; ++i)
            g_hash_table_insert(attributes, const_cast<char*>(keys[i].constData()),
                                const_cast<char*>(values[i].constData()));
    }
    ~Schema() { g_hash_table_unref(attributes); }
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;
};

QString takeError(GError*& error) {
    if (!error) return {};
    QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    error = nullptr;
    return QStringLiteral("archivio delle password del desktop non disponibile (") + text + QLatin1Char(')');
}

} // namespace

SecretLookup LookupSecret(const QString& schemaName, const SecretAttributes& attributes) {
    Schema s(schemaName, attributes);
    GError* error = nullptr;
    gchar* found = secret_password_lookupv_sync(&s.schema, s.attributes, nullptr, &error);
    SecretLookup out;
    out.error = takeError(error);
    if (found) {
        out.secret = QString::fromUtf8(found);
        secret_password_free(found);
    }
    return out;
}

QString StoreSecret(const QString& schemaName, const SecretAttributes& attributes, const QString& label,
                    const QString& secret) {
    Schema s(schemaName, attributes);
    GError* error = nullptr;
    const QByteArray labelBytes = label.toUtf8();
    QByteArray secretBytes = secret.toUtf8();
    const gboolean ok =
        secret_password_storev_sync(&s.schema, s.attributes, SECRET_COLLECTION_DEFAULT,
                                    labelBytes.constData(), secretBytes.constData(), nullptr, &error);
    secretBytes.fill('\0');
    const QString text = takeError(error);
    if (!ok && text.isEmpty()) return QStringLiteral("archivio delle password del desktop non disponibile");
    return ok ? QString() : text;
}

QString RemoveSecret(const QString& schemaName, const SecretAttributes& attributes) {
    Schema s(schemaName, attributes);
    GError* error = nullptr;
    secret_password_clearv_sync(&s.schema, s.attributes, nullptr, &error);
    return takeError(error);
}

} // namespace quarvo
