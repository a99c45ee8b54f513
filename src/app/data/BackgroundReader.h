#pragma once

// Reads the window does not wait for: a count or a sum over many rows that follows what the
// window already shows. Each reader has a thread and a connection to the database of its own
// (attached on its first read with the main connection's parameters, the embedded engine
// included: several connections of one process share it), and runs each read in a short
// read-only transaction of that connection, which sees what is committed. The result comes back
// through the event loop of the thread that made the reader (the window's), as a call of `done`
// or of `failed`.
//
// A read started while another is still on its way supersedes it: the earlier one's result is
// dropped. Deleting the reader, or the data module closing its connections, stops the read in
// flight (the engine cancels it; a server's connection is closed on the program's side), lets go
// of the connection and drops what was not delivered.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quarvo {

class DataModule;
namespace db {
class Database;
class Transaction;
} // namespace db

class BackgroundReader : public QObject {
public:
    explicit BackgroundReader(DataModule& dm, QObject* parent = nullptr);
    ~BackgroundReader() override;
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Runs `read` on the reader's thread; then `done` with its result, or `failed` with the
    // message of the db::DbError it threw, on this object's thread.
    template <class T>
    void start(std::function<T(db::Database&, db::Transaction&)> read, std::function<void(const T&)> done,
               std::function<void(const QString&)> failed) {
        auto result = std::make_shared<std::optional<T>>();
        post([read = std::move(read), result](db::Database& d,
                                              db::Transaction& tx) { result->emplace(read(d, tx)); },
             [done = std::move(done), result] { done(**result); }, std::move(failed));
    }

    // A read started and not yet delivered.
    bool busy() const { return pending_; }
    // Drops the read not yet delivered (it still ends on the reader's thread).
    void cancel();
    // Stops the read in flight and lets go of the connection; a later read attaches again.
    void stop();

private:
    using Work = std::function<void(db::Database&, db::Transaction&)>;
    void post(Work work, std::function<void()> done, std::function<void(const QString&)> failed);

    struct Worker;
    DataModule& dm_;
    std::shared_ptr<Worker> worker_;
    quint64 generation_ = 0;
    bool pending_ = false;
};

} // namespace quarvo
