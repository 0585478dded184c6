// The one window: every control by the name it is known by, the lists that map
// controls to levels, slots and functions, and the handlers of every event.
// Building the controls, presenting the snapshot and each panel's handlers
// live in files of their own.
#pragma once

#include "window_seams.h"

#include <QList>
#include <QWidget>

#include <cstdint>
#include <memory>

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
class QStatusBar;
class TrackBar;

class FormZEP : public QWidget {
    Q_OBJECT

public:
    // Builds the window, finds the mouse and presents its settings. When no
    // mouse is found it says so and the window is never to be shown:
    // device_found() is then false.
    explicit FormZEP(WindowSeams seams = WindowSeams::real(), QWidget* parent = nullptr);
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

    // ---- Handlers ----------------------------------------------------------
    void refresh_btn_Click();

    void zep_dpi_btn_Click(QObject* sender);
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

    // ---- Window state ------------------------------------------------------
    QList<QPushButton*> zep_dpi_btns;   // index i is DPI level i + 1
    QList<QPushButton*> zep_key_btns;   // index i is button slot i
    QList<QAction*> zep_key_ToolStripMenuItems;  // leaf position p at index p - 1
    bool is_dpi_value_changed = false;
    bool is_debounce_value_changed = false;
    bool is_polling_value_changed = false;
    std::int32_t which_btn_clicked = 0;

    // ---- Controls (owned by the window through Qt's parent chain) ----------
    QPushButton* refresh_btn = nullptr;
    QLabel* mousename = nullptr;
    QPushButton* zep_reset_button = nullptr;
    QGroupBox* groupBox1 = nullptr;  // "DPI"
    QGroupBox* groupBox2 = nullptr;  // "Key Settings"
    QGroupBox* groupBox3 = nullptr;  // "Parameter"
    QGroupBox* groupBox4 = nullptr;  // "LED", inside "DPI"
    QStatusBar* zep_status = nullptr;
    QLabel* zep_status_label_1 = nullptr;
    QLabel* pictureBox1 = nullptr;  // six-button models
    QLabel* pictureBox2 = nullptr;  // model 3
    QLabel* pictureBox3 = nullptr;  // model 4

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

    // Components without a place, held by a widget that is never shown and
    // released first at teardown.
    std::unique_ptr<QWidget> components;
    QMenu* zep_key_menu = nullptr;          // child of components
    QMenu* DPI_ToolStripMenuItem = nullptr;  // sub-menus of zep_key_menu
    QMenu* Media_ToolStripMenuItem = nullptr;
    QMenu* PR_add_ToolStripMenuItem = nullptr;
    QColorDialog* zep_dpi_color_dialog = nullptr;  // child of components

    // A place or size at the design font, scaled to the real default font.
    QRect scaled(int x, int y, int width, int height) const;
    QPoint scaled(int x, int y) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_controls();   // creates every control with its first values
    void attach_handlers();  // wires every event to its handler
    // Ties captions to the controls they label and names the rest.
    void name_for_assistive_technology();

    WindowSeams seams;
    double scale_x = 1.0;
    double scale_y = 1.0;
    bool found_at_start = false;
};
