/*
 * Builds the line from at most two parts, the kind's phrase and the customer's reference, each
 * opening with its own blank so that either can stand alone.
 */
#include "orders/ContractWorkReference.h"

namespace quarvo {

ContractWorkReference ContractWorkReferenceLine(const QString& orderType, const QString& vsRef,
                                                bool namesKind) {
    ContractWorkReference out;
    const QString type = orderType.trimmed().toUpper();
    QString kind;
    if (namesKind) {
        // "CLC" is accepted silently, with no kind and no warning, so its line carries the
        // reference alone.
        if (type == QLatin1String("CLF"))
            kind = QStringLiteral("Frigoriferi");
        else if (type == QLatin1String("CLL"))
            kind = QStringLiteral("Lavastoviglie");
        else if (type != QLatin1String("CLC"))
            out.warning = QStringLiteral("FDOCMOR:Errore riconoscimento materiale di C/L");
    }
    if (!kind.isEmpty())
        out.text = QLatin1Char(' ') + kind + QStringLiteral(" di Vs. proprieta personalizzati");
    const QString ref = vsRef.trimmed();
    if (!ref.isEmpty()) out.text += QStringLiteral(" Vs. Rif. ") + ref;
    return out;
}

} // namespace quarvo
