#include "trainer/TrainerLook.h"

#include <QWidget>

#include <algorithm>

void UseCaptionsOnFrames(QWidget* form) {
    form->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                       " left: 6px; padding: 0px 2px; }"));
}

void WidenToFit(QWidget* control) {
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}
