// Every control of the window with its first values, and the wiring of their
// events. Places and sizes are written at the design font and scaled.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <array>
#include <span>
#include <utility>

#include "button_colour.h"
#include "flat_border_button.h"
#include "form_zep.h"
#include "resource_paths.h"
#include "track_bar.h"

namespace {

constexpr int design_status_height = 22;
constexpr int design_status_top = 711;

const QColor flat_level_border(255, 128, 0);
const QColor swatch_first_colour(176, 196, 222);  // light steel blue
const QColor charging_colour(218, 165, 32);       // goldenrod

// The layout names Chinese interface fonts that other systems lack. There the
// Noto CJK faces carry the circled numbers and DejaVu Sans the lightning sign;
// Nimbus Roman sets Latin text narrow enough for the longest model name to fit
// the name label's fixed box.
QFont ui_font(const QStringList& families, int points) {
    QFont font;
    font.setFamilies(families + QStringList{QStringLiteral("DejaVu Sans")});
    font.setPointSize(points);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}
QFont sans_font(int points) {
    return ui_font({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC")}, points);
}
QFont serif_font(int points) {
    return ui_font(
        {QStringLiteral("宋体"), QStringLiteral("Nimbus Roman"), QStringLiteral("Noto Serif CJK SC")},
        points);
}

template <typename Widget, typename... Args>
Widget* named(const char* name, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

struct MenuLeaf {
    const char* name;
    const char* text;
};

struct MenuItem {
    const char* name;
    const char* text;
    std::span<const MenuLeaf> sub_items;  // empty for a leaf
};

constexpr std::array<MenuLeaf, 3> dpi_leaves{{
    {"DPIadd_ToolStripMenuItem", "DPI+"},
    {"DPIsub_ToolStripMenuItem", "DPI-"},
    {"DPIloop_ToolStripMenuItem", "DPI Loop"},
}};

constexpr std::array<MenuLeaf, 12> media_leaves{{
    {"Player_ToolStripMenuItem", "Player"},
    {"Pause_ToolStripMenuItem", "Play/Pause"},
    {"Previous_ToolStripMenuItem", "Previous Song"},
    {"Next_ToolStripMenuItem", "Next Song"},
    {"Stop_ToolStripMenuItem", "Stop"},
    {"Mute_ToolStripMenuItem", "Mute"},
    {"Volumeadd_ToolStripMenuItem", "Volume+"},
    {"Volumesub_ToolStripMenuItem", "Volume-"},
    {"Mail_ToolStripMenuItem", "Mail"},
    {"Calculator_ToolStripMenuItem", "Calculator"},
    {"Explorer_ToolStripMenuItem", "Explorer"},
    {"Home_ToolStripMenuItem", "Home Page"},
}};

constexpr std::array<MenuLeaf, 3> polling_leaves{{
    {"pollingRate_Add_ToolStripMenuItem", "Polling Rate+"},
    {"pollingRate_Sub_ToolStripMenuItem", "Polling Rate-"},
    {"pollingRate_Loop_ToolStripMenuItem", "Polling Rate Loop"},
}};

// Depth-first, these give the leaves in leaf-position order.
constexpr std::array<MenuItem, 11> key_menu_items{{
    {"Left_ToolStripMenuItem", "Left Key", {}},
    {"Right_ToolStripMenuItem", "Right Key", {}},
    {"Middle_ToolStripMenuItem", "Middle Key", {}},
    {"Backward_ToolStripMenuItem", "Backward", {}},
    {"Forward_ToolStripMenuItem", "Forward", {}},
    {"Rollup_ToolStripMenuItem", "Roll Up", {}},
    {"Rolldown_ToolStripMenuItem", "Roll Down", {}},
    {"Disable_ToolStripMenuItem", "Disable", {}},
    {"DPI_ToolStripMenuItem", "DPI", dpi_leaves},
    {"Media_ToolStripMenuItem", "Media", media_leaves},
    {"PR_add_ToolStripMenuItem", "Polling Rate", polling_leaves},
}};

void add_leaf(QMenu* menu, const MenuLeaf& leaf) {
    menu->addAction(QString::fromUtf8(leaf.text))->setObjectName(QString::fromLatin1(leaf.name));
}

QMenu* build_key_menu(QWidget* owner) {
    auto* menu = named<QMenu>("zep_key_menu", owner);
    for (const MenuItem& item : key_menu_items) {
        if (item.sub_items.empty()) {
            add_leaf(menu, {item.name, item.text});
            continue;
        }
        QMenu* sub_menu = menu->addMenu(QString::fromUtf8(item.text));
        sub_menu->setObjectName(QString::fromLatin1(item.name));
        sub_menu->menuAction()->setObjectName(QString::fromLatin1(item.name));
        for (const MenuLeaf& leaf : item.sub_items) add_leaf(sub_menu, leaf);
    }
    return menu;
}

QLabel* picture(const char* name, const QString& path, QWidget* parent) {
    auto* label = named<QLabel>(name, parent);
    label->setPixmap(QPixmap(path));
    label->setScaledContents(true);
    return label;
}

}  // namespace

QPoint FormZEP::scaled(int x, int y) const {
    return {qRound(x * scale_x), qRound(y * scale_y)};
}

QRect FormZEP::scaled(int x, int y, int width, int height) const {
    return {scaled(x, y), QSize(qRound(width * scale_x), qRound(height * scale_y))};
}

void FormZEP::build_controls() {
    const QFontMetrics cell(QApplication::font());
    scale_x = static_cast<double>(cell.averageCharWidth()) / design_cell_width;
    scale_y = static_cast<double>(cell.height()) / design_cell_height;

    const auto place = [this](QWidget* widget, int x, int y, int width, int height) {
        widget->setGeometry(scaled(x, y, width, height));
    };
    // Sizes itself to its text and font.
    const auto place_auto = [this](QWidget* widget, int x, int y) {
        widget->adjustSize();
        widget->move(scaled(x, y));
    };
    const auto label = [&](const char* name, const char* text, QWidget* parent, int x, int y) {
        auto* created = named<QLabel>(name, QString::fromUtf8(text), parent);
        place_auto(created, x, y);
        return created;
    };
    const auto button = [&](const char* name, const char* text, QWidget* parent, QRect design) {
        auto* created = named<QPushButton>(name, QString::fromUtf8(text), parent);
        place(created, design.x(), design.y(), design.width(), design.height());
        return created;
    };
    const auto slider = [&](const char* name, QWidget* parent, QRect design, int minimum, int maximum,
                            int value) {
        auto* created = named<TrackBar>(name, parent);
        created->setRange(minimum, maximum);
        created->setValue(value);
        place(created, design.x(), design.y(), design.width(), design.height());
        return created;
    };
    const auto group = [&](const char* name, const char* title, QWidget* parent, QRect design) {
        auto* created = named<QGroupBox>(name, QString::fromUtf8(title), parent);
        place(created, design.x(), design.y(), design.width(), design.height());
        return created;
    };
    const auto radio = [&](const char* name, const char* text, QWidget* parent, int x, int y, bool selected) {
        auto* created = named<QRadioButton>(name, QString::fromUtf8(text), parent);
        created->setChecked(selected);
        place_auto(created, x, y);
        return created;
    };
    const auto check = [&](const char* name, const char* text, QWidget* parent, int x, int y, bool ticked) {
        auto* created = named<QCheckBox>(name, QString::fromUtf8(text), parent);
        created->setChecked(ticked);
        place_auto(created, x, y);
        return created;
    };

    setWindowTitle(QStringLiteral("Torvale v1.0.14.1"));
    setWindowIcon(window_icon());
    resize(scaled(0, 0, design_client_width, design_client_height).size());

    // Created back to front: a later sibling lies in front of an earlier one.
    pictureBox2 = picture("pictureBox2", strata_core_picture, this);
    place(pictureBox2, 245, 30, 436, 453);
    pictureBox3 = picture("pictureBox3", strata_4k_picture, this);
    place(pictureBox3, 245, 30, 436, 453);
    pictureBox1 = picture("pictureBox1", six_button_mouse_picture, this);
    place(pictureBox1, 219, 69, 467, 387);

    // DPI
    groupBox1 = group("groupBox1", "DPI", this, {125, 480, 634, 222});
    groupBox4 = group("groupBox4", "LED", groupBox1, {33, 21, 561, 50});
    label13 = label("label13", "State : ", groupBox4, 28, 22);
    zep_led_state_checkBox = check("zep_led_state_checkBox", "On", groupBox4, 88, 22, true);
    label15 = label("label15", "Effect : ", groupBox4, 182, 22);
    zep_led_static_radioButton = radio("zep_led_static_radioButton", "Static", groupBox4, 241, 21, false);
    zep_led_breath_radioButton = radio("zep_led_breath_radioButton", "Breath", groupBox4, 316, 21, true);
    zep_dpi_color_label = label("zep_dpi_color_label", "Color : ", groupBox4, 439, 22);
    zep_dpi_color_btn = button("zep_dpi_color_btn", "", groupBox4, {498, 13, 30, 30});
    zep_dpi_color_btn->setFlat(true);
    set_button_colour(zep_dpi_color_btn, swatch_first_colour);

    zep_dpi_level_label = label("zep_dpi_level_label", "DPI Level : ", groupBox1, 38, 92);
    zep_dpi_level_combo = named<QComboBox>("zep_dpi_level_combo", groupBox1);
    zep_dpi_level_combo->setEditable(true);
    // Only a pick from the list commits a level count. Typed text is neither
    // added nor completed, and Qt would otherwise report a typed text that
    // matches an item, on Return or on leaving the field, as if it were picked.
    zep_dpi_level_combo->setInsertPolicy(QComboBox::NoInsert);
    zep_dpi_level_combo->setCompleter(nullptr);
    QObject::disconnect(zep_dpi_level_combo->lineEdit(), &QLineEdit::editingFinished, zep_dpi_level_combo,
                        nullptr);
    zep_dpi_level_combo->addItems({"1", "2", "3", "4", "5", "6", "7"});
    zep_dpi_level_combo->setCurrentIndex(-1);
    place(zep_dpi_level_combo, 127, 89, 53, 20);

    const std::array<std::pair<QPushButton**, const char*>, 7> level_buttons{{
        {&zep_dpi_btn_1, "400"},
        {&zep_dpi_btn_2, "800"},
        {&zep_dpi_btn_3, "1200"},
        {&zep_dpi_btn_4, "1600"},
        {&zep_dpi_btn_5, "2000"},
        {&zep_dpi_btn_6, "4000"},
        {&zep_dpi_btn_7, "8000"},
    }};
    for (int n = 0; n < static_cast<int>(level_buttons.size()); ++n) {
        const auto& [member, text] = level_buttons[static_cast<std::size_t>(n)];
        const QByteArray name = "zep_dpi_btn_" + QByteArray::number(n + 1);
        *member = named<FlatBorderButton>(name.constData(), flat_level_border, groupBox1);
        (*member)->setText(QString::fromLatin1(text));
        place(*member, 33 + 81 * n, 128, 75, 23);
    }

    label7 = label("label7", "50", groupBox1, 117, 171);
    zep_dpi_trackBar = slider("zep_dpi_trackBar", groupBox1, {133, 167, 375, 45}, 0, 290, 1);
    zep_dpi_max_label = label("zep_dpi_max_label", "19000", groupBox1, 510, 171);

    zep_status = named<QStatusBar>("zep_status", this);
    zep_status_label_1 = named<QLabel>("zep_status_label_1", QStringLiteral("[   ]"));
    zep_status->addWidget(zep_status_label_1);
    place(zep_status, 0, design_status_top, design_client_width, design_status_height);

    // Key Settings: one row per button, 46 apart.
    groupBox2 = group("groupBox2", "Key Settings", this, {12, 107, 247, 301});
    constexpr std::array<std::pair<const char*, const char*>, 6> number_labels{{
        {"label1", "①"},
        {"label2", "②"},
        {"label3", "③"},
        {"label4", "④"},
        {"label5", "⑤"},
        {"label6", "⑥"},
    }};
    const std::array<std::pair<QPushButton**, const char*>, 6> key_buttons{{
        {&zep_key_btn_1, "Left Key"},
        {&zep_key_btn_2, "Right Key"},
        {&zep_key_btn_3, "Middle Key"},
        {&zep_key_btn_4, "DPI Loop"},
        {&zep_key_btn_5, "Forward"},
        {&zep_key_btn_6, "Backward"},
    }};
    const std::array<QLabel**, 6> number_label_members{&label1, &label2, &label3, &label4, &label5, &label6};
    for (std::size_t row = 0; row < key_buttons.size(); ++row) {
        const int y = 25 + 46 * static_cast<int>(row);
        auto* number =
            named<QLabel>(number_labels[row].first, QString::fromUtf8(number_labels[row].second), groupBox2);
        number->setFont(sans_font(12));
        place_auto(number, 24, y);
        *number_label_members[row] = number;
        const QByteArray name = "zep_key_btn_" + QByteArray::number(static_cast<int>(row) + 1);
        *key_buttons[row].first =
            button(name.constData(), key_buttons[row].second, groupBox2, {62, y, 139, 25});
    }

    // Parameter
    groupBox3 = group("groupBox3", "Parameter", this, {608, 178, 317, 230});
    label14 = label("label14", "Polling Rate :", groupBox3, 21, 29);
    zep_polling_rate_trackBar = slider("zep_polling_rate_trackBar", groupBox3, {124, 25, 115, 45}, -2, 3, 0);
    zep_polling_rate_label = label("zep_polling_rate_label", "1000 Hz", groupBox3, 244, 29);
    label9 = label("label9", "Debounce Time : ", groupBox3, 21, 59);
    zep_debounce_trackBar = slider("zep_debounce_trackBar", groupBox3, {124, 55, 115, 45}, 0, 4, 0);
    zep_debounce_label = label("zep_debounce_label", "0 ms", groupBox3, 250, 59);
    label10 = label("label10", "Lift Off : ", groupBox3, 21, 89);
    zep_liftoff_low_radioButton = radio("zep_liftoff_low_radioButton", "Low", groupBox3, 110, 87, true);
    zep_liftoff_high_radioButton = radio("zep_liftoff_high_radioButton", "High", groupBox3, 176, 87, false);
    label11 = label("label11", "Angle Snap : ", groupBox3, 21, 119);
    zep_angle_checkBox = check("zep_angle_checkBox", "Disabled", groupBox3, 110, 118, false);
    label8 = label("label8", "Motion Sync : ", groupBox3, 21, 144);
    zep_motion_checkBox = check("zep_motion_checkBox", "Disabled", groupBox3, 110, 143, false);
    label12 = label("label12", "Battery : ", groupBox3, 21, 171);
    zep_battery_progressBar = named<QProgressBar>("zep_battery_progressBar", groupBox3);
    zep_battery_progressBar->setRange(0, 100);
    zep_battery_progressBar->setValue(60);
    zep_battery_progressBar->setTextVisible(false);
    place(zep_battery_progressBar, 93, 166, 170, 23);
    zep_charging_label = named<QLabel>("zep_charging_label", QStringLiteral("⚡"), groupBox3);
    zep_charging_label->setFont(serif_font(13));
    QPalette charging_palette = zep_charging_label->palette();
    charging_palette.setColor(QPalette::WindowText, charging_colour);
    zep_charging_label->setPalette(charging_palette);
    place_auto(zep_charging_label, 272, 168);

    zep_reset_button = button("zep_reset_button", "Reset", this, {850, 679, 75, 23});
    mousename = named<QLabel>("mousename", QStringLiteral("ZEP Vanta 4K Wireless"), this);
    mousename->setFont(serif_font(20));
    mousename->setAlignment(Qt::AlignCenter);
    place(mousename, 309, 21, 292, 27);
    refresh_btn = button("refresh_btn", "Refresh", this, {850, 651, 75, 23});

    // Without a place of their own; the colour chooser starts on black.
    components = std::make_unique<QWidget>();
    components->setObjectName(QStringLiteral("components"));
    zep_key_menu = build_key_menu(components.get());
    DPI_ToolStripMenuItem = zep_key_menu->findChild<QMenu*>(QStringLiteral("DPI_ToolStripMenuItem"));
    Media_ToolStripMenuItem = zep_key_menu->findChild<QMenu*>(QStringLiteral("Media_ToolStripMenuItem"));
    PR_add_ToolStripMenuItem = zep_key_menu->findChild<QMenu*>(QStringLiteral("PR_add_ToolStripMenuItem"));
    zep_dpi_color_dialog = named<QColorDialog>("zep_dpi_color_dialog", QColor(Qt::black), components.get());
}

void FormZEP::attach_handlers() {
    for (QPushButton* button : {zep_dpi_btn_1, zep_dpi_btn_2, zep_dpi_btn_3, zep_dpi_btn_4, zep_dpi_btn_5,
                                zep_dpi_btn_6, zep_dpi_btn_7})
        connect(button, &QPushButton::clicked, this, [this, button] { zep_dpi_btn_Click(button); });
    connect(zep_dpi_trackBar, &TrackBar::valueChanged, this, &FormZEP::zep_dpi_trackBar_ValueChanged);
    connect(zep_dpi_trackBar, &TrackBar::mouseCaptureChanged, this,
            &FormZEP::zep_dpi_trackBar_MouseCaptureChanged);
    connect(zep_dpi_level_combo, &QComboBox::activated, this,
            &FormZEP::zep_dpi_level_combo_SelectionChangeCommitted);
    connect(zep_dpi_color_btn, &QPushButton::clicked, this, &FormZEP::zep_dpi_color_btn_Click);

    for (QPushButton* button :
         {zep_key_btn_1, zep_key_btn_2, zep_key_btn_3, zep_key_btn_4, zep_key_btn_5, zep_key_btn_6})
        connect(button, &QPushButton::clicked, this, [this, button] { zep_key_btn_Click(button); });

    // Each radio pair has one wired button: its state flips with every switch
    // of the pair, so a switch either way runs the handler once.
    connect(zep_led_state_checkBox, &QCheckBox::toggled, this,
            &FormZEP::zep_led_state_checkBox_CheckedChanged);
    connect(zep_led_static_radioButton, &QRadioButton::toggled, this,
            &FormZEP::zep_led_static_radioButton_CheckedChanged);
    connect(zep_polling_rate_trackBar, &TrackBar::valueChanged, this,
            &FormZEP::zep_polling_rate_trackBar_ValueChanged);
    connect(zep_polling_rate_trackBar, &TrackBar::mouseCaptureChanged, this,
            &FormZEP::zep_polling_rate_trackBar_MouseCaptureChanged);
    connect(zep_debounce_trackBar, &TrackBar::valueChanged, this,
            &FormZEP::zep_debounce_trackBar_ValueChanged);
    connect(zep_debounce_trackBar, &TrackBar::mouseCaptureChanged, this,
            &FormZEP::zep_debounce_trackBar_MouseCaptureChanged);
    connect(zep_liftoff_low_radioButton, &QRadioButton::toggled, this,
            &FormZEP::zep_liftoff_low_radioButton_CheckedChanged);
    connect(zep_angle_checkBox, &QCheckBox::toggled, this, &FormZEP::zep_angle_checkBox_CheckedChanged);
    connect(zep_motion_checkBox, &QCheckBox::toggled, this, &FormZEP::zep_motion_checkBox_CheckedChanged);
    connect(zep_reset_button, &QPushButton::clicked, this, &FormZEP::zep_reset_button_Click);
    connect(refresh_btn, &QPushButton::clicked, this, &FormZEP::refresh_btn_Click);
}

void FormZEP::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the status bar follows the window: full width, on the bottom edge.
    if (zep_status != nullptr)
        zep_status->setGeometry(0, height() - zep_status->height(), width(), zep_status->height());
}
