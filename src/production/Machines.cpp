/*
 * Reads, checks and writes the machine master (FMAKKINE) and the numbered places of machines in
 * work centres (FCLMAK). The checks return the first failure with the field it concerns, and the
 * writers return a message that is empty on success. InsertMachine and UpdateMachine repeat only
 * the numeric checks, so the rules on code, description, flag and short code depend on
 * ValidateMachine having run before. Deleting a machine and placing one in a centre concern both
 * tables, so each works in an AllOrNothingScope and takes hold of the FMAKKINE row before it looks
 * at FCLMAK.
 */
#include "production/Machines.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "production/OrderValues.h"

#include <QRegularExpression>

#include <ibase.h>

namespace quarvo {

namespace {

// Accepts digits of any length, so "M7" and "M007" both count as 7 when the next code is worked
// out; the strict two-digit form is required only by ValidateMachine.
const QRegularExpression& shortCodePattern() {
    static const QRegularExpression p(QStringLiteral("^M(\\d+)$"));
    return p;
}

// Needs a row with every column named here, which GetMachine provides with its "select *". Text is
// trimmed so that the blank padding of a fixed-length column does not reach the card.
Machine readMachine(const db::Row& r) {
    Machine m;
    m.MK_CODICE = r.text(QStringLiteral("MK_CODICE")).trimmed();
    m.MK_DESCRI = r.text(QStringLiteral("MK_DESCRI")).trimmed();
    m.MK_T_PAUSA = r.decimal(QStringLiteral("MK_T_PAUSA"));
    m.MK_T_RIALL = r.decimal(QStringLiteral("MK_T_RIALL"));
    m.MK_MAX_LAV = r.decimal(QStringLiteral("MK_MAX_LAV"));
    m.MK_GG_MANUT = r.decimal(QStringLiteral("MK_GG_MANUT"));
    m.MK_ATTIVO = r.text(QStringLiteral("MK_ATTIVO")).trimmed();
    m.MK_SHORT = r.text(QStringLiteral("MK_SHORT")).trimmed();
    return m;
}

} // namespace

// Takes the highest number in use plus one and leaves gaps alone: M01, M02 and M07 give M08, not
// M03. An empty list gives M01.
std::optional<QString> NextShortCode(const QStringList& shortCodes) {
    int highest = 0;
    for (const QString& code : shortCodes) {
        const auto match = shortCodePattern().match(code.trimmed().toUpper());
        if (!match.hasMatch()) continue;
        bool ok = false;
        // Digits too long for an int clear ok, and the code is passed over like one that does not
        // match.
        const int n = match.captured(1).toInt(&ok);
        if (ok && n > highest) highest = n;
    }
    // Two digits end at 99. The test is not just for equality because a stored "M120" matches the
    // pattern too, and it also leaves no code to propose.
    if (highest >= 99) return std::nullopt;
    return QStringLiteral("M%1").arg(highest + 1, 2, 10, QLatin1Char('0'));
}

// The query narrows the rows by first letter only. The overload on the list decides which codes
// count, so a code such as "MX1" does no harm.
std::optional<QString> NextShortCode(DataModule& dm) {
    QStringList codes;
    for (const db::Row& r :
         dm.ReadRows(QStringLiteral("select MK_SHORT from FMAKKINE where MK_SHORT starting with 'M'")))
        codes << r.text(QStringLiteral("MK_SHORT"));
    return NextShortCode(codes);
}

// Code and description are not set here, and ValidateMachine refuses the machine until both are
// filled in.
Machine NewMachine(const QString& shortCode) {
    Machine m;
    m.MK_T_PAUSA = Decimal(0);
    m.MK_T_RIALL = Decimal(0);
    m.MK_MAX_LAV = Decimal(1);
    m.MK_GG_MANUT = Decimal(0);
    m.MK_ATTIVO = QStringLiteral("S");
    m.MK_SHORT = shortCode;
    return m;
}

// Also serves as the existence test of both Validate functions, where nullopt means that no
// machine has the code.
std::optional<Machine> GetMachine(DataModule& dm, const QString& code) {
    const auto row =
        dm.ReadOne(QStringLiteral("select * from FMAKKINE where MK_CODICE = ?"), {code.trimmed()});
    if (!row) return std::nullopt;
    return readMachine(*row);
}

// One table drives the numeric checks: each entry ties a field and its caption to a member of
// Machine and to the format it must fit. A value added here is checked by CheckMachineValues with
// no other change, but the SQL of InsertMachine and UpdateMachine lists its columns separately.
const std::vector<MachineValueField>& MachineValueFields() {
    // Pause, maximum working and maintenance days are stored and shown only: the column holds them.
    const NumberFormat stored = NumberFormat::numeric(18, 4).nonNegative();
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<MachineValueField> fields{
        {MachineField::Pause, QStringLiteral("Tempo Pausa"), &Machine::MK_T_PAUSA, stored},
        {MachineField::SetUp, QStringLiteral("Tempo Allestimento"), &Machine::MK_T_RIALL,
         PlanMinutesFormat()},
        {MachineField::MaxWork, QStringLiteral("Max Lavor."), &Machine::MK_MAX_LAV, stored},
        {MachineField::Maintenance, QStringLiteral("GG Manut."), &Machine::MK_GG_MANUT, stored}};
    return fields;
}

// Goes through the table in its order and stops at the first value that does not fit: with both
// pause and set-up wrong, the pause is reported.
std::optional<MachineFailure> CheckMachineValues(const Machine& m) {
    for (const MachineValueField& f : MachineValueFields())
        if (const QString error = NumberFitError(f.caption, m.*f.value, f.format); !error.isEmpty())
            return MachineFailure{error, f.field};
    return std::nullopt;
}

// Checks a set-up time without a whole Machine. Caption and limits come from the same table entry,
// so the answer is the one CheckMachineValues would give for that value.
std::optional<MachineFailure> CheckMachineSetUp(const Decimal& setUp) {
    for (const MachineValueField& f : MachineValueFields())
        if (f.field == MachineField::SetUp)
            if (const QString error = NumberFitError(f.caption, setUp, f.format); !error.isEmpty())
                return MachineFailure{error, f.field};
    return std::nullopt;
}

// The order of the tests decides which message is shown when several fields are wrong; the numbers
// come last. The search for an existing code is made only on insert, because on a change the
// machine would find its own row.
std::optional<MachineFailure> ValidateMachine(DataModule& dm, const Machine& m, bool inserting) {
    if (m.MK_CODICE.trimmed().isEmpty())
        return MachineFailure{QStringLiteral(" Codice Macchina non assegnato !"), MachineField::Code};
    if (inserting && GetMachine(dm, m.MK_CODICE))
        return MachineFailure{QStringLiteral(" Codice Macchina già esistente !"), MachineField::Code};
    if (m.MK_DESCRI.trimmed().isEmpty())
        return MachineFailure{QStringLiteral("Descrizione Macchina assente !"), MachineField::Description};
    // Compared as written apart from outer blanks: "s" is refused, and the writers do not change
    // the flag's case either.
    const QString active = m.MK_ATTIVO.trimmed();
    if (active != QLatin1String("S") && active != QLatin1String("N"))
        return MachineFailure{QStringLiteral("Flag MAcchina Attiva errato"), MachineField::Active};
    // The scheduler and the cycle editor build codes from it: "M" and two digits, M01 to M99.
    static const QRegularExpression shortCode(QStringLiteral("^M(0[1-9]|[1-9]\\d)$"));
    // M00 and M100 are both refused, and so is "m05", since the pattern is matched before the
    // writers turn the code to upper case.
    if (!shortCode.match(m.MK_SHORT.trimmed()).hasMatch())
        return MachineFailure{QStringLiteral("Codice breve macchina errato: da M01 a M99 !"),
                              MachineField::Short};
    return CheckMachineValues(m);
}

// The numeric checks are repeated so that a value beyond its format is refused with the field's
// caption before it reaches the database. Code and description are stored in upper case.
QString InsertMachine(DataModule& dm, const Machine& m) {
    if (const auto refusal = CheckMachineValues(m)) return refusal->message;
    return dm.ExecSql(
        QStringLiteral("Err"),
        QStringLiteral("insert into FMAKKINE (MK_CODICE, MK_DESCRI, MK_T_PAUSA, MK_T_RIALL, MK_MAX_LAV, "
                       "MK_GG_MANUT, MK_ATTIVO, MK_SHORT) values (?, ?, ?, ?, ?, ?, ?, ?)"),
        {m.MK_CODICE.trimmed().toUpper(), m.MK_DESCRI.trimmed().toUpper(), QVariant::fromValue(m.MK_T_PAUSA),
         QVariant::fromValue(m.MK_T_RIALL), QVariant::fromValue(m.MK_MAX_LAV),
         QVariant::fromValue(m.MK_GG_MANUT), m.MK_ATTIVO.trimmed(), m.MK_SHORT.trimmed().toUpper()});
}

// MK_CODICE only selects the row and MK_DESCRI is not in the statement, so a description changed
// in `m` is not stored by this call.
QString UpdateMachine(DataModule& dm, const Machine& m) {
    if (const auto refusal = CheckMachineValues(m)) return refusal->message;
    return dm.ExecSql(QStringLiteral("Err"),
                      QStringLiteral("update FMAKKINE set MK_T_PAUSA = ?, MK_T_RIALL = ?, MK_MAX_LAV = ?, "
                                     "MK_GG_MANUT = ?, MK_ATTIVO = ?, MK_SHORT = ? where MK_CODICE = ?"),
                      {QVariant::fromValue(m.MK_T_PAUSA), QVariant::fromValue(m.MK_T_RIALL),
                       QVariant::fromValue(m.MK_MAX_LAV), QVariant::fromValue(m.MK_GG_MANUT),
                       m.MK_ATTIVO.trimmed(), m.MK_SHORT.trimmed().toUpper(), m.MK_CODICE.trimmed()});
}

QString DeleteMachine(DataModule& dm, const QString& code) {
    AllOrNothingScope scope(dm, QStringLiteral("DELETE_MACHINE"));
    if (!scope.ok()) return scope.error();
    const QString key = code.trimmed();
    // Deleted first: the row's lock holds off a centre taking the machine meanwhile, and the
    // centres are then read as committed.
    const QString error =
        dm.ExecSql(QStringLiteral("Err"), QStringLiteral("delete from FMAKKINE where MK_CODICE = ?"), {key});
    // ExecSql reports a failure as text, so an empty text means the statement went through.
    if (!error.isEmpty()) return error;
    try {
        QStringList centres;
        for (const db::Row& r : dm.ReadRows(QStringLiteral("select MC_CENTRO_M, MC_NUM_MAK from FCLMAK where "
                                                           "MC_MAK = ? order by MC_CENTRO_M, MC_NUM_MAK"),
                                            {key}))
            centres << QStringLiteral("%1 (n.%2)")
                           .arg(r.text(QStringLiteral("MC_CENTRO_M")).trimmed())
                           .arg(r.integer(QStringLiteral("MC_NUM_MAK")));
        // The machine's row is already deleted at this point, so refusing means undoing the
        // delete. The message names each place, for example "C1 (n.2), C4 (n.1)".
        if (!centres.isEmpty()) {
            scope.rollback();
            return QStringLiteral("La macchina %1 è nei centri di lavoro %2: non si può eliminare !")
                .arg(key, centres.join(QStringLiteral(", ")));
        }
    } catch (const db::DbError& e) {
        return e.message();
    }
    return scope.commit();
}

// An aggregate returns a row even for a centre without machines, with N null, so the null test is
// what gives 1 there. Numbers 1, 2 and 5 give 6: gaps are not filled, but the highest number comes
// back once its row is deleted.
int NextMachineNumber(DataModule& dm, const QString& centre) {
    const auto row = dm.ReadOne(
        QStringLiteral("select max(MC_NUM_MAK) as N from FCLMAK where MC_CENTRO_M = ?"), {centre.trimmed()});
    if (!row || row->isNull(QStringLiteral("N"))) return 1;
    return static_cast<int>(row->integer(QStringLiteral("N"))) + 1;
}

bool NumberExists(DataModule& dm, const QString& centre, int number) {
    return dm
        .ReadOne(QStringLiteral("select 1 from FCLMAK where MC_CENTRO_M = ? and MC_NUM_MAK = ?"),
                 {centre.trimmed(), number})
        .has_value();
}

// An unknown machine is reported first, but a blank one last, after centre and number. The number
// is searched for only on insert, as a changed row already holds its own.
std::optional<CentreMachineFailure> ValidateCentreMachine(DataModule& dm, const QString& centre,
                                                          const QString& numberText, const QString& machine,
                                                          bool inserting) {
    if (!machine.trimmed().isEmpty() && !GetMachine(dm, machine))
        return CentreMachineFailure{QStringLiteral("Mcchina per Centro lavoro NON ESISTENTE !"),
                                    CentreMachineField::Machine};
    if (centre.trimmed().isEmpty())
        return CentreMachineFailure{QStringLiteral("Centro MAcchine non definito !"),
                                    CentreMachineField::Centre};
    bool ok = false;
    // Empty text, "2a" and digits beyond an int clear ok, while "0" converts and is stopped by the
    // lower bound.
    const int number = numberText.trimmed().toInt(&ok);
    if (!ok || number < 1)
        return CentreMachineFailure{QStringLiteral("Numero MAcchina non corretto !"),
                                    CentreMachineField::Number};
    if (inserting && NumberExists(dm, centre, number))
        return CentreMachineFailure{NumberTakenMessage, CentreMachineField::Number};
    if (machine.trimmed().isEmpty())
        return CentreMachineFailure{QStringLiteral("MAcchina per Centro lavoro mancante !"),
                                    CentreMachineField::Machine};
    return std::nullopt;
}

QString InsertCentreMachine(DataModule& dm, const QString& centre, int number, const QString& machine) {
    AllOrNothingScope scope(dm, QStringLiteral("INSERT_CENTRE_MACHINE"));
    if (!scope.ok()) return scope.error();
    try {
        // The machine is held while it joins the centre, so that it cannot be deleted meanwhile.
        if (!dm.ReadOne(QStringLiteral("select MK_CODICE from FMAKKINE where MK_CODICE = ? with lock"),
                        {machine.trimmed()}))
            return QStringLiteral("Mcchina per Centro lavoro NON ESISTENTE !");
        // Read again as committed: another workstation may have taken the number since the card
        // proposed it.
        if (NumberExists(dm, centre, number)) return NumberTakenMessage;
        // Run directly on the scope's database and not through ExecSql, so that a failure arrives
        // as a DbError whose codes the handler can tell apart.
        scope.db().run(
            scope.tx(),
            QStringLiteral("insert into FCLMAK (MC_CENTRO_M, MC_NUM_MAK, MC_MAK) values (?, ?, ?)"),
            {centre.trimmed(), number, machine.trimmed().toUpper()});
    } catch (const db::DbError& e) {
        // A number or a machine another workstation is writing, not yet committed.
        if (e.isLockConflict() || e.hasCode(isc_unique_key_violation)) return NumberInUseMessage;
        return e.message();
    }
    return scope.commit();
}

// Centre and number are the key and stay as they are; only the machine in that place changes.
// Whether the machine exists is checked by ValidateCentreMachine, not here.
QString UpdateCentreMachine(DataModule& dm, const QString& centre, int number, const QString& machine) {
    return dm.ExecSql(QStringLiteral("Err"),
                      QStringLiteral("update FCLMAK set MC_MAK = ? where MC_CENTRO_M = ? and MC_NUM_MAK = ?"),
                      {machine.trimmed().toUpper(), centre.trimmed(), number});
}

// Frees the place without renumbering the others. The machine itself stays in FMAKKINE, and
// DeleteMachine accepts it once no centre holds it any more.
QString DeleteCentreMachine(DataModule& dm, const QString& centre, int number) {
    return dm.ExecSql(QStringLiteral("Err"),
                      QStringLiteral("delete from FCLMAK where MC_CENTRO_M = ? and MC_NUM_MAK = ?"),
                      {centre.trimmed(), number});
}

} // namespace quarvo
