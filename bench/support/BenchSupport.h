#pragma once

// Shared set-up of the benchmarks: where their databases live (the embedded engine, or the
// Firebird server that bench/run.sh starts), a program database made from schema/, timing, and
// a bare attachment through fbclient's object API for the "bare" side of each comparison.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <firebird/Interface.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quarvo::db {
class Database;
}

namespace quarvo::bench {

// The engine a benchmark runs on. `--server` on the command line picks the server named by
// QUARVO_TEST_SERVER (host/port), QUARVO_TEST_SERVER_DIR and QUARVO_TEST_SERVER_PASSWORD, as
// scripts/firebird-server.sh prints them; otherwise the embedded engine in a temporary folder.
class Target {
public:
    explicit Target(const QStringList& args);
    ~Target();

    bool isServer() const { return server_; }
    QString name() const { return server_ ? QStringLiteral("server ") + host_ : QStringLiteral("embedded"); }
    QString password() const { return password_; }
    // A fresh copy of an empty program database (made once from schema/); its connection path.
    QString freshDatabase(const QString& name);
    // A fresh database filled by `fill` (given its connection path); its connection path. When
    // QUARVO_BENCH_KEEP names a folder, the filled file is kept there and a later run of the same
    // schema/, `source` (a file of the sources that fills it) and `key` copies it in place of
    // filling again: a large catalogue takes minutes to write.
    QString filledDatabase(const QString& name, const QString& source, const QString& key,
                           const std::function<void(const QString&)>& fill);
    // A copy of the database file `file` (one that nobody has open, made by this build or an
    // earlier one), on the server or for the embedded engine; its connection path.
    QString copyOf(const QString& file, const QString& name);
    // A database as the program makes one at its first start (with its starter rows and forced
    // writes), on the server or as the embedded engine's file; its connection path.
    QString programDatabase(const QString& name);
    // The program folder of the data module (qquarvo.ini points it at `path`).
    QString programFolderFor(const QString& path);
    // Numbers on the command line after the options.
    int number(int position, int dflt) const;
    // `--smoke`: a run of seconds at a small size, to show that the benchmark still works (CI runs
    // each benchmark so); its figures mean nothing.
    bool smoke() const { return smoke_; }
    // The number at `position` on the command line, else `smokeSize` in a smoke run, else `dflt`.
    int size(int position, int dflt, int smokeSize) const;

private:
    QString templatePath();
    // A copy of the database file `source` as `name`: its file and its connection path.
    std::pair<QString, QString> copyDatabase(const QString& source, const QString& name);
    // An empty program database made from schema/, with the tables the benchmarks fill.
    static void makeTemplate(const QString& path);
    bool server_ = false;
    bool smoke_ = false;
    QString host_;
    QString serverDir_;
    QString password_;
    QStringList numbers_;
    QTemporaryDir work_;
    QString template_;
    QStringList made_;
};

// A part of a form that a benchmark needs and does not find (a renamed widget, say).
struct MissingPart : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A named part of a form (a widget, an action), found by its objectName as the tests find it.
// A part not there throws MissingPart naming it and the form: a benchmark's main catches it and
// ends with a non-zero status, so a renamed widget fails the run instead of crashing it.
template <class T> T& part(const QObject& form, const char* name) {
    T* p = form.findChild<T*>(QString::fromLatin1(name));
    if (!p)
        throw MissingPart("no " + std::string(name) + " in " + form.objectName().toStdString() + " (" +
                          form.metaObject()->className() + ")");
    return *p;
}

// What a benchmark's main does with an exception it catches (a MissingPart, a database error):
// prints it and gives the status to end with.
int failed(const std::exception& e);

// Milliseconds taken by f.
double timeMs(const std::function<void()>& f);

// The best of `reps` runs of each side, run in turns (a, b, a, b ...) so that neither side
// gets the warm caches alone. Prints each run and the ratio a/b.
void compare(const char* title, const char* a, const std::function<double()>& runA, const char* b,
             const std::function<double()>& runB, int reps);

// What a firm enters before its first e-invoice, through `exec`: its data (with its REA
// registration), the invoice type FTI, the 22 % rate and the customer C1 with his e-invoice
// address.
void SeedInvoicingParties(const std::function<void(const QString&)>& exec);

// Attaches `d` through the program's data layer to the database at `path` (the seeding side of
// a benchmark).
void AttachDatabase(db::Database& d, const QString& path, const QString& password);

// Sets the page cache of a database that nobody has open (its header's page buffers), so that the
// next attachment gets a cache of `pages` pages in place of the engine's default.
void SetPageBuffers(const QString& path, const QString& password, int pages);

// Runs isql-fb on a script; false (and the output printed) on failure.
bool runIsql(const QString& script);

// A bare attachment through the object API, with a throwing status.
struct Bare {
    explicit Bare(const QString& path, const QString& password);
    ~Bare();
    Firebird::IMaster* master;
    Firebird::IStatus* raw;
    Firebird::ThrowStatusWrapper status;
    Firebird::IAttachment* att = nullptr;
    // Read committed, record version, no wait; read-only when asked.
    Firebird::ITransaction* begin(bool readOnly);
};

// The output row of a bare statement: the buffer fetchNext fills, and its values decoded as a
// list would hold them (texts, Decimal for scaled numbers, integers, dates; NULL as empty).
class BareRow {
public:
    BareRow(Bare& bare, Firebird::IMessageMetadata* out);
    unsigned char* buffer() { return buffer_.data(); }
    std::vector<QVariant> values() const;

private:
    struct Column {
        unsigned type, offset, nullOffset, length;
        int scale;
    };
    std::vector<Column> columns_;
    std::vector<unsigned char> buffer_;
};

} // namespace quarvo::bench
