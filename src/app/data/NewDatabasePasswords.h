#pragma once

// The guard passwords' start values of a database the program has just made, hashed with salts of
// its own in place of the schema's hash, which every database built from the scripts shares.
//
//     NewDatabasePasswords own(firmPassword); // the hash is worked out from here on
//     ... the schema is made ...
//     own.Store(db);                           // before anything else uses the database
//
// A hash takes a good part of a second by design: it is worked out while the schema is made, on
// a thread of its own, and stored before the new database is handed to the program, so that no
// change of the operator can ever meet it or be overwritten by it.

#include <QString>

#include <future>

namespace quarvo {

namespace db {
class Database;
}

class NewDatabasePasswords {
public:
    // Starts hashing the firm's start value (upper case, as every guard password is compared).
    explicit NewDatabasePasswords(const QString& firmPassword);
    // Waits for a hash not yet stored.
    ~NewDatabasePasswords();
    NewDatabasePasswords(const NewDatabasePasswords&) = delete;
    NewDatabasePasswords& operator=(const NewDatabasePasswords&) = delete;

    // Writes the firm's own hash over the start row of the new database `db` (attached). When the
    // hash could not be worked out the schema's stays: the start value still opens the guarded
    // functions. Throws db::DbError when the database cannot be written.
    void Store(db::Database& db);

private:
    std::future<QString> firmHash_;
};

} // namespace quarvo
