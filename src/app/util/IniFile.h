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

    // Gives the keys of `values` their values in the file at `path`: the first line of a key
    // is rewritten, a missing key is appended, every other line stays byte for byte (its line
    // ends too). A missing file is created with `firstLines` before the values. Empty on
    // success, else why not (the file is then unchanged).
    [[nodiscard]] static QString writeValues(const QString& path,
                                             const QList<QPair<QString, QString>>& values,
                                             const QList<QPair<QString, QString>>& firstLines = {});

private:
    QList<QPair<QString, QString>> lines_; // upper-cased key, value
};

} // namespace quarvo
