#pragma once

// How a thread waits for something outside the program that may never answer (a printer device
// that takes no data, the print spooler), as it waits for the database: the work runs on a thread
// of its own in short steps and ends soon once it is no longer wanted, while its caller waits for
// it up to a time limit. The program installs a waiter that keeps the window alive meanwhile and,
// after a few seconds, tells the operator what it waits for and lets him stop it; without one
// (services, their tests, command-line tools) the caller's thread waits, under the limit all the
// same.

#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace quarvo {

// What the operator is told while a wait goes on.
struct OutsideWaitTexts {
    QString title;      // "Attesa della stampante"
    QString waitingFor; // what does not answer: la stampante "/dev/usb/lp0"
    QString operation;  // what stopping the wait gives up, a feminine noun: "la stampa"
    // What has already happened and stays however the wait ends, told first (empty: nothing yet):
    // "La stampa è già nella coda ...".
    QString already;
};

// A wait in flight, as the waiter sees it.
class PendingOutside {
public:
    virtual ~PendingOutside() = default;
    // A copy: the work may tell new ones while the wait goes on.
    virtual OutsideWaitTexts texts() const = 0;
    // The work has ended, or the wait was given up (the operator, the time limit).
    virtual bool finished() const = 0;
    virtual long long elapsedMs() const = 0;
    // Seconds after which the wait is given up (0: no limit).
    virtual int timeLimitSeconds() const = 0;
    // The operator stops the wait.
    virtual void interrupt() = 0;
};

class OutsideWaiter {
public:
    virtual ~OutsideWaiter() = default;
    // True when waits of the calling thread go through wait().
    virtual bool waitsOnThisThread() const = 0;
    // Returns once `wait` has finished; meanwhile the thread keeps its window alive and, after a
    // few seconds, shows what it waits for.
    virtual void wait(PendingOutside& wait) = 0;
};

// The program's waiter (null: none). Set before the first wait and kept while waits run.
void setOutsideWaiter(OutsideWaiter* waiter);
OutsideWaiter* outsideWaiter();

struct OutsideWaitState;

// What the work looks at between its steps: whether it is still wanted.
class OutsideStop {
public:
    explicit OutsideStop(std::shared_ptr<OutsideWaitState> state) : state_(std::move(state)) {}
    bool asked() const;
    // Sleeps up to `ms`; true (at once) when the stop is asked meanwhile.
    bool sleep(int ms) const;
    // What the operator is told from now on (something happened that stopping no longer undoes).
    void tell(const OutsideWaitTexts& texts) const;
    // What is left to do once the work has returned, and may take a while (ending what it
    // started): `rest` runs on the work's thread after the wait is over, where nobody waits for
    // it, with a stop that FinishOutsideWork() asks. It owns all it uses: the work's caller has
    // gone on by then.
    void afterwards(std::function<void(const OutsideStop&)> rest) const;

private:
    std::shared_ptr<OutsideWaitState> state_;
};

enum class OutsideEnd {
    Done,        // the work ran to its end
    Interrupted, // the operator stopped it
    TimeLimit,   // given up at the time limit
};

// "1 secondo", "<n> secondi": a time limit as the operator reads it.
[[nodiscard]] QString SecondsText(int seconds);

// The end of the program: every wait in flight, on any thread, is stopped as "Interrompi" stops
// it, and every later one ends at once as interrupted, without running its work, until
// ResumeOutsideWaits() (a new session of the program: tests).
void EndOutsideWaits();
[[nodiscard]] bool OutsideWaitsEnded();
void ResumeOutsideWaits();
// Who stopped a wait that ended as Interrupted, as a message says it: "dall'operatore", or "alla
// chiusura del programma" once the program has ended its waits.
[[nodiscard]] QString InterruptedByText();
// Why a print stopped at the end of the program: "stampa interrotta alla chiusura del programma".
[[nodiscard]] QString OutsideWaitsEndedText();

// Runs `work` on a thread of its own while this thread waits for it, up to `limitSeconds` (0: as
// long as it takes). `work` returns true when it ran to its end, false when it stopped because
// the stop was asked (the operator, the time limit): it must look at the stop between steps that
// never block for long. Returns once the work has returned (what it left to do afterwards goes
// on by itself); what it throws is thrown here. After EndOutsideWaits() the work is not run and
// the wait ends as Interrupted.
[[nodiscard]] OutsideEnd WaitOutside(const OutsideWaitTexts& texts, int limitSeconds,
                                     const std::function<bool(const OutsideStop&)>& work);

// Waits for what the works left to do after their waits (OutsideStop::afterwards), asking it to
// stop first: the end of the program leaves nothing of it running.
void FinishOutsideWork();

} // namespace quarvo
