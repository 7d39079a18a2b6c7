/*
 * Runs the MTU measurement on this page and shows its log in the memo. MeasureMtu packs the page's
 * widgets, stop flag and an event-pumping wait into MtuMeasurementHooks and runs the whole
 * measurement inside the click handler, while MemoLog writes each step into the memo. The nested
 * event loops keep the window responsive during the run, so the stop button and a close request
 * only set flags that the measurement reads between probes. A close during a run is put off:
 * MayCloseWindow stops the run, and MeasureMtu posts the close once the measurement has returned.
 */
#include "MtuPage.h"

#include "AppContext.h"
#include "Dialogs.h"
#include "Messages.h"
#include "TextHelpers.h"
#include "ui_MtuPage.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace {

// Writes the measurement's log into the memo and keeps the newest line in view after each write.
class MemoLog final : public MtuLog
{
public:
    explicit MemoLog(QPlainTextEdit* memo) : m_memo(memo) {}

    void Clear() override { m_memo->clear(); }

    void AddLine(const QString& line) override
    {
        m_memo->appendPlainText(line);
        scrollToEnd();
    }

    void AppendToLastLine(const QString& text) override
    {
        // A cursor of its own, placed at the document's end, inserts into the last block, so the
        // text joins the current line instead of starting a new paragraph, and the user's cursor
        // is left alone.
        QTextCursor cursor(m_memo->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QLatin1Char(' ') + text);
        scrollToEnd();
    }

private:
    // The cursor is moved to the end and the scroll bar is pinned at its maximum, so the latest
    // line stays visible even when the user has scrolled up.
    void scrollToEnd()
    {
        m_memo->moveCursor(QTextCursor::End);
        m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
    }

    QPlainTextEdit* m_memo;
};

// Waits while the window keeps handling input and painting.
void waitProcessingEvents(int ms)
{
    // The nested loop runs until the single shot fires after ms milliseconds; in the meantime
    // clicks such as the stop button are handled, which is how m_stopFlag can change during a
    // pause.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

MtuPage::MtuPage(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), ui(std::make_unique<Ui::MtuPage>())
{
    ui->setupUi(this);
    m_log = std::make_unique<MemoLog>(ui->Memo_AutoMTU);

    connect(ui->Button_AutoMTU, &QPushButton::clicked, this, &MtuPage::MeasureMtu);
    connect(ui->Button_AutoMTU_Stop, &QPushButton::clicked, this, &MtuPage::Button_AutoMTU_StopClick);
    ShowStartHint();
    RefreshTexts();
}

MtuPage::~MtuPage() = default;

void MtuPage::ShowStartHint()
{
    m_shownHint = msg::MESSAGE_AUTOMTU_CLICKME;
    ui->Memo_AutoMTU->setPlainText(m_shownHint);
}

void MtuPage::RefreshTexts()
{
    // Only the untouched hint is replaced, so a finished measurement's log survives a language
    // switch; the comparison works because ShowStartHint records the exact text it last set.
    if (!m_measuring && ui->Memo_AutoMTU->toPlainText() == m_shownHint)
        ShowStartHint();
    const auto captionName = AccessibleNameOf;
    ui->Edit_AutoMTU_Server->setAccessibleName(captionName(ui->Label_AutoMTU_Server->text()));
    ui->AdvSpinEdit_AutoMTU_TTL->setAccessibleName(captionName(ui->Label_AutoMTU_TTL->text()));
    ui->Button_AutoMTU->setAccessibleName(captionName(ui->Button_AutoMTU->text()));
    ui->Button_AutoMTU_Stop->setAccessibleName(captionName(ui->Button_AutoMTU_Stop->text()));
    ui->Memo_AutoMTU->setAccessibleName(msg::MESSAGE_AUTOMTU_LOG);
}

void MtuPage::SetProbeServices(std::function<std::unique_ptr<platform::IcmpEcho>()> openIcmp,
                               MtuResolver resolve)
{
    m_openIcmp = std::move(openIcmp);
    m_resolve = std::move(resolve);
}

void MtuPage::SetMeasuring(bool measuring)
{
    m_measuring = measuring;
    ui->Button_AutoMTU->setEnabled(!measuring);
    ui->Button_AutoMTU_Stop->setEnabled(measuring);
    // Focus moves to the stop button because the start button is about to be disabled; when the
    // run ends, focus returns to the start button only if the now disabled stop button held it.
    if (measuring)
        ui->Button_AutoMTU_Stop->setFocus();
    else if (ui->Button_AutoMTU_Stop->hasFocus())
        ui->Button_AutoMTU->setFocus();
    emit measuringChanged(measuring);
}

void MtuPage::MeasureMtu()
{
    // The measurement pumps events while it runs, so this check keeps a second start from
    // beginning inside the first.
    if (m_measuring)
        return;
    MtuMeasurementHooks hooks;
    hooks.log = m_log.get();
    hooks.openIcmp = m_openIcmp;
    hooks.resolve = m_resolve;
    hooks.server = [this] { return ui->Edit_AutoMTU_Server->text(); };
    hooks.ttl = [this] { return ui->AdvSpinEdit_AutoMTU_TTL->value(); };
    hooks.setMeasuring = [this](bool measuring) { SetMeasuring(measuring); };
    hooks.processEvents = [] { QCoreApplication::processEvents(); };
    hooks.pause = waitProcessingEvents;
    hooks.stopRequested = [this] { return m_stopFlag; };
    hooks.clearStopRequest = [this] { m_stopFlag = false; };
    ::MeasureMtu(hooks);

    // MayCloseWindow sets this when the user agreed to close during the run; it is cleared before
    // the close is posted so that the next measurement starts without it.
    if (m_closeWhenStopped) {
        m_closeWhenStopped = false;
        // Once this handler has returned, so that nothing of the measurement is left on the stack.
        QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
    }
}

bool MtuPage::MayCloseWindow()
{
    if (!m_measuring)
        return true;
    if (m_closeWhenStopped)
        return false; // already asked; the measurement is stopping
    // Uses the context's dialogs when one is set, otherwise the platform default.
    platform::Dialogs& dialogs = m_context.dialogs ? *m_context.dialogs : platform::dialogs();
    // The answer is checked together with m_measuring because the question's modal loop lets the
    // measurement go on; if the run ended in the meantime, no stop and no deferred close are set,
    // and the window stays open.
    if (dialogs.messageBox(window(), msg::MESSAGE_AUTOMTU_ASKCLOSE, m_context.AppTitle,
                           platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes &&
        m_measuring) {
        m_closeWhenStopped = true;
        m_stopFlag = true;
    }
    return false;
}

void MtuPage::Button_AutoMTU_StopClick()
{
    m_stopFlag = true;
}
