/*
 * Keeps the states in a vector with a hash from code to 1-based position, so a valid index is
 * above 0 and -1 means absent. The getters leave the table as it is and fall back to the defaults
 * of State, while the setters and NextBatch add a missing machine first.
 */
#include "production/MachineStates.h"

#include "app/util/Messages.h"
#include "production/SegmentCalendar.h"

namespace quarvo {

// Both are emptied together, since the positions in the hash hold only for the vector they were
// taken from.
void MachineStates::Clear() {
    states_.clear();
    index_.clear();
}

int MachineStates::Add(const QString& code, int freeMinutes, const QDateTime& freeFrom) {
    if (count() >= Capacity) {
        Messages::warning(QStringLiteral("Warning MACSTAT array overflow"));
        return -1;
    }
    State s;
    s.code = code.toUpper();
    s.freeMinutes = freeMinutes;
    s.freeFrom = freeFrom;
    states_.push_back(s);
    // The first of two equal codes is the one found.
    if (!index_.contains(s.code)) index_.insert(s.code, count());
    // The new slot is already counted: the first machine returns 1 and sits at states_[0].
    return count();
}

int MachineStates::IndexOf(const QString& code) const {
    return index_.value(code, -1);
}

// The pointer leads into states_, which a later Add may reallocate, so it has to be used before
// another machine is added.
MachineStates::State* MachineStates::find(const QString& code) {
    const int i = IndexOf(code);
    return i > 0 ? &states_[static_cast<size_t>(i - 1)] : nullptr;
}

MachineStates::State* MachineStates::findOrAdd(const QString& code) {
    if (State* s = find(code)) return s;
    const int i = Add(code, 0, State().freeFrom);
    // A code that is not upper case is never found again: its state lives in the added slot.
    return i > 0 ? &states_[static_cast<size_t>(i - 1)] : nullptr;
}

QDateTime MachineStates::GetFreeDate(const QString& code) const {
    const int i = IndexOf(code);
    return i > 0 ? states_[static_cast<size_t>(i - 1)].freeFrom : State().freeFrom;
}

int MachineStates::GetFreeMinutes(const QString& code) const {
    const int i = IndexOf(code);
    return i > 0 ? states_[static_cast<size_t>(i - 1)].freeMinutes : 0;
}

void MachineStates::SetFreeDate(const QString& code, const QDateTime& at) {
    if (State* s = findOrAdd(code)) s->freeFrom = at;
}

void MachineStates::SetFreeMinutes(const QString& code, int minutes) {
    if (State* s = findOrAdd(code)) s->freeMinutes = minutes;
}

void MachineStates::SetBatch(const QString& code, int batch) {
    if (State* s = findOrAdd(code)) s->batch = batch;
}

// A machine not yet in the table gets 2024031501 for 15/03/2024, and 2024031502 on the following
// call, whatever day that call passes.
int MachineStates::NextBatch(const QString& code, const QDate& day) {
    if (State* s = find(code)) return ++s->batch;
    const int batch = DayBatch(day, 1);
    if (State* s = findOrAdd(code)) s->batch = batch;
    return batch;
}

} // namespace quarvo
