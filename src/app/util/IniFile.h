#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace quarvo {

// name=value configuration lines. Keys match in any case; values are kept byte for byte
// (Windows paths with backslashes, ";" and "," included). Lines without "=" are ignored.
class IniFile {
public:
    static std::optional<IniFile> load(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    bool contains(const QString& key) const;
    // nullopt when the key is missing; an empty value is an empty text.
    std::optional<QString> value(const QString& key) const;
    QString value(const QString& key, const QString& dflt) const;

private:
    QList<QPair<QString, QString>> lines_; // upper-cased key, value
};

} // namespace quarvo
