// The main window's reading trail (Back, Forward, History), All Notes, Copy
// with Reference and the zoom keys.
#include "book/file/BookDatabase.h"
#include "book/notes/NoteBinding.h"
#include "book/records/RecordSet.h"
#include "common/ui/Dialogs.h"
#include "common/ui/OpenWindows.h"
#include "common/ui/TextBox.h"
#include "navigation/ui/NavigatorBar.h"
#include "output/QuotedReference.h"
#include "settings/ProgramSettings.h"
#include "settings/ui/DisplayCommands.h"
#include "shell/HistoryFile.h"
#include "shell/ui/MainControls.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/PageZoom.h"
#include "shell/ui/ReadingTrail.h"
#include "shell/ui/frmAllNotes.h"
#include "shell/ui/frmHistory.h"
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>

namespace orisande {
namespace {

// The mouse's back and forward buttons over the page.
class BackForwardButtons final : public QObject
{
public:
    BackForwardButtons(QObject* parent, std::function<void(bool back)> go)
        : QObject(parent), m_go(std::move(go))
    {}

protected:
    // Returning true ends the press here, so the page itself does not see it. Other buttons and
    // other events go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::BackButton || button == Qt::ForwardButton) {
                m_go(button == Qt::BackButton);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool back)> m_go;
};

// Links are resolved, so a book opened through a link and by its real path gets the same identity.
// The canonical path is empty when the file does not exist, and the absolute path then stands in.
QString bookIdentity(const QString& path)
{
    const QFileInfo book(path);
    const QString real = book.canonicalFilePath();
    return real.isEmpty() ? book.absoluteFilePath() : real;
}

QuotedSection quoted(const PageSection& section)
{
    return {section.id, section.numeral, section.page};
}

} // namespace

// Needs the database, the record set and the controls in place. The trail is loaded before its
// signals are connected, so the menu entries are brought up to date by the call at the end.
void frmMain::setUpTrail()
{
    m_trail = std::make_unique<ReadingTrail>(
        *m_datMain, m_flags,
        HistoryFile(HistoryPath(m_folders.userDataFolder), bookIdentity(m_database->path())));
    // What load() returns is kept for later and not shown at this point.
    m_historyNotice = m_trail->load();
    connect(m_trail.get(), &ReadingTrail::changed, this, &frmMain::updateTrailEntries);
    // A failed write of the history is told to the user unless the window runs quietly.
    connect(m_trail.get(), &ReadingTrail::writeFailed, this, [this](const QString& notice) {
        if (!m_quiet)
            m_dialogs.ShowInformation(this, notice);
    });
    // Just Next and Previous count as paging. moveFinished does not say which move ended, so
    // pagingEnds() can come without a pagingBegins() before it.
    connect(m_controls->navigator, &NavigatorBar::moveStarted, this, [this](NavigatorMove move) {
        if (move == NavigatorMove::Next || move == NavigatorMove::Previous)
            m_trail->pagingBegins();
    });
    connect(m_controls->navigator, &NavigatorBar::moveFinished, this,
            [this] { m_trail->pagingEnds(); });
    // A scrolling text box gets its mouse events on its viewport, so the filter sits there and not
    // on the box. The window owns the filter.
    m_controls->txtMain->viewport()->installEventFilter(
        new BackForwardButtons(this, [this](bool back) {
            if (back)
                m_trail->back();
            else
                m_trail->forward();
        }));
    updateTrailEntries();
}

// Without a trail both entries are disabled, so this may run before the trail is made.
void frmMain::updateTrailEntries()
{
    menuEntry(QStringLiteral("mnuView_7"))->setEnabled(m_trail && m_trail->canGoBack());
    menuEntry(QStringLiteral("mnuView_8"))->setEnabled(m_trail && m_trail->canGoForward());
}

// Does nothing until setUpTrail() has made the trail, so moves during loading need no check of
// their own.
void frmMain::beginVisit()
{
    if (m_trail)
        m_trail->beginVisit();
}

// The window works on this window's own trail, so setUpTrail() must have run first.
void frmMain::showHistory()
{
    m_windows.show<frmHistory>(OpenWindows::Policy::BringToFront,
                               [this] { return new frmHistory(*m_trail, this); });
}

void frmMain::showAllNotes()
{
    m_windows.show<frmAllNotes>(OpenWindows::Policy::BringToFront, [this] {
        // The All Notes window reaches the book through these functions: one goes to a section,
        // one tells whether the record set holds it, and one writes a note still pending here, so
        // that the list need not miss it.
        frmAllNotes::Reader reader{
            *m_database, m_dialogs,
            [this](qint64 section) {
                // The visit is begun before the record moves, so the trail hears of it while the
                // old place is still current.
                beginVisit();
                m_datMain->FindFirst(SectionCriteria(section));
            },
            [this](qint64 section) { return m_datMain->PositionOf(section) >= 0; },
            [this] { writePendingNote(); }};
        return new frmAllNotes(std::move(reader), this);
    });
}

// With nothing selected, the first section of the page is quoted whole, with its numeral.
// Otherwise the selected text is quoted as it stands, and the reference covers the sections it
// touches.
void frmMain::copyWithReference()
{
    if (m_pageSections.isEmpty())
        return;
    QString quotation;
    QVector<QuotedSection> sections;
    const int start = m_controls->txtMain->SelStart();
    const int end = start + m_controls->txtMain->SelLength();
    if (end == start) {
        const PageSection& first = m_pageSections.constFirst();
        quotation = first.numeral + QStringLiteral(". ") + first.body;
        sections << quoted(first);
    } else {
        quotation = m_controls->txtMain->SelText();
        for (qsizetype i = 0; i < m_pageSections.size(); ++i) {
            // A section runs from its own start up to the next one's start, and the last one to
            // the end of the text.
            const int from = m_pageSections.at(i).paragraphStart;
            const int to = i + 1 < m_pageSections.size() ? m_pageSections.at(i + 1).paragraphStart
                                                         : int(m_controls->txtMain->text().size());
            // Both ranges leave out their end. With sections starting at 0 and 120, a selection
            // from 100 to 120 quotes just the first, and one from 100 to 121 quotes both.
            if (start < to && end > from)
                sections << quoted(m_pageSections.at(i));
        }
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QuotationWithReference(quotation, sections));
}

void frmMain::setUpZoom()
{
    // The zoom keeps no settings of its own here: it reads the size through the first function and
    // hands a new one to zoomTo().
    m_zoom = new PageZoom(
        this, m_controls->txtMain, m_controls->txtNote,
        [this] { return m_settings.Settings.FontSize; }, [this](qint16 size) { zoomTo(size); });
}

// A zoomed size need not be one of the menu's sizes, so all the marks are cleared. The size is
// stored before ApplyDisplaySettings(), which reads it from the settings.
void frmMain::zoomTo(qint16 size)
{
    // The Font Size entries carry a mark only when chosen.
    for (int entry = 0; entry < int(FontSizeEntrySizes.size()); ++entry)
        checkMenuEntry(QStringLiteral("mnuFont_%1").arg(entry), false);
    m_settings.Settings.FontSize = size;
    ApplyDisplaySettings();
}

} // namespace orisande
