/*
 * Modal dialog that gathers what a merge needs: another language file, optional name fragments
 * typed one per line, and whether present texts may be overwritten. The caller runs it and then
 * reads confirmed(), fileName(), filterLines() and overwrite(). OK closes the dialog only after
 * the name passes the checks in Button_OkClick. Cancel, Escape and the title bar all go through
 * reject(), which leaves m_confirmed false. Browse asks the injected Dialogs for a file, starting
 * in the translation folder given at construction.
 */
#include "Form_qlang3Editor_merge.h"

#include "Dialogs.h"
#include "EditorIcons.h"
#include "EditorWindowFlags.h"
#include "ui_Form_qlang3Editor_merge.h"

#include <QStyle>

namespace {
const QString kCaption = QStringLiteral("qLang3-Editor");
}

TForm_qlang3Editor_merge::TForm_qlang3Editor_merge(platform::Dialogs& dialogs, const QString& translationDir,
                                                   QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Form_qlang3Editor_merge>()), m_dialogs(dialogs),
      m_startFolder(translationDir)
{
    ui->setupUi(this);
    applyEditorFont(this);
    setWindowIcon(editor_icons::programIcon());
    // A plain border: the window is left by its two buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // Keeps the designed size unless the laid-out contents need more, then fixes it so the window
    // cannot be resized.
    setFixedSize(size().expandedTo(sizeHint()));
    ui->AdvFileNameEdit1_Browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    ui->AdvFileNameEdit1_Browse->setAccessibleName(QStringLiteral("Browse"));
    connect(ui->Button_Ok, &QPushButton::clicked, this, &TForm_qlang3Editor_merge::Button_OkClick);
    connect(ui->Button_Cancel, &QPushButton::clicked, this, &TForm_qlang3Editor_merge::Button_CancelClick);
    connect(ui->AdvFileNameEdit1_Browse, &QToolButton::clicked, this, &TForm_qlang3Editor_merge::BrowseClick);
    // Runs after setupUi because it clears Memo1, which exists only from then on.
    FormCreate();
}

TForm_qlang3Editor_merge::~TForm_qlang3Editor_merge() = default;

void TForm_qlang3Editor_merge::FormCreate()
{
    m_confirmed = false;
    ui->Memo1->clear();
}

QString TForm_qlang3Editor_merge::fileName() const
{
    return ui->AdvFileNameEdit1->text();
}

QStringList TForm_qlang3Editor_merge::filterLines() const
{
    const QString text = ui->Memo1->toPlainText();
    if (text.isEmpty())
        return {};
    // Splitting "a\nb\n" gives "a", "b", "" and the empty tail is dropped, leaving two fragments.
    // A memo holding only "\n" gives "", "" and keeps one empty fragment.
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break does not start another line, as in a memo's line list.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool TForm_qlang3Editor_merge::overwrite() const
{
    return ui->CheckBox_Overwrite->isChecked();
}

QLineEdit* TForm_qlang3Editor_merge::AdvFileNameEdit1() const
{
    return ui->AdvFileNameEdit1;
}
QPlainTextEdit* TForm_qlang3Editor_merge::Memo1() const
{
    return ui->Memo1;
}
QCheckBox* TForm_qlang3Editor_merge::CheckBox_Overwrite() const
{
    return ui->CheckBox_Overwrite;
}
QPushButton* TForm_qlang3Editor_merge::Button_Ok() const
{
    return ui->Button_Ok;
}
QPushButton* TForm_qlang3Editor_merge::Button_Cancel() const
{
    return ui->Button_Cancel;
}

void TForm_qlang3Editor_merge::Button_OkClick()
{
    const QString name = ui->AdvFileNameEdit1->text();
    if (name.isEmpty()) {
        m_dialogs.messageBox(this, QStringLiteral("No file selected to merge..."), kCaption,
                             platform::MsgIcon::Warning);
        return;
    }
    // Only the text after the last dot counts, compared in lower case. "de.QLang3" is accepted as
    // "qlang3", "de.qlang.bak" is refused as "bak", and a name without a dot yields an empty
    // extension, which is refused.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (ext != QLatin1String("qlang") && ext != QLatin1String("qlang3")) {
        m_dialogs.messageBox(this, QStringLiteral("You must select an qlang or qlang3-file!"), kCaption,
                             platform::MsgIcon::Warning);
        return;
    }
    // Set before accept() so the flag is already true when the caller's exec() returns.
    m_confirmed = true;
    accept();
}

void TForm_qlang3Editor_merge::Button_CancelClick()
{
    m_confirmed = false;
    // Calls the base class directly: the override of reject() comes back here, and calling it
    // would loop.
    QDialog::reject();
}

// Routes Escape and the title bar through the Cancel path so that every way out except OK clears
// m_confirmed.
void TForm_qlang3Editor_merge::reject()
{
    Button_CancelClick();
}

void TForm_qlang3Editor_merge::BrowseClick()
{
    const QString chosen =
        m_dialogs.openFileName(this, QStringLiteral("Select another qlang-File"), m_startFolder,
                               QStringLiteral("qlang-files (*.qlang3 *.qlang)"));
    // An empty result means the file dialog was cancelled, and the typed name is kept.
    if (!chosen.isEmpty())
        ui->AdvFileNameEdit1->setText(chosen);
}
