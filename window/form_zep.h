// The one window: every control by the name it is known by, the lists that map
// controls to levels, slots and functions, and the handlers of every event.
// Building the controls, presenting the snapshot and each panel's handlers
// live in files of their own.
#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "live_mouse.h"
#include "mouse_load.h"
#include "window_seams.h"
#include "zep_reset.h"

class QAction;
class QCheckBox;
class QColorDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScreen;
class QStatusBar;
class QStyle;
class PictureBox;
class TrackBar;

class FormZEP : public QWidget {
    Q_OBJECT

public:
    // Builds the window, finds the mouse and presents its settings. When no
    // mouse is found it says so and the window is never to be shown:
    // device_found() is then false. The mouse is found and read while the
    // controls are built.
    explicit FormZEP(WindowSeams seams = WindowSeams::real(), QWidget* parent = nullptr);
    // What the window does when no mouse is found at start-up: say so (and
    // never be shown), or wait for one as for a mouse that went away (a
    // companion in the tray says "No mouse" meanwhile).
    enum class WithoutMouse { say_so, wait };
    // The same with the finding and reading started earlier (before the
    // toolkit, say); nothing else may use the device link until it is done.
    FormZEP(WindowSeams seams, std::future<MouseLoad> started_load,
            WithoutMouse without_mouse = WithoutMouse::say_so, QWidget* parent = nullptr);
    ~FormZEP() override;

    bool device_found() const { return found_at_start; }

    // The design font's average character cell; places and sizes scale by
    // the real default font's cell over this one.
    static constexpr int design_cell_width = 6;
    static constexpr int design_cell_height = 12;
    static constexpr int design_client_width = 944;
    static constexpr int design_client_height = 733;

    // Presenting the snapshot (runs the handlers that its changes set off).
    void update_ui();
    // Whether a presentation is running: the handlers it sets off write
    // what was just read.
    static bool presenting();

    // The mouse's waits, as the mouse it shows keeps them.
    static constexpr int reset_step_ms = LiveMouse::reset_step_ms;
    static constexpr int reset_wait_steps = LiveMouse::reset_wait_steps;
    static constexpr int battery_interval_ms = LiveMouse::battery_interval_ms;
    static constexpr int lock_wait_ms = LiveMouse::lock_wait_ms;
    static constexpr int busy_retry_ms = LiveMouse::busy_retry_ms;

    // What the window knows of the mouse it shows.
    using MouseState = LiveMouse::State;
    MouseState mouse_state() const { return mouse->state(); }
    // The mouse the window shows and changes; the tray's too.
    LiveMouse& live_mouse() { return *mouse; }

signals:
    // The state or the snapshot was shown anew: the battery and the DPI
    // levels may have changed.
    void presented();

public:
    // ---- Handlers ----------------------------------------------------------
    void refresh_btn_Click();

    void zep_dpi_btn_Click(QObject* sender);
    // Makes a level (counted from 1) the current one, as its button does; the
    // tray's level menu too.
    void choose_dpi_level(std::int32_t level);
    void zep_dpi_trackBar_ValueChanged();
    void zep_dpi_trackBar_MouseCaptureChanged();
    void zep_dpi_level_combo_SelectionChangeCommitted();
    void zep_dpi_color_btn_Click();

    void zep_key_btn_Click(QObject* sender);
    void zep_key_submenu_btn_Click(QObject* sender);

    void zep_polling_rate_trackBar_ValueChanged();
    void zep_polling_rate_trackBar_MouseCaptureChanged();
    void zep_debounce_trackBar_ValueChanged();
    void zep_debounce_trackBar_MouseCaptureChanged();
    void zep_liftoff_low_radioButton_CheckedChanged();
    void zep_angle_checkBox_CheckedChanged();
    void zep_motion_checkBox_CheckedChanged();
    void zep_led_state_checkBox_CheckedChanged();
    void zep_led_static_radioButton_CheckedChanged();
    void zep_reset_button_Click();

    // ---- Profiles ----------------------------------------------------------
    // The Profile button's menu: save, load, and the saved profiles.
    void profile_btn_Click();
    void save_profile();
    void choose_and_load_profile();
    // What loading a profile came to, in words (see LiveMouse::load_profile).
    using ProfileLoad = LiveMouse::ProfileLoad;
    // Checks the whole file, asks before another model's profile, writes only
    // what differs and shows what the mouse then holds. Only a regular file
    // is read: a FIFO would keep the window waiting. Nothing when the
    // question was declined.
    std::optional<ProfileLoad> load_profile(const QString& path);
    // Loads it and shows the outcome in one box.
    void load_profile_and_tell(const QString& path);
    // A file handed to the program: refused at once when it is no regular
    // file, else asks whether to load it, then as Load.
    void offer_profile(const QString& path);

    // ---- Window state ------------------------------------------------------
    QList<QPushButton*> zep_dpi_btns;            // index i is DPI level i + 1
    QList<QPushButton*> zep_key_btns;            // index i is button slot i
    QList<QAction*> zep_key_ToolStripMenuItems;  // leaf position p at index p - 1
    bool is_dpi_value_changed = false;
    bool is_debounce_value_changed = false;
    bool is_polling_value_changed = false;
    std::int32_t which_btn_clicked = 0;

    // ---- Controls (owned by the window through Qt's parent chain) ----------
    QPushButton* refresh_btn = nullptr;
    QPushButton* profile_btn = nullptr;
    QLabel* mousename = nullptr;
    QPushButton* zep_reset_button = nullptr;
    QGroupBox* groupBox1 = nullptr;  // "DPI"
    QGroupBox* groupBox2 = nullptr;  // "Key Settings"
    QGroupBox* groupBox3 = nullptr;  // "Parameter"
    QGroupBox* groupBox4 = nullptr;  // "LED", inside "DPI"
    QStatusBar* zep_status = nullptr;
    QLabel* zep_status_label_1 = nullptr;
    QProgressBar* zep_reset_progressBar = nullptr;  // in the status strip, during a reset only
    PictureBox* pictureBox1 = nullptr;              // six-button models
    PictureBox* pictureBox2 = nullptr;              // model 3
    PictureBox* pictureBox3 = nullptr;              // model 4

    // DPI group
    QLabel* zep_dpi_level_label = nullptr;
    QComboBox* zep_dpi_level_combo = nullptr;
    QPushButton* zep_dpi_btn_1 = nullptr;
    QPushButton* zep_dpi_btn_2 = nullptr;
    QPushButton* zep_dpi_btn_3 = nullptr;
    QPushButton* zep_dpi_btn_4 = nullptr;
    QPushButton* zep_dpi_btn_5 = nullptr;
    QPushButton* zep_dpi_btn_6 = nullptr;
    QPushButton* zep_dpi_btn_7 = nullptr;
    QLabel* label7 = nullptr;
    TrackBar* zep_dpi_trackBar = nullptr;
    QLabel* zep_dpi_max_label = nullptr;

    // LED group
    QLabel* label13 = nullptr;
    QCheckBox* zep_led_state_checkBox = nullptr;
    QLabel* label15 = nullptr;
    QRadioButton* zep_led_static_radioButton = nullptr;
    QRadioButton* zep_led_breath_radioButton = nullptr;
    QLabel* zep_dpi_color_label = nullptr;
    QPushButton* zep_dpi_color_btn = nullptr;

    // Key Settings group
    QLabel* label1 = nullptr;
    QLabel* label2 = nullptr;
    QLabel* label3 = nullptr;
    QLabel* label4 = nullptr;
    QLabel* label5 = nullptr;
    QLabel* label6 = nullptr;
    QPushButton* zep_key_btn_1 = nullptr;
    QPushButton* zep_key_btn_2 = nullptr;
    QPushButton* zep_key_btn_3 = nullptr;
    QPushButton* zep_key_btn_4 = nullptr;
    QPushButton* zep_key_btn_5 = nullptr;
    QPushButton* zep_key_btn_6 = nullptr;

    // Parameter group
    QLabel* label14 = nullptr;
    TrackBar* zep_polling_rate_trackBar = nullptr;
    QLabel* zep_polling_rate_label = nullptr;
    QLabel* label9 = nullptr;
    TrackBar* zep_debounce_trackBar = nullptr;
    QLabel* zep_debounce_label = nullptr;
    QLabel* label10 = nullptr;
    QRadioButton* zep_liftoff_low_radioButton = nullptr;
    QRadioButton* zep_liftoff_high_radioButton = nullptr;
    QLabel* label11 = nullptr;
    QCheckBox* zep_angle_checkBox = nullptr;
    QLabel* label8 = nullptr;
    QCheckBox* zep_motion_checkBox = nullptr;
    QLabel* label12 = nullptr;
    QProgressBar* zep_battery_progressBar = nullptr;
    QLabel* zep_charging_label = nullptr;

    // The menu has no place of its own: a widget that is never shown holds
    // it, and is released first at teardown.
    std::unique_ptr<QWidget> components;
    QMenu* zep_key_menu = nullptr;           // child of components
    QMenu* DPI_ToolStripMenuItem = nullptr;  // sub-menus of zep_key_menu
    QMenu* Media_ToolStripMenuItem = nullptr;
    QMenu* PR_add_ToolStripMenuItem = nullptr;
    QMenu* zep_profile_menu = nullptr;  // child of components; the saved profiles are listed as it opens
    // A dialog window of this window, made the first time it is asked for:
    // it is large, and most runs never open it.
    QColorDialog* zep_dpi_color_dialog = nullptr;
    QColorDialog& colour_chooser();

    // The name dialogs and the desktop show for the program.
    static void name_application();

    // A place or size at the design font, scaled to the real default font.
    QRect scaled(int x, int y, int width, int height) const;
    QPoint scaled(int x, int y) const;
    // Every control is placed at the design font through these, so that a
    // new fit can place it again: at a place and size, or at a place,
    // sized to its text; move_to keeps the size.
    void place(QWidget* control, QRect design);
    void place_auto(QWidget* control, QPoint design);
    void move_to(QWidget* control, QPoint design);
    // A font of the control's own, shrunk with the layout.
    void set_own_font(QWidget* control, const QFont& full);

    // What the window frame adds around the client area, at most, on the
    // desktops we know, in device pixels; kept free when fitting the window
    // to its screen.
    static constexpr QSize frame_allowance{16, 48};
    // The factor, at most 1, by which a client area of this size must shrink
    // so that it and its frame fit the available area, on a screen of this
    // many device pixels to the pixel.
    static double screen_fit(QSizeF client, QRect available, double device_pixel_ratio = 1.0);
    // How much the layout and its fonts were shrunk to fit the screen (1: not at all).
    double font_shrink() const { return shrink; }
    // No text of a shrunk window is drawn smaller than this many points at
    // one device pixel to the pixel (as many device pixels at any other ratio).
    static constexpr double smallest_font_points = 8.0;
    // Fits the window to its screen again: the layout, its fonts and the
    // style's sizes, and the window's fixed size. Runs whenever the window's
    // screen, that screen's size or its scale changes.
    void fit_to_screen();
    // Where the controls' block moves in a client area of this size: centred
    // when it is larger than the block, left where it was otherwise.
    QPoint centring_offset(QSize client) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build_controls();  // creates every control with its first values
    // Shows what the mouse says from here on: its state, its settings, the reset's wait.
    void follow_mouse();
    // Fits again whenever the screen the window is on changes, or its size or scale.
    void follow_screen(QScreen* screen);
    void attach_handlers();  // wires every event to its handler
    // Ties captions to the controls they label and names the rest.
    void name_for_assistive_technology();
    // Tab in reading order (form_keyboard.cpp).
    void order_tab_stops();
    // A sentence on each control, in the tooltip; the swatch's and motion
    // sync's follow the level and the model (form_tooltips.cpp).
    void explain_controls();
    void explain_model(std::int32_t model);
    void explain_colour_swatch(std::optional<std::size_t> level);

    // The state in the status strip and the controls.
    void show_state(MouseState next);
    void set_controls_enabled(bool enabled);
    // What the model alone tells: name, picture, button rows, DPI range.
    void present_model(std::int32_t model);
    // The same with every setting blank: for a mouse whose settings were
    // never read, so that nothing is shown that it did not send.
    void present_model_only(std::int32_t model);
    // No model and no settings: waiting for a mouse that was never found.
    void present_no_mouse();
    void present_no_settings();

    // A failed write: told by a message box when the mouse is still there
    // (the status strip tells when it went).
    void report_failed_write(LiveMouse::Outcome outcome, const QString& text);
    // After a change that is not presented again: its failure told, or, when
    // the mouse held more changes than it, what the mouse holds shown.
    void tell_quiet_change(const LiveMouse::Change& written, const QString& failure);
    void present_written_record();
    void present_reset_step(int steps);
    void tell_reset_over(bool back);

    // The profile menu's fixed entries, then one per saved profile, newest first.
    void build_profile_menu();
    void list_saved_profiles();

    void present_battery();
    // A double-click on the battery bar opens the Battery window.
    void watch_battery_bar();
    void show_battery_window();

    WindowSeams seams;
    std::unique_ptr<LiveMouse> mouse;
    double scale_x = 1.0;
    double scale_y = 1.0;
    double shrink = 1.0;
    double fitted_ratio = 0.0;       // the device pixel ratio of the last fit; 0 before it
    QStyle* window_style = nullptr;  // the controls' style; a child of the window
    QPoint content_offset;           // how far the controls' block was moved to centre it
    struct DesignPlace {
        QRect place;         // at the design font
        bool sized_to_text;  // the size is the control's own
    };
    QHash<QWidget*, DesignPlace> design_places;
    QHash<QWidget*, QFont> own_fonts;  // at full size
    QList<QMetaObject::Connection> screen_connections;
    bool following_screen = false;
    bool found_at_start = false;
    bool settings_shown = false;  // update_ui has presented a snapshot
};
