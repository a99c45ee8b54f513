#pragma once

// A line schedule as the operators make it: a customer, the articles and their bills, assembly
// line LM1 and internal line LI2 typed in the lines editor, and orders put on LM1 through the
// schedule's procedures (a planned order raises its requests). Shared by the service and the
// form tests of the schedule.

#include "app/data/DataModule.h"
#include "app/data/LineScheduleData.h"
#include "app/util/DateHelpers.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

namespace quarvo::test {

// The year of the seeded schedule: the days of the example are 13 to 17 May.
inline constexpr int kScheduleYear = 2030;
inline QDate mayDay(int d) {
    return QDate(kScheduleYear, 5, d);
}

class LineScheduleSeed {
public:
    explicit LineScheduleSeed(DataModule& dm) : dm_(dm) {}

    // Customer C001, articles A100 (made of B200 and 2 x C300), B200 (made of 3 x D400), C300
    // and D400 bought; line LM1 (assembly) and LI2 (internal) unless the test types them.
    void masters(bool withLines = true) {
        exec("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C001', 'ROSSI ARREDAMENTI SRL')");
        for (const char* a :
             {"A100|TAVOLO ALLUNGABILE", "B200|PIANO IN NOCE", "C300|GAMBA TORNITA", "D400|TAVOLA GREZZA"}) {
            const QStringList p = QString::fromUtf8(a).split(QLatin1Char('|'));
            exec("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values (?, ?, 'S')", {p[0], p[1]});
        }
        bill("A100", "B200", 1, 1);
        bill("A100", "C300", 2, 2);
        bill("B200", "D400", 3, 1);
        if (!withLines) return;
        line("LM1", "MONTAGGIO TAVOLI", "LM");
        line("LI2", "FALEGNAMERIA", "LI");
    }

    void line(const char* code, const char* description, const char* type) {
        exec("insert into FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO, PL_ANTICIPO_FIGLI, PL_CADENZA, PL_T_ALLEST,"
             " PL_STABILIMENTO, PL_VALID, PL_CAN_DEL, PL_DATA_INS, PL_DATA_VAR)"
             " values (?, ?, ?, 0, 0, 0, 'NOT USED', 1, 'S', current_timestamp, current_timestamp)",
             {QString::fromUtf8(code), QString::fromUtf8(description), QString::fromUtf8(type)});
    }

    // An order of `article` on LM1 starting on `start` (FarFutureDate: not planned), after the
    // others of its day; a planned order raises its requests.
    int order(const char* article, const QDate& start, const char* qty, int orderLine) {
        const MaxPriority top = GetMaxPrioForSimple(dm_, QStringLiteral("LM1"), start);
        ScheduleOrderValues v;
        v.startDate = start;
        v.qty = Decimal::fromString(QString::fromUtf8(qty));
        v.tipOrdP = QStringLiteral("OPM");
        v.line = QStringLiteral("LM1");
        v.lineType = QStringLiteral("LM");
        v.cauVers = QStringLiteral("VPR");
        v.prio = top.prio + 1;
        v.codArt = QString::fromUtf8(article);
        v.tipo = QStringLiteral("OC");
        v.cliFor = QStringLiteral("C001");
        v.dDocumento = mayDay(2);
        v.nDocumento = QStringLiteral("25");
        v.progressivo = orderLine;
        v.dataRich = mayDay(20);
        const InsertedScheduleOrder made = InsFsProduz(dm_, v);
        EXPECT_TRUE(made.ok) << made.errorText.toStdString();
        if (!made.ok || start == FarFutureDate()) return made.id;
        ScheduleRequestValues r;
        r.codArt = v.codArt;
        r.startDate = start;
        r.qty = v.qty;
        r.orderId = made.id;
        r.tipo = v.tipo;
        r.cliFor = v.cliFor;
        r.dDocumento = v.dDocumento;
        r.nDocumento = v.nDocumento;
        r.progressivo = v.progressivo;
        r.dataRich = v.dataRich;
        r.dataEnd = start;
        r.tipOrdP = v.tipOrdP;
        r.numOrdP = made.numOrdP;
        const ScheduleCall requests = InsFsRichieste(dm_, r);
        EXPECT_TRUE(requests.ok) << requests.errorText.toStdString();
        return made.id;
    }

    // The coverage run as "Ricalcola" makes it.
    void coverage() {
        ASSERT_EQ(dm_.BeginDbTransaction(), QString());
        const ScheduleCall run = RunElabDispon(dm_);
        ASSERT_TRUE(run.ok) << run.errorText.toStdString();
        ASSERT_EQ(dm_.CommitDbTransaction(), QString());
    }

    // The example: three orders on LM1, two on 13 May and one on 14 May, then the coverage.
    struct Orders {
        int a = 0, b = 0, c = 0;
    };
    Orders example(bool withLines = true) {
        masters(withLines);
        Orders o;
        o.a = order("A100", mayDay(13), "4", 1);
        o.b = order("A100", mayDay(13), "2", 2);
        o.c = order("C300", mayDay(14), "10", 3);
        coverage();
        return o;
    }

    // The stock causal "VPR" of the deposits, as typed in the causals editor: a load of GF-CMP.
    void depositCausal() {
        exec("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('VPR', 'VERSAMENTO DA "
             "PRODUZIONE')");
        exec("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG)"
             " values ('VPR', 1, 'CAR', 'GF-CMP')");
    }

    // The customer order OC 25 of 2 May the example's orders come from, with its lines.
    void customerOrder(std::initializer_list<std::pair<const char*, const char*>> articlesAndQuantities) {
        exec("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA)"
             " values ('OC', 'C001', ?, '25', 'N')",
             {mayDay(2)});
        int n = 0;
        for (const auto& [article, qty] : articlesAndQuantities)
            exec("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, QTA, "
                 "QTAESE,"
                 " DOCUMENTATA) values ('OC', 'C001', ?, '25', ?, ?, ?, 0, 'N')",
                 {mayDay(2), ++n, QString::fromUtf8(article), QString::fromUtf8(qty)});
    }

    qint64 count(const char* sql, const db::Params& params = {}) {
        const auto row = dm_.ReadOne(QString::fromUtf8(sql), params);
        return row ? row->integer(row->columnName(0)) : -1;
    }

private:
    void exec(const char* sql, const db::Params& params = {}) {
        ASSERT_EQ(dm_.ExecSql(QStringLiteral("seed"), QString::fromUtf8(sql), params), QString()) << sql;
    }
    void bill(const char* parent, const char* child, int use, int seq) {
        exec("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA)"
             " values (?, ?, ?, ?)",
             {QString::fromUtf8(parent), QString::fromUtf8(child), use, seq});
    }
    DataModule& dm_;
};

} // namespace quarvo::test
