// The "Firefox" page of the main window: preferences and style rules of the Firefox profile.
#pragma once

#include <QWidget>

#include <memory>

struct AppContext;

namespace Ui {
class FirefoxPage;
}

class FirefoxPage : public QWidget
{
    Q_OBJECT

public:
    explicit FirefoxPage(AppContext& context, QWidget* parent = nullptr);
    ~FirefoxPage() override;

signals:
    // After every apply or reset, so the main window refreshes its overview.
    void settingsApplied();

private:
    AppContext& m_context;
    std::unique_ptr<Ui::FirefoxPage> ui;
};
