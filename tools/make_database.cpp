// Makes the image of a new database from a schema folder, first-start rows included, under the
// name the program looks for (SchemaRunner::imageFile) in the output folder, and removes older
// images there. A first start copies it instead of running every script.
// Usage: make_database SCHEMA_FOLDER OUTPUT_FOLDER
#include "app/db/Database.h"
#include "app/db/SchemaRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace quarvo::db;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: make_database SCHEMA_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    // The engine's lock files of this run stay apart from any other program's.
    QTemporaryDir work;
    qputenv("FIREBIRD_LOCK", work.path().toLocal8Bit());
    try {
        SchemaRunner runner(args[1]);
        runner.setUseImage(false);
        const QDir out(args[2]);
        const QString image = out.filePath(QFileInfo(runner.imageFile()).fileName());
        const QString building = work.filePath(QStringLiteral("new.fdb"));
        Database d;
        ConnectionParams p;
        p.path = building;
        p.forcedWrites = false;
        runner.createDatabase(d, p);
        d.detach();
        // Built quickly, kept safely: a copy of the image writes through to the disk.
        p.forcedWrites = true;
        d.attach(p);
        d.detach();
        QDir().mkpath(out.path());
        for (const QString& old : out.entryList({QStringLiteral("new-database-*.fdb")}, QDir::Files))
            QFile::remove(out.filePath(old));
        if (!QFile::copy(building, image)) {
            std::fprintf(stderr, "make_database: cannot write %s\n", qPrintable(image));
            return 1;
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "make_database: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
