/*
 * Reads help pages out of a compiled help (CHM) file through chm_lib and shows them in a window
 * with back, forward and home buttons. ChmArchive holds the open file handle. showTopic opens or
 * reuses that handle, checks that the topic page exists and points the browser at a chm: address.
 * The inner Browser answers every page, picture and style sheet request by reading the same
 * archive, and reports links with another scheme through externalLinkClicked. instance() keeps one
 * shared viewer.
 */
#include "HelpViewer.h"

#include "RichText.h"

#include <chm_lib.h>

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

ChmArchive::~ChmArchive()
{
    close();
}

bool ChmArchive::open(const QString& path)
{
    // Any file already open is closed first, so a failed open leaves the archive closed rather
    // than still on the old file.
    close();
    m_file = chm_open(QFile::encodeName(path).constData());
    return m_file != nullptr;
}

void ChmArchive::close()
{
    if (m_file)
        chm_close(m_file);
    m_file = nullptr;
}

bool ChmArchive::contains(const QString& path) const
{
    chmUnitInfo info;
    // True only when a file is open and the path resolves inside it; paths are absolute within the
    // archive, for example "/main.htm".
    return m_file && chm_resolve_object(m_file, path.toUtf8().constData(), &info) == CHM_RESOLVE_SUCCESS;
}

QByteArray ChmArchive::read(const QString& path) const
{
    chmUnitInfo info;
    if (!m_file || chm_resolve_object(m_file, path.toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS)
        return {};
    // Help pages are small; a damaged length must not make us allocate without bound.
    if (info.length > 64u * 1024u * 1024u)
        return {};
    QByteArray data(static_cast<qsizetype>(info.length), Qt::Uninitialized);
    const LONGINT64 got =
        chm_retrieve_object(m_file, &info, reinterpret_cast<unsigned char*>(data.data()), 0, info.length);
    if (got < 0)
        return {};
    // A short read keeps only the bytes retrieved; a negative count has already returned an empty
    // array, which callers treat as not found.
    data.truncate(static_cast<qsizetype>(got));
    return data;
}

// Pages, pictures and style sheets come out of the open help file, and from nowhere else: its
// document loads through the program's one rule for rich text, with the help file as the
// owner's source. Addresses with a scheme of their own (http, mailto) go to the desktop's
// browser.
class HelpViewer::Browser : public QTextBrowser
{
public:
    Browser(HelpViewer* viewer) : QTextBrowser(viewer), m_viewer(viewer)
    {
        setOpenLinks(true);
        setOpenExternalLinks(false);
        setDocument(new richtext::GuardedTextDocument(
            this, [this](int type, const QUrl& name) { return fromHelpFile(type, name); }));
    }

    // Asked for the pages themselves.
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QVariant data = fromHelpFile(type, name);
        return data.isValid() ? data : richtext::StandIn(type);
    }

    QVariant fromHelpFile(int type, const QUrl& name) const
    {
        // Style sheets and pictures arrive as written in the page; pages come resolved.
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        // Only chm: and scheme-less addresses are served; for example, an http picture in a page
        // yields an invalid variant and is never fetched.
        if (!url.scheme().isEmpty() && url.scheme() != QLatin1String("chm"))
            return {};
        QString path = url.path();
        if (!path.startsWith(QLatin1Char('/')))
            path.prepend(QLatin1Char('/'));
        const QByteArray data = m_viewer->m_archive.read(path);
        if (data.isEmpty())
            return {};
        if (type == QTextDocument::ImageResource)
            return QImage::fromData(data);
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return QString::fromUtf8(data);
        return data;
    }

    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override
    {
        // Clicked links pass through here: anything other than chm: is reported through the
        // viewer's signal, and the current page stays shown.
        if (!name.scheme().isEmpty() && name.scheme() != QLatin1String("chm")) {
            Q_EMIT m_viewer->externalLinkClicked(name);
            return;
        }
        QTextBrowser::doSetSource(name, type);
    }

private:
    HelpViewer* m_viewer;
};

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* bar = new QHBoxLayout;
    // Builds one toolbar button with a standard style icon; the text serves as both tooltip and
    // accessible name until setButtonTexts replaces it.
    const auto tool = [this, bar](const char* name, QStyle::StandardPixmap icon, const QString& text) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(text);
        button->setAccessibleName(text);
        bar->addWidget(button);
        return button;
    };
    m_back = tool("HelpViewer_Back", QStyle::SP_ArrowBack, QStringLiteral("<"));
    m_forward = tool("HelpViewer_Forward", QStyle::SP_ArrowForward, QStringLiteral(">"));
    m_home = tool("HelpViewer_Home", QStyle::SP_DirHomeIcon, QStringLiteral("Home"));
    bar->addStretch();
    layout->addLayout(bar);
    m_browser = new Browser(this);
    m_browser->setObjectName(QStringLiteral("HelpViewer_Page"));
    layout->addWidget(m_browser);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, m_browser, &QTextBrowser::home);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    // The window title follows the page's title; a page without a title leaves the previous title
    // in place.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        if (!title.isEmpty())
            setWindowTitle(title);
    });
    // Both history buttons start disabled because there is no history yet; the browser's
    // availability signals enable them later.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::setButtonTexts(const QString& back, const QString& forward, const QString& home)
{
    const std::pair<QToolButton*, QString> buttons[] = {{m_back, back}, {m_forward, forward}, {m_home, home}};
    for (const auto& [button, text] : buttons) {
        button->setToolTip(text);
        button->setAccessibleName(text);
    }
}

bool HelpViewer::showTopic(const QString& file, const QString& topic)
{
    const QString page = QLatin1Char('/') + topic + QStringLiteral(".htm");
    bool fileChanged = false;
    // The archive is reopened when another file is asked for or the earlier open failed; m_path is
    // cleared first so that a failed open leaves no stale path.
    if (file != m_path || !m_archive.isOpen()) {
        m_path.clear();
        if (!m_archive.open(file))
            return false;
        m_path = file;
        fileChanged = true;
        // Each opened file gets its own address space, so the same topic of another file
        // (another language) is loaded afresh rather than taken for the page already shown.
        ++m_generation;
    }
    // A missing topic returns false without changing the page shown; a newly opened file stays
    // open.
    if (!m_archive.contains(page))
        return false;
    QUrl url;
    url.setScheme(QStringLiteral("chm"));
    url.setHost(QStringLiteral("file%1").arg(m_generation));
    url.setPath(page);
    m_browser->setSource(url, QTextDocument::HtmlResource);
    // The way back leads through pages of this file only.
    if (fileChanged)
        m_browser->clearHistory();
    return true;
}

QString HelpViewer::currentPage() const
{
    return m_browser->source().path();
}

HelpViewer* HelpViewer::instance(bool create)
{
    // QPointer becomes null when the viewer is destroyed, so a later call with create true builds
    // a new one; with create false the result may be null.
    static QPointer<HelpViewer> viewer;
    if (!viewer && create) {
        viewer = new HelpViewer;
        // With delete-on-close off, closing the window only hides it, and its file and history are
        // kept for the next topic.
        viewer->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return viewer;
}
