#include "app/data/BackgroundReader.h"

#include "app/data/DataModule.h"
#include "app/db/CancelCall.h"
#include "app/db/Database.h"

#include <QMetaObject>

#include <chrono>
#include <exception>
#include <thread>

namespace quarvo {

// What the reader's thread and its owner share: the read the owner wants, and the parts it asked
// for since.
struct BackgroundReader::Stream::Shared {
    std::mutex m;
    std::condition_variable cv;
    quint64 wanted = 0;
    int asked = 0;
    bool stopping = false;
    // With m held.
    bool unwanted(quint64 generation) const { return stopping || wanted != generation; }
};

bool BackgroundReader::Stream::ended() const {
    std::lock_guard g(shared_->m);
    return shared_->unwanted(generation_);
}

void BackgroundReader::Stream::hand(std::function<void()> deliver) {
    if (ended()) return;
    // The reader outlives its worker's thread (its destructor waits for it), and a call queued
    // for a reader deleted meanwhile is dropped with it.
    BackgroundReader* owner = owner_;
    const quint64 generation = generation_;
    QMetaObject::invokeMethod(
        owner,
        [owner, generation, deliver = std::move(deliver)] { owner->deliver(generation, deliver, false); },
        Qt::QueuedConnection);
}

bool BackgroundReader::Stream::waitForMore() {
    std::unique_lock l(shared_->m);
    shared_->cv.wait(l, [this] { return shared_->unwanted(generation_) || shared_->asked > 0; });
    if (shared_->unwanted(generation_)) return false;
    --shared_->asked;
    return true;
}

// The reader's thread and its connection. The thread owns the connection: it attaches, reads
// and detaches it; the window's thread only asks it to stop.
struct BackgroundReader::Worker {
    struct Job {
        Work work;
        // Called on the worker's thread with the error's message (empty on success).
        std::function<void(const QString&)> finished;
        quint64 generation = 0;
        bool streamed = false;
    };

    Worker(db::ConnectionParams p, BackgroundReader* o)
        : params(std::move(p)), owner(o), shared(std::make_shared<Stream::Shared>()) {
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard g(shared->m);
            shared->stopping = true;
        }
        shared->cv.notify_all();
        // A read that will not end at once (a server that does not answer) is stopped: each
        // call in flight is cancelled until the thread has let go.
        for (;;) {
            std::unique_lock l(shared->m);
            if (shared->cv.wait_for(l, std::chrono::milliseconds(50), [this] { return ended; })) break;
            if (current) db::CancelCallOf(current->handle(), remote);
        }
        thread.join();
    }

    // The owner wants read `generation` (one never started: none). With shared->m held.
    void want(quint64 generation) {
        shared->wanted = generation;
        shared->asked = 0;
        // A list read no longer wanted is stopped where it is, in the engine too.
        if (current && running != 0 && running != generation && runningStreamed) current->cancelCall();
        shared->cv.notify_all();
    }

    void give(Job job) {
        std::lock_guard g(shared->m);
        want(job.generation);
        next = std::move(job);
    }

    void cancel(quint64 generation) {
        std::lock_guard g(shared->m);
        want(generation);
    }

    void more(quint64 generation) {
        std::lock_guard g(shared->m);
        if (shared->wanted != generation) return;
        ++shared->asked;
        shared->cv.notify_all();
    }

    void run() {
        std::unique_ptr<db::Database> d;
        for (;;) {
            Job job;
            {
                std::unique_lock l(shared->m);
                shared->cv.wait(l, [this] { return shared->stopping || next.has_value(); });
                if (shared->stopping) break;
                job = std::move(*next);
                next.reset();
                // Cancelled before it began.
                if (shared->wanted != job.generation) continue;
                running = job.generation;
                runningStreamed = job.streamed;
            }
            QString error;
            try {
                if (!d) {
                    auto fresh = std::make_unique<db::Database>();
                    fresh->attach(params);
                    std::lock_guard g(shared->m);
                    d = std::move(fresh);
                    current = d.get();
                }
                auto tx = d->begin(true);
                Stream stream(shared, job.generation, owner);
                job.work(*d, *tx, stream);
                settled();
                tx->commit();
            } catch (const db::DbError& e) {
                error = e.message().isEmpty() ? QStringLiteral("Errore di lettura") : e.message();
            } catch (const std::exception& e) {
                error = QString::fromLocal8Bit(e.what());
            }
            settled();
            job.finished(error);
        }
        {
            std::lock_guard g(shared->m);
            current = nullptr;
        }
        d.reset(); // detaches; a connection that cannot be closed is let go
        {
            std::lock_guard g(shared->m);
            ended = true;
        }
        shared->cv.notify_all();
    }

    // The read's own calls are over: none of its is cancelled from now on.
    void settled() {
        std::lock_guard g(shared->m);
        running = 0;
    }

    const db::ConnectionParams params;
    const bool remote = db::Database::isRemotePath(params.path);
    BackgroundReader* const owner;
    const std::shared_ptr<Stream::Shared> shared; // its mutex guards the members below as well
    std::optional<Job> next;
    bool ended = false;
    db::Database* current = nullptr;
    quint64 running = 0;
    bool runningStreamed = false;
    std::thread thread;
};

BackgroundReader::BackgroundReader(DataModule& dm, QObject* parent) : QObject(parent), dm_(dm) {
    connect(&dm, &DataModule::aboutToDisconnect, this, [this] { stop(); });
}

BackgroundReader::~BackgroundReader() {
    stop();
}

void BackgroundReader::cancel() {
    ++generation_;
    pending_ = false;
    if (worker_) worker_->cancel(generation_);
}

void BackgroundReader::stop() {
    cancel();
    worker_.reset();
}

void BackgroundReader::stream(std::function<void(db::Database&, db::Transaction&, Stream&)> read,
                              std::function<void(const QString&)> failed) {
    post(
        std::move(read), [] {}, std::move(failed), true);
}

void BackgroundReader::more() {
    if (worker_) worker_->more(generation_);
}

void BackgroundReader::deliver(quint64 generation, const std::function<void()>& what, bool last) {
    // Superseded or stopped meanwhile: dropped.
    if (generation_ != generation) return;
    if (last) pending_ = false;
    what();
}

void BackgroundReader::post(Work work, std::function<void()> done, std::function<void(const QString&)> failed,
                            bool streamed) {
    // The main connection's parameters (attaching it first when it is not yet).
    if (!worker_) worker_ = std::make_shared<Worker>(dm_.DB1().params(), this);
    const quint64 generation = ++generation_;
    pending_ = true;
    BackgroundReader* self = this;
    worker_->give(
        {std::move(work),
         [self, generation, done = std::move(done), failed = std::move(failed)](const QString& error) {
             QMetaObject::invokeMethod(
                 self,
                 [self, generation, done, failed, error] {
                     if (error.isEmpty())
                         self->deliver(generation, done, true);
                     else
                         self->deliver(
                             generation, [&failed, &error] { failed(error); }, true);
                 },
                 Qt::QueuedConnection);
         },
         generation, streamed});
}

} // namespace quarvo
