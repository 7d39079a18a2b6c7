// The sub-page "MTU automatisch messen": finds the largest packet that reaches a chosen
// server unfragmented. The result is only shown; the user copies it to the MTU field.
#pragma once

#include "MtuMeasurement.h"

#include <QWidget>

#include <functional>
#include <memory>

struct AppContext;

namespace Ui {
class MtuPage;
}

class MtuPage : public QWidget
{
    Q_OBJECT

public:
    explicit MtuPage(AppContext& context, QWidget* parent = nullptr);
    ~MtuPage() override;

    // Replaces the log with the hint to click "MTU messen"; the main window calls it once
    // its texts are translated.
    void ShowStartHint();
    // After a translation: the hint, while the log still shows it, and the accessible names
    // from the translated captions.
    void RefreshTexts();

    // True while a measurement runs.
    bool IsMeasuring() const { return m_measuring; }

    // Asked by the window before it closes: true when it may close now. A running measurement
    // holds the window's stack between its probes, so the window cannot go away under it: the
    // user is asked, and on yes the measurement is stopped and closes the window once it has
    // ended.
    bool MayCloseWindow();

    // Lets tests probe through fakes instead of the network.
    void SetProbeServices(std::function<std::unique_ptr<platform::IcmpEcho>()> openIcmp, MtuResolver resolve);

signals:
    void measuringChanged(bool measuring);

private:
    void MeasureMtu();
    void Button_AutoMTU_StopClick();
    void SetMeasuring(bool measuring);

    AppContext& m_context;
    std::unique_ptr<Ui::MtuPage> ui;
    QString m_shownHint; // the hint as last shown, to tell it from a measurement's log
    std::unique_ptr<MtuLog> m_log;
    std::function<std::unique_ptr<platform::IcmpEcho>()> m_openIcmp = platform::openIcmpEcho;
    MtuResolver m_resolve = LookUpServer;
    bool m_stopFlag = false;
    bool m_measuring = false;
    bool m_closeWhenStopped = false;
};
