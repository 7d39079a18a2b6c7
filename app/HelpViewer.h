// The help window: shows the pages of a compiled HTML help file (.chm), read with chmlib.
// One window per program; opening another topic reuses it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;
struct chmFile;

// A .chm file opened for reading its pages and pictures.
class ChmArchive
{
public:
    ChmArchive() = default;
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    // The object at an absolute path inside the file ("/main.htm"); empty when missing.
    bool contains(const QString& path) const;
    QByteArray read(const QString& path) const;

private:
    chmFile* m_file = nullptr;
};

class HelpViewer : public QWidget
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

    // Opens the topic page ("main" shows "/main.htm") of the file; false when the file cannot
    // be read or has no such page.
    bool showTopic(const QString& file, const QString& topic);
    QString file() const { return m_path; }
    QString currentPage() const; // "/main.htm"
    QTextBrowser* browser() const { return m_browser; }
    // The words of the navigation buttons, for their tips and for screen readers.
    void setButtonTexts(const QString& back, const QString& forward, const QString& home);

    // The program's help window, created at first use; null before.
    static HelpViewer* instance(bool create);

Q_SIGNALS:
    void externalLinkClicked(const QUrl& url);

private:
    class Browser;
    ChmArchive m_archive;
    QString m_path;
    int m_generation = 0;
    QTextBrowser* m_browser = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_home = nullptr;
};
