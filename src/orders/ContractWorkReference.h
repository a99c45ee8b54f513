#pragma once

// The reference line of a contract-work order ("CL" types) taken into a document: the kind of
// appliance the customer's goods are, when the firm names them (SwTipoElettrodomestico), and
// the customer's own reference.

#include <QString>

namespace quarvo {

struct ContractWorkReference {
    // The line's text; empty when there is neither a kind nor a reference.
    QString text;
    // "FDOCMOR:Errore riconoscimento materiale di C/L" for a "CL" type of no known kind; the
    // line is still written, without the kind.
    QString warning;
};

// The line of order type `orderType` (a "CL" type) with the order's vs_riferimento `vsRef`;
// `namesKind` is the switch SwTipoElettrodomestico.
ContractWorkReference ContractWorkReferenceLine(const QString& orderType, const QString& vsRef,
                                                bool namesKind);

} // namespace quarvo
