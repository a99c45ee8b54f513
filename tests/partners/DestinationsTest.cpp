/*
 * Tests the alternative delivery addresses of customers and suppliers, from storing and finding to
 * changing and deleting them, plus the checks made on a card before it is saved. Each kind has its
 * own table and its own lookup functions, so the first test runs the same steps for both through
 * function pointers. The steps build on each other: the row stored first is later found, changed
 * and removed.
 */
#include "partners/Destinations.h"

#include "app/data/DataModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class DestinationsTest : public test::DataModuleTest {};

// Name, province and postal code are the same for all, so a test passes only the key and what it
// wants to tell apart.
records::TFLUDERecord destination(const QString& party, const char* code, const char* address,
                                  const char* town) {
    records::TFLUDERecord d;
    d.CODCLI = party;
    d.CODDEST = QString::fromLatin1(code);
    d.RAGIONESOCIALE = QStringLiteral("MAGAZZINO ROSSI");
    d.INDIRIZZO = QString::fromLatin1(address);
    d.CITTA = QString::fromLatin1(town);
    d.PROVINCIA = QStringLiteral("BG");
    d.CAP = QStringLiteral("24100");
    return d;
}

// Holds both a double quote and an apostrophe, as does the destination code used with it, so a
// statement that pasted them in unescaped would break.
const QString QuotedDestinationCode = QStringLiteral("C\"O'1");

TEST_F(DestinationsTest, StoresFindsAndRefusesADuplicateForBothKinds) {
    // The pointers let one loop body serve both kinds. The address lookup takes the destination
    // code by reference because it may change it, while the record lookup only reads it.
    struct Kind {
        PartyKind kind;
        std::optional<DestinationAddress> (*address)(DataModule&, const QString&, QString&);
        std::optional<records::TFLUDERecord> (*record)(DataModule&, const QString&, const QString&);
    } kinds[] = {{PartyKind::Customer, GetIndirizzoDestinazioneCliente, GetDestinazioneCliente},
                 {PartyKind::Supplier, GetIndirizzoDestinazioneFornitore, GetDestinazioneFornitore}};
    for (const auto& k : kinds) {
        const QString table = destinationTable(k.kind);
        // An empty string means success here and in the update and delete calls; otherwise the
        // text is the error to show.
        ASSERT_EQ(InsertDestination(*dm, k.kind,
                                    destination(QuotedDestinationCode, "D\"1'", "VIA PO 3", "BERGAMO")),
                  QString())
            << table.toStdString();
        // The same code for the same party is refused by the key, with the database's message.
        const QString dup = InsertDestination(
            *dm, k.kind, destination(QuotedDestinationCode, "D\"1'", "VIA PO 5", "BRESCIA"));
        EXPECT_TRUE(dup.startsWith(QStringLiteral("Errore in POST :"))) << dup.toStdString();
        // Longer than the prefix alone, so the database's own message must follow it.
        EXPECT_GT(dup.size(), QStringLiteral("Errore in POST :").size());
        // ... while another party may use it.
        EXPECT_EQ(
            InsertDestination(*dm, k.kind, destination(QStringLiteral("P2"), "D\"1'", "VIA PO 7", "LECCO")),
            QString());

        // A variable, as the lookup needs something it can write to. When the destination is found
        // the code comes back unchanged.
        QString dest = QStringLiteral("D\"1'");
        const auto found = k.address(*dm, QuotedDestinationCode, dest);
        ASSERT_TRUE(found) << table.toStdString();
        EXPECT_EQ(found->address.trimmed(), QStringLiteral("VIA PO 3"));
        EXPECT_EQ(found->name.trimmed(), QStringLiteral("MAGAZZINO ROSSI"));
        // The place is built from postal code, town and province; simplified() folds any padding
        // between them into single blanks.
        EXPECT_EQ(found->place.simplified(), QStringLiteral("24100 BERGAMO BG"));
        EXPECT_EQ(dest, QStringLiteral("D\"1'"));
        const auto rec = k.record(*dm, QuotedDestinationCode, dest);
        ASSERT_TRUE(rec);
        EXPECT_EQ(DestinationPickText(*rec), QStringLiteral("VIA PO 3 BERGAMO"));

        // An unknown destination gives no address and also empties the caller's code.
        QString missing = QStringLiteral("NONE");
        EXPECT_FALSE(k.address(*dm, QuotedDestinationCode, missing));
        EXPECT_TRUE(missing.isEmpty());
        EXPECT_FALSE(k.record(*dm, QuotedDestinationCode, QStringLiteral("NONE")));

        // With a party only its own destination is listed, with an empty party those of everyone:
        // the quoted one and P2's. The other kind's rows never count, as they are in another
        // table.
        EXPECT_EQ(ListDestinations(*dm, k.kind, QuotedDestinationCode).size(), 1u);
        EXPECT_EQ(ListDestinations(*dm, k.kind, QString()).size(), 2u);

        // Changes a copy of the record as read, so both key fields stay the same and the update
        // finds its row.
        auto changed = *rec;
        changed.TELEFONO = QStringLiteral("035 123");
        EXPECT_EQ(UpdateDestination(*dm, k.kind, changed), QString());
        EXPECT_EQ(k.record(*dm, QuotedDestinationCode, dest)->TELEFONO.trimmed(), QStringLiteral("035 123"));
        EXPECT_EQ(DeleteDestination(*dm, k.kind, QuotedDestinationCode, dest), QString());
        EXPECT_FALSE(k.record(*dm, QuotedDestinationCode, dest));
    }
}

TEST_F(DestinationsTest, CardChecksStopAtTheFirstMissingField) {
    // Blanks count as missing. The second case lacks both name and address and gets the message
    // for the name, which shows the order: code, name, address.
    struct Case {
        const char* code;
        const char* name;
        const char* address;
        const char* message; // nullptr: valid
    } cases[] = {
        {"  ", "X", "VIA", "Codice destinazione mancante !"},
        {"D1", " ", "", "Ragione sociale  mancante !"},
        {"D1", "X", " ", "Indirizzo  mancante !"},
        {"D1", "X", "VIA", nullptr},
    };
    for (const auto& c : cases) {
        records::TFLUDERecord d;
        d.CODDEST = QString::fromLatin1(c.code);
        d.RAGIONESOCIALE = QString::fromLatin1(c.name);
        d.INDIRIZZO = QString::fromLatin1(c.address);
        const auto error = CheckDestination(d);
        if (c.message) {
            ASSERT_TRUE(error) << c.message;
            EXPECT_EQ(error->message, QString::fromLatin1(c.message));
        } else {
            EXPECT_FALSE(error);
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
