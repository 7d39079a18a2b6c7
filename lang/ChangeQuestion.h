// The question before a change lists, in the program's language, exactly what would change.
#pragma once

#include <QString>

#include <functional>

struct AppContext;

// The question, followed by the changes the action would make (old -> new), found by running
// it as a preview through the context's journal; without a journal, the question alone.
QString QuestionWithChanges(const AppContext& context, const QString& question, const std::function<void()>& action);
