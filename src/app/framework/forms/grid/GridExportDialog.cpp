/*
 * Asks for a format and a file name, then writes the grid's rows to that file and, on request,
 * opens it. One dialog is shared through a use count: a caller acquires it, calls RunExport on the
 * instance and releases it. RunExport prepares the dialog for the grid and runs it modally, and
 * the two save buttons close it only when save() succeeds. The folder of the last successful
 * export is kept outside the dialog, so it outlives each instance.
 */
#include "app/framework/forms/grid/GridExportDialog.h"

#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Acquire and release keep this pointer and the count below in step: the first acquire creates the
// dialog, the release that takes the count from 1 to 0 deletes it.
GridExportDialog* g_instance = nullptr;
int g_useCount = 0;

// The folder of the last file exported in this session.
QString& lastExportFolder() {
    // A local static is built on the first call, so it does not depend on the order in which
    // globals of other files are initialised.
    static QString folder;
    return folder;
}

std::function<void(const QString&)>& shellHook() {
    static std::function<void(const QString&)> h;
    return h;
}

} // namespace

GridExportDialog::GridExportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFGRID2EXL"));
    setWindowTitle(QStringLiteral("Esporta "));
    auto* v = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral(" in formato:  "), this);
    box->setObjectName(QStringLiteral("formatBox"));
    auto* bv = new QVBoxLayout(box);
    excelRadio = new QRadioButton(QStringLiteral(" EXCEL"), box);
    excelRadio->setObjectName(QStringLiteral("excelRadio"));
    textRadio = new QRadioButton(QStringLiteral("TESTO (ascii)"), box);
    textRadio->setObjectName(QStringLiteral("textRadio"));
    htmlRadio = new QRadioButton(QStringLiteral("HTML"), box);
    htmlRadio->setObjectName(QStringLiteral("htmlRadio"));
    bv->addWidget(excelRadio);
    bv->addWidget(textRadio);
    bv->addWidget(htmlRadio);
    v->addWidget(box);
    expandCheck = new QCheckBox(QStringLiteral("Espandi dettagli"), this);
    expandCheck->setObjectName(QStringLiteral("expandCheck"));
    v->addWidget(expandCheck);
    auto* bar = new QHBoxLayout;
    saveButton = new QPushButton(QStringLiteral("    Salva             "), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveAndOpenButton = new QPushButton(QStringLiteral("Salva ed esegui"), this);
    saveAndOpenButton->setObjectName(QStringLiteral("saveAndOpenButton"));
    cancelButton = new QPushButton(QStringLiteral("Annulla"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    for (auto* b : {saveButton, saveAndOpenButton, cancelButton}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    v->addLayout(bar);
    connect(saveButton, &QPushButton::clicked, this, [this] {
        // A cancelled file name or a failed export returns false and leaves the dialog open for
        // another try.
        if (save(false)) accept();
    });
    connect(saveAndOpenButton, &QPushButton::clicked, this, [this] {
        if (save(true)) accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void GridExportDialog::prepare(DataGrid* grid, bool allowExpand) {
    grid_ = grid;
    allowExpand_ = allowExpand;
    // The instance can serve several runs, so the format goes back to Excel each time. The expand
    // tick is cleared only when expanding is not allowed; otherwise an earlier choice remains.
    excelRadio->setChecked(true);
    expandCheck->setEnabled(allowExpand);
    if (!allowExpand) expandCheck->setChecked(false);
    cancelButton->setFocus();
}

int GridExportDialog::RunExport(DataGrid* grid, bool allowExpand) {
    prepare(grid, allowExpand);
    return exec();
}

ExportFormat GridExportDialog::exportFormat() const {
    if (textRadio->isChecked()) return ExportFormat::Text;
    if (htmlRadio->isChecked()) return ExportFormat::Html;
    return ExportFormat::Excel;
}

void GridExportDialog::setExportFormat(ExportFormat f) {
    (f == ExportFormat::Text   ? textRadio
     : f == ExportFormat::Html ? htmlRadio
                               : excelRadio)
        ->setChecked(true);
}

bool GridExportDialog::save(bool execute) {
    if (!grid_) return false;
    const ExportFormat f = exportFormat();
    // The chosen format's filter comes first: it is the default of the save dialog.
    QStringList filters = {QStringLiteral("file HTML  (*.html)"), QStringLiteral("file EXCEL (*.xlsx)"),
                           QStringLiteral("File di testo (*.txt)")};
    // Positions in the list above: HTML 0, Excel 1, text 2. For text, move(2, 0) gives txt, html,
    // xlsx, and the catch-all entry is appended after the move so that it stays last.
    const int first = f == ExportFormat::Html ? 0 : (f == ExportFormat::Excel ? 1 : 2);
    filters.move(first, 0);
    filters << QStringLiteral("qualsiasi file (*)");
    QString name = Messages::saveFileName(windowTitle().trimmed(), ExportStartFolder(),
                                          filters.join(QStringLiteral(";;")));
    if (name.isEmpty()) return false;
    // The format decides the extension, whatever the name was given with.
    QFileInfo fi(name);
    // Only the last suffix is cut: "/tmp/my.list.csv" gives "/tmp/my.list", to which the format's
    // extension is added. A name without a suffix is kept whole.
    const QString base = fi.suffix().isEmpty() ? name : fi.path() + QLatin1Char('/') + fi.completeBaseName();
    const QString path = base + QLatin1Char('.') + ExportExtension(f);
    if (execute) {
        // Lets the window redraw itself after the file dialog has closed, before the export
        // occupies the GUI thread.
        repaint();
        QApplication::processEvents();
    }
    const bool expand = expandCheck->isChecked() && allowExpand_;
    // Expands the visible grid itself, and nothing here collapses it again afterwards.
    if (expand) grid_->expandAll();
    ExportRequest req;
    // The proxy is passed, not the source model, so the export follows the grid's filtered view.
    // The caption may carry the filter text that GridControlButton::DoExportGrid puts there for
    // the duration of the call.
    req.rows = grid_->proxy();
    req.heading = grid_->caption();
    req.path = path;
    // An empty string means success; anything else is the message to show.
    const QString err = ExportGrid(req, f);
    if (!err.isEmpty()) {
        Messages::error(err);
        return false;
    }
    // Recorded only after a successful export, so a failed one changes neither lastFile() nor the
    // next start folder.
    lastFile_ = path;
    lastExportFolder() = QFileInfo(path).absolutePath();
    if (execute) OpenWithShell(path);
    return true;
}

QString ExportStartFolder() {
    // The emptiness test has to come first, because a QDir on an empty path means the current
    // folder, which would pass exists(). A folder removed since the last export falls back to home
    // as well.
    const QString& last = lastExportFolder();
    // Never the working folder, which is wherever the program was started from.
    return !last.isEmpty() && QDir(last).exists() ? last : QDir::homePath();
}

GridExportDialog* FGRID2EXL() {
    return g_instance;
}

int FGRID2EXLUseCount() {
    return g_useCount;
}

bool AcquireFGRID2EXL() {
    if (g_useCount == 0 || !g_instance) {
        // If construction fails, both globals are reset, so the next acquire starts afresh.
        if (!MakeGuarded(QStringLiteral("FGRID2EXL REPORT"),
                         [&] { g_instance = new GridExportDialog(QApplication::activeWindow()); })) {
            g_useCount = 0;
            g_instance = nullptr;
            return false;
        }
    }
    // Each successful acquire needs exactly one release. After two acquires the count is 2: the
    // first release lowers it to 1 and keeps the dialog, the second deletes it.
    ++g_useCount;
    return true;
}

void ReleaseFGRID2EXL() {
    if (g_useCount <= 0) return;
    if (g_useCount == 1) {
        delete g_instance;
        g_instance = nullptr;
    }
    --g_useCount;
}

void OpenWithShell(const QString& file) {
    // An installed hook replaces the desktop call entirely; setting an empty function brings the
    // desktop call back.
    if (shellHook()) {
        shellHook()(file);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

void SetOpenWithShellHook(std::function<void(const QString&)> hook) {
    shellHook() = std::move(hook);
}

} // namespace quarvo
