#pragma once
// Looks the designed places of the trainer's dialogs rely on.

class QWidget;

// Group boxes (and radio groups) with their caption on the frame line, so that a control placed 16
// pixels below the top of a box stands inside the frame, under the caption.
void UseCaptionsOnFrames(QWidget* form);

// Widens a control whose designed width is too small for its caption in the font at hand.
void WidenToFit(QWidget* control);
