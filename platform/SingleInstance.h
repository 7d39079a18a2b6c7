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
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    // False when another running process holds the lock.
    bool acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace platform
