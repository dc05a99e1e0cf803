/*
 * Tests the options dialog, the display menus and the font conversions behind them, comparing the
 * stored settings with what the widgets show. A test that needs a window calls startWith first,
 * which puts the page size into the store, loads it and shows the main window; openOptions then
 * opens the dialog from that window's menu. Clicks in the dialog change only its WorkingSettings:
 * cmdOptions(0) carries them over to the fixture's settings, while cmdOptions(1), Escape or a
 * switch to the main window drops them. Answers for the font and colour forms are queued in the
 * fixture's dialogs before the button that asks for them is clicked. One fixture serves the whole
 * class, and cleanup tears it down after each run.
 */
#include "book/records/RecordSet.h"
#include "common/ProgramFlags.h"
#include "common/ui/TextBox.h"
#include "common/ui/TwipsGeometry.h"
#include "settings/DisplayFont.h"
#include "settings/SettingsColour.h"
#include "settings/SettingsRecord.h"
#include "settings/SettingsStore.h"
#include "settings/ui/DisplayCommands.h"
#include "settings/ui/FontChoiceConversion.h"
#include "settings/ui/frmOptions.h"
#include "shell/ui/MainWindowViews.h"
#include "shell/ui/frmMain.h"
#include "support/DrawnColours.h"
#include "support/FocusKeys.h"
#include "support/MainWindowFixture.h"
#include "support/NullDialogs.h"
#include "support/ScriptedDialogs.h"
#include "support/ShownWindows.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace orisande;
using test::MainWindowFixture;

namespace {

// A snapshot of a box's font and colours, taken by value, so that a look noted before the dialog
// opens can be compared with the one after it has closed.
struct BoxLook
{
    QString family;
    // Read with pointSizeF, which gives -1 for a font whose size was set in pixels; such a box
    // would not compare equal to one sized in points.
    double pointSize = 0;
    bool bold = false;
    bool italic = false;
    QColor text;
    QColor base;
    friend bool operator==(const BoxLook&, const BoxLook&) = default;
};

// Reads what the widget is set to, from its font and palette, not what is painted. ColoursDrawn
// looks at the pixels instead.
BoxLook LookOf(const QWidget* box)
{
    return {box->font().family(),
            box->font().pointSizeF(),
            box->font().bold(),
            box->font().italic(),
            box->palette().color(QPalette::Text),
            box->palette().color(QPalette::Base)};
}

// The colour most of the widget's pixels are drawn in, and how many pixels
// are drawn in colour.
struct DrawnColours
{
    QColor commonest;
    // Counts the pixels of the colour passed to ColoursDrawn, which need not be the commonest one.
    // The tests pass the text colour, so a count above zero means that letters were drawn.
    int inColour = 0;
};

DrawnColours ColoursDrawn(QWidget* widget, const QColor& colour)
{
    // Pending events are handled first, so that changes still queued by the last click have
    // reached the widget before its picture is taken.
    QApplication::processEvents();
    const QImage image = test::Drawn(widget);
    return {test::MostDrawnColour(image), test::PixelsOf(image, colour)};
}

// Gives the numbers of the checked entries named stem + number, both ends included, in rising
// order: with "mnuPara_", 1 and 10 it looks at mnuPara_1 to mnuPara_10. An entry that is not found
// counts as unchecked, so a wrong stem gives an empty list and no error.
QList<int> CheckedEntries(frmMain* window, const QString& stem, int first, int last)
{
    QList<int> checked;
    for (int index = first; index <= last; ++index) {
        QAction* entry = test::menuEntry(window, stem + QString::number(index));
        if (entry && entry->isChecked())
            checked.append(index);
    }
    return checked;
}

// The numbers of the sections the page box shows ("Section 7." in SimpleRows).
QList<int> SectionsShown(frmMain* window)
{
    // The list rises by number whatever the order in the text, and a section shown twice is listed
    // once. A comparison with it therefore proves which sections are on the page, not how they are
    // arranged.
    QList<int> sections;
    const QString page = test::txtMain(window)->text();
    for (int n = 1; n <= 165; ++n) {
        // The full stop and space after the number are part of the search: without them, looking
        // for section 1 would also find "Section 10" and "Section 14".
        if (page.contains(QStringLiteral(". Section %1. ").arg(n)))
            sections.append(n);
    }
    return sections;
}

// Font and colour forms that are real modal windows: each takes the focus, and
// while it holds it the test notes whether the options dialog is still open.
class ModalFormDialogs final : public test::NullDialogs
{
public:
    // The answer is fixed and ignores the font the form was asked to open on. It has to differ
    // from the settings in use, because the test recognises a taken answer by WorkingSettings no
    // longer being equal to them.
    std::optional<FontChoice> font(QWidget* parent, const FontChoice&) override
    {
        showForm(parent);
        return FontChoice{QStringLiteral("Liberation Sans"), 16, false, false};
    }
    std::optional<QColor> colour(QWidget* parent, const QColor&) override
    {
        showForm(parent);
        return QColor(0, 0, 128);
    }

    // Forms that got the focus. It is counted apart from formsOwner checks below, since a form
    // that never took the focus would prove nothing about a dialog that closes on losing it.
    int formsFocused = 0;
    // Forms during which the parent was still there and visible, checked after the wait for the
    // focus.
    int ownerOpenWhileShown = 0;

private:
    void showForm(QWidget* parent)
    {
        // The wait below runs events, and the owner may close and be deleted in them; the guarded
        // pointer then turns null, where a plain one would dangle.
        QPointer<QWidget> owner(parent);
        QDialog form(parent);
        form.setObjectName(QStringLiteral("commonDialogForm"));
        form.setWindowModality(Qt::ApplicationModal);
        // show() returns at once, unlike exec(), so the owner can be examined while the form is
        // still up. The modality has to be set before this call to take effect.
        form.show();
        if (test::WaitUntilFocused(&form))
            ++formsFocused;
        if (owner && owner->isVisible())
            ++ownerOpenWhileShown;
        form.close();
    }
};

} // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once for each row
// of it.
class OptionsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::PrepareTestEnvironment(); }
    // Runs after each test and each data row, also when a check has failed and returned early. It
    // runs as well after the tests that start no window, so tearDown has to cope with a fixture
    // that was never prepared.
    void cleanup() { m_fixture.tearDown(); }

    void roundsFontSize_data();
    void roundsFontSize();
    void fontChoiceRoundTrip();
    void displayFontKeepsToTheAcceptedSizes_data();
    void displayFontKeepsToTheAcceptedSizes();

    void opensWithFourOkWithSeven();
    void discardsChanges_data();
    void discardsChanges();
    void okWithoutChangeRedrawsAndResetsMarks();
    void okPaintsPageAndNoteInTheChosenColours_data();
    void okPaintsPageAndNoteInTheChosenColours();
    void sampleTakesNoFocusAndNoTyping();
    void sampleShowsTheWholeWord_data();
    void sampleShowsTheWholeWord();
    void readsFontSizeBackRounded_data();
    void readsFontSizeBackRounded();
    void failedFormsKeepWorkingSettings();
    void staysOpenWhileItsFormsAreShown_data();
    void staysOpenWhileItsFormsAreShown();
    void fontSizeMenu();
    void sectionsPerPageMenu_data();
    void sectionsPerPageMenu();
    void noteWindowTwice();

private:
    frmMain* startWith(int paragraphsPerPage);
    frmOptions* openOptions();

    MainWindowFixture m_fixture;
};

// The order matters: the page size must be in the store before the settings are reloaded, and they
// must be loaded before the window is shown, or the first page would have another number of
// sections. The 40 rows leave room for the longest page tested, sections 5 to 14.
frmMain* OptionsTest::startWith(int paragraphsPerPage)
{
    m_fixture.prepare(MainWindowFixture::SimpleRows(40));
    m_fixture.store().setValue(QStringLiteral("ParagraphsPerPage"),
                               QString::number(paragraphsPerPage));
    m_fixture.reloadSettings();
    return m_fixture.show();
}

// Returns null when no options window is found, so callers check the result before using it. A
// dialog that is found but does not get the focus is still returned, with a warning in the log.
frmOptions* OptionsTest::openOptions()
{
    test::menuEntry(m_fixture.window(), QStringLiteral("mnuTools_1"))->trigger();
    auto* options = test::OpenWindow<frmOptions>(QStringLiteral("frmOptions"));
    if (options && !test::WaitUntilFocused(options))
        qWarning("the options dialog did not become active");
    return options;
}

// A size halfway between two whole ones goes to the even one: 10.5 gives 10 and 12.5 gives 12,
// where rounding halves up would give 11 and 13. The rows at 12.49 and 12.51 show that this holds
// for exact halves alone.
void OptionsTest::roundsFontSize_data()
{
    QTest::addColumn<double>("chosen");
    QTest::addColumn<int>("stored");
    QTest::newRow("11.5 goes up to the even 12") << 11.5 << 12;
    QTest::newRow("10.5 goes down to the even 10") << 10.5 << 10;
    QTest::newRow("12.5 goes down to the even 12") << 12.5 << 12;
    QTest::newRow("below a half") << 12.49 << 12;
    QTest::newRow("above a half") << 12.51 << 13;
    QTest::newRow("whole size") << 9.0 << 9;
}

void OptionsTest::roundsFontSize()
{
    QFETCH(double, chosen);
    QFETCH(int, stored);
    // The cast is there because QCOMPARE wants both sides to be of the same type.
    QCOMPARE(int(RoundFontSize(chosen)), stored);
}

// Converts in both directions. The record keeps its flags as numbers, -1 for true and 0 for false,
// and its size as a whole number, so 11.5 comes back as 12.
void OptionsTest::fontChoiceRoundTrip()
{
    SettingsRecord record;
    record.FontName = QStringLiteral("Times New Roman");
    record.FontSize = 12;
    record.FontBold = 0;
    // Bold and italic are set to opposite values here, and the other way round in the choice
    // below, so that mixing up the two would fail the test.
    record.FontItalic = -1;
    const FontChoice start = FontChoiceOf(record);
    QCOMPARE(start.family, QStringLiteral("Times New Roman"));
    QCOMPARE(start.pointSize, 12.0);
    QVERIFY(!start.bold);
    QVERIFY(start.italic);

    TakeFontChoice(record, FontChoice{QStringLiteral("Arial"), 11.5, true, false});
    QCOMPARE(record.FontName, QStringLiteral("Arial"));
    QCOMPARE(record.FontSize, qint16(12));
    QCOMPARE(record.FontBold, qint16(-1));
    QCOMPARE(record.FontItalic, qint16(0));
}

// Sizes from 4 to 120 pass unchanged and others move to the nearer limit: 3, 0 and -1 give 4,
// while 121 and 32767, the largest number the 16-bit field can hold, give 120.
void OptionsTest::displayFontKeepsToTheAcceptedSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("shown");
    QTest::newRow("the smallest") << 4 << 4;
    QTest::newRow("the largest") << 120 << 120;
    QTest::newRow("below the smallest") << 3 << 4;
    QTest::newRow("none") << 0 << 4;
    QTest::newRow("negative") << -1 << 4;
    QTest::newRow("past the largest") << 121 << 120;
    QTest::newRow("16 bits") << 32767 << 120;
}

// The page, the note box, the options sample and the temporary window all
// take their font from DisplayFont.
void OptionsTest::displayFontKeepsToTheAcceptedSizes()
{
    QFETCH(int, size);
    QFETCH(int, shown);
    SettingsRecord record;
    record.FontName = QStringLiteral("Liberation Serif");
    record.FontSize = qint16(size);
    record.FontBold = -1;
    // The starting font differs from the record in family, size and weight, so each of these must
    // come from the record. The underline has no counterpart there and must survive.
    QFont start(QStringLiteral("Liberation Sans"), 30);
    start.setUnderline(true);
    const QFont font = DisplayFont(start, record);
    QCOMPARE(font.pointSize(), shown);
    QCOMPARE(font.family(), QStringLiteral("Liberation Serif"));
    QVERIFY(font.bold());
    QVERIFY(!font.italic());
    QVERIFY(font.underline()); // what the settings do not name stays as it was
}

void OptionsTest::opensWithFourOkWithSeven()
{
    frmMain* window = startWith(4);
    QVERIFY(window);
    QCOMPARE(SectionsShown(window), (QList<int>{1, 2, 3, 4}));
    frmOptions* options = openOptions();
    QVERIFY(options);
    QCOMPARE(options->windowTitle(), QStringLiteral("Options"));
    QCOMPARE(options->cboParagraphsPerPage()->currentText(), QStringLiteral("4"));
    QCOMPARE(options->cboParagraphsPerPage()->count(), 10);
    QCOMPARE(options->WorkingSettings, m_fixture.settings().Settings);

    // The list counts from 0 and the sections from 1, so index 6 is the entry for 7.
    options->cboParagraphsPerPage()->setCurrentIndex(6);
    QCOMPARE(options->WorkingSettings.ParagraphsPerPage, qint16(7));
    QCOMPARE(m_fixture.settings().Settings.ParagraphsPerPage,
             qint16(4)); // nothing applied before "&Ok"
    // Set before the click, because the dialog goes away after it and the plain pointer must not
    // be used from then on.
    QPointer<frmOptions> closing(options);
    QTest::mouseClick(options->cmdOptions(0), Qt::LeftButton);

    QCOMPARE(m_fixture.settings().Settings.ParagraphsPerPage, qint16(7));
    QCOMPARE(SectionsShown(window), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(CheckedEntries(window, QStringLiteral("mnuPara_"), 1, 10), QList<int>{7});
    // The deletion may come only in a later event, so this keeps running events until the pointer
    // is null or the time is up.
    QTRY_VERIFY(closing.isNull());
}

void OptionsTest::discardsChanges_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << QStringLiteral("cancel");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("main window activated") << QStringLiteral("activate");
}

// Changes the page size, the font and both colours in the dialog, leaves it in one of three ways,
// and then expects the settings, both boxes and the page to be as they were.
void OptionsTest::discardsChanges()
{
    QFETCH(QString, how);
    frmMain* window = startWith(2);
    QVERIFY(window);
    const SettingsRecord before = m_fixture.settings().Settings;
    const BoxLook page = LookOf(test::txtMain(window));
    const BoxLook note = LookOf(test::txtNote(window));
    frmOptions* options = openOptions();
    QVERIFY(options);

    // (A size the sample shows as it is: a larger one it shows as large as fits.)
    test::ScriptedDialogs& dialogs = m_fixture.dialogs();
    dialogs.fontAnswers.enqueue(FontChoice{QStringLiteral("Liberation Sans"), 14, true, true});
    // The colour answers are handed out in the order of the clicks below: red to cmdColor for the
    // text, green to cmdBackColor for the background.
    dialogs.colourAnswers.enqueue(QColor(255, 0, 0));
    dialogs.colourAnswers.enqueue(QColor(0, 128, 0));
    options->cboParagraphsPerPage()->setCurrentIndex(8);
    QTest::mouseClick(options->cmdChangeFont(), Qt::LeftButton);
    QTest::mouseClick(options->cmdColor(), Qt::LeftButton);
    QTest::mouseClick(options->cmdBackColor(), Qt::LeftButton);
    // The forms were answered and the dialog is still open, showing them on the sample.
    QVERIFY(options->isVisible());
    QCOMPARE(options->WorkingSettings.FontName, QStringLiteral("Liberation Sans"));
    // The record keeps red in the lowest byte, the reverse of the usual RGB order: QColor(255, 0,
    // 0) is stored as 0x0000FF, not 0xFF0000. In the green checked next, 128 is 0x80 in the middle
    // byte and gives 0x008000.
    QCOMPARE(options->WorkingSettings.ForeColor, qint32(0x0000FF));
    QCOMPARE(options->WorkingSettings.BackColor, qint32(0x008000));
    QCOMPARE(LookOf(options->txtSample()), (BoxLook{QStringLiteral("Liberation Sans"), 14, true,
                                                    true, QColor(255, 0, 0), QColor(0, 128, 0)}));

    QPointer<frmOptions> closing(options);
    if (how == QLatin1String("cancel")) {
        QTest::mouseClick(options->cmdOptions(1), Qt::LeftButton);
    } else if (how == QLatin1String("escape")) {
        QVERIFY(test::WaitUntilFocused(options));
        test::press(Qt::Key_Escape);
    } else {
        // Giving the main window the focus is itself the way of leaving here: the dialog closes
        // when it is no longer the active window.
        QVERIFY(test::WaitUntilFocused(window));
    }
    QTRY_VERIFY(closing.isNull());
    QCOMPARE(m_fixture.settings().Settings, before);
    QCOMPARE(LookOf(test::txtMain(window)), page);
    QCOMPARE(LookOf(test::txtNote(window)), note);
    QCOMPARE(SectionsShown(window), (QList<int>{1, 2}));
}

void OptionsTest::okWithoutChangeRedrawsAndResetsMarks()
{
    frmMain* window = startWith(3);
    QVERIFY(window);
    // setChecked changes the mark without triggering the entry. The wrong marks and the scribbled
    // text give the OK button something to put right, though no setting has changed.
    test::menuEntry(window, QStringLiteral("mnuPara_3"))->setChecked(false);
    test::menuEntry(window, QStringLiteral("mnuPara_9"))->setChecked(true);
    test::txtMain(window)->setText(QStringLiteral("scribbled over"));
    const SettingsRecord before = m_fixture.settings().Settings;
    frmOptions* options = openOptions();
    QVERIFY(options);
    // The spy starts after the dialog is open, so it counts only the pages shown by the click on
    // OK, and there must be exactly one.
    QSignalSpy pages(window, &frmMain::pageShown);
    QTest::mouseClick(options->cmdOptions(0), Qt::LeftButton);
    QCOMPARE(pages.count(), 1);
    QCOMPARE(m_fixture.settings().Settings, before);
    QCOMPARE(SectionsShown(window), (QList<int>{1, 2, 3}));
    QCOMPARE(CheckedEntries(window, QStringLiteral("mnuPara_"), 1, 10), QList<int>{3});
}

void OptionsTest::okPaintsPageAndNoteInTheChosenColours_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("back");
    QTest::newRow("black on white") << QColor(0, 0, 0) << QColor(255, 255, 255);
    QTest::newRow("yellow on dark green") << QColor(255, 255, 0) << QColor(0, 96, 0);
}

// Looks at the pixels, first of the sample and after OK of the page and the note, because a
// palette can hold the right colours while the widget is painted in others.
void OptionsTest::okPaintsPageAndNoteInTheChosenColours()
{
    QFETCH(QColor, text);
    QFETCH(QColor, back);
    frmMain* window = startWith(3);
    QVERIFY(window);
    // The note needs some text, or no pixel of it could be in the text colour and the last check
    // would fail.
    test::txtNote(window)->setText(QStringLiteral("A note written in the box."));
    frmOptions* options = openOptions();
    QVERIFY(options);
    m_fixture.dialogs().colourAnswers.enqueue(text);
    m_fixture.dialogs().colourAnswers.enqueue(back);
    QTest::mouseClick(options->cmdColor(), Qt::LeftButton);
    QTest::mouseClick(options->cmdBackColor(), Qt::LeftButton);
    const DrawnColours sample = ColoursDrawn(options->txtSample(), text);
    QCOMPARE(sample.commonest, back);
    QVERIFY(sample.inColour > 0);
    QPointer<frmOptions> closing(options);
    QTest::mouseClick(options->cmdOptions(0), Qt::LeftButton);
    QTRY_VERIFY(closing.isNull());

    for (TextBox* box : {test::txtMain(window), test::txtNote(window)}) {
        // The viewport is the part of the box that the text is drawn in; taking it alone keeps the
        // frame and scroll bars out of the count.
        const DrawnColours drawn = ColoursDrawn(box->viewport(), text);
        QVERIFY2(drawn.commonest == back,
                 qPrintable(box->objectName() + QLatin1String(" is drawn on ") +
                            drawn.commonest.name()));
        QVERIFY2(drawn.inColour > 0, qPrintable(box->objectName()));
    }
}

void OptionsTest::sampleTakesNoFocusAndNoTyping()
{
    QVERIFY(startWith(1));
    frmOptions* options = openOptions();
    QVERIFY(options);
    QWidget* sample = options->txtSample();
    QWidget* start = QApplication::focusWidget();
    QVERIFY(start && start->window() == options);
    // Tab goes round the dialog until the focus is back where it began, so each widget the key can
    // reach is compared with the sample. The check before the loop matters: with no starting
    // widget in the dialog there would be nowhere to come back to.
    do {
        test::press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != sample);
    } while (QApplication::focusWidget() != start);
    QTest::mouseClick(sample, Qt::LeftButton);
    QVERIFY(QApplication::focusWidget() != sample);
    // Typed after the click on the sample, when its text would change if it took keys.
    test::type(QStringLiteral("xyz"));
    QCOMPARE(options->txtSample()->text(), QStringLiteral("Sample"));
}

void OptionsTest::sampleShowsTheWholeWord_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {12, 30, 48, 72})
        QTest::newRow(qPrintable(QStringLiteral("%1 pt").arg(size))) << size;
}

// Around the word the sample's background shows on every side: no letter is
// cut at the edge of the box.
void OptionsTest::sampleShowsTheWholeWord()
{
    QFETCH(int, size);
    QVERIFY(startWith(1));
    frmOptions* options = openOptions();
    QVERIFY(options);
    m_fixture.dialogs().fontAnswers.enqueue(
        FontChoice{QStringLiteral("Times New Roman"), double(size), true, false});
    QTest::mouseClick(options->cmdChangeFont(), Qt::LeftButton);
    // The record takes the chosen size in full, even when the sample has to show the word smaller
    // to make it fit.
    QCOMPARE(options->WorkingSettings.FontSize, qint16(size));
    QApplication::processEvents();
    QLabel* sample = options->txtSample();
    const QImage image = sample->grab().toImage();
    // The area within the frame; the frame's own pixels would otherwise count as letters.
    const QRect inside = sample->contentsRect();
    // The top byte is masked off here and for each pixel below, so that only red, green and blue
    // are compared and not the alpha value.
    const QRgb back = sample->palette().color(QPalette::Base).rgb() & 0xFFFFFFu;
    // Grows into the smallest rectangle around all pixels that are not background. It starts
    // empty, and uniting an empty rectangle with a pixel gives just that pixel.
    QRect drawn;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFu) != back)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!drawn.isEmpty());
    // The rectangle must stay one pixel clear of each edge: in an area 100 pixels wide starting at
    // 0, letters may cover columns 1 to 98. A letter cut at the edge would have pixels in the
    // outermost row or column and fail.
    QVERIFY2(inside.adjusted(1, 1, -1, -1).contains(drawn),
             qPrintable(QStringLiteral("letters drawn in %1,%2 %3x%4 of %5,%6 %7x%8")
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(inside.x())
                            .arg(inside.y())
                            .arg(inside.width())
                            .arg(inside.height())));
}

void OptionsTest::readsFontSizeBackRounded_data()
{
    QTest::addColumn<double>("chosen");
    QTest::addColumn<int>("stored");
    QTest::newRow("11.5 becomes 12") << 11.5 << 12;
    QTest::newRow("10.5 becomes 10") << 10.5 << 10;
    QTest::newRow("past the largest size") << 200.0 << 120;
    QTest::newRow("below the smallest size") << 2.0 << 4;
}

// Follows a size from the form to the boxes. It is already rounded and brought within the limits
// when the form's answer is taken, so 200 is 120 in WorkingSettings before OK is clicked.
void OptionsTest::readsFontSizeBackRounded()
{
    QFETCH(double, chosen);
    QFETCH(int, stored);
    frmMain* window = startWith(1);
    QVERIFY(window);
    frmOptions* options = openOptions();
    QVERIFY(options);
    m_fixture.dialogs().fontAnswers.enqueue(
        FontChoice{QStringLiteral("Liberation Serif"), chosen, false, false});
    QTest::mouseClick(options->cmdChangeFont(), Qt::LeftButton);
    // The form opened on the working font.
    QCOMPARE(m_fixture.dialogs().fontRequests.size(), 1);
    // Nothing was changed in the dialog before, so its working font is still the one in the
    // settings, and the request can be compared with those.
    QCOMPARE(m_fixture.dialogs().fontRequests[0].family, m_fixture.settings().Settings.FontName);
    QCOMPARE(m_fixture.dialogs().fontRequests[0].pointSize,
             double(m_fixture.settings().Settings.FontSize));
    QCOMPARE(int(options->WorkingSettings.FontSize), stored);
    QTest::mouseClick(options->cmdOptions(0), Qt::LeftButton);
    QCOMPARE(int(m_fixture.settings().Settings.FontSize), stored);
    QCOMPARE(test::txtMain(window)->font().pointSize(), stored);
    QCOMPARE(test::txtNote(window)->font().pointSize(), stored);
}

void OptionsTest::failedFormsKeepWorkingSettings()
{
    QVERIFY(startWith(1));
    frmOptions* options = openOptions();
    QVERIFY(options);
    const SettingsRecord working = options->WorkingSettings;
    const BoxLook sample = LookOf(options->txtSample());
    // No answers queued: every form reports Cancel.
    QTest::mouseClick(options->cmdChangeFont(), Qt::LeftButton);
    QTest::mouseClick(options->cmdColor(), Qt::LeftButton);
    QTest::mouseClick(options->cmdBackColor(), Qt::LeftButton);
    // One request for each colour button, in the order of the clicks: the text colour, then the
    // background. Together with the unchanged record this shows that the forms were asked for and
    // their refusal changed nothing.
    QCOMPARE(m_fixture.dialogs().colourRequests.size(), 2);
    QCOMPARE(m_fixture.dialogs().colourRequests[0], QColor(QRgb(ColourToRgb(working.ForeColor))));
    QCOMPARE(m_fixture.dialogs().colourRequests[1], QColor(QRgb(ColourToRgb(working.BackColor))));
    QCOMPARE(options->WorkingSettings, working);
    QCOMPARE(LookOf(options->txtSample()), sample);
    // A cancelled form is an ordinary outcome and must not bring up a message.
    QVERIFY(m_fixture.dialogs().messages.isEmpty());
    QVERIFY(options->isVisible());
}

void OptionsTest::staysOpenWhileItsFormsAreShown_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("font form") << QStringLiteral("cmdChangeFont");
    QTest::newRow("text colour form") << QStringLiteral("cmdColor");
    QTest::newRow("back colour form") << QStringLiteral("cmdBackColor");
}

// The dialog closes when the main window is activated, but a form of its own that takes the focus
// must not close it. The forms used here are real windows, since scripted answers would never move
// the focus.
void OptionsTest::staysOpenWhileItsFormsAreShown()
{
    QFETCH(QString, button);
    QVERIFY(startWith(1));
    frmOptions* options = openOptions();
    QVERIFY(options);
    auto forms = std::make_unique<ModalFormDialogs>();
    m_fixture.dialogs().handOver = forms.get();
    // Takes the pointer back on each way out, including a failed check. It is declared after forms
    // and so is destroyed before it, which leaves handOver no time to point at a deleted object.
    const auto restore = qScopeGuard([this] { m_fixture.dialogs().handOver = nullptr; });
    QPointer<frmOptions> open(options);
    QTest::mouseClick(options->findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(forms->formsFocused, 1);
    QCOMPARE(forms->ownerOpenWhileShown, 1);
    QCoreApplication::processEvents();
    // processEvents alone may leave deferred deletions waiting. Sending them here makes sure that
    // a dialog already marked for deletion is gone before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(open);
    QVERIFY(open->isVisible());
    QVERIFY(options->WorkingSettings !=
            m_fixture.settings().Settings); // the form's answer was taken
}

void OptionsTest::fontSizeMenu()
{
    frmMain* window = startWith(1);
    QVERIFY(window);
    // The starting size is none of the menu's five, so no entry is checked.
    QCOMPARE(CheckedEntries(window, QStringLiteral("mnuFont_"), 0, 4), QList<int>{});
    test::menuEntry(window, QStringLiteral("mnuFont_4"))->trigger();
    QCOMPARE(m_fixture.settings().Settings.FontSize, qint16(30));
    QCOMPARE(test::txtMain(window)->font().pointSize(), 30);
    QCOMPARE(test::txtNote(window)->font().pointSize(), 30);
    QCOMPARE(CheckedEntries(window, QStringLiteral("mnuFont_"), 0, 4), QList<int>{4});

    test::menuEntry(window, QStringLiteral("mnuFont_0"))->trigger();
    QCOMPARE(m_fixture.settings().Settings.FontSize, qint16(10));
    QCOMPARE(test::txtMain(window)->font().pointSize(), 10);
    QCOMPARE(test::txtNote(window)->font().pointSize(), 10);
    QCOMPARE(CheckedEntries(window, QStringLiteral("mnuFont_"), 0, 4), QList<int>{0});

    // The sizes in the order of the menu entries, so that entry 2 gives 17 points. The loop calls
    // the command directly instead of going through the menu.
    const qint16 sizes[] = {10, 14, 17, 24, 30};
    for (int entry = 0; entry < 5; ++entry) {
        FontSizeCommand(window->views().display, entry);
        QCOMPARE(test::txtMain(window)->font().pointSize(), int(sizes[entry]));
    }
}

// The key's number is not always the number of sections: F3 gives 3, but F11 gives 10.
void OptionsTest::sectionsPerPageMenu_data()
{
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("key"); // Shift + this key
    QTest::newRow("Shift+F3 gives 3") << 3 << int(Qt::Key_F3);
    QTest::newRow("Shift+F11 gives 10") << 10 << int(Qt::Key_F11);
}

void OptionsTest::sectionsPerPageMenu()
{
    QFETCH(int, sections);
    QFETCH(int, key);
    frmMain* window = startWith(1);
    QVERIFY(window);
    QVERIFY(window->datMain().FindFirst(QStringLiteral("ID = 5")));
    const int gotoEntry = test::cmbGoto(window)->currentIndex();
    // The list counts from 0 and the IDs from 1, so the record with ID 5 is entry 4.
    QCOMPARE(gotoEntry, 4);
    test::press(key, Qt::ShiftModifier);
    QCOMPARE(int(m_fixture.settings().Settings.ParagraphsPerPage), sections);
    // The page begins at the current record: with 3 sections it shows 5, 6 and 7, with 10 it shows
    // 5 to 14.
    QList<int> expected;
    for (int n = 5; n < 5 + sections; ++n)
        expected.append(n);
    QCOMPARE(SectionsShown(window), expected);
    QCOMPARE(CheckedEntries(window, QStringLiteral("mnuPara_"), 1, 10), QList<int>{sections});
    // A new page size must not move the reader: the list entry and the current record stay where
    // they were, and both flags are down again once the page is written.
    QCOMPARE(test::cmbGoto(window)->currentIndex(), gotoEntry);
    QCOMPARE(window->datMain().field(QStringLiteral("ID")).toInt(), 5);
    QVERIFY(!window->flags().UpdatingGotoList);
    QVERIFY(!window->flags().WritingText);
}

// Hides the note and shows it again, expecting the second step to undo the first exactly.
void OptionsTest::noteWindowTwice()
{
    frmMain* window = startWith(1);
    QVERIFY(window);
    QAction* noteEntry = test::menuEntry(window, QStringLiteral("mnuView_2"));
    QVERIFY(m_fixture.settings().Settings.ViewNote);
    QVERIFY(noteEntry->isChecked());
    const QRect pageBefore = TwipsGeometry(test::txtMain(window));
    const QRect noteBefore = TwipsGeometry(test::txtNote(window));
    QVERIFY(TwipsLeft(test::txtNote(window)) >= 0);

    noteEntry->trigger();
    QVERIFY(!m_fixture.settings().Settings.ViewNote);
    QVERIFY(!noteEntry->isChecked());
    // The note is put out of sight by moving it far to the left, not by hiding the widget, so its
    // position is what tells whether it is shown. The page then takes over some height.
    QCOMPARE(TwipsLeft(test::txtNote(window)), -20000);
    QVERIFY(TwipsHeight(test::txtMain(window)) > pageBefore.height());

    noteEntry->trigger();
    QVERIFY(m_fixture.settings().Settings.ViewNote);
    QVERIFY(noteEntry->isChecked());
    QCOMPARE(TwipsGeometry(test::txtMain(window)), pageBefore);
    QCOMPARE(TwipsGeometry(test::txtNote(window)), noteBefore);
}

QTEST_MAIN(OptionsTest)
#include "tst_options.moc"
