#pragma once

// What production and deliveries write on a customer-order line, made through the program's own
// services as its commands run them: the line schedule's "new order" puts a quantity in
// production, the deposit by job order counts what was produced (QTAESE), and archiving a
// delivery note made from the order's rows counts what was delivered (QTACONS).

#include "app/data/DataModule.h"
#include "app/db/Decimal.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "orders/OrderBacklog.h"
#include "orders/OrderConsumption.h"
#include "production/JobOrderDeposit.h"
#include "production/LineSchedule.h"
#include "production/ScheduleOrders.h"

#include <gtest/gtest.h>

namespace quarvo::test {

// The assembly line LM1 as typed in the lines editor and, where the database has none (the
// program makes it at its first start), the deposit causal "VPR" as typed in the causals
// editor: a load of GF-CMP.
inline void SeedAssemblyLine(DataModule& dm) {
    const auto exec = [&dm](const char* sql) {
        ASSERT_EQ(dm.ExecSql(QStringLiteral("seed"), QString::fromUtf8(sql)), QString()) << sql;
    };
    exec("insert into FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO, PL_ANTICIPO_FIGLI, PL_CADENZA, PL_T_ALLEST, "
         "PL_STABILIMENTO, PL_VALID, PL_CAN_DEL, PL_DATA_INS, PL_DATA_VAR) values ('LM1', 'MONTAGGIO', 'LM', "
         "0, 0, 0, 'NOT USED', 1, 'S', current_timestamp, current_timestamp)");
    if (dm.ReadOne(QStringLiteral("select 1 from TECAU where TE_CODICE_CAUSALE = 'VPR'"))) return;
    exec("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('VPR', 'VERSAMENTO DA "
         "PRODUZIONE')");
    exec("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) values ('VPR', 1, "
         "'CAR', 'GF-CMP')");
}

// `qty` of the order line put on LM1 by the line schedule's "new order", waiting to be planned;
// the job order's number (0 when refused, with a failure).
inline int ScheduleOnAssemblyLine(DataModule& dm, const OrderLineKey& key, const QString& article,
                                  const Decimal& qty) {
    const std::optional<ScheduleLine> line = ReadScheduleLine(dm, QStringLiteral("LM1"));
    EXPECT_TRUE(line) << "no line LM1";
    if (!line) return 0;
    ScheduleOrderLine order;
    order.tipo = key.tipo;
    order.cliFor = key.cliFor;
    order.number = key.number;
    order.date = key.date;
    order.delivery = key.date;
    order.progressivo = key.line;
    order.article = article;
    order.residual = qty;
    const NewOrderChoice waiting{qty, FarFutureDate(), FarFutureDate()};
    const ScheduleCommandResult made =
        InsertScheduleOrder(dm, *line, order, waiting, PlanFillOf(dm, line->code).empty);
    EXPECT_TRUE(made.ok) << made.errorText.toStdString();
    return made.ok ? made.orderId : 0;
}

// `qty` of the job order deposited as produced: the order line's QTAESE grows by it.
inline void DepositProduced(DataModule& dm, int jobOrder, const Decimal& qty) {
    const JobOrderDepositResult done = PostJobOrderDeposit(dm, jobOrder, {qty, Decimal(0), Clock::today()});
    ASSERT_TRUE(done.ok) << done.errorText.toStdString();
}

// `qty` of the order line delivered, as archiving a delivery note that took it consumes it, in
// the transaction open on `dm` (left open) or in one of its own.
inline void Deliver(DataModule& dm, const OrderLineKey& key, const Decimal& qty) {
    const bool own = !dm.InTransaction();
    if (own) {
        ASSERT_EQ(dm.BeginDbTransaction(), QString());
    }
    OrderRowConsumption row;
    row.tipo = key.tipo;
    row.party = key.cliFor;
    row.date = key.date;
    row.number = key.number;
    row.row = key.line;
    row.quantity = qty;
    const bool done = ConsumeOrderRow(dm, row);
    if (!own) {
        ASSERT_TRUE(done);
        return;
    }
    if (!done) dm.RollbackDbTransaction();
    ASSERT_TRUE(done);
    ASSERT_EQ(dm.CommitDbTransaction(), QString());
}

} // namespace quarvo::test
