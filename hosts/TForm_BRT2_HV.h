// The hosts checker: an introduction, the list of every line of the hosts file with filters
// and a detail panel, and the verdict on the whole file. Opened modally by the main window.
#pragma once

#include "HostsAnalysis.h"

#include <QDialog>

#include <memory>

struct AppContext;
class HostsListModel;
class QThread;
class HostsWarningsBox;
class TExBar;
class TExBarItem;

namespace Ui {
class Form_BRT2_HV;
}

class TForm_BRT2_HV : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_BRT2_HV(AppContext& context, QWidget* parent = nullptr);
    ~TForm_BRT2_HV() override;

    // 1 introduction, 2 verdict, 3 list, 4 restore the stock file.
    void ShowHostsAction(int action);
    // Reads the file again and shows it before returning.
    void ReloadHostsList();
    // The window opens before its file is read: the load runs away from the window's thread
    // and fills the list in one go when it is done (then HostsListLoaded).
    bool loading() const { return m_pending != nullptr; }
    // Waits for a running load and shows its result now.
    void FinishLoading();

    int currentAction() const { return m_action; }
    // The rows and counts of the last load; a load still running is finished first.
    const QList<HostsLine>& rows() const;
    const HostsCounts& counts() const;
    TExBar* exBar() const { return m_exBar; }

Q_SIGNALS:
    // "&Hilfe" and F1: the main window opens the help at this topic ("hv").
    void HelpRequested(const QString& topic);
    void HostsListLoaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Load;
    void StartLoading();
    void ContinueLoading(const std::shared_ptr<Load>& load);
    void ShowLoad(Load& load);
    void HideBoxToggled();
    void ApplyHiddenRows();
    void BuildExBar();
    void AdvTabSetClick();
    void UpdateDetailPanel();
    void TarnSTButton_DeleteLineClick();
    void ShowVerdict();
    void TarnSTButtonGDIP_ShowSuspicousClick();
    void FormHelp();
    void ApplyPageLook();
    void ApplyTargetTexts();
    void LayoutTextPages();

    AppContext& m_context;
    std::unique_ptr<Ui::Form_BRT2_HV> ui;
    HostsListModel* m_model = nullptr;
    HostsCounts m_counts;
    HostsTarget m_target;   // as found by the last load
    HostsFileStamp m_stamp; // of the file the last load read
    QList<bool> m_standard; // per row: a standard entry of the target
    QList<bool> m_hidden;   // per row: hidden in the list
    QThread* m_loader = nullptr;
    std::shared_ptr<Load> m_pending;        // the load running, until it is shown
    HostsWarningsBox* m_warnings = nullptr; // under the verdict
    int m_action = 1;
    TExBar* m_exBar = nullptr;
    TExBarItem* m_currentExBarItem = nullptr;
    bool m_centred = false;
};
