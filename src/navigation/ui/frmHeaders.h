#pragma once

#include "navigation/HeaderListing.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QListWidget;
class QPushButton;

namespace orisande {

class ActivationWatcher;
class NavigationHost;

// The headers index: one line per section from the main window's current
// record onward (or of the whole query result), at most 500; choosing a line
// goes to its section. Keeps the activation: when another window of the
// program becomes active it beeps and comes back to the front.
class frmHeaders final : public QDialog
{
    Q_OBJECT

public:
    explicit frmHeaders(NavigationHost& reader, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(frmHeaders)

    // Fills lstAll and HeaderIDs from the main record set and sets the caption.
    void SetupScreen();
    // The section ID of each line of lstAll.
    const std::array<qint16, HeaderLineLimit>& HeaderIDs() const { return m_headerIDs; }

    QListWidget* lstAll() const { return m_lstAll; }
    QPushButton* cmdOk() const { return m_cmdOk; }
    QPushButton* cmdAll() const { return m_cmdAll; }

private:
    void chooseLine();
    void otherWindowActivated();

    NavigationHost& m_reader;
    std::array<qint16, HeaderLineLimit> m_headerIDs{};
    QGroupBox* m_famList;
    QListWidget* m_lstAll;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdAll;
    ActivationWatcher* m_activation;
};

// View, "&Headers Index...", the "&Headers" button and the query dialog's
// "View results in a header index": a fresh headers index of the record set
// as it is now.
frmHeaders* ShowHeadersIndex(NavigationHost& reader);

} // namespace orisande
