#pragma once

// Where the e-invoice files go (part of TDM_EFATT): one output folder per format in the program
// folder, and the seller template the writers may copy their seller section from.

#include <QString>

namespace quarvo {

// PaOutFolderName: "FATTURE_PA_OUT" (FPA12 files).
QString PaOutFolderName();
// FeOutFolderName: "FATTURE_FE_OUT" (FPR12 files).
QString FeOutFolderName();
// PaOutPath, FeOutPath: the program folder + the folder of the format + "/" + the file name.
QString PaOutPath(const QString& fileName);
QString FeOutPath(const QString& fileName);
// The seller template under a program folder (ending with "/"): "fattura_pa_skels/cedente_skel.txt".
QString SellerTemplatePath(const QString& programFolder);

} // namespace quarvo
