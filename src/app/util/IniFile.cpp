#include "app/util/IniFile.h"

#include <QFile>

namespace quarvo {

std::optional<IniFile> IniFile::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return fromBytes(f.readAll());
}

IniFile IniFile::fromBytes(const QByteArray& bytes) {
    IniFile ini;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        int eq = line.indexOf('=');
        if (eq <= 0) continue;
        QString key = QString::fromUtf8(line.left(eq)).trimmed().toUpper();
        if (key.isEmpty()) continue;
        ini.lines_.append({key, QString::fromUtf8(line.mid(eq + 1))});
    }
    return ini;
}

bool IniFile::contains(const QString& key) const {
    return value(key).has_value();
}

std::optional<QString> IniFile::value(const QString& key) const {
    const QString k = key.trimmed().toUpper();
    for (const auto& l : lines_)
        if (l.first == k) return l.second;
    return std::nullopt;
}

QString IniFile::value(const QString& key, const QString& dflt) const {
    return value(key).value_or(dflt);
}

} // namespace quarvo
