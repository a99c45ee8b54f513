#pragma once

// The state of the machines during one run of the work-centre scheduler (Tmacstat): for each
// machine the date-time it is free from, the minutes left in the segment where its last work
// ended, and its batch counter (yyyymmdd x 100 + n, the priority of its next row). A machine
// without state is free from 01/01/1900 with no minutes left. No widgets.

#include "app/util/DateHelpers.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <vector>

namespace quarvo {

class MachineStates {
public:
    static constexpr int Capacity = 1000;
    struct State {
        QString code;
        QDateTime freeFrom = QDateTime(BlankDate(), QTime(0, 0));
        int freeMinutes = 0;
        int batch = 0;
        int spare = 0;
    };

    void Clear();
    // Adds the machine; its index (1-based), or -1 with "Warning MACSTAT array overflow" shown
    // when the table is full (the machine's state is then not kept).
    int Add(const QString& code, int freeMinutes, const QDateTime& freeFrom);
    // The stored codes are kept in upper case and compared with the code as passed.
    int IndexOf(const QString& code) const;
    QDateTime GetFreeDate(const QString& code) const;
    int GetFreeMinutes(const QString& code) const;
    bool Has(const QString& code) const { return IndexOf(code) > 0; }
    void SetFreeDate(const QString& code, const QDateTime& at);
    void SetFreeMinutes(const QString& code, int minutes);
    void SetBatch(const QString& code, int batch);
    // The machine's next batch: yyyymmdd01 of `day` for a machine not in the table (added), else
    // its stored batch + 1; stored and returned.
    int NextBatch(const QString& code, const QDate& day);
    int count() const { return static_cast<int>(states_.size()); }

private:
    State* find(const QString& code);
    State* findOrAdd(const QString& code);
    std::vector<State> states_;
    QHash<QString, int> index_;
};

} // namespace quarvo
