/*
 * Guards against a second running copy with a lock file named after the instance, kept in a given
 * folder or else the user's runtime folder or the temporary folder. acquire takes it without
 * waiting, and holdsLock tells whether this object holds it now.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLockFile>

namespace platform {

static QString lockFolder()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir().mkpath(dir))
        dir = QDir::tempPath();
    return dir;
}

SingleInstance::SingleInstance(const QString& name, const QString& folder)
    : m_lock(std::make_unique<QLockFile>(
          QDir(folder.isEmpty() ? lockFolder() : folder).filePath(name + QStringLiteral(".lock"))))
{
    m_lock->setStaleLockTime(0); // only a dead owner makes the lock stale
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    // A lock this object already holds answers true again without a second try.
    if (m_lock->isLocked() || m_lock->tryLock(0)) {
        m_error.clear();
        return true;
    }
    switch (m_lock->error()) {
    // Only a lock held by another process refuses the run.
    case QLockFile::LockFailedError:
        m_error.clear();
        return false;
    case QLockFile::PermissionError:
        m_error = QStringLiteral("no permission to create the lock file");
        break;
    default:
        m_error = QStringLiteral("the lock file could not be created");
        break;
    }
    // Prefixes the reason with the lock file's path; the caller still gets true.
    m_error = QStringLiteral("%1: %2; running without the single-instance guard")
                  .arg(QDir::toNativeSeparators(m_lock->fileName()), m_error);
    qWarning("%s", qUtf8Printable(m_error));
    return true;
}

bool SingleInstance::holdsLock() const
{
    return m_lock->isLocked();
}

} // namespace platform
