/*
 * Reads name=value text into a list of upper-cased keys and raw values, and separately changes
 * chosen values in a file on disk. Lookups scan the list from the top, so the first line of a
 * repeated key wins. The writer does not go through that list: it edits the file's raw lines,
 * which keeps comments, order and spelling of the keys, then replaces the file in one step.
 */
#include "app/util/IniFile.h"

#include "app/util/FileErrors.h"

#include <QFile>
#include <QSaveFile>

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
        // Skips a line with no "=" and one that starts with it, which has no name.
        if (eq <= 0) continue;
        QString key = QString::fromUtf8(line.left(eq)).trimmed().toUpper();
        if (key.isEmpty()) continue;
        // Only the key is trimmed: " port = 80" gives "PORT" and " 80", leading blank kept.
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

QString IniFile::writeValues(const QString& path, const QList<QPair<QString, QString>>& values,
                             const QList<QPair<QString, QString>>& firstLines) {
    QByteArray bytes;
    QList<QPair<QString, QString>> pending = values;
    QFile in(path);
    const bool exists = in.exists();
    if (exists) {
        if (!in.open(QIODevice::ReadOnly))
            return QStringLiteral("Impossibile leggere ") + path + QStringLiteral(": ") + FileErrorText(in);
        bytes = in.readAll();
        in.close();
    } else {
        pending = firstLines + values;
    }
    const QByteArray eol = bytes.contains("\r\n") || !exists ? QByteArray("\r\n") : QByteArray("\n");
    QList<QByteArray> lines = bytes.split('\n');
    // A file ending with a line end splits into a last empty piece: it is not a line.
    const bool endedWithEol = !bytes.isEmpty() && bytes.endsWith('\n');
    // Splitting empty bytes also gives one empty piece, which would otherwise become a blank first
    // line.
    if (endedWithEol || bytes.isEmpty()) lines.removeLast();
    for (QByteArray& line : lines) {
        const bool cr = line.endsWith('\r');
        const int eq = line.indexOf('=');
        if (eq <= 0) continue;
        const QString key = QString::fromUtf8(line.left(eq)).trimmed().toUpper();
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending.at(i).first.toUpper() != key) continue;
            // The "\r" was part of the old value's tail, so it is put back: "Port=1\r" set to 2
            // becomes "Port=2\r".
            line = line.left(eq + 1) + pending.at(i).second.toUtf8() + (cr ? "\r" : "");
            // Once used, a value leaves the list: later duplicates of its key stay as they are,
            // and what remains is appended below.
            pending.removeAt(i);
            break;
        }
    }
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines.at(i);
        if (i + 1 < lines.size() || endedWithEol) out += '\n';
    }
    // Ends an unterminated last line, or the first appended key would run on from it.
    if (!out.isEmpty() && !out.endsWith('\n')) out += eol;
    for (const auto& [key, value] : pending)
        out += key.toUtf8() + '=' + value.toUtf8() + eol;
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return QStringLiteral("Impossibile scrivere ") + path + QStringLiteral(": ") + FileErrorText(file);
    return {};
}

} // namespace quarvo
