/*
 * Builds e-invoice paths by joining strings: nothing is created or checked here, and the program
 * folder must already end with a slash, because none is put between it and the folder name.
 */
#include "einvoice/EInvoiceFolders.h"

#include "app/util/Settings.h"

namespace quarvo {

QString PaOutFolderName() {
    return QStringLiteral("FATTURE_PA_OUT");
}

QString FeOutFolderName() {
    return QStringLiteral("FATTURE_FE_OUT");
}

QString PaOutPath(const QString& fileName) {
    return Settings().ProgramFolder + PaOutFolderName() + QLatin1Char('/') + fileName;
}

QString FeOutPath(const QString& fileName) {
    return Settings().ProgramFolder + FeOutFolderName() + QLatin1Char('/') + fileName;
}

QString SellerTemplatePath(const QString& programFolder) {
    return programFolder + QStringLiteral("fattura_pa_skels/cedente_skel.txt");
}

} // namespace quarvo
