// Runs the built helper as the program would and reads what this computer holds, so that a
// test sees exactly what a plan changed.
#pragma once

#include "Plan.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace helpertest {

struct HelperResult
{
    int exitCode = -1;
    QByteArray output;
    privileged::Answers answers;
    QString answerError;
};
// `asUser` (a uid) drops the helper's rights before it starts.
HelperResult runHelper(const QByteArray& plan, int asUser = -1);

// Everything a plan may change, and the helper's backups, as one comparable value.
struct SystemSnapshot
{
    QMap<QByteArray, QByteArray> parameters;
    QMap<QByteArray, int> mtus;
    QMap<QString, QByteArray> files; // "<missing>" when absent
    QStringList backups;             // the entries below /var/lib (recursive), or "<missing>"
    bool operator==(const SystemSnapshot&) const = default;
};
SystemSnapshot snapshot();
std::string describe(const SystemSnapshot& snapshot);

QByteArray readParameter(const QByteArray& name);
void writeParameter(const QByteArray& name, const QByteArray& value);
QByteArray readFile(const QString& path);

} // namespace helpertest
