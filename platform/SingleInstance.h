// A system-wide named lock held for the life of the process; the system releases it when the
// process dies.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

class SingleInstance
{
public:
    // The lock lives in folder, by default the user's runtime folder (the temporary folder
    // when there is none).
    explicit SingleInstance(const QString& name, const QString& folder = QString());
    ~SingleInstance();
    // False only when another running process holds the lock. A lock that cannot be made at
    // all (a folder that refuses the file) answers true: the program then runs unguarded, as
    // it would without the lock, and error() tells why.
    bool acquire();
    bool holdsLock() const;
    QString error() const { return m_error; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_error;
};

} // namespace platform
