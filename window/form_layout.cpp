// Every control of the window with its first values, and the wiring of their
// events. Places and sizes are written at the design font and scaled.
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>
#include <array>
#include <utility>

#include "button_colour.h"
#include "flat_border_button.h"
#include "form_zep.h"
#include "key_menu.h"
#include "picture_box.h"
#include "resource_paths.h"
#include "torvale_version.h"
#include "track_bar.h"

namespace {

constexpr QRect status_bar_place(0, 711, 944, 22);

const QColor flat_level_border(255, 128, 0);
const QColor swatch_first_colour(176, 196, 222);  // light steel blue
const QColor charging_colour(218, 165, 32);       // goldenrod

// The layout names Chinese interface fonts that other systems lack. There
// DejaVu Sans draws the circled numbers and the lightning sign, and the narrow
// letters of Liberation Serif set the longest model name within the name
// label's fixed box.
QFont ui_font(const QStringList& families, double points) {
    QFont font;
    font.setFamilies(families + QStringList{QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    return font;
}
QFont sans_font(double points) {
    return ui_font({QStringLiteral("微软雅黑")}, points);
}
QFont serif_font(double points) {
    return ui_font({QStringLiteral("宋体"), QStringLiteral("Liberation Serif")}, points);
}

template <typename Widget, typename... Args>
Widget* named(const char* name, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Creates controls by name at their design places, which the window keeps
// and scales to its fit.
class Builder {
public:
    explicit Builder(FormZEP& form) : form(form) {}

    template <typename Widget, typename... Args>
    Widget* create(const char* name, Args&&... args) const {
        return named<Widget>(name, std::forward<Args>(args)...);
    }

    void place(QWidget* widget, QRect design) const { form.place(widget, design); }
    // The control sizes itself to its text and font.
    void place_auto(QWidget* widget, QPoint design) const { form.place_auto(widget, design); }

    template <typename Widget>
    Widget* fixed(const char* name, const QString& text, QWidget* parent, QRect design) const {
        auto* widget = create<Widget>(name, text, parent);
        place(widget, design);
        return widget;
    }
    template <typename Widget>
    Widget* automatic(const char* name, const QString& text, QWidget* parent, QPoint design) const {
        auto* widget = create<Widget>(name, text, parent);
        place_auto(widget, design);
        return widget;
    }
    template <typename Box>
    Box* checkable(const char* name, const QString& text, QWidget* parent, QPoint design,
                   bool checked) const {
        auto* box = create<Box>(name, text, parent);
        box->setChecked(checked);
        place_auto(box, design);
        return box;
    }
    TrackBar* slider(const char* name, QWidget* parent, QRect design, int minimum, int maximum,
                     int value) const {
        auto* slider = create<TrackBar>(name, parent);
        slider->setRange(minimum, maximum);
        slider->setValue(value);
        place(slider, design);
        return slider;
    }
    PictureBox* picture(const char* name, const QStringList& renderings, QWidget* parent,
                        QRect design) const {
        auto* box = create<PictureBox>(name, parent);
        place(box, design);
        box->load(renderings);
        return box;
    }

private:
    FormZEP& form;
};

void build_led_group(FormZEP& form, const Builder& make) {
    QGroupBox* group = form.groupBox4 =
        make.fixed<QGroupBox>("groupBox4", FormZEP::tr("LED"), form.groupBox1, {33, 21, 561, 50});
    form.label13 = make.automatic<QLabel>("label13", FormZEP::tr("State : "), group, {28, 22});
    form.zep_led_state_checkBox =
        make.checkable<QCheckBox>("zep_led_state_checkBox", FormZEP::tr("On"), group, {88, 22}, true);
    form.label15 = make.automatic<QLabel>("label15", FormZEP::tr("Effect : "), group, {182, 22});
    // The only radio buttons in this group, so they exclude each other.
    form.zep_led_static_radioButton = make.checkable<QRadioButton>(
        "zep_led_static_radioButton", FormZEP::tr("Static"), group, {241, 21}, false);
    form.zep_led_breath_radioButton = make.checkable<QRadioButton>(
        "zep_led_breath_radioButton", FormZEP::tr("Breath"), group, {316, 21}, true);
    form.zep_dpi_color_label =
        make.automatic<QLabel>("zep_dpi_color_label", FormZEP::tr("Color : "), group, {439, 22});
    // Flat, with a white border of width 0: the colour reaches its edges.
    form.zep_dpi_color_btn = make.create<FlatBorderButton>("zep_dpi_color_btn", QColor(Qt::white), group, 0);
    make.place(form.zep_dpi_color_btn, {498, 13, 30, 30});
    form.zep_dpi_color_btn->setFlat(true);
    set_button_colour(form.zep_dpi_color_btn, swatch_first_colour);
}

void build_dpi_group(FormZEP& form, const Builder& make) {
    QGroupBox* group = form.groupBox1 =
        make.fixed<QGroupBox>("groupBox1", FormZEP::tr("DPI"), &form, {125, 480, 634, 222});
    build_led_group(form, make);

    form.zep_dpi_level_label =
        make.automatic<QLabel>("zep_dpi_level_label", FormZEP::tr("DPI Level : "), group, {38, 92});
    QComboBox* combo = form.zep_dpi_level_combo = make.create<QComboBox>("zep_dpi_level_combo", group);
    combo->setEditable(true);
    // Only a pick from the list commits a level count. Typed text is neither
    // added nor completed, and Qt would otherwise report a typed text that
    // matches an item, on Return or on leaving the field, as if it were picked.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
    combo->addItems({"1", "2", "3", "4", "5", "6", "7"});
    combo->setCurrentIndex(-1);
    make.place(combo, {127, 89, 53, 20});

    const std::array<std::pair<QPushButton**, const char*>, 7> level_buttons{{
        {&form.zep_dpi_btn_1, "400"},
        {&form.zep_dpi_btn_2, "800"},
        {&form.zep_dpi_btn_3, "1200"},
        {&form.zep_dpi_btn_4, "1600"},
        {&form.zep_dpi_btn_5, "2000"},
        {&form.zep_dpi_btn_6, "4000"},
        {&form.zep_dpi_btn_7, "8000"},
    }};
    for (int n = 0; n < static_cast<int>(level_buttons.size()); ++n) {
        const auto& [member, text] = level_buttons[static_cast<std::size_t>(n)];
        const QByteArray name = "zep_dpi_btn_" + QByteArray::number(n + 1);
        *member = make.create<FlatBorderButton>(name.constData(), flat_level_border, group);
        (*member)->setText(QString::fromLatin1(text));
        make.place(*member, {33 + 81 * n, 128, 75, 23});
    }

    form.label7 = make.automatic<QLabel>("label7", QStringLiteral("50"), group, {117, 171});
    // The left end is 50 DPI, as its label says: position 0 would be 0 DPI.
    form.zep_dpi_trackBar = make.slider("zep_dpi_trackBar", group, {133, 167, 375, 45}, 1, 290, 1);
    form.zep_dpi_max_label =
        make.automatic<QLabel>("zep_dpi_max_label", QStringLiteral("19000"), group, {510, 171});
}

// One row per button, 46 apart: the circled number of the picture, then the
// button that opens the function menu.
void build_key_group(FormZEP& form, const Builder& make) {
    QGroupBox* group = form.groupBox2 =
        make.fixed<QGroupBox>("groupBox2", FormZEP::tr("Key Settings"), &form, {12, 107, 247, 301});
    struct Row {
        QLabel** number;
        const char* number_name;
        const char* mark;
        QPushButton** button;
        const char* button_name;
        std::int32_t function;  // the first caption is this function's menu text
    };
    const std::array<Row, 6> rows{{
        {&form.label1, "label1", "①", &form.zep_key_btn_1, "zep_key_btn_1", 1},
        {&form.label2, "label2", "②", &form.zep_key_btn_2, "zep_key_btn_2", 2},
        {&form.label3, "label3", "③", &form.zep_key_btn_3, "zep_key_btn_3", 3},
        {&form.label4, "label4", "④", &form.zep_key_btn_4, "zep_key_btn_4", 11},
        {&form.label5, "label5", "⑤", &form.zep_key_btn_5, "zep_key_btn_5", 5},
        {&form.label6, "label6", "⑥", &form.zep_key_btn_6, "zep_key_btn_6", 4},
    }};
    int y = 25;
    for (const Row& row : rows) {
        auto* number = make.create<QLabel>(row.number_name, QString::fromUtf8(row.mark), group);
        form.set_own_font(number, sans_font(12));
        make.place_auto(number, {24, y});
        *row.number = number;
        *row.button = make.fixed<QPushButton>(row.button_name, key_function_name(row.function), group,
                                              {62, y, 139, 25});
        y += 46;
    }
}

void build_parameter_group(FormZEP& form, const Builder& make) {
    QGroupBox* group = form.groupBox3 =
        make.fixed<QGroupBox>("groupBox3", FormZEP::tr("Parameter"), &form, {608, 178, 317, 230});
    form.label14 = make.automatic<QLabel>("label14", FormZEP::tr("Polling Rate :"), group, {21, 29});
    form.zep_polling_rate_trackBar =
        make.slider("zep_polling_rate_trackBar", group, {124, 25, 115, 45}, -2, 3, 0);
    form.zep_polling_rate_label =
        make.automatic<QLabel>("zep_polling_rate_label", QStringLiteral("1000 Hz"), group, {244, 29});
    form.label9 = make.automatic<QLabel>("label9", FormZEP::tr("Debounce Time : "), group, {21, 59});
    form.zep_debounce_trackBar = make.slider("zep_debounce_trackBar", group, {124, 55, 115, 45}, 0, 4, 0);
    form.zep_debounce_label =
        make.automatic<QLabel>("zep_debounce_label", QStringLiteral("0 ms"), group, {250, 59});
    form.label10 = make.automatic<QLabel>("label10", FormZEP::tr("Lift Off : "), group, {21, 89});
    // The only radio buttons in this group, so they exclude each other.
    form.zep_liftoff_low_radioButton = make.checkable<QRadioButton>(
        "zep_liftoff_low_radioButton", FormZEP::tr("Low"), group, {110, 87}, true);
    form.zep_liftoff_high_radioButton = make.checkable<QRadioButton>(
        "zep_liftoff_high_radioButton", FormZEP::tr("High"), group, {176, 87}, false);
    form.label11 = make.automatic<QLabel>("label11", FormZEP::tr("Angle Snap : "), group, {21, 119});
    form.zep_angle_checkBox =
        make.checkable<QCheckBox>("zep_angle_checkBox", FormZEP::tr("Disabled"), group, {110, 118}, false);
    form.label8 = make.automatic<QLabel>("label8", FormZEP::tr("Motion Sync : "), group, {21, 144});
    form.zep_motion_checkBox =
        make.checkable<QCheckBox>("zep_motion_checkBox", FormZEP::tr("Disabled"), group, {110, 143}, false);
    form.label12 = make.automatic<QLabel>("label12", FormZEP::tr("Battery : "), group, {21, 171});

    QProgressBar* battery = form.zep_battery_progressBar =
        make.create<QProgressBar>("zep_battery_progressBar", group);
    battery->setRange(0, 100);
    battery->setValue(60);
    battery->setFormat(QStringLiteral("%p%"));
    battery->setTextVisible(true);
    make.place(battery, {93, 166, 170, 23});

    QLabel* charging = form.zep_charging_label =
        make.create<QLabel>("zep_charging_label", QStringLiteral("⚡"), group);
    form.set_own_font(charging, serif_font(13));
    QPalette palette = charging->palette();
    palette.setColor(QPalette::WindowText, charging_colour);
    charging->setPalette(palette);
    make.place_auto(charging, {272, 168});
}

}  // namespace

void FormZEP::build_controls() {
    Builder make(*this);

    setWindowTitle(QStringLiteral("Torvale v") + QLatin1String(TORVALE_VERSION));
    setWindowIcon(window_icon());

    // Created back to front: a later sibling lies in front of an earlier one.
    pictureBox2 = make.picture("pictureBox2", strata_core_renderings, this, {245, 30, 436, 453});
    pictureBox3 = make.picture("pictureBox3", strata_4k_renderings, this, {245, 30, 436, 453});
    pictureBox1 = make.picture("pictureBox1", six_button_mouse_renderings, this, {219, 69, 467, 387});
    build_dpi_group(*this, make);
    zep_status = make.create<QStatusBar>("zep_status", this);
    zep_status_label_1 = make.create<QLabel>("zep_status_label_1", QStringLiteral("[   ]"));
    zep_status->addWidget(zep_status_label_1);
    // Shown only while a reset waits for the mouse: one step a second.
    zep_reset_progressBar = make.create<QProgressBar>("zep_reset_progressBar", zep_status);
    zep_reset_progressBar->setRange(0, reset_wait_steps);
    zep_reset_progressBar->setTextVisible(false);
    zep_reset_progressBar->setAccessibleName(tr("Reset progress"));
    zep_status->addWidget(zep_reset_progressBar);
    zep_reset_progressBar->hide();
    make.place(zep_status, status_bar_place);
    build_key_group(*this, make);
    build_parameter_group(*this, make);
    zep_reset_button =
        make.fixed<QPushButton>("zep_reset_button", FormZEP::tr("Reset"), this, {850, 679, 75, 23});
    mousename =
        make.fixed<QLabel>("mousename", QStringLiteral("ZEP Vanta 4K Wireless"), this, {309, 21, 292, 27});
    set_own_font(mousename, serif_font(20));
    mousename->setAlignment(Qt::AlignCenter);
    refresh_btn = make.fixed<QPushButton>("refresh_btn", FormZEP::tr("Refresh"), this, {850, 651, 75, 23});
    // Above Refresh and Reset, where the layout has room.
    profile_btn = make.fixed<QPushButton>("profile_btn", FormZEP::tr("Profile"), this, {850, 623, 75, 23});

    // Without a place of their own.
    components = std::make_unique<QWidget>();
    components->setObjectName(QStringLiteral("components"));
    zep_key_menu = build_key_menu(components.get());
    DPI_ToolStripMenuItem = zep_key_menu->findChild<QMenu*>(QStringLiteral("DPI_ToolStripMenuItem"));
    Media_ToolStripMenuItem = zep_key_menu->findChild<QMenu*>(QStringLiteral("Media_ToolStripMenuItem"));
    PR_add_ToolStripMenuItem = zep_key_menu->findChild<QMenu*>(QStringLiteral("PR_add_ToolStripMenuItem"));
    build_profile_menu();

    // Places, sizes, fonts and the style's sizes for the screen the window
    // starts on.
    fit_to_screen();
}

// The colour chooser starts on black and belongs to the window, so it opens
// centred on it and in front of it.
QColorDialog& FormZEP::colour_chooser() {
    if (zep_dpi_color_dialog == nullptr)
        zep_dpi_color_dialog = named<QColorDialog>("zep_dpi_color_dialog", QColor(Qt::black), this);
    return *zep_dpi_color_dialog;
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
    watch_battery_bar();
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
    connect(profile_btn, &QPushButton::clicked, this, &FormZEP::profile_btn_Click);

    // A slider held or a key menu open: the user is changing a setting, and
    // an automatic profile waits for the end.
    for (TrackBar* slider : {zep_dpi_trackBar, zep_polling_rate_trackBar, zep_debounce_trackBar}) {
        connect(slider, &TrackBar::sliderPressed, this, [this] { mouse->set_user_editing(true); });
        connect(slider, &TrackBar::sliderReleased, this, [this] { mouse->set_user_editing(false); });
    }
    connect(zep_key_menu, &QMenu::aboutToShow, this, [this] { mouse->set_user_editing(true); });
    connect(zep_key_menu, &QMenu::aboutToHide, this, [this] { mouse->set_user_editing(false); });
}

void FormZEP::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // From its first showing on, the window fits the screen it is on.
    if (!following_screen && windowHandle() != nullptr) {
        following_screen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &FormZEP::follow_screen);
        follow_screen(windowHandle()->screen());
    }
    // The mouse is read again once a minute while it is shown.
    mouse->set_shown(true);
}

void FormZEP::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    mouse->set_shown(false);
}
