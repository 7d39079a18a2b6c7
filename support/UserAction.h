// A user action (a button's handler) ends at the first refused registry write; the refusal is
// shown as the program's error message and what was written before stays written.
#pragma once

#include <functional>

class QWidget;
struct AppContext;

// Runs the action; returns false when it was ended by a refused write (already shown).
bool runUserAction(const AppContext& context, QWidget* owner, const std::function<void()>& action);
