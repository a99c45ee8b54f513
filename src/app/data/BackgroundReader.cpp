#include "app/data/BackgroundReader.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/ProcessExit.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

namespace quarvo {

namespace {

// How long a read no longer wanted may go on after it was told to stop before the reads that
// follow go to a connection of their own: a cancel reaches a server and is acted on within a few
// round trips, so a read still going after this waits for an answer that may never come.
constexpr int kLetGoMs = 500;

// Workers of one reader let go and still running, at most. Each holds a thread and a connection
// to a server that did not answer, and ends within one answer limit of its call's start: two
// cover a read stuck on a server that lost its cancel and an attach stuck after it. More would
// only add connections to a server that leaves them all unanswered; beyond them, a read waits
// behind the newest worker's read, which the answer limit gives up, and fails with its message.
constexpr std::size_t kMaxLetGo = 2;

} // namespace

struct BackgroundReader::Link {
    std::mutex m;
    BackgroundReader* reader = nullptr; // null once the reader is gone

    // Runs `f` on the reader's thread, unless the reader is gone first (a call queued for a
    // reader deleted meanwhile is dropped with it).
    void post(std::function<void(BackgroundReader&)> f) {
        std::lock_guard g(m);
        if (!reader) return;
        BackgroundReader* r = reader;
        QMetaObject::invokeMethod(
            r, [r, f = std::move(f)] { f(*r); }, Qt::QueuedConnection);
    }
};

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
    link_->post([generation = generation_, deliver = std::move(deliver)](BackgroundReader& r) {
        r.deliver(generation, deliver, false);
    });
}

bool BackgroundReader::Stream::waitForMore() {
    std::unique_lock l(shared_->m);
    shared_->cv.wait(l, [this] { return shared_->unwanted(generation_) || shared_->asked > 0; });
    if (shared_->unwanted(generation_)) return false;
    --shared_->asked;
    return true;
}

// A thread and its connection. The thread owns the connection: it attaches, reads and detaches
// it; the window's thread only asks it to stop, through the connection's call watch, under the
// lock that guards the connection's pointer. The thread keeps the worker alive: a worker let go
// ends by itself.
struct BackgroundReader::Worker {
    using Clock = std::chrono::steady_clock;

    struct Job {
        Work work;
        // Called on the worker's thread with the error's message (empty on success).
        std::function<void(const QString&)> finished;
        quint64 generation = 0;
        // The read under way when this one was given (0: none).
        quint64 behind = 0;
    };

    Worker(const db::ConnectionParams& p, std::shared_ptr<Link> l)
        : params(p), link(std::move(l)), shared(std::make_shared<Stream::Shared>()) {}

    static std::shared_ptr<Worker> start(const db::ConnectionParams& p, const std::shared_ptr<Link>& l) {
        auto w = std::make_shared<Worker>(p, l);
        std::thread([w] { w->run(); }).detach();
        return w;
    }

    // The owner wants read `generation` (one never started: none). With shared->m held.
    void want(quint64 generation) {
        shared->wanted = generation;
        shared->asked = 0;
        // A read no longer wanted is stopped where it is, in the database too.
        if (running != 0 && running != generation) {
            if (!unwantedSince) unwantedSince = Clock::now();
            if (current && cancellable) current->cancelCall();
        }
        shared->cv.notify_all();
    }

    void give(Job job) {
        std::lock_guard g(shared->m);
        job.behind = running;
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

    // Milliseconds since the read under way was told to stop; -1 when none is under way.
    long long stoppedFor() {
        std::lock_guard g(shared->m);
        if (running == 0 || !shared->unwanted(running)) return -1;
        if (!unwantedSince) unwantedSince = Clock::now();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *unwantedSince).count();
    }

    // Leaves the worker to end by itself: its read ends (given up at the answer limit at the
    // latest), then it lets go of its connection and its thread ends. Returns the read given and
    // not yet begun.
    std::optional<Job> letGo() {
        std::lock_guard g(shared->m);
        shared->stopping = true;
        std::optional<Job> job = std::move(next);
        next.reset();
        shared->cv.notify_all();
        return job;
    }

    // Stops the read in flight and lets go of the connection, waiting up to `waitMs` for it (-1:
    // as long as it takes). True when the thread has let go.
    bool end(int waitMs) {
        std::unique_lock l(shared->m);
        shared->stopping = true;
        next.reset();
        // The embedded engine cancels the call; a server's connection is closed at once.
        if (current) current->interruptCall();
        shared->cv.notify_all();
        if (waitMs < 0)
            shared->cv.wait(l, [this] { return ended; });
        else
            shared->cv.wait_for(l, std::chrono::milliseconds(waitMs), [this] { return ended; });
        return ended;
    }

    bool hasEnded() {
        std::lock_guard g(shared->m);
        return ended;
    }

    void run() {
        std::unique_ptr<db::Database> d;
        // The last read whose call was given up at the answer limit, and its message.
        quint64 givenUp = 0;
        QString givenUpError;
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
                cancellable = true;
                unwantedSince.reset();
                // A stop that comes between two of its calls is kept for the next one.
                if (current) current->beginStoppableWork();
            }
            QString error;
            if (givenUp != 0 && job.behind == givenUp) {
                // It waited behind a call that the server left unanswered for a whole answer
                // limit: that server is not asked again for it.
                error = givenUpError;
            } else {
                try {
                    if (!d) {
                        auto fresh = std::make_unique<db::Database>();
                        fresh->attach(params);
                        std::lock_guard g(shared->m);
                        d = std::move(fresh);
                        current = d.get();
                        current->beginStoppableWork();
                        // Stopped while the connection was made: its first call does not start.
                        if (shared->stopping)
                            current->interruptCall();
                        else if (shared->unwanted(job.generation))
                            current->cancelCall();
                    }
                    auto tx = d->begin(true);
                    Stream stream(shared, job.generation, link);
                    job.work(*d, *tx, stream);
                    settled();
                    tx->commit();
                } catch (const db::DbError& e) {
                    error = e.message().isEmpty() ? QStringLiteral("Errore di lettura") : e.message();
                    if (e.isStoppedCall() && e.isConnectionLost()) {
                        givenUp = job.generation;
                        givenUpError = error;
                    }
                } catch (const std::exception& e) {
                    error = QString::fromLocal8Bit(e.what());
                }
            }
            settled();
            job.finished(error);
            std::lock_guard g(shared->m);
            running = 0;
            unwantedSince.reset();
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

    // The read's own calls are over: none of its is cancelled from now on (its transaction's end
    // still counts as the read's: a commit that does not end lets the worker go all the same).
    void settled() {
        std::lock_guard g(shared->m);
        cancellable = false;
        if (current) current->endStoppableWork();
    }

    const db::ConnectionParams params;
    const bool remote = db::Database::isRemotePath(params.path);
    const std::shared_ptr<Link> link;
    const std::shared_ptr<Stream::Shared> shared; // its mutex guards the members below as well
    std::optional<Job> next;
    bool ended = false;
    // The connection, while the thread holds one.
    db::Database* current = nullptr;
    // The read under way, to the end of its transaction (0: none).
    quint64 running = 0;
    bool cancellable = false;
    // When the read under way was first told to stop.
    std::optional<Clock::time_point> unwantedSince;
};

BackgroundReader::BackgroundReader(DataModule& dm, QObject* parent)
    : QObject(parent), dm_(dm), link_(std::make_shared<Link>()) {
    link_->reader = this;
    connect(&dm, &DataModule::aboutToDisconnect, this, [this] { stop(); });
}

BackgroundReader::~BackgroundReader() {
    {
        std::lock_guard g(link_->m);
        link_->reader = nullptr;
    }
    stop();
}

void BackgroundReader::cancel() {
    ++generation_;
    pending_ = false;
    if (worker_) {
        worker_->cancel(generation_);
        lookAgainIn(kLetGoMs);
    }
}

void BackgroundReader::stop() {
    ++generation_;
    pending_ = false;
    // A thread still in a call to a server when the program ends must not meet the client
    // library's clean-up: the program then ends without it.
    for (const std::shared_ptr<Worker>& w : letGo_)
        if (!w->end(0)) db::EndWithoutClientCleanUp();
    letGo_.clear();
    if (worker_) {
        // A read told to stop ends at once: its call in flight is stopped and its next call does
        // not start. What does not end within a moment (a server that does not answer, a call
        // the engine cannot stop at once) is not waited for: it ends by itself.
        if (!worker_->end(kLetGoMs)) db::EndWithoutClientCleanUp();
        worker_.reset();
    }
    // The next read takes the main connection's parameters as they are then.
    params_.reset();
}

int BackgroundReader::readsLetGo() {
    std::erase_if(letGo_, [](const std::shared_ptr<Worker>& w) { return w->hasEnded(); });
    return static_cast<int>(letGo_.size());
}

void BackgroundReader::stream(std::function<void(db::Database&, db::Transaction&, Stream&)> read,
                              std::function<void(const QString&)> failed) {
    post(
        std::move(read), [] {}, std::move(failed));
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

void BackgroundReader::post(Work work, std::function<void()> done,
                            std::function<void(const QString&)> failed) {
    // The main connection's parameters (attaching it first when it is not yet).
    if (!params_) params_ = std::make_unique<db::ConnectionParams>(dm_.DB1().params());
    if (!worker_) worker_ = Worker::start(*params_, link_);
    const quint64 generation = ++generation_;
    pending_ = true;
    worker_->give({std::move(work),
                   [link = link_, generation, done = std::move(done),
                    failed = std::move(failed)](const QString& error) {
                       link->post([generation, done, failed, error](BackgroundReader& r) {
                           if (error.isEmpty())
                               r.deliver(generation, done, true);
                           else
                               r.deliver(
                                   generation, [&failed, &error] { failed(error); }, true);
                       });
                   },
                   generation});
    // A read it supersedes that does not end soon is not waited for.
    lookAgainIn(kLetGoMs);
}

void BackgroundReader::lookAgainIn(int ms) {
    // Only a server may leave a read running that was told to stop.
    if (lookArmed_ || !worker_ || !worker_->remote) return;
    lookArmed_ = true;
    QTimer::singleShot(ms, this, [this] {
        lookArmed_ = false;
        letGoOfAStuckWorker();
    });
}

void BackgroundReader::letGoOfAStuckWorker() {
    if (!worker_) return;
    const long long stopped = worker_->stoppedFor();
    if (stopped < 0) return; // nothing unwanted under way
    if (stopped < kLetGoMs) {
        lookAgainIn(static_cast<int>(kLetGoMs - stopped));
        return;
    }
    // So many reads stuck in a row: the server is likely not answering at all. The next read
    // waits behind this one, which the answer limit gives up, and then fails with its message.
    if (readsLetGo() >= static_cast<int>(kMaxLetGo)) return;
    std::optional<Worker::Job> job = worker_->letGo();
    letGo_.push_back(std::move(worker_));
    worker_ = Worker::start(*params_, link_);
    // A read given meanwhile, still wanted, goes to the new worker.
    if (job && job->generation == generation_) worker_->give(std::move(*job));
}

} // namespace quarvo
