// What a screen reader hears: every control of the window has a name through
// QAccessible; sliders, the level list and check boxes are named by their
// captions; controls with their own text keep it; the swatch, the battery bar
// and the pictures have names of their own.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "track_bar.h"
#include "window_fixture.h"

namespace {

// Every accessible object under `node`, with the path of object names to it.
void collect(QAccessibleInterface* node, const QString& path,
             QList<QPair<QString, QAccessibleInterface*>>& found) {
    // Walks the accessible tree depth first, appending each child before recursing into it, so a
    // parent's path always comes before the paths of its descendants in `found`.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // A child the interface cannot produce is skipped together with everything under it, since
        // its own children are never asked for.
        if (child == nullptr) continue;
        const QObject* object = child->object();
        // A child with no object, or with an object whose name is empty, is named by its index
        // among its siblings, "#3" for the fourth, so every node still gets a path segment a
        // failure message can point at.
        const QString name = object != nullptr && !object->objectName().isEmpty()
                                 ? object->objectName()
                                 : QStringLiteral("#%1").arg(i);
        const QString child_path = path + QLatin1Char('/') + name;
        found.append({child_path, child});
        collect(child, child_path, found);
    }
}

}  // namespace

// Each test function builds its own window on a freshly emptied bus, because init() runs
// reset_world() before every function as the fixture requires.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Tests show and destroy windows one after another; with this off, closing the last of them
    // does not tell the application to quit while later functions still need it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { reset_world(); }

    void every_control_has_a_name_data();
    void every_control_has_a_name();

    void controls_are_named_data();
    void controls_are_named();

    void captions_label_their_controls();
};

void AccessibilityTest::every_control_has_a_name_data() {
    QTest::addColumn<int>("product");
    // Six buttons with the first picture; five with the others.
    QTest::newRow("six-button model") << int{vanta_4k_cable};
    QTest::newRow("VEL Strata Core") << int{strata_core_cable};
    QTest::newRow("VEL Strata 4K") << int{strata_4k_cable};
}

// Builds the window for each product with factory settings and shows it, then checks both that the
// accessible tree reaches every visible widget and that every node in it has a name.
void AccessibilityTest::every_control_has_a_name() {
    QFETCH(int, product);
    ScriptedSeams script;
    const auto window =
        window_for(static_cast<std::uint16_t>(product), virtual_mouse::factory_settings(), script);
    window->show();
    // The window is shown and exposed before its tree is queried, so the check sees the widgets as
    // they are on screen; a failed wait ends the row here.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
    QVERIFY(root != nullptr);
    // The root node is the window itself, and its name must be the window's title.
    QCOMPARE(root->text(QAccessible::Name), window->windowTitle());
    QList<QPair<QString, QAccessibleInterface*>> nodes;
    // Paths start at the window's object name, so a failure reads as
    // "<window>/<child>/<grandchild>".
    collect(root, window->objectName(), nodes);

    // Every widget of the window is reached, so none escapes the check.
    QSet<const QObject*> reached;
    for (const auto& [path, node] : nodes) reached.insert(node->object());
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // Separate top-level windows and widgets hidden within this window are not required to be
        // in the tree, so only what a user can see is checked.
        if (widget->isWindow() || !widget->isVisibleTo(window.get())) continue;
        QVERIFY2(reached.contains(widget),
                 qPrintable(widget->objectName() + " is not in the accessible tree"));
    }
    // Names are trimmed before the test, so a name made only of blanks counts as no name.
    for (const auto& [path, node] : nodes)
        QVERIFY2(!node->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(path + " has no name"));
}

// Each row pairs a widget's object name with the name a screen reader should say for it, compared
// after trimming.
void AccessibilityTest::controls_are_named_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    // By their caption.
    QTest::newRow("polling slider") << "zep_polling_rate_trackBar"
                                    << "Polling Rate :";
    QTest::newRow("debounce slider") << "zep_debounce_trackBar"
                                     << "Debounce Time :";
    QTest::newRow("LED state") << "zep_led_state_checkBox"
                               << "State";
    QTest::newRow("angle snap") << "zep_angle_checkBox"
                                << "Angle Snap";
    QTest::newRow("motion sync") << "zep_motion_checkBox"
                                 << "Motion Sync";
    // Their own text.
    QTest::newRow("refresh") << "refresh_btn"
                             << "Refresh";
    QTest::newRow("reset") << "zep_reset_button"
                           << "Reset";
    // Under factory settings the third DPI level button shows 1600, and its accessible name is
    // that text.
    QTest::newRow("third DPI level") << "zep_dpi_btn_3"
                                     << "1600";
    QTest::newRow("first key") << "zep_key_btn_1"
                               << "Left Key";
    QTest::newRow("low lift-off") << "zep_liftoff_low_radioButton"
                                  << "Low";
    QTest::newRow("breath") << "zep_led_breath_radioButton"
                            << "Breath";
    // Names of their own.
    QTest::newRow("DPI slider") << "zep_dpi_trackBar"
                                << "DPI";
    QTest::newRow("colour swatch") << "zep_dpi_color_btn"
                                   << "DPI level colour";
    QTest::newRow("battery bar") << "zep_battery_progressBar"
                                 << "Battery level";
    QTest::newRow("mouse picture") << "pictureBox1"
                                   << "Picture of the mouse, its six buttons numbered";
    QTest::newRow("charging sign") << "zep_charging_label"
                                   << "Charging";
    QTest::newRow("circled number") << "label4"
                                    << "Mouse button 4";
}

// Every row uses the Vanta 4K cable with factory settings, the six-button model, which is what the
// picture's name and the level button texts expect.
void AccessibilityTest::controls_are_named() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, virtual_mouse::factory_settings(), script);

    // findChild searches the whole widget tree by object name; a name that is missing fails the
    // row at the check below instead of dereferencing null.
    QWidget* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(node != nullptr);
    // Captions end in blanks that a listener does not hear.
    QCOMPARE(node->text(QAccessible::Name).trimmed(), name);
}

// Each caption points at the control it names, and assistive technology sees
// the tie from both ends.
void AccessibilityTest::captions_label_their_controls() {
    // Each pair below is a caption and the control it names; both the buddy link and the
    // accessible Label relation are checked for it.
    ScriptedSeams script;
    const auto window = window_for(vanta_4k_cable, virtual_mouse::factory_settings(), script);
    const QList<QPair<QLabel*, QWidget*>> ties{
        {window->zep_dpi_level_label, window->zep_dpi_level_combo},
        {window->label14, window->zep_polling_rate_trackBar},
        {window->label9, window->zep_debounce_trackBar},
        {window->label12, window->zep_battery_progressBar},
        {window->zep_dpi_color_label, window->zep_dpi_color_btn},
        {window->label13, window->zep_led_state_checkBox},
        {window->label11, window->zep_angle_checkBox},
        {window->label8, window->zep_motion_checkBox},
        {window->label15, window->zep_led_static_radioButton},
        {window->label10, window->zep_liftoff_low_radioButton},
        {window->label1, window->zep_key_btn_1},
        {window->label6, window->zep_key_btn_6},
    };
    for (const auto& [caption, control] : ties) {
        // The buddy is the widget that the caption's "&" shortcut sends focus to, so it must be
        // the control itself.
        QCOMPARE(caption->buddy(), control);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
        bool labelled = false;
        // Any Label relation of the control whose object is the caption is enough; other labels in
        // the list do not matter.
        for (const auto& [other, relation] : node->relations(QAccessible::Label))
            labelled = labelled || other->object() == caption;
        QVERIFY2(labelled,
                 qPrintable(control->objectName() + " is not labelled by " + caption->objectName()));
    }
}

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot in declaration
// order, feeding each test its data rows.
QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
