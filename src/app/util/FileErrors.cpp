/*
 * Turns file and system error codes into short Italian texts for the user. FileErrorText starts
 * from Qt's error category and SystemErrorText from an errno value; OpenErrorText names the path
 * or its folder for the commonest errno values and leaves the others to SystemErrorText. For
 * failed opens the path is looked up again on disk, so those texts describe it as it is now, which
 * may differ from the moment of the failure.
 */
#include "app/util/FileErrors.h"

#include <QFileInfo>

#include <cerrno>

namespace quarvo {

namespace {

// An open that failed: the usual causes can be told apart by looking at the path.
QString openFailure(const QString& path) {
    const QFileInfo info(path);
    // Taken from the absolute path, so a bare file name is judged against the current directory.
    const QFileInfo folder(info.absolutePath());
    if (path.isEmpty()) return QStringLiteral("nome del file mancante");
    // The order of the tests matters: a missing folder also makes the file look missing, and a
    // path that is itself a folder must be named as such before its permissions are judged as a
    // file's.
    if (!folder.exists())
        return QStringLiteral("la cartella ") + folder.filePath() + QStringLiteral(" non esiste");
    if (info.isDir()) return QStringLiteral("il nome indica una cartella");
    // The lack of either right is reported, whichever way the file was to be opened.
    if (info.exists() && (!info.isWritable() || !info.isReadable()))
        return QStringLiteral("permessi insufficienti sul file");
    // Creating a file needs write permission on its folder, so the folder is blamed only when the
    // file is not there yet.
    if (!info.exists() && !folder.isWritable())
        return QStringLiteral("permessi insufficienti sulla cartella ") + folder.filePath();
    // Nothing visible on disk explains the failure, so the text names the likely causes without
    // choosing one.
    return QStringLiteral("impossibile aprire il file (permessi o file in uso)");
}

} // namespace

QString FileErrorText(const QFileDevice& file) {
    // There is no default label, so a compiler that checks enum switches can point out an error
    // value added to Qt later.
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
        // Shares the text after the switch with values that have no case here.
        break;
    }
    return QStringLiteral("errore sconosciuto");
}

// The number comes as an argument instead of being read from errno, which later calls can
// overwrite; the caller should save it right after the failure.
QString SystemErrorText(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("spazio esaurito sul dispositivo");
    case EIO:
        return QStringLiteral("errore di ingresso/uscita (dispositivo spento, scollegato o senza carta)");
    case ENODEV:
    case ENXIO:
        return QStringLiteral("dispositivo non presente o non collegato");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("dispositivo o file in uso da un altro programma");
    case EAGAIN:
        return QStringLiteral("il dispositivo non accetta dati in questo momento");
    case EPIPE:
        return QStringLiteral("il collegamento con il dispositivo si è interrotto");
    case EROFS:
        return QStringLiteral("disco in sola lettura");
    case EACCES:
    case EPERM:
        return QStringLiteral("permessi insufficienti");
    case ENOENT:
        return QStringLiteral("file o cartella inesistente");
    case ENOTDIR:
        return QStringLiteral("un elemento del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("il nome indica una cartella");
    case EFBIG:
        return QStringLiteral("file troppo grande");
    case EDQUOT:
        return QStringLiteral("quota del disco esaurita");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("troppi file aperti");
    case ENAMETOOLONG:
        return QStringLiteral("nome del file troppo lungo");
    case ELOOP:
        return QStringLiteral("troppi collegamenti simbolici nel percorso");
    case ETIMEDOUT:
        return QStringLiteral("tempo scaduto");
    case EINTR:
        return QStringLiteral("operazione interrotta");
    case ENOMEM:
        return QStringLiteral("memoria insufficiente");
    case EINVAL:
        return QStringLiteral("operazione non ammessa dal dispositivo");
    default:
        break;
    }
    // A code without its own text keeps its number, so the user can still report it.
    return QStringLiteral("errore di sistema n. %1").arg(errorNumber);
}

QString OpenErrorText(const QString& path, int errorNumber) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    switch (errorNumber) {
    // ENOENT covers an empty name, a missing folder and a missing file. They are told apart in
    // that order, so the file is named as missing only when its folder is there.
    case ENOENT:
        if (path.isEmpty()) return QStringLiteral("nome del file mancante");
        if (!folder.exists())
            return QStringLiteral("la cartella ") + folder.filePath() + QStringLiteral(" non esiste");
        return path + QStringLiteral(" non esiste");
    case EACCES:
    case EPERM:
        // A file that can be seen is blamed itself. Otherwise the folder is, because it refused
        // either the creation of the file or the access to what it holds.
        if (info.exists()) return QStringLiteral("permessi insufficienti su ") + path;
        return QStringLiteral("permessi insufficienti sulla cartella ") + folder.filePath();
    default:
        break;
    }
    // The remaining codes do not depend on the path, so their text leaves it out.
    return SystemErrorText(errorNumber);
}

} // namespace quarvo
