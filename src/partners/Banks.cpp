#include "partners/Banks.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/data/DataSetHelpers.h"
#include "app/util/TextHelpers.h"

namespace quarvo {

namespace {

// Runs a read on a query of its own; false when it cannot open (the caller then treats the
// code as free, as the editor always did).
bool HasRow(const QString& sql, const db::Params& params) {
    DataSet q;
    if (!DM1().OpenMQ(q, sql, params)) return false;
    const bool found = !IsDataSetEmpty(q);
    CloseAndClearSql(q);
    return found;
}

QString LengthText(const QString& what, int len) {
    return what + QStringLiteral(" errato: lunghezza campo = ") + QString::number(len) + QStringLiteral(" !");
}

} // namespace

BranchFields BranchOf(const db::Row& row) {
    BranchFields b;
    b.banca = row.text(QStringLiteral("BANCA"));
    b.agenzia = row.text(QStringLiteral("AGENZIA"));
    b.abicab = row.text(QStringLiteral("ABICAB"));
    b.descri = row.text(QStringLiteral("DESCRI"));
    b.swift = row.text(QStringLiteral("BANCA_SWIFT"));
    b.iban = row.text(QStringLiteral("BANCA_IBAN"));
    b.cin = row.text(QStringLiteral("BANCA_CIN"));
    b.ncc = row.text(QStringLiteral("BANCA_N_CC"));
    return b;
}

QString CheckBankFields(QString& codtab, QString& descritab, QString& base) {
    codtab = codtab.toUpper();
    if (codtab.trimmed().isEmpty()) return QStringLiteral("Codice banca richiesto");
    descritab = descritab.toUpper();
    if (descritab.trimmed().isEmpty()) return QStringLiteral("Descrizione banca richiesta !");
    base = base.toUpper();
    if (!base.trimmed().isEmpty() && base.trimmed().size() != 5)
        return QStringLiteral("Lunghezza codice SIA errata (=5 caratteri) !");
    return {};
}

bool BankExists(const QString& code) {
    return HasRow(QStringLiteral(" select * from ftbki   where numtab  = 2     and codtab  = ? "),
                  {code.trimmed()});
}

bool AnyBank() {
    return HasRow(QStringLiteral("select first 1 1 from FTBKI where NUMTAB = 2"), {});
}

std::optional<QString> BankName(const QString& code) {
    const auto row = DataModule::instance()->ReadOne(
        QStringLiteral("select DESCRITAB from FTBKI where NUMTAB = 2 and CODTAB = ?"), {code});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("DESCRITAB"));
}

QString BankExistsText(const QString& code) {
    return QStringLiteral("Codice banca ") + code.trimmed() + QStringLiteral(" esistente!");
}

bool BankHasBranches(const QString& code) {
    DataSet q;
    if (!DM1().OpenMQ(q, QStringLiteral(" select count(*) as cnt from fbanagen   where banca   = ? "),
                      {code.trimmed().toUpper()}))
        return false;
    const bool any = !IsDataSetEmpty(q) && q.integer(QStringLiteral("CNT")) > 0;
    CloseAndClearSql(q);
    return any;
}

QString BankHasBranchesText() {
    return QStringLiteral("Agenzie per banca esistenti, cancellazione non possibile!");
}

QString CheckBranchFields(BranchFields& b) {
    QString msg;
    b.descri = b.descri.toUpper();
    b.agenzia = b.agenzia.toUpper();
    if (b.descri.trimmed().isEmpty()) msg = QStringLiteral("Descrizione agenzia richiesta!");
    if (b.agenzia.trimmed().isEmpty()) msg = QStringLiteral("Codice agenzia richiesto!");
    if (b.banca.trimmed().isEmpty()) msg = QStringLiteral("Banca richiesta!");
    const QString abicab = b.abicab.trimmed();
    if (abicab.isEmpty()) {
        msg = QStringLiteral("AbiCab richiesto!");
    } else {
        if (!IsDigitsOnly(abicab)) msg = QStringLiteral("AbiCab errato: ammessi solo valori numerici!");
        if (abicab.size() != 10) msg = LengthText(QStringLiteral("AbiCab"), 10);
    }
    const QString iban = b.iban.trimmed().toUpper();
    const QString cin = b.cin.trimmed().toUpper();
    const QString ncc = b.ncc.trimmed().toUpper();
    if (iban.isEmpty() && cin.isEmpty() && ncc.isEmpty()) return msg;
    b.iban = b.iban.toUpper();
    b.cin = b.cin.toUpper();
    b.ncc = b.ncc.toUpper();
    if (iban.size() != 4) msg = LengthText(QStringLiteral("IBAN"), 4);
    if (cin.size() != 1) msg = LengthText(QStringLiteral("CIN"), 1);
    if (!ncc.isEmpty() && !IsDigitsOnly(ncc))
        msg = QStringLiteral("C/C errato: ammessi solo valori numerici!");
    if (ncc.size() != 12) msg = LengthText(QStringLiteral("C/C"), 12);
    if (iban.isEmpty() || cin.isEmpty() || ncc.isEmpty())
        msg = QStringLiteral("I riferimenti nostra banca errati: Ns.IBAN, Ns.CIN e Ns.C/C tutti richiesti !");
    return msg;
}

QString CheckBranchListFields(const BranchFields& b) {
    QString msg;
    const QString abicab = b.abicab.trimmed();
    if (b.agenzia.trimmed().isEmpty()) msg = QStringLiteral("Agenzia richiesta!");
    if (b.banca.trimmed().isEmpty()) msg = QStringLiteral("Banca richiesta!");
    if (abicab.isEmpty()) msg = QStringLiteral("AbiCab richiesto!");
    if (b.descri.trimmed().isEmpty()) msg = QStringLiteral("Descrizione richiesta!");
    if (!abicab.isEmpty() && !IsDigitsOnly(abicab))
        msg = QStringLiteral("AbiCab errato: ammessi solo valori numerici!");
    if (!abicab.isEmpty() && abicab.size() != 10) msg = LengthText(QStringLiteral("AbiCab"), 10);
    return msg;
}

bool BranchExists(const QString& bank, const QString& branch) {
    return HasRow(QStringLiteral(" select * from fbanagen   where banca   = ?     and agenzia = ? "),
                  {bank.trimmed(), branch.trimmed()});
}

QString BranchExistsText(const QString& branch) {
    return QStringLiteral("Codice agenzia ") + branch.trimmed() + QStringLiteral(" esistente!");
}

bool GetAgenzia(const QString& bank, const QString& branch, QString& descri, QString& abicab, QString& bic) {
    descri.clear();
    abicab.clear();
    bic.clear();
    DataSet q;
    if (!DM1().OpenMQ(q, QStringLiteral(" select * from FBANAGEN where banca= ?    and agenzia = ? "),
                      {bank, branch}))
        return false;
    const bool found = !IsDataSetEmpty(q);
    if (found) {
        descri = q.text(QStringLiteral("DESCRI"));
        abicab = q.text(QStringLiteral("ABICAB"));
        bic = q.text(QStringLiteral("BANCA_SWIFT"));
    }
    CloseAndClearSql(q);
    return found;
}

bool GetAgenziaDaAbiCab(const QString& bank, const QString& abicab, QString& descri, QString& branch,
                        QString& bic) {
    descri.clear();
    branch.clear();
    bic.clear();
    DataSet q;
    if (!DM1().OpenMQ(q, QStringLiteral(" select * from FBANAGEN where banca= ?    and Abicab = ? "),
                      {bank, abicab}))
        return false;
    const bool found = !IsDataSetEmpty(q);
    if (found) {
        descri = q.text(QStringLiteral("DESCRI"));
        branch = q.text(QStringLiteral("AGENZIA"));
        bic = q.text(QStringLiteral("BANCA_SWIFT"));
    }
    CloseAndClearSql(q);
    return found;
}

} // namespace quarvo
