#pragma once

// The section records of the e-invoice writers: one record per block of the XML, each field
// named after the schema element it feeds (a prefix tells apart the elements met twice). The
// builder fills them with plain text, amounts and dates already formatted ("1234.50",
// "2026-03-31"); the writers trim, upper-case and escape as each element asks, so no value is
// escaped beforehand.

#include <QString>

#include <array>

namespace quarvo {

// Seller of an FPA12 invoice (TsezCedentePrestatore).
struct PaSellerSection {
    QString IdPaese, IdCodice, Denominazione, Nome, Cognome, RegimeFiscale;
    QString Indirizzo, NumeroCivico, CAP, Comune, Provincia, Nazione;
    // StabileOrganizzazione, written when SoIndirizzo is not blank.
    QString SoIndirizzo, SoCAP, SoComune, SoProvincia, SoNazione;
    // IscrizioneREA.
    QString Ufficio, NumeroREA, CapitaleSociale, SocioUnico, StatoLiquidazione;
};

// Seller of an FPR12 invoice (TFEsezCedentePrestatore).
struct B2bSellerSection {
    QString IdPaese, IdCodice, CodiceFiscale, Denominazione, Nome, Cognome, Titolo, CodEORI;
    QString AlboProfessionale, ProvinciaAlbo, NumeroIscrizioneAlbo, DataIscrizioneAlbo, RegimeFiscale;
    QString Indirizzo, NumeroCivico, CAP, Comune, Provincia, Nazione;
    QString SoIndirizzo, SoNumeroCivico, SoCAP, SoComune, SoProvincia, SoNazione;
    QString Ufficio, NumeroREA, CapitaleSociale, SocioUnico, StatoLiquidazione;
    // Contatti.
    QString Telefono, Fax, Email;
};

// Buyer of either format (TsezCessionarioCommittente, TFEsezCessionarioCommittente).
struct BuyerSection {
    QString IdPaese, IdCodice, CodiceFiscale, Denominazione, Nome, Cognome;
    QString Indirizzo, CAP, Comune, Provincia, Nazione;
};

// DatiGeneraliDocumento of either format (TsezDatiGenerali, TFEsezDatiGenerali).
struct GeneralDataSection {
    QString TipoDocumento, Divisa, Data, Numero;
    // DatiRitenuta, written when TipoRitenuta is not blank.
    QString TipoRitenuta, ImportoRitenuta, AliquotaRitenuta, CausalePagamento;
    // DatiBollo, written when ImportoBollo is not blank.
    QString BolloVirtuale, ImportoBollo;
    // DatiCassaPrevidenziale, written when TipoCassa is not blank.
    QString TipoCassa, AlCassa, ImportoContributoCassa, ImponibileCassa, CassaAliquotaIVA, CassaRitenuta,
        CassaNatura, CassaRiferimentoAmministrazione;
    // ScontoMaggiorazione, written when ScontoTipo is not blank.
    QString ScontoTipo, ScontoPercentuale, ScontoImporto;
    QString ImportoTotaleDocumento, Arrotondamento;
    QString Causale1, Causale2, Causale3, Causale4, Causale5;
    QString Art73;
};

// One DettaglioLinee of an FPA12 invoice (TsezDatiBeniServizi).
struct PaLineSection {
    QString NumeroLinea, TipoCessionePrestazione, CodiceTipo, CodiceValore, Descrizione, Quantita,
        UnitaMisura, DataInizioPeriodo, DataFinePeriodo, PrezzoUnitario;
    QString ScontoTipo1, ScontoPercentuale1, ScontoImporto1;
    QString ScontoTipo2, ScontoPercentuale2, ScontoImporto2;
    QString ScontoTipo3, ScontoPercentuale3, ScontoImporto3;
    QString PrezzoTotale, AliquotaIVA, Ritenuta, Natura;
};

// One AltriDatiGestionali entry of a line; an entry without TipoDato is not written.
struct OtherManagementData {
    QString TipoDato, RiferimentoTesto, RiferimentoNumero, RiferimentoData;
};

// One DettaglioLinee of an FPR12 invoice (TFEsezDatiBeniServizi).
struct B2bLineSection : PaLineSection {
    QString RiferimentoAmministrazione;
    std::array<OtherManagementData, 10> AltriDatiGestionali;
};

// One DatiRiepilogo row, one per VAT rate or nature (TsezDatiBeniServiziRiepilogo,
// TFEsezDatiBeniServiziRiepilogo).
struct SummarySection {
    QString AliquotaIVA, Natura, SpeseAccessorie, Arrotondamento, ImponibileImporto, Imposta, EsigibilitaIVA,
        RiferimentoNormativo;
};

// One DettaglioPagamento, one per due date (TsezDatiPagamento, TFEsezDatiPagamento).
struct PaymentSection {
    QString Beneficiario, ModalitaPagamento, DataRiferimentoTerminiPagamento, GiorniTerminiPagamento,
        DataScadenzaPagamento, ImportoPagamento, CodUfficioPostale, CognomeQuietanzante, NomeQuietanzante,
        CFQuietanzante, TitoloQuietanzante, IstitutoFinanziario, IBAN, ABI, CAB, BIC,
        ScontoPagamentoAnticipato, DataLimitePagamentoAnticipato, PenalitaPagamentiRitardati,
        DataDecorrenzaPenale, CodicePagamento;
};

} // namespace quarvo
