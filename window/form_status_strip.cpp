// What the window tells about the mouse: the status strip's text, and
// whether the controls can be used.
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "core_texts_translated.h"
#include "form_zep.h"
#include "mouse_records.h"

namespace {

// The status strip's text while all is well.
const QString status_idle = QStringLiteral("[   ]");

QString status_text(FormZEP::MouseState state) {
    switch (state) {
        case FormZEP::MouseState::present:
            return status_idle;
        case FormZEP::MouseState::resetting:
            return FormZEP::tr("Resetting…");
        case FormZEP::MouseState::disconnected:
            return FormZEP::tr("Mouse disconnected");
        case FormZEP::MouseState::not_answering:
            return FormZEP::tr("Mouse does not answer properly");
        case FormZEP::MouseState::asleep:
            return FormZEP::tr("Mouse asleep or off");
        case FormZEP::MouseState::busy:
            return translated(mouse_busy_text);
    }
    return status_idle;
}

}  // namespace

void FormZEP::set_controls_enabled(bool enabled) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{groupBox1, groupBox2, groupBox3, zep_reset_button, profile_btn})
        control->setEnabled(enabled);
}

void FormZEP::show_state(MouseState next) {
    zep_status_label_1->setText(status_text(next));
    const bool resetting = next == MouseState::resetting;
    zep_reset_progressBar->setVisible(resetting);
    set_controls_enabled(next == MouseState::present);
    // Refresh would start a second search in the middle of the reset's.
    refresh_btn->setEnabled(!resetting);
    if (resetting) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
    emit presented();
}
