#pragma once

// Reads the window does not wait for: a count or a sum over many rows that follows what the
// window already shows, or a list read a part at a time as the window asks for it. Each reader
// has a thread and a connection to the database of its own (attached on its first read with the
// main connection's parameters, the embedded engine included: several connections of one process
// share it), and runs each read in a short read-only transaction of that connection, which sees
// what is committed. What a read gives comes back through the event loop of the thread that made
// the reader (the window's), as a call of `done`, of `failed` or, for a list, of what the read
// hands over as it goes.
//
// A read started while another is still on its way supersedes it: the earlier one's result is
// dropped and it is stopped (its call in flight cancelled, the connection kept; between two of
// its calls, the next one does not start). A read no longer
// wanted never makes a later one wait for long: one that a server has not ended a moment after
// its cancel (a cancel lost, or a server that stopped answering) is let go with its thread and
// connection, to end by itself (its call is given up at the answer limit at the latest), and the
// reads that follow go to a thread and connection of their own. A read that waited behind a call
// given up at the answer limit fails with that call's message at once, rather than asking the
// same server again.
//
// Deleting the reader, or the data module closing its connections, stops the read in flight (the
// engine cancels it; a server's connection is closed on the program's side), lets go of the
// connection and drops what was not delivered; a read that does not end at once is not waited
// for.
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;
namespace db {
struct ConnectionParams;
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
        post([read = std::move(read), result](db::Database& d, db::Transaction& tx,
                                              Stream&) { result->emplace(read(d, tx)); },
             [done = std::move(done), result] { done(**result); }, std::move(failed));
    }

    // What a worker's thread reaches of its reader, which may be gone meanwhile.
    struct Link;

    // What a list read sees of its reader, on the reader's thread.
    class Stream {
    public:
        // The read is no longer wanted (a later read, cancel(), stop()): it should end.
        bool ended() const;
        // Runs `deliver` on the reader's thread of origin, unless the read ends first.
        void hand(std::function<void()> deliver);
        // Waits until more() asks for more (true) or the read is no longer wanted (false).
        bool waitForMore();

    private:
        friend class BackgroundReader;
        struct Shared;
        Stream(std::shared_ptr<Shared> shared, quint64 generation, std::shared_ptr<Link> link)
            : shared_(std::move(shared)), generation_(generation), link_(std::move(link)) {}
        std::shared_ptr<Shared> shared_;
        quint64 generation_;
        std::shared_ptr<Link> link_;
    };

    // Runs `read` on the reader's thread: it hands over what it reads as it goes (Stream::hand)
    // and waits for more() between parts. `failed` with the message of a db::DbError it threw,
    // unless it was no longer wanted.
    void stream(std::function<void(db::Database&, db::Transaction&, Stream&)> read,
                std::function<void(const QString&)> failed);
    // Asks the list read on its way for its next part.
    void more();

    // A read started and not yet delivered (a list read: not yet ended).
    bool busy() const { return pending_; }
    // Drops the read not yet delivered (it is stopped, and still ends on the reader's thread).
    void cancel();
    // Stops the read in flight and lets go of the connection; a later read attaches again.
    void stop();

private:
    using Work = std::function<void(db::Database&, db::Transaction&, Stream&)>;
    void post(Work work, std::function<void()> done, std::function<void(const QString&)> failed);
    // Runs a delivery of read `generation` here, unless a later read or a cancel came since.
    void deliver(quint64 generation, const std::function<void()>& what, bool last);
    // Looks, `ms` from now, whether the worker is still busy with a read no longer wanted.
    void lookAgainIn(int ms);
    // Lets the worker go when its read no longer wanted has not ended for a moment; its next read
    // goes to a new worker.
    void letGoOfAStuckWorker();
    // Workers let go that still run.
    int readsLetGo();

    struct Worker;
    DataModule& dm_;
    const std::shared_ptr<Link> link_;
    // The main connection's parameters, taken at the first read.
    std::unique_ptr<db::ConnectionParams> params_;
    std::shared_ptr<Worker> worker_;
    // Workers let go, until they end.
    std::vector<std::shared_ptr<Worker>> letGo_;
    bool lookArmed_ = false;
    quint64 generation_ = 0;
    bool pending_ = false;
};

} // namespace quarvo
