/*
 * Keeps the single output that all text prints share and sends bytes to it. A name with a slash
 * opens a file or device that is written directly; another name is taken as a print queue, whose
 * bytes wait in a temporary file until closing hands them to the queue command. Texts are encoded
 * for the printer's code page on their way out, while byte strings pass unchanged. An output has
 * to be opened before writing and closed afterwards, or a queue receives nothing. Write failures
 * are not returned but recorded in the shared print state.
 */
#include "output/text/TextOutput.h"

#include "app/util/Settings.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryFile>

#include <memory>

namespace quarvo::text {

namespace {

const QString kWriteError = QStringLiteral("Errore invio dati alla stampante");

// At most one of file and spool is set, because opening closes the previous output first; queue
// has a meaning only beside spool.
struct Output {
    std::unique_ptr<QFile> file;           // file or device
    std::unique_ptr<QTemporaryFile> spool; // bytes waiting for a queue
    QString queue;
};

Output& output() {
    static Output o;
    return o;
}

// Empty until SetPrinterChooser is called, so it has to be tested before use.
PrinterChooser& chooser() {
    static PrinterChooser c;
    return c;
}

// The output keeps ownership: the pointer is valid only until the next ClosePrinterPort, and is
// null when nothing is open.
QIODevice* device() {
    Output& o = output();
    if (o.file) return o.file.get();
    if (o.spool) return o.spool.get();
    return nullptr;
}

// The flag stays up through later successful writes, so a caller may test it once after many
// lines; TextPrintObject::Init lowers it.
void setError(const QString& text) {
    TextPrint().TextPrintError = true;
    TextPrint().TextPrintErrorText = text;
}

// The characters above 127 of code pages 850 and 437 that Italian texts use.
const QHash<QChar, char>& cp850() {
    static const QHash<QChar, char> t = {
        {QChar(0xC7), char(0x80)},  {QChar(0xFC), char(0x81)}, {QChar(0xE9), char(0x82)},
        {QChar(0xE2), char(0x83)},  {QChar(0xE4), char(0x84)}, {QChar(0xE0), char(0x85)},
        {QChar(0xE5), char(0x86)},  {QChar(0xE7), char(0x87)}, {QChar(0xEA), char(0x88)},
        {QChar(0xEB), char(0x89)},  {QChar(0xE8), char(0x8A)}, {QChar(0xEF), char(0x8B)},
        {QChar(0xEE), char(0x8C)},  {QChar(0xEC), char(0x8D)}, {QChar(0xC4), char(0x8E)},
        {QChar(0xC9), char(0x90)},  {QChar(0xF4), char(0x93)}, {QChar(0xF6), char(0x94)},
        {QChar(0xF2), char(0x95)},  {QChar(0xFB), char(0x96)}, {QChar(0xF9), char(0x97)},
        {QChar(0xD6), char(0x99)},  {QChar(0xDC), char(0x9A)}, {QChar(0xA3), char(0x9C)},
        {QChar(0xE1), char(0xA0)},  {QChar(0xED), char(0xA1)}, {QChar(0xF3), char(0xA2)},
        {QChar(0xFA), char(0xA3)},  {QChar(0xF1), char(0xA4)}, {QChar(0xD1), char(0xA5)},
        {QChar(0xB0), char(0xF8)},  {QChar(0xC0), char(0xB7)}, {QChar(0xC8), char(0xD4)},
        {QChar(0xCC), char(0xDE)},  {QChar(0xD2), char(0xE3)}, {QChar(0xD9), char(0xEB)},
        {QChar(0x20AC), char(0xD5)}};
    return t;
}

// The capital vowels with a grave accent and the euro sign, present in the other table, have no
// entry here and print as "?".
const QHash<QChar, char>& cp437() {
    static const QHash<QChar, char> t = {
        {QChar(0xC7), char(0x80)}, {QChar(0xFC), char(0x81)}, {QChar(0xE9), char(0x82)},
        {QChar(0xE2), char(0x83)}, {QChar(0xE4), char(0x84)}, {QChar(0xE0), char(0x85)},
        {QChar(0xE5), char(0x86)}, {QChar(0xE7), char(0x87)}, {QChar(0xEA), char(0x88)},
        {QChar(0xEB), char(0x89)}, {QChar(0xE8), char(0x8A)}, {QChar(0xEF), char(0x8B)},
        {QChar(0xEE), char(0x8C)}, {QChar(0xEC), char(0x8D)}, {QChar(0xC4), char(0x8E)},
        {QChar(0xC9), char(0x90)}, {QChar(0xF4), char(0x93)}, {QChar(0xF6), char(0x94)},
        {QChar(0xF2), char(0x95)}, {QChar(0xFB), char(0x96)}, {QChar(0xF9), char(0x97)},
        {QChar(0xD6), char(0x99)}, {QChar(0xDC), char(0x9A)}, {QChar(0xA3), char(0x9C)},
        {QChar(0xE1), char(0xA0)}, {QChar(0xED), char(0xA1)}, {QChar(0xF3), char(0xA2)},
        {QChar(0xFA), char(0xA3)}, {QChar(0xF1), char(0xA4)}, {QChar(0xD1), char(0xA5)},
        {QChar(0xB0), char(0xF8)}};
    return t;
}

} // namespace

TextPrintState& TextPrint() {
    static TextPrintState s;
    return s;
}

void SetPrinterChooser(PrinterChooser c) {
    chooser() = std::move(c);
}

// Gives one byte for each QChar, which keeps column positions computed on the text true on paper.
// For example "è" becomes 0x8A with CP437 or CP850 and 0xE8 with Latin-1; a character the page
// lacks becomes "?".
QByteArray EncodeForPrinter(const QString& text, const QString& codePage) {
    const QString page = codePage.trimmed().toUpper();
    const bool latin1 = page == QLatin1String("ISO-8859-1") || page == QLatin1String("LATIN1");
    // A page name that is not recognised, or an empty one, falls back to the CP850 table.
    const QHash<QChar, char>& table = page == QLatin1String("CP437") ? cp437() : cp850();
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            out.append(static_cast<char>(c.unicode()));
        } else if (latin1) {
            // The first 256 Unicode values coincide with Latin-1, so no table is needed.
            out.append(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
        } else {
            const auto it = table.constFind(c);
            out.append(it != table.constEnd() ? *it : '?');
        }
    }
    return out;
}

bool IsOutputOpen() {
    return device() != nullptr;
}

// The previous output is closed before the name is even checked, which sends a waiting spool to
// its queue. After a failure no output is open, since the new one is stored only when it is ready.
bool OpenNamedPrinter(const QString& name) {
    ClosePrinterPort();
    Output& o = output();
    if (name.trimmed().isEmpty()) return false;
    if (name.contains(QLatin1Char('/'))) {
        auto f = std::make_unique<QFile>(name);
        // A device file cannot be truncated; a plain file starts again empty.
        if (!f->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
        if (f->size() > 0 && !f->resize(0)) return false;
        o.file = std::move(f);
        return true;
    }
    // Nothing reaches the queue yet: ClosePrinterPort submits this file.
    auto spool = std::make_unique<QTemporaryFile>();
    if (!spool->open()) return false;
    o.spool = std::move(spool);
    o.queue = name.trimmed();
    return true;
}

bool CloseNamedPrinter() {
    return ClosePrinterPort();
}

bool OpenLpt1() {
    return OpenNamedPrinter(Settings().TextPrinter);
}

// A cancelled or blank choice returns before OpenNamedPrinter, so an output that is already open
// stays open.
bool OpenPrinterPort(bool askPrinter) {
    if (!askPrinter) return OpenLpt1();
    QString name;
    if (!chooser() || !chooser()(name) || name.trimmed().isEmpty()) return false;
    return OpenNamedPrinter(name.trimmed());
}

bool OpenTestPrintFile() {
    // Folder and file name are joined as they are, so ProgramFolder has to end with its separator.
    return OpenNamedPrinter(Settings().ProgramFolder + QStringLiteral("zelpr.txt"));
}

bool CloseTestPrintFile() {
    return ClosePrinterPort();
}

// Whatever the result, the output is gone afterwards and a second call returns false. For a queue,
// true means that the command ended normally with exit code 0, not that paper came out.
bool ClosePrinterPort() {
    Output& o = output();
    if (o.file) {
        const bool ok = o.file->flush() && o.file->error() == QFileDevice::NoError;
        o.file->close();
        o.file.reset();
        return ok;
    }
    if (!o.spool) return false;
    // The command reads the file by its path, so buffered bytes have to be on disk first.
    bool ok = o.spool->flush();
    const QString path = o.spool->fileName();
    if (ok) {
        // The queue gets the bytes as they are: the printer's own control strings must not be
        // filtered by the spooler.
        QProcess lp;
        // The arguments go to the program as a list, without a shell, so a queue name with blanks
        // remains one argument.
        lp.start(Settings().RawQueueCommand,
                 {QStringLiteral("-d"), o.queue, QStringLiteral("-o"), QStringLiteral("raw"), path});
        // A timeout of -1 waits without limit: the caller is blocked until the command ends.
        ok = lp.waitForStarted(-1) && lp.waitForFinished(-1) && lp.exitStatus() == QProcess::NormalExit &&
             lp.exitCode() == 0;
    }
    // Dropping the temporary file deletes it, so this has to come after the wait.
    o.spool.reset();
    o.queue.clear();
    return ok;
}

// Writing without an open output is an error even for an empty string, because the device is
// checked first.
void MyWrite(const QByteArray& bytes) {
    PrintTrace(QStringLiteral("MyWrite !"));
    QIODevice* d = device();
    if (!d) {
        setError(kWriteError);
        return;
    }
    if (bytes.isEmpty()) return;
    bool ok = d->write(bytes) == bytes.size();
    // Flushed at each write so that a failure shows at the call that caused it; flush stands
    // before ok so that it runs even after a short write.
    if (auto* f = qobject_cast<QFileDevice*>(d)) ok = f->flush() && ok;
    if (!ok) setError(kWriteError);
}

// For readable text only: control bytes above 127 would be changed by the encoding and belong in
// the byte overload.
void MyWrite(const QString& text) {
    MyWrite(EncodeForPrinter(text, Settings().TextPrinterCodePage));
}

void MyWriteLn(const QString& text) {
    PrintTrace(QStringLiteral("MyWriteLn !"));
    // Text and line end go out in a single write, and an empty text still moves the paper by one
    // line.
    MyWrite(EncodeForPrinter(text, Settings().TextPrinterCodePage) + QByteArrayLiteral("\r\n"));
}

void PrintTrace(const QString&) {}

} // namespace quarvo::text
