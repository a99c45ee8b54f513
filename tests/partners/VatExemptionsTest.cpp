/*
 * Checks a customer's VAT exemption row in FCLI1: how it is saved, what it yields at a given date,
 * and which faults the card refuses. The kind of the row decides the answer. An exempt customer
 * gets one exemption code, a substitute regime gives a code to replace and the one replacing it,
 * and a row without exemption yields nothing. Whether a code requires a letter of intent is read
 * from tables, through the nature linked to the code. The fixture fills those tables, so the codes
 * used in the tests depend on it.
 */
#include "partners/VatExemptions.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// FCLI1's dates are date-times; midnight keeps the comparisons to whole days.
QDateTime at(int y, int m, int d) {
    return db::wallClockDateTime(QDate(y, m, d), QTime(0, 0));
}

// An exemption as the card saves it.
records::TFCLI1Record exemption(const QString& customer, const QString& kind, QDate from, QDate to) {
    records::TFCLI1Record r = NewFcli1Row(customer);
    r.FC_ESENZIONE = kind;
    r.FC_DATA_INI = at(from.year(), from.month(), from.day());
    r.FC_DATA_FIN = at(to.year(), to.month(), to.day());
    r.FC_RIGA1 = QStringLiteral("ESENTE ART. 8 C.1 LETT. C");
    r.FC_RIGA3 = QStringLiteral("  DPR 633/72");
    return r;
}

class VatExemptionsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Exemption natures: N3.5 is tied to a letter of intent, N2.2 is not.
        tdb->exec(QStringLiteral("insert into FTTBKI (TK_CODTAB, TK_CODALF) values (50, 'FANATURAES')"));
        tdb->exec(
            QStringLiteral("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_DESCRIZIONE, DK_INTEGER1) values "
                           "(50, 'N3.5', 'NON IMPONIBILI - DICHIARAZIONI D''INTENTO', 1)"));
        tdb->exec(
            QStringLiteral("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_DESCRIZIONE, DK_INTEGER1) values "
                           "(50, 'N2.2', 'NON SOGGETTE - ALTRI CASI', 0)"));
        // Code, type, rate, description and nature. E8 points to N3.5 and so needs a letter of
        // intent; E1 points to N2.2 and does not. The two "AL" codes are ordinary rates, used for
        // the substitute regime and as wrong exemption codes.
        const char* codes[][5] = {{"E8", "ES", "0", "ESENTE LETTERA DI INTENTO", "N3.5"},
                                  {"E1", "ES", "0", "NON SOGGETTO", "N2.2"},
                                  {"A22", "AL", "22", "IVA 22%", ""},
                                  {"A10", "AL", "10", "IVA 10%", ""}};
        for (const auto& c : codes)
            tdb->exec(
                QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC, CTCI_CLAT06) "
                               "values (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(c[0]), QString::fromLatin1(c[1]), QString::fromLatin1(c[2]).toInt(),
                 QString::fromLatin1(c[3]), QString::fromLatin1(c[4])});
    }
};

TEST_F(VatExemptionsTest, ExemptionIsFoundOnlyWithinItsPeriodAndNeverForRowsWithout) {
    // Both kinds of quote in the customer's code would break a statement that pasted it in
    // unescaped, on saving or on reading.
    const QString quoted = QStringLiteral("C\"O'1");
    auto s = exemption(quoted, exemptionKind::Exempt, QDate(2005, 1, 1), QDate(2005, 12, 31));
    s.COD_IVA = QStringLiteral("E8");
    s.FC_RIIN_DDT = QStringLiteral("S");
    s.FC_RIIN_FATT = QStringLiteral("N");
    ASSERT_EQ(SaveFcli1(*dm, s, true), QString());
    // A row without exemption is never returned, whatever its dates.
    ASSERT_EQ(
        SaveFcli1(*dm, exemption("NONE", exemptionKind::None, QDate(2000, 1, 1), QDate(2099, 12, 31)), true),
        QString());

    // Both ends of the period count: 1 January and 31 December 2005 are exempt, the day before and
    // the day after are not. NONE has a period that covers the date, so only its kind excludes it;
    // NOROW has no row at all.
    struct Case {
        QString customer;
        QDate date;
        bool exempt;
    } cases[] = {{quoted, QDate(2005, 1, 1), true},    {quoted, QDate(2005, 12, 31), true},
                 {quoted, QDate(2004, 12, 31), false}, {quoted, QDate(2006, 1, 1), false},
                 {"NONE", QDate(2005, 6, 1), false},   {"NOROW", QDate(2005, 6, 1), false}};
    for (const Case& c : cases) {
        const VatExemptionAtDate e = GetEsenzioneAllaData(*dm, c.customer, c.date);
        SCOPED_TRACE(c.customer.toStdString() + " " + c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(e.exempt, c.exempt);
        EXPECT_FALSE(e.substitute);
        // The print flags are there only when an exemption applies, so a caller must test for them
        // before reading them.
        EXPECT_EQ(e.print.has_value(), c.exempt);
        if (!c.exempt) {
            EXPECT_TRUE(e.vatCode.isEmpty());
            EXPECT_TRUE(e.notes.isEmpty());
            continue;
        }
        EXPECT_EQ(e.vatCode, QStringLiteral("E8"));
        EXPECT_TRUE(e.replacingRate.isZero());
        // An exempt customer's notes begin with a heading line, which the substitute regime leaves
        // out.
        EXPECT_EQ(e.notes,
                  QStringList({QStringLiteral(" -------------- NOTE -------------------"),
                               QStringLiteral("ESENTE ART. 8 C.1 LETT. C"), QStringLiteral("  DPR 633/72")}));
        EXPECT_EQ(*e.print, (ExemptionPrintFlags{true, false, true}));
    }
    // A date without exemption is an ordinary answer and must not bring up a message.
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    // The data module's entry gives the same answer.
    EXPECT_TRUE(GetCustomerVatExemption(*dm, quoted, QDate(2005, 7, 1)).exempt);
}

TEST_F(VatExemptionsTest, SubstituteRegimeGivesBothCodesAndRatesWithoutHeaderLine) {
    auto r = exemption("C2", exemptionKind::Substitute, QDate(2024, 1, 1), QDate(4999, 12, 31));
    r.COD_IVA1 = QStringLiteral("A22");
    // In this regime COD_IVA1 is the code replaced and COD_IVA2 the one that takes its place; the
    // columns FC_SCONTO4 and FC_SCONTO5 hold their rates.
    r.COD_IVA2 = QStringLiteral("A10");
    r.FC_SCONTO4 = Decimal(22);
    r.FC_SCONTO5 = Decimal(10);
    ASSERT_EQ(SaveFcli1(*dm, r, true), QString());
    const VatExemptionAtDate e = GetEsenzioneAllaData(*dm, "C2", QDate(2030, 5, 5));
    EXPECT_TRUE(e.substitute);
    EXPECT_FALSE(e.exempt);
    EXPECT_EQ(e.replacedVatCode, QStringLiteral("A22"));
    // The code to use comes back in vatCode, as for an exemption, so a caller finds it in the same
    // place in both cases.
    EXPECT_EQ(e.vatCode, QStringLiteral("A10"));
    EXPECT_EQ(e.replacedRate, Decimal(22));
    EXPECT_EQ(e.replacingRate, Decimal(10));
    EXPECT_EQ(e.notes,
              QStringList({QStringLiteral("ESENTE ART. 8 C.1 LETT. C"), QStringLiteral("  DPR 633/72")}));
    ASSERT_TRUE(e.print);
    EXPECT_EQ(*e.print, (ExemptionPrintFlags{false, true, true}));
}

TEST_F(VatExemptionsTest, SaveRewritesTheRowInTheCallersTransactionOrItsOwn) {
    EXPECT_FALSE(GetFcli1(*dm, "C1"));
    auto r = exemption("C1", exemptionKind::Exempt, QDate(2024, 1, 1), QDate(2024, 12, 31));
    r.COD_IVA = QStringLiteral("E1");
    // The last argument is true here, where the customer has no row yet, and false in the later
    // saves, which rewrite the existing one.
    ASSERT_EQ(SaveFcli1(*dm, r, true), QString());
    // Alone, the save commits: another attachment sees it.
    EXPECT_EQ(tdb->query(QStringLiteral("select FC_ESENZIONE from FCLI1 where FC_C_CLIFOR = 'C1'")).size(),
              1u);

    // With a transaction already open, the save must join it and leave it open.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    r.FC_ESENZIONE = exemptionKind::None;
    r.FC_SCONTO1 = Decimal::fromString(QStringLiteral("12.5"));
    ASSERT_EQ(SaveFcli1(*dm, r, false), QString());
    EXPECT_TRUE(dm->InTransaction());
    // Read inside the same transaction, so the uncommitted change is visible.
    EXPECT_EQ(GetFcli1(*dm, "C1")->FC_ESENZIONE, exemptionKind::None);
    dm->RollbackDbTransaction();
    // The rollback has to bring back both changed fields: the kind, and the discount that went
    // from zero to 12.5.
    const auto stored = GetFcli1(*dm, "C1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FC_ESENZIONE, exemptionKind::Exempt);
    EXPECT_TRUE(stored->FC_SCONTO1.isZero());

    ASSERT_EQ(SaveFcli1(*dm, r, false), QString());
    EXPECT_EQ(GetFcli1(*dm, "C1")->FC_SCONTO1, Decimal::fromString(QStringLiteral("12.5")));
    // After three saves, one of them rolled back, there is still a single row: saving again does
    // not add another.
    EXPECT_EQ(tdb->query(QStringLiteral("select * from FCLI1")).size(), 1u);
}

TEST_F(VatExemptionsTest, ChecksStopAtTheFirstFailure) {
    // 17 characters, a dash and 6 more, 24 in all. In the faulty rows, one keeps the 24 but has
    // its dash in place 17 instead of 18, and the other has only 5 characters after it.
    const QString valid = QStringLiteral("11928372872937492-000001");
    // Each row states what differs from an exemption starting on 1 January 2024. A22 exists but is
    // no exemption code, so it gets the same message as the unknown ZZ. A letter received on 31
    // December, the last day of the period, passes the date check and goes on to the missing
    // lines; one day later is refused. The last row has a reversed period, no code and no lines,
    // yet passes because its kind is None.
    struct Case {
        const char* name;
        QString kind;
        QDate end;
        QString code;
        QString protocol;
        QDate received;
        bool lines;
        // True keeps the text lines filled by exemption(), false blanks them.
        std::optional<ExemptionField> focus;
        QString message;
    } cases[] = {
        {"period reversed", exemptionKind::Exempt, QDate(2023, 12, 31), "E8", valid, QDate(2024, 1, 5), true,
         ExemptionField::StartDate, "Intervallo date errato !"},
        {"no code",
         exemptionKind::Exempt,
         QDate(2024, 12, 31),
         "",
         "",
         {},
         true,
         ExemptionField::ExemptionCode,
         "Codice esenzione iva assente !"},
        {"unknown code",
         exemptionKind::Exempt,
         QDate(2024, 12, 31),
         "ZZ",
         "",
         {},
         true,
         ExemptionField::ExemptionCode,
         "Codice esenzione iva errato !"},
        {"rate code",
         exemptionKind::Exempt,
         QDate(2024, 12, 31),
         "A22",
         "",
         {},
         true,
         ExemptionField::ExemptionCode,
         "Codice esenzione iva errato !"},
        {"no protocol", exemptionKind::Exempt, QDate(2024, 12, 31), "E8", "", QDate(2024, 1, 5), true,
         ExemptionField::Protocol, "Numero protocollo dichiarazione di intento richiesto !"},
        {"dash at 17", exemptionKind::Exempt, QDate(2024, 12, 31), "E8", "1192837287293749-2000001",
         QDate(2024, 1, 5), true, ExemptionField::Protocol, InvalidProtocolMessage()},
        {"23 characters", exemptionKind::Exempt, QDate(2024, 12, 31), "E8", "11928372872937492-00001",
         QDate(2024, 1, 5), true, ExemptionField::Protocol, InvalidProtocolMessage()},
        {"no date received",
         exemptionKind::Exempt,
         QDate(2024, 12, 31),
         "E8",
         valid,
         {},
         true,
         ExemptionField::ProtocolDate,
         "Data acquisizione dichiarazione di intento richiesta !"},
        {"received after the period", exemptionKind::Exempt, QDate(2024, 12, 31), "E8", valid,
         QDate(2025, 1, 1), true, ExemptionField::ProtocolDate,
         "Data acquisizione dichiarazione di intento errata \n(oltre il periodo di esenzione) !"},
        {"no lines", exemptionKind::Exempt, QDate(2024, 12, 31), "E8", valid, QDate(2024, 12, 31), false,
         ExemptionField::FirstLine, "Definizione esenzione assente !"},
        {"letter of intent complete", exemptionKind::Exempt, QDate(2024, 12, 31), "E8", valid,
         QDate(2024, 1, 5), true, std::nullopt, ""},
        // Not a letter-of-intent code: no protocol asked, only the lines.
        {"plain exemption", exemptionKind::Exempt, QDate(2024, 12, 31), "E1", "", {}, true, std::nullopt, ""},
        {"plain exemption without lines",
         exemptionKind::Exempt,
         QDate(2024, 12, 31),
         "E1",
         "",
         {},
         false,
         ExemptionField::FirstLine,
         "Definizione esenzione assente !"},
        {"no exemption is not checked",
         exemptionKind::None,
         QDate(2023, 12, 31),
         "",
         "",
         {},
         false,
         std::nullopt,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = exemption("C1", c.kind, QDate(2024, 1, 1), c.end);
        r.COD_IVA = c.code;
        r.FC_FLAG1 = c.protocol;
        // An empty date leaves the field as NewFcli1Row made it, which the check must take as not
        // given.
        if (c.received.isValid()) r.FC_FLAG2 = at(c.received.year(), c.received.month(), c.received.day());
        if (!c.lines) r.FC_RIGA1 = r.FC_RIGA3 = QStringLiteral("   ");
        const auto error = CheckVatExemption(*dm, r);
        // An assertion that stops the test, because the lines below read the error. It prints the
        // message when a row expected to pass is refused.
        ASSERT_EQ(error.has_value(), c.focus.has_value()) << (error ? error->message.toStdString() : "");
        if (!error) continue;
        EXPECT_EQ(error->focus, *c.focus);
        EXPECT_EQ(error->message, c.message);
    }
}

TEST_F(VatExemptionsTest, SubstituteRegimeChecksBothCodesAgainstTheirRates) {
    // In the first row neither zero rate fits its code either, yet the message is about both being
    // 0, so that check comes first. A22 with 10 fails because the code's own rate is 22. An empty
    // replacing code is refused even with a rate given. The last row passes: one rate may be 0,
    // and an exemption code may replace an ordinary one.
    struct Case {
        const char* replaced;
        int replacedRate;
        const char* replacing;
        int replacingRate;
        std::optional<ExemptionField> focus;
        const char* message;
    } cases[] = {
        {"A22", 0, "A10", 0, ExemptionField::ReplacedRate,
         "Regime sostitutivo aliq.: Valore Aliquote tutte e due a 0 !!"},
        {"A22", 10, "A10", 10, ExemptionField::ReplacedRate, "Errore decodifica codice iva da sostituire"},
        {"A22", 22, "", 10, ExemptionField::ReplacingRate, "Errore decodifica codice iva sostituente"},
        {"A22", 22, "E8", 0, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto r = exemption("C1", exemptionKind::Substitute, QDate(2024, 1, 1), QDate(4999, 12, 31));
        r.COD_IVA1 = QString::fromLatin1(c.replaced);
        r.FC_SCONTO4 = Decimal(c.replacedRate);
        r.COD_IVA2 = QString::fromLatin1(c.replacing);
        r.FC_SCONTO5 = Decimal(c.replacingRate);
        const auto error = CheckVatExemption(*dm, r);
        ASSERT_EQ(error.has_value(), c.focus.has_value());
        if (!error) continue;
        EXPECT_EQ(error->focus, *c.focus);
        EXPECT_EQ(error->message, QString::fromLatin1(c.message));
    }
}

TEST_F(VatExemptionsTest, LetterOfIntentCodesAndDefaultPeriods) {
    // Code and type are looked up together: E8 exists only as "ES", so asking for it as "AL" finds
    // nothing. E1 is found, but its nature does not ask for a letter. An unknown code is a plain
    // no.
    EXPECT_TRUE(IsDichIntentoCodIva(*dm, "E8", "ES"));
    EXPECT_FALSE(IsDichIntentoCodIva(*dm, "E8", "AL"));
    EXPECT_FALSE(IsDichIntentoCodIva(*dm, "E1", "ES"));
    EXPECT_FALSE(IsDichIntentoCodIva(*dm, "XX", "ES"));

    // 364 days on, across a leap day and across none.
    EXPECT_EQ(DefaultExemptionPeriod(QDate(2024, 2, 1)).to, QDate(2025, 1, 30));
    // The period includes both ends, so 364 days after the start make 365 days, here exactly the
    // calendar year. From 1 February 2024 the leap day uses up one of them, and the end is 30
    // January instead of the 31st.
    EXPECT_EQ(DefaultExemptionPeriod(QDate(2023, 1, 1)).to, QDate(2023, 12, 31));
    // The substitute regime has no natural end, so a far date stands in for one and the same
    // search by period serves both kinds.
    EXPECT_EQ(DefaultSubstitutePeriod(QDate(2023, 1, 1)).to, QDate(4999, 12, 31));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
