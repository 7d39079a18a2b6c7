// The way to the system's own settings on a computer where the program itself may not change
// them: kernel parameters, interface MTUs and the system's files are handed, all of one action
// at once, to a privileged helper that checks and makes them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct SystemChange
{
    enum class Kind
    {
        KernelParameter,
        InterfaceMtu,
        WriteFile,
        RemoveFile
    };
    Kind kind = Kind::KernelParameter;
    QString name;     // the parameter or the interface
    QString value;    // the parameter's new value
    int mtu = 0;      // the interface's new MTU
    QString path;     // the file
    QByteArray bytes; // the file's new content
};

struct SystemChangeOutcome
{
    bool cancelled = false; // the user dismissed the authentication: nothing was changed
    QString error;          // what went wrong, in the user's language; empty when all was made
    bool succeeded() const { return !cancelled && error.isEmpty(); }
};

class SystemChannel
{
public:
    virtual ~SystemChannel() = default;
    // True for the system files the channel changes (by their fixed places).
    virtual bool handlesFile(const QString& path) const = 0;
    virtual SystemChangeOutcome apply(const QList<SystemChange>& changes) = 0;
};
