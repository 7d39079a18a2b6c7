// The "IE" page of the main window: Internet Explorer's settings in the registry.
#pragma once

#include <QWidget>

#include <memory>

struct AppContext;

namespace Ui {
class IEPage;
}

class IEPage : public QWidget
{
    Q_OBJECT

public:
    explicit IEPage(AppContext& context, QWidget* parent = nullptr);
    ~IEPage() override;

signals:
    // After every apply or reset, so the main window refreshes its overview.
    void settingsApplied();

private:
    AppContext& m_context;
    std::unique_ptr<Ui::IEPage> ui;
};
