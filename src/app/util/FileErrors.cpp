#include "app/util/FileErrors.h"

#include <QFileInfo>

namespace quarvo {

namespace {

// An open that failed: the usual causes can be told apart by looking at the path.
QString openFailure(const QString& path) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (path.isEmpty()) return QStringLiteral("nome del file mancante");
    if (!folder.exists())
        return QStringLiteral("la cartella ") + folder.filePath() + QStringLiteral(" non esiste");
    if (info.isDir()) return QStringLiteral("il nome indica una cartella");
    if (info.exists() && (!info.isWritable() || !info.isReadable()))
        return QStringLiteral("permessi insufficienti sul file");
    if (!info.exists() && !folder.isWritable())
        return QStringLiteral("permessi insufficienti sulla cartella ") + folder.filePath();
    return QStringLiteral("impossibile aprire il file (permessi o file in uso)");
}

} // namespace

QString FileErrorText(const QFileDevice& file) {
    switch (file.error()) {
    case QFileDevice::NoError:
        return QString();
    case QFileDevice::ReadError:
        return QStringLiteral("errore di lettura");
    case QFileDevice::WriteError:
        return QStringLiteral("errore di scrittura (disco pieno o non disponibile)");
    case QFileDevice::FatalError:
        return QStringLiteral("errore grave del sistema");
    case QFileDevice::ResourceError:
        return QStringLiteral("risorse esaurite (disco pieno o troppi file aperti)");
    case QFileDevice::OpenError:
        return openFailure(file.fileName());
    case QFileDevice::AbortError:
        return QStringLiteral("operazione interrotta");
    case QFileDevice::TimeOutError:
        return QStringLiteral("tempo scaduto");
    case QFileDevice::RemoveError:
        return QStringLiteral("impossibile eliminare il file");
    case QFileDevice::RenameError:
        return QStringLiteral("impossibile rinominare il file");
    case QFileDevice::PositionError:
        return QStringLiteral("posizione non valida nel file");
    case QFileDevice::ResizeError:
        return QStringLiteral("impossibile cambiare la dimensione del file");
    case QFileDevice::PermissionsError:
        return QStringLiteral("permessi insufficienti");
    case QFileDevice::CopyError:
        return QStringLiteral("impossibile copiare il file");
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("errore sconosciuto");
}

} // namespace quarvo
