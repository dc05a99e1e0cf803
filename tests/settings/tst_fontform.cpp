// The options dialog with Qt's real font and colour forms: each opens on the
// setting in use, and OK in it without a change leaves the settings as they
// were, down to the bytes of the settings file.
#include "common/ui/Dialogs.h"
#include "common/ui/FontFormFont.h"
#include "common/ui/QtDialogs.h"
#include "common/ui/TextBox.h"
#include "settings/LoadSaveSettings.h"
#include "settings/SettingsColour.h"
#include "settings/SettingsRecord.h"
#include "settings/ui/frmOptions.h"
#include "support/FileContents.h"
#include "support/MainWindowFixture.h"
#include "support/RequiredCapability.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace orisande;
using namespace orisande::test;

namespace {

// No installed font may carry this name. fontFormOpensOnTheFontInUse checks that first, because
// its last row relies on the system putting another family in its place.
const QString MissingFamily = QStringLiteral("Orisande Missing Family");

// Presses Enter in the modal window of type Form as soon as it is up, after
// noting what it shows; gives up (rejects it) when Enter does not close it.
// Until the form is seen, whatever modal window is up after five seconds is
// rejected, so a form that never shows (or another window in its place)
// fails the test, never hangs it.
template <typename Form> class ModalPresser
{
public:
    ModalPresser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start(20);
        m_rescue.setSingleShot(true);
        QObject::connect(&m_rescue, &QTimer::timeout, &m_rescue, [] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        });
        m_rescue.start(5000);
    }

    bool seen = false;
    QFont font;    // what a font form showed
    QColor colour; // what a colour form showed

private:
    void poll()
    {
        auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        if (!seen) {
            seen = true;
            m_rescue.stop(); // from here the presses give up by themselves
            note(form);
        }
        if (++m_presses > 5) {
            form->reject();
            return;
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && form->isAncestorOf(focus) ? focus : form, Qt::Key_Return);
    }
    void note(QFontDialog* form) { font = form->currentFont(); }
    void note(QColorDialog* form) { colour = form->currentColor(); }

    QTimer m_timer;
    QTimer m_rescue;
    int m_presses = 0;
};

} // namespace

class FontFormTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PrepareTestEnvironment(); }
    void init();
    void cleanup();

    void fontFormOpensOnTheFontInUse_data();
    void fontFormOpensOnTheFontInUse();
    void colourFormsKeepTheColours_data();
    void colourFormsKeepTheColours();
    void aChangedStyleKeepsTheStoredName();

private:
    // The options dialog opened by Ctrl+O, with the real forms behind it.
    frmOptions* openOptions();
    QByteArray savedSettings();

    MainWindowFixture m_fixture;
    frmMain* m_window = nullptr;
    QtDialogs m_qtDialogs; // the real forms, once the options dialog is open
};

void FontFormTest::init()
{
    m_window = m_fixture.start(MainWindowFixture::SimpleRows(3));
    QVERIFY(m_window);
}

void FontFormTest::cleanup()
{
    // Runs after a failed check too, so the next test does not start with the real forms still in
    // place.
    m_fixture.dialogs().handOver = nullptr;
    m_fixture.tearDown();
}

// Gives null when the options dialog does not become the active window in time, so callers check
// the pointer before they use it.
frmOptions* FontFormTest::openOptions()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    if (!QTest::qWaitFor([] { return qobject_cast<frmOptions*>(QApplication::activeWindow()); }))
        return nullptr;
    m_fixture.dialogs().handOver = &m_qtDialogs;
    return qobject_cast<frmOptions*>(QApplication::activeWindow());
}

// A failed save gives an empty array instead of the bytes of an earlier save.
QByteArray FontFormTest::savedSettings()
{
    if (!SaveSettings(m_fixture.store(), m_fixture.settings()))
        return {};
    return ReadFileBytes(m_fixture.settingsPath());
}

void FontFormTest::fontFormOpensOnTheFontInUse_data()
{
    // The last two columns hold what the form shows, which differs from the stored name when
    // another family stands in: "Times New Roman" is shown as "Liberation Serif".
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("family"); // the form's family, empty: the system's stand-in
    QTest::addColumn<QString>("style");
    QTest::newRow("Times New Roman, the default")
        << QStringLiteral("Times New Roman") << false << false << QStringLiteral("Liberation Serif")
        << QStringLiteral("Regular");
    QTest::newRow("Times New Roman bold italic")
        << QStringLiteral("Times New Roman") << true << true << QStringLiteral("Liberation Serif")
        << QStringLiteral("Bold Italic");
    QTest::newRow("Arial") << QStringLiteral("Arial") << false << false
                           << QStringLiteral("Liberation Sans") << QStringLiteral("Regular");
    QTest::newRow("Arial italic") << QStringLiteral("Arial") << false << true
                                  << QStringLiteral("Liberation Sans") << QStringLiteral("Italic");
    QTest::newRow("an installed family, whose regular style is Book")
        << QStringLiteral("DejaVu Sans") << false << false << QStringLiteral("DejaVu Sans")
        << QStringLiteral("Book");
    QTest::newRow("an installed family in bold")
        << QStringLiteral("DejaVu Serif") << true << false << QStringLiteral("DejaVu Serif")
        << QStringLiteral("Bold");
    QTest::newRow("a family that is not installed")
        << MissingFamily << false << false << QString() << QString();
}

void FontFormTest::fontFormOpensOnTheFontInUse()
{
    QFETCH(QString, stored);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, family);
    QFETCH(QString, style);
    const QStringList installed = QFontDatabase::families();
    ORISANDE_REQUIRE_CAPABILITY(family.isEmpty() || installed.contains(family),
                                (family + QStringLiteral(" is not installed (fonts-liberation2, "
                                                         "fonts-dejavu-core)"))
                                    .toUtf8());
    QVERIFY(!installed.contains(MissingFamily));
    if (family.isEmpty())
        family = QFontInfo(QFont(stored)).family(); // what the system shows for the name

    m_fixture.settings().Settings.FontName = stored;
    m_fixture.settings().Settings.FontSize = 12;
    m_fixture.settings().Settings.FontBold = bold ? -1 : 0;
    m_fixture.settings().Settings.FontItalic = italic ? -1 : 0;
    const QByteArray before = savedSettings();
    QVERIFY(before.contains("FontName=" + stored.toUtf8()));
    const SettingsRecord record = m_fixture.settings().Settings;

    frmOptions* options = openOptions();
    QVERIFY(options);
    ModalPresser<QFontDialog> presser;
    QTest::mouseClick(options->cmdChangeFont(), Qt::LeftButton);
    QVERIFY(presser.seen);
    QCOMPARE(presser.font.family(), family);
    if (!style.isEmpty())
        QCOMPARE(presser.font.styleName(), style);
    QCOMPARE(presser.font.bold(), bold);
    QCOMPARE(presser.font.italic(), italic);
    QCOMPARE(presser.font.pointSize(), 12);
    QVERIFY(options->WorkingSettings == record);

    QTest::mouseClick(options->cmdOptions(0), Qt::LeftButton);
    QVERIFY(m_fixture.settings().Settings == record);
    QCOMPARE(savedSettings(), before);
    const QFont page = test::txtMain(m_window)->font();
    QCOMPARE(page.family(), stored);
    QCOMPARE(page.bold(), bold);
    QCOMPARE(page.italic(), italic);
}

void FontFormTest::colourFormsKeepTheColours_data()
{
    QTest::addColumn<qint32>("fore");
    QTest::addColumn<qint32>("back");
    // Red is the low byte of a stored colour: 16711680 is 0xFF0000, which is pure blue. The odd
    // values have three different bytes, so a swapped red and blue would show.
    QTest::newRow("white on blue, the defaults") << qint32(16777215) << qint32(16711680);
    QTest::newRow("odd values") << qint32(0x123456) << qint32(0x010203);
    QTest::newRow("black on white") << qint32(0) << qint32(16777215);
}

void FontFormTest::colourFormsKeepTheColours()
{
    QFETCH(qint32, fore);
    QFETCH(qint32, back);
    m_fixture.settings().Settings.ForeColor = fore;
    m_fixture.settings().Settings.BackColor = back;
    const QByteArray before = savedSettings();
    const SettingsRecord record = m_fixture.settings().Settings;

    frmOptions* options = openOptions();
    QVERIFY(options);
    for (QPushButton* button : {options->cmdColor(), options->cmdBackColor()}) {
        // A new presser for each button, because seen and the press count must start afresh.
        ModalPresser<QColorDialog> presser;
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(presser.seen);
        const qint32 shown = button == options->cmdColor() ? fore : back;
        QCOMPARE(presser.colour, QColor(QRgb(ColourToRgb(shown))));
        QVERIFY(options->WorkingSettings == record);
    }
    QTest::mouseClick(options->cmdOptions(0), Qt::LeftButton);
    QVERIFY(m_fixture.settings().Settings == record);
    QCOMPARE(savedSettings(), before);
}

// The reader changes the style alone: a family that stood in for the stored
// name keeps that name.
void FontFormTest::aChangedStyleKeepsTheStoredName()
{
    FontChoice stored{QStringLiteral("Times New Roman"), 12, false, false};
    const QFont start = FontFormStart(stored);
    QFont chosen = QFontDatabase::font(start.family(), QStringLiteral("Bold"), 14);
    QCOMPARE(FontFormAnswer(stored, start, chosen).family, QStringLiteral("Times New Roman"));
    QVERIFY(FontFormAnswer(stored, start, chosen).bold);
    QCOMPARE(FontFormAnswer(stored, start, chosen).pointSize, 14.0);

    // Another family is stored by its own name, without its foundry.
    chosen = QFont(QStringLiteral("DejaVu Sans [PfEd]"), 12);
    // "Book" is a regular style name and must not be read as bold or italic.
    chosen.setStyleName(QStringLiteral("Book"));
    const FontChoice other = FontFormAnswer(stored, start, chosen);
    QCOMPARE(other.family, QStringLiteral("DejaVu Sans"));
    QVERIFY(!other.bold);
    QVERIFY(!other.italic);
}

QTEST_MAIN(FontFormTest)
#include "tst_fontform.moc"
