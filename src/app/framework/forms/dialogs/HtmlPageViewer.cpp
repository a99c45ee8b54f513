/*
 * Shows an HTML file in a modal window, with a line of text under it. ShowPage builds the dialog,
 * lets loadPage read the file and enters exec only if that worked, so a failed read leaves just
 * the error message.
 */
#include "app/framework/forms/dialogs/HtmlPageViewer.h"

#include "app/framework/forms/DialogParts.h"
#include "app/util/FileErrors.h"
#include "app/util/Messages.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quarvo {

HtmlPageViewer::HtmlPageViewer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HtmlPageViewer"));
    auto* v = new QVBoxLayout(this);
    pageView = new QTextBrowser(this);
    pageView->setObjectName(QStringLiteral("pageView"));
    // The page is only read: its links lead nowhere outside the program.
    pageView->setOpenLinks(false);
    pageView->setOpenExternalLinks(false);
    v->addWidget(pageView, 1);
    filesLabel = new QLabel(this);
    filesLabel->setObjectName(QStringLiteral("filesLabel"));
    filesLabel->setWordWrap(true);
    filesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(filesLabel);
    AddCloseBar(this, v);
    resize(1000, 700);
}

bool HtmlPageViewer::loadPage(const QString& title, const QString& htmlPath, const QString& files) {
    QFile f(htmlPath);
    // Checked before anything is changed: on failure the title, the page and the line under it
    // stay as they were.
    if (!f.open(QIODevice::ReadOnly)) {
        Messages::error(FileErrorText(f) + QStringLiteral(": ") + htmlPath);
        return false;
    }
    setWindowTitle(title);
    // Relative names in the page, such as those of images, are looked up in its own folder: for
    // /a/b/page.html that is /a/b. The path is set before the page so that it is in force when the
    // page loads them.
    pageView->setSearchPaths({QFileInfo(htmlPath).absolutePath()});
    pageView->setHtml(QString::fromUtf8(f.readAll()));
    filesLabel->setText(files);
    return true;
}

void HtmlPageViewer::ShowPage(const QString& title, const QString& htmlPath, const QString& files,
                              QWidget* parent) {
    HtmlPageViewer dlg(parent);
    if (!dlg.loadPage(title, htmlPath, files)) return;
    dlg.exec();
}

} // namespace quarvo
