#pragma once

// The job orders taken into the document being edited (TcommBuff of TcommBuffRec), so that the
// editor can close them and their order lines when the document is saved. One per open editor;
// entries are never removed one by one. No database.

#include "app/db/Decimal.h"

#include <QDateTime>
#include <QString>

#include <array>

namespace quarvo {

// One job order written into the document (TcommBuffRec). A job order is known by its number,
// date and priority.
struct JobOrderEntry {
    int documentLine = 0; // PROGRESSIVO of the document line written for it
    QString cmNumero;     // CM_NUMERO
    QDateTime cmData;     // CM_DATA
    int cmPriorita = 0;   // CM_PRIORITA
    Decimal quantity;     // CM_QTA_RICHIESTA
    QString orderType;    // CM_TIPOORD
    QString orderNumber;  // CM_NUMORD
    int orderLine = 0;    // CM_RIGORD
    QDateTime orderDate;  // CM_DATAORD
    QString cClifor;      // the document's C_CLIFOR
    QString codArt;       // CM_CODART
};

// Job-order buffer (TcommBuff).
class JobOrderBuffer {
public:
    static constexpr int Capacity = 100;

    // Stores a copy as entry count() + 1. On a full buffer shows "Buffer delle commesse in
    // overflow !", stores nothing and answers false.
    bool Add(const JobOrderEntry& entry);
    static constexpr int MaxCount() { return Capacity; }
    int count() const { return count_; }
    bool isFull() const { return count_ >= Capacity; }
    // Entry n, 1..count().
    const JobOrderEntry& entry(int n) const;

private:
    int count_ = 0;
    std::array<JobOrderEntry, Capacity> entries_{};
};

} // namespace quarvo
