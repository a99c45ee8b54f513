#include "app/data/BackgroundReader.h"

#include "app/data/DataModule.h"
#include "app/db/CancelCall.h"
#include "app/db/Database.h"

#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace quarvo {

// The reader's thread and its connection. The thread owns the connection: it attaches, reads
// and detaches it; the window's thread only asks it to stop.
struct BackgroundReader::Worker {
    struct Job {
        Work work;
        // Called on the worker's thread with the error's message (empty on success).
        std::function<void(const QString&)> finished;
    };

    explicit Worker(db::ConnectionParams p) : params(std::move(p)) {
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard g(m);
            stopping = true;
        }
        cv.notify_all();
        // A read that will not end at once (a server that does not answer) is stopped: each
        // call in flight is cancelled until the thread has let go.
        for (;;) {
            std::unique_lock l(m);
            if (cv.wait_for(l, std::chrono::milliseconds(50), [this] { return ended; })) break;
            if (current) interrupt(*current);
        }
        thread.join();
    }

    // Called with m held: the connection cannot go meanwhile.
    void interrupt(db::Database& d) { db::CancelCallOf(d.handle(), remote); }

    void give(Job job) {
        {
            std::lock_guard g(m);
            next = std::move(job);
        }
        cv.notify_all();
    }

    void run() {
        std::unique_ptr<db::Database> d;
        for (;;) {
            Job job;
            {
                std::unique_lock l(m);
                cv.wait(l, [this] { return stopping || next.has_value(); });
                if (stopping) break;
                job = std::move(*next);
                next.reset();
            }
            QString error;
            try {
                if (!d) {
                    auto fresh = std::make_unique<db::Database>();
                    fresh->attach(params);
                    std::lock_guard g(m);
                    d = std::move(fresh);
                    current = d.get();
                }
                auto tx = d->begin(true);
                job.work(*d, *tx);
                tx->commit();
            } catch (const db::DbError& e) {
                error = e.message().isEmpty() ? QStringLiteral("Errore di lettura") : e.message();
            } catch (const std::exception& e) {
                error = QString::fromLocal8Bit(e.what());
            }
            job.finished(error);
        }
        {
            std::lock_guard g(m);
            current = nullptr;
        }
        d.reset(); // detaches; a connection that cannot be closed is let go
        {
            std::lock_guard g(m);
            ended = true;
        }
        cv.notify_all();
    }

    const db::ConnectionParams params;
    const bool remote = db::Database::isRemotePath(params.path);
    std::mutex m;
    std::condition_variable cv;
    std::optional<Job> next;
    bool stopping = false;
    bool ended = false;
    db::Database* current = nullptr;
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
}

void BackgroundReader::stop() {
    cancel();
    worker_.reset();
}

void BackgroundReader::post(Work work, std::function<void()> done,
                            std::function<void(const QString&)> failed) {
    // The main connection's parameters (attaching it first when it is not yet).
    if (!worker_) worker_ = std::make_shared<Worker>(dm_.DB1().params());
    const quint64 generation = ++generation_;
    pending_ = true;
    // The reader outlives its worker's thread (its destructor waits for it), and a call queued
    // for a reader deleted meanwhile is dropped with it.
    BackgroundReader* self = this;
    worker_->give({std::move(work), [self, generation, done = std::move(done),
                                     failed = std::move(failed)](const QString& error) {
                       QMetaObject::invokeMethod(
                           self,
                           [self, generation, done, failed, error] {
                               // Superseded or stopped meanwhile: dropped.
                               if (self->generation_ != generation) return;
                               self->pending_ = false;
                               if (error.isEmpty())
                                   done();
                               else
                                   failed(error);
                           },
                           Qt::QueuedConnection);
                   }});
}

} // namespace quarvo
