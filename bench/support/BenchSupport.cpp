/*
 * Gives each benchmark its database and its clock. Target makes one empty template and hands out
 * file copies of it, or has the program's own set-up create a database on the spot. Callers get a
 * connection path back (host:file on a server, the plain file otherwise), while the file names
 * stay in the Target for removal at its end. Bare and BareRow then read such a database straight
 * through Firebird's object API, and timeMs and compare set that against the program's own way.
 * Set-up errors end the process with status 2, while failed gives 1 for an exception.
 */
#include "BenchSupport.h"

#include "app/db/Database.h"
#include "app/db/Decimal.h"
#include "app/db/SchemaRunner.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace quarvo::bench {

using namespace Firebird;

// Whatever is not one of the two options is kept in order, so options do not shift the positions:
// `--smoke 5000 --server 20` leaves 5000 at position 0 and 20 at position 1.
Target::Target(const QStringList& args) {
    for (const QString& a : args) {
        if (a == QLatin1String("--server"))
            server_ = true;
        else if (a == QLatin1String("--smoke"))
            smoke_ = true;
        else
            numbers_ << a;
    }
    // Firebird keeps its lock files in this folder, so it has to be set before the first
    // attachment. A value already in the environment is left alone.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", (work_.path() + "/lock").toLocal8Bit());
    if (server_) {
        host_ = qEnvironmentVariable("QUARVO_TEST_SERVER");
        serverDir_ = qEnvironmentVariable("QUARVO_TEST_SERVER_DIR");
        password_ = qEnvironmentVariable("QUARVO_TEST_SERVER_PASSWORD");
        // The password is not checked here: an empty one is simply not passed on by Bare.
        if (host_.isEmpty() || serverDir_.isEmpty()) {
            std::fprintf(stderr, "--server needs QUARVO_TEST_SERVER and QUARVO_TEST_SERVER_DIR "
                                 "(eval \"$(scripts/firebird-server.sh start)\")\n");
            std::exit(2);
        }
    }
}

// Files on the server lie outside work_, whose own clean-up covers only the temporary folder, so
// each is removed by name.
Target::~Target() {
    for (const QString& f : made_)
        QFile::remove(f);
}

// A text that is no number counts as given and yields 0, not dflt.
int Target::number(int position, int dflt) const {
    return position < numbers_.size() ? numbers_[position].toInt() : dflt;
}

// A number on the command line wins even in a smoke run: with dflt 100000 and smokeSize 500,
// `--smoke 2000` gives 2000 and `--smoke` alone gives 500.
int Target::size(int position, int dflt, int smokeSize) const {
    if (position < numbers_.size()) return numbers_[position].toInt();
    return smoke_ ? smokeSize : dflt;
}

QString Target::templatePath() {
    // One Target makes or looks up its template once; later copies start from the same file.
    if (!template_.isEmpty()) return template_;
    // A run of many benchmarks (bench/smoke.sh) names a folder where the first one leaves the
    // empty database for the others: making it from schema/ takes longer than a smoke run's work.
    const QString shared = qEnvironmentVariable("QUARVO_BENCH_CACHE");
    if (shared.isEmpty()) {
        template_ = work_.path() + QStringLiteral("/template.fdb");
        makeTemplate(template_);
        return template_;
    }
    QDir().mkpath(shared);
    const QString path = shared + QStringLiteral("/template.fdb");
    // Benchmarks running side by side share this folder: the first to get the lock builds, the
    // others wait. The lock goes when the function returns.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(120000);
    lock.lock();
    // Looked at only under the lock, so a run that had to wait finds the finished file and does
    // not build a second one.
    if (!QFileInfo::exists(path)) {
        // Built under another name and renamed when complete, so a file called template.fdb is a
        // whole one. A build cut short leaves only the .new file, which the next one removes.
        const QString building = path + QStringLiteral(".new");
        QFile::remove(building);
        makeTemplate(building);
        QFile::rename(building, path);
    }
    template_ = path;
    return template_;
}

void Target::makeTemplate(const QString& path) {
    db::Database d;
    db::ConnectionParams p;
    p.path = path;
    // The template can be made again at any time, so it does without the cost of writing each page
    // through to the disk.
    p.forcedWrites = false;
    db::SchemaRunner(QStringLiteral(QUARVO_SOURCE_DIR "/schema"), false).createDatabase(d, p);
    // The tables the benchmarks fill, beside the program's own.
    auto tx = d.begin();
    d.execute(*tx, QStringLiteral("create table BENCH (ID integer not null primary key, CODICE varchar(20), "
                                  "IMPORTO numeric(18,4), DATA date)"));
    d.execute(*tx, QStringLiteral("create table BENCH_ART (CODART varchar(20) not null primary key, "
                                  "DESCR varchar(60), PREZZO numeric(18,4), DATA date)"));
    tx->commit();
    // The template is later copied as a plain file, so nothing may have it open or hold pages of
    // it unwritten.
    d.detach();
}

QString Target::freshDatabase(const QString& name) {
    return copyDatabase(templatePath(), name).second;
}

// Returns the file and the connection path apart: file operations need the first, attachments the
// second. A second copy under the same name replaces the first, so the earlier one must be closed
// by then.
std::pair<QString, QString> Target::copyDatabase(const QString& source, const QString& name) {
    const QString file =
        (server_ ? serverDir_ : work_.path()) + QLatin1Char('/') + name + QStringLiteral(".fdb");
    // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
    QFile::remove(file);
    if (!QFile::copy(source, file)) {
        std::fprintf(stderr, "cannot copy the database to %s\n", qPrintable(file));
        std::exit(2);
    }
    made_ << file;
    if (server_) {
        // The server runs as its own user.
        if (passwd* fb = ::getpwnam("firebird"); fb && ::geteuid() == 0) {
            // Only root may give a file away. Any other user opens it to everyone instead, so that
            // the server's process can write it.
            if (::chown(file.toLocal8Bit().constData(), fb->pw_uid, fb->pw_gid) != 0) std::perror("chown");
        } else {
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther);
        }
        return {file, host_ + QLatin1Char(':') + file};
    }
    // QFile::copy takes over the source's permissions, and a read-only source would give a
    // database that cannot be written.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {file, file};
}

QString Target::filledDatabase(const QString& name, const QString& source, const QString& key,
                               const std::function<void(const QString&)>& fill) {
    const QString keep = qEnvironmentVariable("QUARVO_BENCH_KEEP");
    if (keep.isEmpty()) {
        const QString path = freshDatabase(name);
        fill(path);
        return path;
    }
    // The kept file is named by what made it: the schema's files, the filling source and the key.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList files{QStringLiteral(QUARVO_SOURCE_DIR "/") + source};
    QDirIterator it(QStringLiteral(QUARVO_SOURCE_DIR "/schema"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order, and the same files in another order would give another hash.
    std::sort(files.begin(), files.end());
    for (const QString& f : files) {
        QFile in(f);
        if (!in.open(QIODevice::ReadOnly)) continue;
        // The path is hashed with the content, so a renamed or moved file also leads to a new kept
        // database.
        hash.addData(f.toUtf8());
        hash.addData(in.readAll());
    }
    hash.addData(key.toUtf8());
    QDir().mkpath(keep);
    const QString kept = keep + QLatin1Char('/') + name + QLatin1Char('-') +
                         QString::fromLatin1(hash.result().toHex().left(12)) + QStringLiteral(".fdb");
    // The kept file is copied and never opened itself, so what a benchmark writes does not reach
    // later runs.
    if (QFileInfo::exists(kept)) return copyDatabase(kept, name).second;
    const auto [file, path] = copyDatabase(templatePath(), name);
    // fill must have closed its connections when it returns, because the file is copied right
    // after.
    fill(path);
    const QString partial = kept + QStringLiteral(".new");
    QFile::remove(partial);
    // The rename comes last, so a half-written copy is never taken for a kept one. If the copy
    // fails, this run still has its database and a later run fills again.
    if (QFile::copy(file, partial)) QFile::rename(partial, kept);
    return path;
}

QString Target::copyOf(const QString& file, const QString& name) {
    // Checked before copyDatabase removes an earlier copy of the same name.
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "no database %s\n", qPrintable(file));
        std::exit(2);
    }
    return copyDatabase(file, name).second;
}

QString Target::programDatabase(const QString& name) {
    const QString file =
        (server_ ? serverDir_ : work_.path()) + QLatin1Char('/') + name + QStringLiteral(".fdb");
    QFile::remove(file);
    db::Database d;
    db::ConnectionParams p;
    // The file is created through the connection path, so on a server it is the server that makes
    // and owns it, and the permission step of copyDatabase is not needed.
    p.path = server_ ? host_ + QLatin1Char(':') + file : file;
    p.password = password_;
    db::SchemaRunner(QStringLiteral(QUARVO_SOURCE_DIR "/schema")).createDatabase(d, p);
    d.detach();
    made_ << file;
    return p.path;
}

QString Target::programFolderFor(const QString& path) {
    // The counter is shared by all Targets of the process: the calls give program1/, program2/ and
    // so on. The closing slash lets file names be appended directly.
    static int n = 0;
    const QString folder = work_.path() + QStringLiteral("/program%1/").arg(++n);
    QDir d(folder);
    for (const char* sub : {"IBDB", "PDFDocs", "Allegati", "Emails"})
        d.mkpath(QString::fromLatin1(sub));
    QFile ini(folder + QStringLiteral("qquarvo.ini"));
    ini.open(QIODevice::WriteOnly);
    // Both values go in with one arg call, so a "%2" inside the path is not taken for the
    // password's place.
    ini.write(QStringLiteral("SERVERPATH=%1\r\nPASSWORD=%2\r\n").arg(path, password_).toUtf8());
    return folder;
}

int failed(const std::exception& e) {
    // Flushed first so that the figures printed so far come before the error when both streams go
    // to one log.
    std::fflush(stdout);
    std::fprintf(stderr, "benchmark failed: %s\n", e.what());
    return 1;
}

double timeMs(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    // Nanoseconds keep the fraction: 1,500,000 ns give 1.5 ms.
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Each side returns its own time, so it can leave its set-up out of the figure. With runs of 120
// and 100 ms against 50 and 40 ms, the ratio is 100 / 40 = 2.50. reps must be at least 1.
void compare(const char* title, const char* a, const std::function<double()>& runA, const char* b,
             const std::function<double()>& runB, int reps) {
    std::printf("%s\n", title);
    double bestA = 0, bestB = 0;
    for (int i = 0; i < reps; ++i) {
        const double ta = runA();
        const double tb = runB();
        std::printf("  run %d: %s %.0f ms, %s %.0f ms\n", i + 1, a, ta, b, tb);
        bestA = i == 0 ? ta : std::min(bestA, ta);
        bestB = i == 0 ? tb : std::min(bestB, tb);
    }
    std::printf("  best: %s %.0f ms, %s %.0f ms, ratio %.2f\n", a, bestA, b, bestB, bestA / bestB);
    std::fflush(stdout);
}

bool runIsql(const QString& script) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -b makes isql stop at the first error and end with a non-zero code, which is what the check
    // below relies on.
    p.start(QStringLiteral("isql-fb"),
            {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), script});
    // No time limit, as a script may run for minutes.
    p.waitForFinished(-1);
    const QByteArray out = p.readAll();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed:\n%s\n", out.constData());
        return false;
    }
    return true;
}

Bare::Bare(const QString& path, const QString& password)
    : master(fb_get_master_interface()), raw(master->getStatus()), status(raw) {
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    if (!password.isEmpty()) dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
    // BareRow decodes texts as UTF-8, so the connection has to deliver them so.
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    IProvider* prov = master->getDispatcher();
    att = prov->attachDatabase(&status, path.toUtf8().constData(), dpb->getBufferLength(&status),
                               dpb->getBuffer(&status));
    // The attachment lives on without the provider; ~Bare detaches it.
    prov->release();
    dpb->dispose();
}

void AttachDatabase(db::Database& d, const QString& path, const QString& password) {
    db::ConnectionParams p;
    p.path = path;
    p.password = password;
    d.attach(p);
}

void SetPageBuffers(const QString& path, const QString& password, int pages) {
    IMaster* master = fb_get_master_interface();
    IStatus* raw = master->getStatus();
    ThrowStatusWrapper status(raw);
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    if (!password.isEmpty()) dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
    // This item is stored in the database header, so it outlasts the attachment. Attaching does
    // the whole work, and the detach lets the next attachment start with a new cache.
    dpb->insertInt(&status, isc_dpb_set_page_buffers, pages);
    IProvider* prov = master->getDispatcher();
    IAttachment* att = prov->attachDatabase(&status, path.toUtf8().constData(), dpb->getBufferLength(&status),
                                            dpb->getBuffer(&status));
    att->detach(&status);
    prov->release();
    dpb->dispose();
    raw->dispose();
}

Bare::~Bare() {
    // The detach reports through status, which wraps raw, so raw is disposed of last. Transactions
    // from begin must be ended before this.
    if (att) att->detach(&status);
    raw->dispose();
}

// With record versions a reader takes the newest committed version of a row in place of stopping
// at an uncommitted one, and without waiting a conflict fails at once instead of adding idle time
// to a measurement. The caller commits or rolls back.
ITransaction* Bare::begin(bool readOnly) {
    IXpbBuilder* tpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
    tpb->insertTag(&status, readOnly ? isc_tpb_read : isc_tpb_write);
    tpb->insertTag(&status, isc_tpb_read_committed);
    tpb->insertTag(&status, isc_tpb_rec_version);
    tpb->insertTag(&status, isc_tpb_nowait);
    ITransaction* tr = att->startTransaction(&status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
    tpb->dispose();
    return tr;
}

void SeedInvoicingParties(const std::function<void(const QString&)>& exec) {
    // The firm's row 1 may be there already, so it is updated or inserted. The rows after it are
    // plain inserts, meant for one call per database.
    exec(QStringLiteral(
        "update or insert into FDITT (CODDITTA, RAGIONESOCIALE, INDIRIZZO, LOCALITA, CAP, PROVINCIA, "
        "NAZIONE, CFISCALE, PIVA, REGIMEFISCALE, VALUTA, REAPR, REANO, CAPITALESOC, STATOLIQUI) values (1, "
        "'ROSSI MECCANICA SRL', 'VIA ROMA 1', 'MILANO', '20100', 'MI', 'IT', '01234567890', '01234567890', "
        "'RF01', 'EU', 'MI', '123456', 10000, 'LN') matching (CODDITTA)"));
    exec(QStringLiteral(
        "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, CF) values ('FTI', 'FATTURA', 'FAT', 'C')"));
    exec(QStringLiteral(
        "insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('22', 'AL', 'IVA 22%', 22)"));
    exec(QStringLiteral(
        "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA, "
        "NAZIONALITA, NAZIONE, PERSONA_FISICA) values ('C1', 'BIANCHI SNC', 'VIA PO 2', '10121', 'TORINO', "
        "'TO', '09876543210', 'N', 'IT', 'N')"));
    exec(QStringLiteral("insert into FANAC_FE (C_CLIFOR, CODDESTI) values ('C1', 'ABC1234')"));
}

// Copies what it needs from the metadata, so `out` is not used after construction. The cursor must
// be opened with the same metadata, or the offsets would not fit the buffer.
BareRow::BareRow(Bare& bare, IMessageMetadata* out) : buffer_(out->getMessageLength(&bare.status)) {
    const unsigned count = out->getCount(&bare.status);
    // Firebird gives the scale as a power of ten, -4 for numeric(18,4); it is kept here as 4
    // decimals.
    for (unsigned i = 0; i < count; ++i)
        // The lowest bit of a type only says the column may be NULL.
        columns_.push_back({out->getType(&bare.status, i) & ~1u, out->getOffset(&bare.status, i),
                            out->getNullOffset(&bare.status, i), out->getLength(&bare.status, i),
                            -out->getScale(&bare.status, i)});
}

std::vector<QVariant> BareRow::values() const {
    // Firebird counts dates in days from this one: day 0 is 17 November 1858 and day 40587 is 1
    // January 1970.
    static const QDate epoch(1858, 11, 17);
    std::vector<QVariant> row;
    row.reserve(columns_.size());
    for (const Column& c : columns_) {
        const unsigned char* v = buffer_.data() + c.offset;
        short isNull;
        // Values are copied out with memcpy because the buffer is plain bytes. The flag is
        // non-zero for NULL, and then the value's own bytes mean nothing.
        std::memcpy(&isNull, buffer_.data() + c.nullOffset, sizeof(isNull));
        if (isNull) {
            row.emplace_back();
        } else if (c.type == SQL_TEXT) {
            // A CHAR column has no length of its own, so its full width is taken, with the blanks
            // that pad it.
            row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(v), c.length));
        } else if (c.type == SQL_VARYING) {
            // A VARCHAR starts with its length in two bytes and the text follows: "AB" is a 2,
            // then the two letters.
            unsigned short len;
            std::memcpy(&len, v, sizeof(len));
            row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(v + 2), len));
        } else if (c.type == SQL_INT64) {
            ISC_INT64 units;
            std::memcpy(&units, v, sizeof(units));
            // Units 123456 with 4 decimals stand for 12.3456.
            row.push_back(QVariant::fromValue(Decimal::fromUnits(units, c.scale)));
        } else if (c.type == SQL_LONG) {
            ISC_LONG value;
            std::memcpy(&value, v, sizeof(value));
            row.emplace_back(static_cast<qint64>(value));
        } else if (c.type == SQL_TYPE_DATE) {
            ISC_DATE day;
            std::memcpy(&day, v, sizeof(day));
            row.emplace_back(epoch.addDays(day));
        } else {
            // Any other type, a timestamp or a blob for example, gives an empty value like NULL,
            // so that the row still has one value per column.
            row.emplace_back();
        }
    }
    return row;
}

} // namespace quarvo::bench
