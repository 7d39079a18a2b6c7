/*
 * Appends to the question a blank line, then either the no-changes message or a heading followed
 * by the changes the journal previews for the action; with no journal, only the question is
 * returned.
 */
#include "ChangeQuestion.h"

#include "AppContext.h"
#include "ChangeJournal.h"
#include "Messages.h"

QString QuestionWithChanges(const AppContext& context, const QString& question, const std::function<void()>& action)
{
    if (!context.journal)
        return question;
    const QList<ChangeItem> items = context.journal->preview(action);
    const QString eol = QStringLiteral("\r\n");
    if (items.isEmpty())
        return question + eol + eol + msg::MESSAGE_NO_CHANGES;
    return question + eol + eol + msg::MESSAGE_CHANGES_LIST + eol + DescribeChanges(items);
}
