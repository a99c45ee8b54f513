#include "app/shell/MainMenuModel.h"

#include <map>

namespace quarvo {

QString CapitalizeFirst(const QString& text) {
    QString s = text.toLower();
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

QString DocItemCaption(const QString& descrizione, const QString& codice) {
    return CapitalizeFirst(descrizione) + QStringLiteral("  (") + codice.toLower() + QStringLiteral(")");
}

std::optional<QString> TypeCodeFromCaption(const QString& caption) {
    const qsizetype open = caption.indexOf(QLatin1Char('('));
    const qsizetype close = caption.indexOf(QLatin1Char(')'));
    if (open < 0 || close < 0) return std::nullopt;
    // A ")" before the first "(" gives an empty code, as a plain substring would.
    if (close <= open) return QString();
    return caption.mid(open + 1, close - open - 1).toUpper();
}

namespace {

// Deletes the first occurrence of `word` (case-sensitive); the blanks around it stay.
void removeFirst(QString& caption, const QString& word) {
    const qsizetype at = caption.indexOf(word, 0, Qt::CaseSensitive);
    if (at >= 0) caption.remove(at, word.size());
}

void removeWords(QString& caption, const char* first, const char* second) {
    removeFirst(caption, QString::fromLatin1(first));
    removeFirst(caption, QString::fromLatin1(second));
}

} // namespace

DocMenuPlan BuildDocumentMenuPlan(const std::vector<DocTypeMenuRow>& rows) {
    DocMenuPlan plan;
    // Last INCONTO added to each delivery-note submenu (absent: nothing added yet).
    std::map<QString, QString> lastInConto;

    for (const DocTypeMenuRow& r : rows) {
        const QString menu = r.menu;
        const QString cf = r.cf.trimmed();
        DocMenuEntry e;
        e.code = r.codice;
        e.caption = DocItemCaption(r.descrizione, r.codice);

        if (menu.startsWith(QLatin1String("FU"))) {
            e.submenu = QStringLiteral("FatturaDiretta1");
            e.command = DocMenuCommand::Invoice;
        } else if (menu.startsWith(QLatin1Char('O'))) {
            e.command = DocMenuCommand::Order;
            if (cf == QLatin1String("C")) {
                const QString te = r.tipoeff.trimmed();
                if (te == QLatin1String("OA") || te == QLatin1String("OM")) {
                    e.submenu = QStringLiteral("Ordini1");
                } else if (te == QLatin1String("OL")) {
                    e.submenu = QStringLiteral("Incl1");
                    plan.inclEnabled = true;
                } else if (te == QLatin1String("OP")) {
                    e.submenu = QStringLiteral("Perallestimento1");
                    plan.perallestimentoEnabled = true;
                } else {
                    continue;
                }
            } else {
                e.submenu = QStringLiteral("Ordiniafornitore1");
            }
        } else if (menu.startsWith(QLatin1String("BU"))) {
            e.command = DocMenuCommand::DeliveryNote;
            if (cf == QLatin1String("C")) {
                e.submenu = QStringLiteral("DDT1");
                removeWords(e.caption, "a cliente", "cliente");
            } else if (cf == QLatin1String("F")) {
                e.submenu = QStringLiteral("DDT2");
                removeWords(e.caption, "a fornitore", "fornitore");
            } else {
                continue;
            }
            const QString inConto = r.inconto.trimmed();
            auto last = lastInConto.find(e.submenu);
            if (last != lastInConto.end() && !last->second.isEmpty() && last->second != inConto) {
                DocMenuEntry sep;
                sep.submenu = e.submenu;
                sep.separator = true;
                sep.caption = QStringLiteral("-");
                sep.command = e.command;
                plan.entries.push_back(sep);
            }
            lastInConto[e.submenu] = inConto;
        } else if (menu.startsWith(QLatin1String("NO"))) {
            e.command = DocMenuCommand::DebitCreditNote;
            if (cf == QLatin1String("C")) {
                e.submenu = QStringLiteral("Acliente2");
                removeWords(e.caption, "a cliente", "cliente");
            } else if (cf == QLatin1String("F")) {
                e.submenu = QStringLiteral("AFornitore2");
                removeWords(e.caption, "a fornitore", "fornitore");
            } else {
                continue;
            }
        } else if (menu.startsWith(QLatin1String("BE")) || menu.startsWith(QLatin1String("FE"))) {
            e.command = DocMenuCommand::Loading;
            if (cf == QLatin1String("C")) {
                e.submenu = QStringLiteral("Dacliente1");
                removeWords(e.caption, "da cliente", "cliente");
            } else if (cf == QLatin1String("F")) {
                e.submenu = QStringLiteral("Dafornitore1");
                removeWords(e.caption, "da fornitore", "fornitore");
            } else {
                continue;
            }
        } else {
            continue;
        }
        plan.entries.push_back(e);
    }
    return plan;
}

namespace {
DocTypeMenuRow menuRowOf(const db::Row& row) {
    DocTypeMenuRow r;
    r.codice = row.text(QStringLiteral("CODICE"));
    r.descrizione = row.text(QStringLiteral("DESCRIZIONE"));
    r.menu = row.text(QStringLiteral("MENU"));
    r.cf = row.text(QStringLiteral("CF"));
    r.inconto = row.text(QStringLiteral("INCONTO"));
    r.tipoeff = row.text(QStringLiteral("TIPOEFF"));
    r.tipoform = row.text(QStringLiteral("TIPOFORM"));
    r.menord = static_cast<int>(row.integer(QStringLiteral("MENORD")));
    return r;
}
} // namespace

std::optional<DocTypeMenuRow> FindDocumentType(db::Database& db, const QString& code) {
    auto tx = db.begin(true);
    const auto row = db.queryOne(*tx, QStringLiteral("select * from FTIPDOC where Codice = ?"), {code});
    tx->commit();
    if (!row) return std::nullopt;
    return menuRowOf(*row);
}

QStringList EditorFormsOf(DocMenuCommand command) {
    switch (command) {
    case DocMenuCommand::Invoice: return {QStringLiteral("FAT"), QStringLiteral("BOL"), QStringLiteral("MOR")};
    case DocMenuCommand::DeliveryNote: return {QStringLiteral("BOL"), QStringLiteral("MOR")};
    case DocMenuCommand::Order: return {QStringLiteral("ORD")};
    case DocMenuCommand::DebitCreditNote: return {QStringLiteral("FAT")};
    case DocMenuCommand::Loading: return {QStringLiteral("COE")};
    }
    return {};
}

DocTypesRead ReadDocumentTypesForMenu(db::Database& db) {
    DocTypesRead out;
    try {
        auto tx = db.begin(true);
        const auto rows = db.query(*tx, QStringLiteral(" select * from FTIPDOC   where 1 = 1 "
                                                       "  order by menu, cf, menOrd, InConto "));
        for (const db::Row& row : rows) out.rows.push_back(menuRowOf(row));
        tx->commit();
    } catch (const db::DbError& e) {
        out.rows.clear();
        out.error = QStringLiteral("TipDoc:") + QStringLiteral(" Archivio Non Disponibile:") + e.message();
    }
    return out;
}

std::vector<MenuSwitchState> ModuleSwitchMenuStates(const ProgramSettings& s) {
    std::vector<MenuSwitchState> out;
    auto at = [&out](const char* name) -> MenuSwitchState& {
        const QString n = QString::fromLatin1(name);
        for (auto& st : out)
            if (st.item == n) return st;
        out.push_back({n, std::nullopt, std::nullopt});
        return out.back();
    };
    auto both = [&](bool on, std::initializer_list<const char*> items) {
        for (const char* i : items) {
            at(i).enabled = on;
            at(i).visible = on;
        }
    };
    auto enable = [&](bool on, std::initializer_list<const char*> items) {
        for (const char* i : items) at(i).enabled = on;
    };
    auto show = [&](bool on, std::initializer_list<const char*> items) {
        for (const char* i : items) at(i).visible = on;
    };

    both(s.SwProduzione, {"Produzione1", "ListaOrdiniProdIterna1", "FabbisognoMaterialeperCLavoro1"});
    show(s.SwProduzione, {"MerceinTansitoperCLavoro1", "Generici1"});
    both(s.SwManutenzioneMotore, {"Manutenzionemotore1"});
    both(s.SwStatistiche, {"Statistiche1"});
    both(s.SwPreventivi, {"Preventivi1"});
    both(s.SwGeneraOrdineDaProposta, {"GeneraORdinedaProposta1"});
    both(s.SwFifoContoLavoro != 0, {"FIFOentratexcl1"});
    both(s.SwCorrispettivi, {"CorriSpettivi2"});
    both(s.SwPos, {"POS1"});
    both(s.SwEtichette, {"Etichette1"});
    both(s.SwBarcode != 0, {"Barcodes1"});
    both(s.SwGestioneOperatori, {"GestioneOperatoriditta1"});
    both(s.SwProposteAcquisto, {"Propostedacquisto1"});
    both(s.SwAgenti, {"Zoneagenti1", "AnagraficaAgenti1"});
    enable(s.SwDepositi, {"MerceinTansitoperCLavoro1", "PianificaMensile1",
                          "PianificaMensileApprovvigionamentoDepositi1"});
    show(false, {"PianificaMensile1", "PianificaMensileApprovvigionamentoDepositi1"});
    both(s.SwDifetti, {"Difetti1"});
    show(s.SwWeb, {"B1"});
    show(s.SwOrdiniFornitore, {"Ordiniafornitore1", "Ordiniafornitore2"});
    show(s.SwOrdiniCliente, {"Ordini1", "Ordinidacliente1"});
    show(s.SwArticoliPerFornitore, {"Articoliperfornitore1"});
    show(s.SwRicevuteBancarie, {"RicevuteBancarie2"});
    show(s.SwDistintaBase, {"DistintaBase1"});
    show(s.SwSchedeTrasporto, {"StampaschedediTrasporto1"});
    show(s.SwVendutoPerArticolo, {"VendutoperarticoloDescrizione1"});
    show(s.SwListinoExport, {"ListinoarticoliM"});
    show(!s.SwListinoExport, {"ListinoArticoli1"});
    return out;
}

QString WarehouseMenuCaption(const ProgramSettings& s) {
    return s.SwDepositi ? QStringLiteral("Magazzino/Depositi") : QStringLiteral("Magazzino");
}

} // namespace quarvo
