#pragma once
// For the GUI tests: what a screen reader would say for each control of a window. Every control that
// takes the keyboard focus, and every button, must have a name: its caption, its label (buddy) or an
// accessible name of its own.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

// The controls of the program's top-level windows that a screen reader cannot name, as
// "window/control" texts.
inline QStringList UnnamedControls() {
    QStringList unnamed;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName().isEmpty() || window->inherits("QMenu"))
            continue;
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // Qt's own helpers (the menu bar's overflow button) are not the windows' controls.
            if (control->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const bool focusable = control->focusPolicy() != Qt::NoFocus;
            if (!focusable && !qobject_cast<QAbstractButton*>(control))
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
            if (name.isEmpty())
                unnamed.append(window->objectName() + QLatin1Char('/') +
                               (control->objectName().isEmpty()
                                    ? QString::fromLatin1(control->metaObject()->className())
                                    : control->objectName()));
        }
    }
    return unnamed;
}
