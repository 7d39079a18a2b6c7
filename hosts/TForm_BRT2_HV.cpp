#include "TForm_BRT2_HV.h"

#include "AppContext.h"
#include "Dialogs.h"
#include "HostsListModel.h"
#include "HostsPictures.h"
#include "HostsWarningsBox.h"
#include "LanguageMenu.h"
#include "Messages.h"
#include "TExBar.h"
#include "TTarnGradientPanel.h"
#include "TarnModuleSkin.h"
#include "TarnStyle.h"
#include "TextHelpers.h"
#include "Translation.h"
#include "ui_Form_BRT2_HV.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QTimer>

#include <limits>
#include <optional>

namespace {

constexpr int kExBarWidth = 215;

// The texts break their lines for one font at one width. Inside a sentence (after a letter or
// a comma) such a break becomes a blank, so the label wraps the sentence at its own width;
// breaks after a sentence or a heading stay.
QString FlowingHtml(const QString& html)
{
    static const QRegularExpression midSentence(QStringLiteral("(?<=[\\p{L},])<br\\s*/?>"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString text = html;
    text.replace(midSentence, QStringLiteral(" "));
    return text;
}

void placeBelow(QWidget* widget, const QWidget* above, int gap)
{
    widget->move(widget->x(), above->y() + above->height() + gap);
}

void fitHeight(QLabel* label, int width)
{
    label->resize(width, std::max(label->heightForWidth(width), 16));
}

QString panelText(const QString& caption, int number)
{
    return caption + QLatin1Char(' ') + QString::number(number);
}

} // namespace

TForm_BRT2_HV::TForm_BRT2_HV(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), ui(std::make_unique<Ui::Form_BRT2_HV>())
{
    ui->setupUi(this);
    setMinimumSize(764, 560);
    resize(764, 560);
    ApplyPageLook();

    m_model = new HostsListModel(this);
    m_model->setIcons(hosts_pictures::RowIcons());
    QTreeView* tree = ui->VirtualDrawTree_HV;
    tree->setModel(m_model);
    tree->setItemDelegate(new HostsRowDelegate(tree));
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(false);
    tree->setSortingEnabled(false);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setAllColumnsShowFocus(true);
    tree->header()->setSectionsClickable(false);
    tree->header()->setSectionsMovable(false);
    tree->header()->setStretchLastSection(true);
    tree->setColumnWidth(0, 56);
    tree->setColumnWidth(1, 416);
    ui->Image_Result_OK->setPixmap(hosts_pictures::VerdictPicture(hosts_pictures::Verdict::Ok));
    ui->Image_Result_Warning->setPixmap(hosts_pictures::VerdictPicture(hosts_pictures::Verdict::Warning));
    ui->Image_Result_Redirects->setPixmap(hosts_pictures::VerdictPicture(hosts_pictures::Verdict::Redirects));
    ui->Image_Details->setPixmap(hosts_pictures::DetailsPicture());
    m_warnings = new HostsWarningsBox(ui->TabSheet3);
    ui->AdvTabSet->setImages(hosts_pictures::ActionIcons());

    connect(ui->TarnSTButtonGDIP_Check, &QPushButton::clicked, this, [this] { ShowHostsAction(2); });
    connect(ui->TarnSTButtonGDIP_ShowAll, &QPushButton::clicked, this, [this] { ShowHostsAction(3); });
    connect(ui->TarnSTButtonGDIP_Overwrite, &QPushButton::clicked, this, [this] { ShowHostsAction(4); });
    connect(ui->TarnSTButtonGDIP_Overwrite2, &QPushButton::clicked, this, [this] { ShowHostsAction(4); });
    connect(ui->TarnSTButtonGDIP_ShowSuspicous, &QPushButton::clicked, this,
            &TForm_BRT2_HV::TarnSTButtonGDIP_ShowSuspicousClick);
    connect(ui->TarnSTButton_DeleteLine, &QPushButton::clicked, this,
            &TForm_BRT2_HV::TarnSTButton_DeleteLineClick);
    connect(ui->Button_Ok, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->Button_Help, &QPushButton::clicked, this, &TForm_BRT2_HV::FormHelp);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TForm_BRT2_HV::FormHelp);
    connect(ui->CheckBox_HideMS, &QCheckBox::toggled, this, &TForm_BRT2_HV::HideBoxToggled);
    connect(ui->CheckBox_HideFilter, &QCheckBox::toggled, this, &TForm_BRT2_HV::HideBoxToggled);
    connect(ui->AdvTabSet, &QTabBar::tabBarClicked, this, [this](int) { AdvTabSetClick(); });
    connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TForm_BRT2_HV::UpdateDetailPanel);

    // 1. The window's texts in the current language.
    TranslateWindow(TranslationDir(m_context.AppDir), CurrentLanguageFile, this, m_context.dialogs);
    if (!TranslationExportMode)
        ui->UniHTMLabel1->setText(FlowingHtml(ui->UniHTMLabel1->text()));
    // 2.
    ui->TarnSTButtonGDIP_Overwrite2->setText(ui->TarnSTButtonGDIP_Overwrite->text());
    ApplyTargetTexts();
    // 3.
    setWindowTitle(m_context.AppTitle);
    // 4. The side bar, between the header and the footer.
    ui->Image_HeaderLeft->setPixmap(
        QPixmap(SkinFilePath(m_context.SkinDir, QStringLiteral("modulheader_links.bmp"))));
    ui->Image_HeaderLeft->adjustSize();
    ui->Image_BottomLeft->setPixmap(
        QPixmap(SkinFilePath(m_context.SkinDir, QStringLiteral("modulbottom_links.bmp"))));
    BuildExBar();
    // 5.
    ShowHostsAction(1);
    // 6. The skin; the tab pictures are read again by their other spelling, as ever.
    ui->Image_HeaderIcon->setPixmap(
        QPixmap(SkinFilePath(m_context.SkinDir, QStringLiteral("icon_Module_HV_BIG.png"))));
    ApplyModuleSkin(m_context.SkinDir, this, ui->Image_HeaderLeft, ui->Image_HeaderRight, ui->TarnLabelGDIP2,
                    ui->TarnLabelGDIP1, ui->AdvTabSet, ui->PageControl1, ui->Image_BottomRight,
                    ui->Image_BottomLeft);
    ui->AdvTabSet->setTabPictures(
        QPixmap(SkinFilePath(m_context.SkinDir, QStringLiteral("module_Tab.bmp"))),
        QPixmap(SkinFilePath(m_context.SkinDir, QStringLiteral("module_TabSelected.bmp"))));
    ui->TntStatusBar1->raise();
    // the page control shows the page of the current action again
    AdvTabSetClick();
    // 7. The window shows at once; the list fills when the file is read, and until then the
    // status bar gives its captions without numbers.
    ui->StatusPanel1->setText(msg::MESSAGE_HV_PANEL1);
    ui->StatusPanel2->setText(msg::MESSAGE_HV_PANEL2);
    ui->StatusPanel3->setText(msg::MESSAGE_HV_PANEL3);
    StartLoading();
    QWidget::setTabOrder(m_exBar, ui->PageControl1);
    m_exBar->setFocus(Qt::OtherFocusReason);
}

TForm_BRT2_HV::~TForm_BRT2_HV()
{
    if (m_loader)
        m_loader->wait();
}

const QList<HostsLine>& TForm_BRT2_HV::rows() const
{
    const_cast<TForm_BRT2_HV*>(this)->FinishLoading();
    return m_model->rows();
}

const HostsCounts& TForm_BRT2_HV::counts() const
{
    const_cast<TForm_BRT2_HV*>(this)->FinishLoading();
    return m_counts;
}

// The designed texts speak of Windows. Where the checker works on another system, the texts
// that name it replace them, after the translation has set the designed ones; the buttons'
// accessible names are their captions.
void TForm_BRT2_HV::ApplyTargetTexts()
{
    if (TranslationExportMode)
        return;
    const HostsTarget target = HostsTargetOf(m_context);
    if (target.introText)
        ui->UniHTMLabel1->setText(FlowingHtml(*target.introText));
    if (target.restoreButtonText) {
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->TarnSTButtonGDIP_Overwrite),
                                        static_cast<QAbstractButton*>(ui->TarnSTButtonGDIP_Overwrite2)}) {
            button->setText(*target.restoreButtonText);
            button->setAccessibleName(*target.restoreButtonText);
        }
    }
}

// The pages are light panels in the program's colours; the footer carries the status texts in
// the side bar's light blue.
void TForm_BRT2_HV::ApplyPageLook()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xe3, 0xec, 0xf5));
    setPalette(palette);
    ui->PageControl1->setStyleSheet(TarnPageStyleSheet() + QStringLiteral(R"(
QTabWidget::pane { border: 1px solid #c4d3e2; background: #f6f9fc; top: 0px; }
QTabWidget > QWidget > QWidget { background: #f6f9fc; }
QTreeView { background: #ffffff; border: 1px solid #c4d3e2; selection-background-color: #1586bd; }
QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7fafd, stop:1 #dfe9f3);
    color: #17355a; border: none; border-right: 1px solid #c4d3e2; border-bottom: 1px solid #c4d3e2;
    padding: 3px 4px; }
)"));
    QFont bold = ui->TntLabel_Options->font();
    bold.setBold(true);
    ui->TntLabel_Options->setFont(bold);
    ui->TntLabel_SelectedLine->setFont(bold);
    for (QLabel* panel : {ui->StatusPanel1, ui->StatusPanel2, ui->StatusPanel3}) {
        QPalette text = panel->palette();
        text.setColor(QPalette::WindowText, QColor(0xd6, 0xe8, 0xf7));
        panel->setPalette(text);
    }
    ui->TntStatusBar1->setAttribute(Qt::WA_TranslucentBackground);
}

void TForm_BRT2_HV::BuildExBar()
{
    if (!m_exBar) {
        m_exBar = new TExBar(this);
        m_exBar->setObjectName(QStringLiteral("ExBar_HV"));
        m_exBar->setImages(hosts_pictures::ActionIcons());
        connect(m_exBar, &TExBar::itemClicked, this,
                [this](TExBarItem* item) { ShowHostsAction(item->Identifier); });
    }
    m_currentExBarItem = nullptr;
    m_exBar->clear();
    TExBarGroup* group = m_exBar->addGroup(msg::MESSAGE_HV_EXBAR1);
    m_exBar->addItem(group, msg::MESSAGE_HV_EXBAR2, 0, 1);
    m_exBar->addItem(group, msg::MESSAGE_HV_EXBAR3, 1, 2);
    m_exBar->addItem(group, msg::MESSAGE_HV_EXBAR4, 2, 3);
    m_exBar->addItem(group, msg::MESSAGE_HV_EXBAR5, 3, 4);
    const int top = ui->Image_HeaderLeft->height();
    const int bottom =
        ui->Image_BottomLeft->pixmap().isNull() ? height() : height() - ui->Image_BottomLeft->height();
    m_exBar->setGeometry(0, top, kExBarWidth, std::max(0, bottom - 1 - top));
    m_exBar->show();
    ApplyExBarSkin(m_context.SkinDir, m_exBar);
}

void TForm_BRT2_HV::ShowHostsAction(int action)
{
    switch (action) {
    case 1:
        ui->AdvTabSet->setSingleTab(msg::MESSAGE_HV_ADVTABSET1, 0);
        ui->PageControl1->setCurrentIndex(0);
        break;
    case 2:
        ui->AdvTabSet->setSingleTab(msg::MESSAGE_HV_ADVTABSET3, 1);
        ui->PageControl1->setCurrentIndex(2);
        ShowVerdict();
        break;
    case 3:
        ui->AdvTabSet->setSingleTab(msg::MESSAGE_HV_ADVTABSET2, 2);
        ui->PageControl1->setCurrentIndex(1);
        break;
    case 4:
        switch (RestoreStockHostsFile(m_context, this)) {
        case RestoreOutcome::Restored:
            ReloadHostsList();
            ShowHostsAction(1);
            break;
        case RestoreOutcome::CopyFailed:
            ShowHostsAction(1);
            break;
        case RestoreOutcome::NotAttempted:
            break;
        }
        return;
    default:
        return;
    }
    m_action = action;
    SelectExBarItem(action, m_exBar, m_currentExBarItem);
}

void TForm_BRT2_HV::AdvTabSetClick()
{
    static const int pageOfAction[] = {0, 0, 2, 1};
    if (m_action >= 1 && m_action <= 3)
        ui->PageControl1->setCurrentIndex(pageOfAction[m_action]);
}

namespace {

// Rows made between two of the window's events: a few milliseconds' work.
constexpr qsizetype kRowsPerStep = 8192;

} // namespace

// One reading of the hosts file. The file is read and its lines sorted on the loader's thread;
// the rows are made on the window's thread, a step at a time between its events, so that their
// memory comes from where the list keeps it.
struct TForm_BRT2_HV::Load
{
    HostsTarget target;
    bool found = false;
    bool readable = true;
    HostsFileStamp stamp;
    std::optional<HostsRowBuilder> builder;
    QList<bool> standard;

    void read()
    {
        found = !target.path.isEmpty() && QFileInfo(target.path).isFile();
        if (!found)
            return;
        QByteArray bytes;
        readable = ReadHostsBytes(target.path, bytes, &stamp);
        if (readable)
            builder.emplace(bytes);
    }
    // true once every row is made
    bool build(qsizetype rows)
    {
        if (!builder)
            return true;
        const qsizetype from = builder->rows().size();
        const bool done = builder->build(rows);
        const QList<HostsLine>& made = builder->rows();
        standard.reserve(made.size());
        for (qsizetype i = from; i < made.size(); ++i)
            standard.append(made.at(i).Kind != HostsLineKind::Comment && IsStandardEntry(target, made.at(i)));
        return done;
    }
};

void TForm_BRT2_HV::StartLoading()
{
    // A load still running reads a file that is stale now: its result is dropped.
    if (m_loader)
        m_loader->wait();
    auto load = std::make_shared<Load>();
    load->target = HostsTargetOf(m_context);
    m_pending = load;
    QThread* loader = QThread::create([load] { load->read(); });
    loader->setParent(this);
    m_loader = loader;
    connect(loader, &QThread::finished, this, [this, loader, load] {
        if (m_loader == loader)
            m_loader = nullptr;
        loader->deleteLater();
        ContinueLoading(load);
    });
    loader->start();
}

void TForm_BRT2_HV::ContinueLoading(const std::shared_ptr<Load>& load)
{
    if (m_pending != load)
        return;
    if (!load->build(kRowsPerStep)) {
        QTimer::singleShot(0, this, [this, load] { ContinueLoading(load); });
        return;
    }
    m_pending.reset();
    ShowLoad(*load);
}

void TForm_BRT2_HV::FinishLoading()
{
    if (!m_pending)
        return;
    if (m_loader)
        m_loader->wait();
    const std::shared_ptr<Load> load = std::move(m_pending);
    load->build(std::numeric_limits<qsizetype>::max());
    ShowLoad(*load);
}

void TForm_BRT2_HV::ReloadHostsList()
{
    if (m_loader)
        m_loader->wait();
    m_pending.reset();
    Load load;
    load.target = HostsTargetOf(m_context);
    load.read();
    load.build(std::numeric_limits<qsizetype>::max());
    ShowLoad(load);
}

// The load's rows go into the list in one go.
void TForm_BRT2_HV::ShowLoad(Load& load)
{
    m_target = std::move(load.target);
    m_counts = load.builder ? load.builder->counts() : HostsCounts();
    m_stamp = load.stamp;
    m_standard = std::move(load.standard);
    if (load.found && !load.readable)
        (m_context.dialogs ? *m_context.dialogs : platform::dialogs())
            .messageBox(this, msg::MESSAGE_HV_HOSTSFILE_INUSE, m_context.AppTitle, platform::MsgIcon::Error);
    m_model->setRows(load.builder ? std::move(load.builder->rows()) : QList<HostsLine>());
    // a new model shows every row
    m_hidden = QList<bool>(m_model->rows().size(), false);
    ApplyHiddenRows();
    if (load.found) {
        ui->StatusPanel1->setText(panelText(msg::MESSAGE_HV_PANEL1, m_counts.FilterCount));
        ui->StatusPanel2->setText(panelText(msg::MESSAGE_HV_PANEL2, m_counts.RedirectCount));
        ui->StatusPanel3->setText(panelText(msg::MESSAGE_HV_PANEL3, m_counts.CommentCount));
    } else {
        // Without a file there is nothing to count; the captions still speak the current language.
        const auto noCount = [](const QString& caption) -> QString {
            return caption + QLatin1Char(' ') + msg::MESSAGE_HV_PANEL_NONE;
        };
        ui->StatusPanel1->setText(noCount(msg::MESSAGE_HV_PANEL1));
        ui->StatusPanel2->setText(noCount(msg::MESSAGE_HV_PANEL2));
        ui->StatusPanel3->setText(noCount(msg::MESSAGE_HV_PANEL3));
    }
    UpdateDetailPanel();
    Q_EMIT HostsListLoaded();
}

// A row is hidden, never taken out: comments and standard entries with the one box, filters
// with the other; redirects always show.
void TForm_BRT2_HV::ApplyHiddenRows()
{
    const bool hideStandard = ui->CheckBox_HideMS->isChecked();
    const bool hideFilters = ui->CheckBox_HideFilter->isChecked();
    const QList<HostsLine>& rows = m_model->rows();
    QList<bool> hidden(rows.size());
    qsizetype shown = 0; // rows hidden so far that show now
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const HostsLineKind kind = rows.at(i).Kind;
        hidden[i] = (hideStandard && (kind == HostsLineKind::Comment || m_standard.at(i))) ||
                    (hideFilters && kind == HostsLineKind::Filter);
        shown += m_hidden.at(i) && !hidden.at(i);
    }
    // The view keeps a note for each hidden row, and only the rows that change are told. Where
    // a quarter of the list or more shows again, the view forgets all its notes at once (as for
    // a new list) and is told those that stay hidden.
    if (shown > 0 && shown * 4 >= rows.size()) {
        m_model->renew();
        m_hidden.fill(false);
    }
    QTreeView* tree = ui->VirtualDrawTree_HV;
    for (int i = 0; i < rows.size(); ++i) {
        if (hidden.at(i) != m_hidden.at(i))
            tree->setRowHidden(i, QModelIndex(), hidden.at(i));
    }
    m_hidden = std::move(hidden);
}

// The boxes filter the rows already loaded; the file is read again only when it has changed
// since (or is another one now).
void TForm_BRT2_HV::HideBoxToggled()
{
    if (m_pending)
        return; // the load applies the boxes when it is done
    const HostsTarget target = HostsTargetOf(m_context);
    if (target.path != m_target.path || StampHostsFile(target.path) != m_stamp) {
        StartLoading();
        return;
    }
    ui->VirtualDrawTree_HV->selectionModel()->clear();
    ApplyHiddenRows();
    UpdateDetailPanel();
}

void TForm_BRT2_HV::UpdateDetailPanel()
{
    ui->UniHTMLabel_Selected->clear();
    const QModelIndexList selected = ui->VirtualDrawTree_HV->selectionModel()->selectedRows();
    if (selected.isEmpty()) {
        ui->UniHTMLabel_NoneSelected->show();
        ui->UniHTMLabel_Selected->hide();
        ui->TarnSTButton_DeleteLine->setEnabled(false);
        return;
    }
    ui->UniHTMLabel_NoneSelected->hide();
    ui->UniHTMLabel_Selected->setText(
        FlowingHtml(DescribeHostsLine(m_target, m_model->rows().at(selected.first().row()))));
    ui->UniHTMLabel_Selected->show();
    ui->TarnSTButton_DeleteLine->setEnabled(true);
}

void TForm_BRT2_HV::TarnSTButton_DeleteLineClick()
{
    // a load still running replaces the rows, and with them the selection
    FinishLoading();
    const QModelIndexList selected = ui->VirtualDrawTree_HV->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int index = selected.first().row();
    const HostsLine row = m_model->rows().at(index);
    HostsRemoval removal;
    if (!RemoveHostsLine(m_context, this, row, &removal))
        return;
    // The file as loaded lost just that line: its row goes, and the list is what a new load
    // would show. Anything else (the file had changed, the line was not there any more, the
    // lines around it became one) reads the file anew.
    if (!removal.removed || !removal.othersKept || removal.before != m_stamp) {
        StartLoading();
        return;
    }
    m_stamp = StampHostsFile(m_target.path);
    switch (row.Kind) {
    case HostsLineKind::Comment:
        --m_counts.CommentCount;
        break;
    case HostsLineKind::Filter:
        --m_counts.FilterCount;
        break;
    case HostsLineKind::Redirect:
        --m_counts.RedirectCount;
        break;
    }
    m_standard.removeAt(index);
    m_hidden.removeAt(index);
    ui->VirtualDrawTree_HV->selectionModel()->clear();
    m_model->removeLine(index);
    ui->StatusPanel1->setText(panelText(msg::MESSAGE_HV_PANEL1, m_counts.FilterCount));
    ui->StatusPanel2->setText(panelText(msg::MESSAGE_HV_PANEL2, m_counts.RedirectCount));
    ui->StatusPanel3->setText(panelText(msg::MESSAGE_HV_PANEL3, m_counts.CommentCount));
    UpdateDetailPanel();
}

void TForm_BRT2_HV::ShowVerdict()
{
    // the verdict judges the whole file
    FinishLoading();
    if (m_target.path.isEmpty() || !QFileInfo(m_target.path).isFile()) {
        // A missing file filters nothing, but calling it harmless would hide that it is gone.
        ui->UniHTMLabel_Details->hide();
        ui->Image_Details->hide();
        ui->UniHTMLabel_NotOkMoreOptionsHeader->hide();
        ui->TarnSTButtonGDIP_ShowSuspicous->hide();
        ui->TarnSTButtonGDIP_Overwrite2->hide();
        ui->Image_Result->setPixmap(ui->Image_Result_Warning->pixmap());
        ui->UniHTMLabel_Result->setTextFormat(Qt::PlainText);
        ui->UniHTMLabel_Result->setText(
            m_target.refusedLocation.isEmpty()
                ? ReplaceAllText(msg::MESSAGE_HV_HOSTSFILE_MISSING, QStringLiteral("%1"), m_target.shownPath)
                : ReplaceAllText(msg::MESSAGE_HV_HOSTSFILE_REFUSED, QStringLiteral("%1"),
                                 m_target.refusedLocation));
        m_warnings->hide();
        LayoutTextPages();
        return;
    }
    ui->UniHTMLabel_Result->setTextFormat(Qt::RichText);
    ui->UniHTMLabel_Details->show();
    ui->Image_Details->show();
    ui->UniHTMLabel_Details->setText(
        HostsDetailsText(CountsBesideSystemEntries(m_target, m_model->rows(), m_counts)));
    const auto showOptions = [this](bool visible) {
        ui->UniHTMLabel_NotOkMoreOptionsHeader->setVisible(visible);
        ui->TarnSTButtonGDIP_ShowSuspicous->setVisible(visible);
        ui->TarnSTButtonGDIP_Overwrite2->setVisible(visible);
    };
    const HostsVerdict verdict = JudgeHostsFile(m_target, m_model->rows(), m_counts);
    switch (verdict) {
    case HostsVerdict::Redirects:
        showOptions(true);
        ui->Image_Result->setPixmap(ui->Image_Result_Redirects->pixmap());
        ui->UniHTMLabel_Result->setText(FlowingHtml(HostsVerdictText(m_target, verdict)));
        break;
    case HostsVerdict::Harmless:
        ui->UniHTMLabel_Details->hide();
        ui->Image_Details->hide();
        showOptions(false);
        ui->Image_Result->setPixmap(ui->Image_Result_OK->pixmap());
        ui->UniHTMLabel_Result->setText(FlowingHtml(HostsVerdictText(m_target, verdict)));
        break;
    case HostsVerdict::Filters:
        showOptions(true);
        ui->Image_Result->setPixmap(ui->Image_Result_Warning->pixmap());
        ui->UniHTMLabel_Result->setText(FlowingHtml(HostsVerdictText(m_target, verdict)));
        break;
    }
    // Beyond the verdict: redirected or blocked names a user must reach, names listed twice,
    // a file so large that every lookup slows down.
    m_warnings->showWarnings(FindHostsWarnings(m_model->rows(), QFileInfo(m_target.path).size(),
                                               ImportantNames::load(ImportantNamesFile(m_context.AppDir))));
    LayoutTextPages();
}

// The labels of the introduction and the verdict grow downwards with their text; what
// follows them moves down.
void TForm_BRT2_HV::LayoutTextPages()
{
    const int pageWidth = ui->PageControl1->width();
    QLabel* intro = ui->UniHTMLabel1;
    fitHeight(intro, pageWidth - intro->x() - 16);
    placeBelow(ui->TntLabel_Options, intro, 18);
    placeBelow(ui->TarnSTButtonGDIP_Check, ui->TntLabel_Options, 6);
    placeBelow(ui->TarnSTButtonGDIP_ShowAll, ui->TarnSTButtonGDIP_Check, 2);
    placeBelow(ui->TarnSTButtonGDIP_Overwrite, ui->TarnSTButtonGDIP_ShowAll, 2);

    QLabel* result = ui->UniHTMLabel_Result;
    fitHeight(result, pageWidth - result->x() - 16);
    const int resultBottom =
        std::max(result->y() + result->height(), ui->Image_Result->y() + ui->Image_Result->height());
    QLabel* details = ui->UniHTMLabel_Details;
    fitHeight(details, pageWidth - details->x() - 16);
    int detailsTop = resultBottom + 16;
    if (m_warnings->isVisibleTo(this)) {
        // The warnings stand right under the verdict; where the page cannot hold them beside
        // what follows, they scroll in their box.
        int below = 8;
        if (details->isVisibleTo(this))
            below += 16 + details->height();
        if (ui->UniHTMLabel_NotOkMoreOptionsHeader->isVisibleTo(this))
            below += 18 + ui->UniHTMLabel_NotOkMoreOptionsHeader->height() + 6 +
                     ui->TarnSTButtonGDIP_ShowSuspicous->height() + 2 +
                     ui->TarnSTButtonGDIP_Overwrite2->height();
        const int left = ui->Image_Result->x();
        detailsTop = m_warnings->place(left, resultBottom + 12, pageWidth - left - 16,
                                       ui->TabSheet3->height() - below) +
                     16;
    }
    details->move(details->x(), detailsTop);
    ui->Image_Details->move(ui->Image_Details->x(), details->y() + 2);
    QWidget* last = details->isVisibleTo(this)      ? static_cast<QWidget*>(details)
                    : m_warnings->isVisibleTo(this) ? static_cast<QWidget*>(m_warnings)
                                                    : result;
    placeBelow(ui->UniHTMLabel_NotOkMoreOptionsHeader, last, 18);
    placeBelow(ui->TarnSTButtonGDIP_ShowSuspicous, ui->UniHTMLabel_NotOkMoreOptionsHeader, 6);
    placeBelow(ui->TarnSTButtonGDIP_Overwrite2, ui->TarnSTButtonGDIP_ShowSuspicous, 2);
}

void TForm_BRT2_HV::TarnSTButtonGDIP_ShowSuspicousClick()
{
    ui->CheckBox_HideMS->setChecked(true);
    ui->CheckBox_HideFilter->setChecked(true);
    if (m_counts.RedirectCount == 0)
        ui->CheckBox_HideFilter->setChecked(false);
    ShowHostsAction(3);
}

void TForm_BRT2_HV::FormHelp()
{
    Q_EMIT HelpRequested(QStringLiteral("hv"));
}

void TForm_BRT2_HV::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_exBar)
        return;
    const int W = width();
    const int H = height();
    const int statusHeight = ui->TntStatusBar1->height();
    ui->TntStatusBar1->setGeometry(0, H - statusHeight, W, statusHeight);
    ui->Image_BottomLeft->move(0, H - ui->Image_BottomLeft->height());
    ui->Image_BottomRight->setGeometry(ui->Image_BottomLeft->width(), H - ui->Image_BottomRight->height(),
                                       W - ui->Image_BottomLeft->width(), ui->Image_BottomRight->height());
    m_exBar->resize(kExBarWidth, std::max(0, H - ui->Image_HeaderLeft->height() - statusHeight));

    QTabWidget* pages = ui->PageControl1;
    pages->resize(W - pages->x() - 4, H - pages->y() - statusHeight - 4);
    ui->Image_HeaderRight->setGeometry(ui->Image_HeaderLeft->width(), 0, W - ui->Image_HeaderLeft->width(),
                                       ui->Image_HeaderRight->height());
    ui->AdvTabSet->resize(std::max(0, W - ui->AdvTabSet->x() - 4), ui->AdvTabSet->height());

    const int pcw = pages->width();
    const int pch = pages->height();
    ui->Button_Ok->move(pcw - ui->Button_Ok->width() - 18, pch - 48);
    ui->Button_Help->move(ui->Button_Ok->x() - ui->Button_Help->width() - 8, pch - 48);

    QTreeView* tree = ui->VirtualDrawTree_HV;
    TTarnGradientPanel* panel = ui->TarnGradientPanel1;
    tree->resize(pcw - 27, pch - ui->CheckBox_HideMS->height() - panel->height() - 64);
    ui->CheckBox_HideMS->move(tree->x(), tree->y() + tree->height() + 8);
    ui->CheckBox_HideFilter->move(tree->x(), ui->CheckBox_HideMS->y() + 20);
    panel->setGeometry(tree->x(), ui->CheckBox_HideFilter->y() + ui->CheckBox_HideFilter->height() + 8,
                       tree->width(), panel->height());
    ui->TarnSTButton_DeleteLine->move(panel->width() - ui->TarnSTButton_DeleteLine->width() - 8,
                                      ui->TarnSTButton_DeleteLine->y());
    ui->Bevel1->resize(panel->width() - 16, ui->Bevel1->height());
    ui->UniHTMLabel_NoneSelected->setGeometry(8, 36, panel->width() - 16,
                                              ui->UniHTMLabel_NoneSelected->height());
    ui->UniHTMLabel_Selected->resize(panel->width() - 16, ui->UniHTMLabel_Selected->height());

    LayoutTextPages();
    ApplyExBarSkin(m_context.SkinDir, m_exBar);
}

void TForm_BRT2_HV::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
