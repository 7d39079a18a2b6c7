// What the helper may change: a closed list of kernel parameters with their ranges, existing
// interfaces within their links' MTU limits, and two files of checked content. A plan is
// checked whole before anything of it is applied.
#pragma once

#include "Plan.h"

#include <QByteArrayList>
#include <QList>
#include <QString>

namespace privileged {

// The kernel parameters the program changes, in the order a drop-in file lists them.
const QByteArrayList& allowedParameters();
// Empty when the value is one the parameter may take; else why not.
QString checkParameter(const QByteArray& name, const QByteArray& value);
// Whitespace between the numbers of a value as the kernel prints it or a drop-in writes it,
// made into the plan's single blanks.
QByteArray normalizedParameterValue(const QByteArray& value);

// Only comments, blank lines and "key = value" lines of allowed parameters with valid values,
// besides lines that stand in the file now (`present`) exactly as they are: an administrator's
// own lines are kept where they stand, but never added.
QString checkDropInText(const QByteArray& text, const QByteArray& present = {});
// Valid UTF-8, no NUL, within kMaxHostsSize.
QString checkHostsText(const QByteArray& text);
bool isValidUtf8(const QByteArray& text);

// "20250314-093000-1a2b3c4d": the UTC time it was made and a random tag.
bool isBackupId(const QByteArray& id);

// One reason per entry, empty for an entry that may be applied. An entry that is valid in
// itself is still refused when another one is not: the plan goes whole or not at all.
struct Verdict
{
    QList<QString> reasons;
    bool accepted() const;
};
// `presentDropIn`: the drop-in file as it is now, whose own lines a new one may keep.
Verdict validatePlan(const Plan& plan, const QByteArray& presentDropIn = {});

} // namespace privileged
