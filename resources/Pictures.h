#pragma once
// The pictures of the buttons and windows, drawn as SVG and compiled into the programs.

#include <QIcon>
#include <QPixmap>

enum class TPicture {
    Check,     // green tick: go button, "hinzufügen", "Bearbeiten", "OK"
    Walk,      // green walking figure: "ändern", "Umbenennen"
    Cross,     // red cross: "löschen", "Löschen", "Abbrechen"
    NoEntry,   // red circle with a slash: "Felder leeren"
    Refresh,   // green circular arrows: "Neu"
    HandUp,    // hand pointing up: move up
    HandDown,  // hand pointing down: move down
    Logo,      // the program's logo
    LogoEdit,  // the logo over the word "edit"
    LogoTrain, // the logo over the word "train"
};

// The picture as an icon (Qt greys it for the disabled state).
QIcon PictureIcon(TPicture picture);
// The picture rendered at a size in device-independent pixels, crisp on high-DPI screens.
QPixmap PicturePixmap(TPicture picture, int size, qreal devicePixelRatio = 1.0);
