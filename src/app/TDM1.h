#pragma once

#include "app/db/Database.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace quarvo {

// The data module: created first at start-up, it finds the program folder, checks the output
// folders, reads "qquarvo.ini", gives the program-wide settings their start values and owns
// the two database connections (DB1, the main one; IBDB1, the second one for short
// transactions). Both connect on first use.
class TDM1 : public QObject {
    Q_OBJECT
public:
    explicit TDM1(QObject* parent = nullptr);
    ~TDM1() override;

    // Start-up steps. `programFile` is the full path of the program; `args` the command line
    // without the program name. False when start-up cannot go on ("Errore in avvio 01").
    bool DataModuleCreate(const QString& programFile, const QStringList& args);
    // Closes IBDB1, then DB1.
    void DataModuleDestroy();

    void ReadIniFile(const QString& iniPath);
    void SetIniDefaults();

    // The main connection, attached on first use. With the default embedded database and no
    // file yet, the file is created from the schema. Throws db::DbError with an Italian text.
    db::Database& DB1();
    // The second connection, attached on first use.
    db::Database& IBDB1();
    bool isDB1Connected() const { return db1_ && db1_->isAttached(); }
    bool isIBDB1Connected() const { return ibdb1_ && ibdb1_->isAttached(); }

    // Where the schema scripts for a new database are read from.
    void setSchemaDir(const QString& dir) { schemaDir_ = dir; }
    QString schemaDir() const;

    // The default database file of this program folder.
    QString defaultDatabasePath() const;

    QString LastOpenError;
    // Set by the main window when it is first shown; transaction notices wait for it.
    bool MainWindowRegistered = false;

    // The single data module (DM1). Null before creation.
    static TDM1* instance();

private:
    void connect(db::Database& db, const char* which);

    std::unique_ptr<db::Database> db1_;
    std::unique_ptr<db::Database> ibdb1_;
    QString schemaDir_;
};

// The program's data module.
TDM1& DM1();

// The database password when the configuration file does not give one.
QString DefaultDbPassword();

} // namespace quarvo
