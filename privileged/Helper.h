// The work of the privileged helper for one plan: read it, check it whole against the closed
// list of what may change, keep the present state in a backup, apply entry by entry (putting
// back what was made when one fails) and answer each. The program's main only prepares the
// process and hands the plan in.
#pragma once

#include "Plan.h"
#include "RootFiles.h"

#include <QDateTime>

#include <functional>

namespace privileged {

class HelperRun
{
public:
    using Output = std::function<void(const QByteArray&)>;
    explicit HelperRun(Output output) : m_output(std::move(output)) {}

    // Exit status: 0 when every entry was applied, 1 when some were refused or failed (and the
    // plan's other changes undone),
    // 2 when the plan could not be read. (126 and 127 belong to pkexec.)
    int run(const QByteArray& input);

private:
    void answer(const EntryAnswer& answer);
    int refuseAll(const Plan& plan, QList<QString> reasons);
    // Why the entry may not be applied, for what the files on the way are now; empty if it may.
    QString checkTargets(const PlanEntry& entry) const;
    int applyWithBackup(const Plan& plan);
    bool restore(int number, const QByteArray& id);

    Output m_output;
};

// Reads the present state a change entry would overwrite, as the entry that puts it back.
std::optional<PlanEntry> presentState(const PlanEntry& entry, FileError* error);
// Applies one change entry; nullopt on success, else what went wrong.
std::optional<FileError> applyChange(const PlanEntry& entry);

} // namespace privileged
