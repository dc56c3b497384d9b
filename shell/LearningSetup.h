#pragma once
// The learning store of paukmat and PaukQuiz: ${XDG_DATA_HOME:-~/.local/share}/paukomat/lernstand.sqlite,
// opened with the system clock when the trainer first needs it.

class TfTrainer;

// Gives the trainer window the program's learning store.
void UseLearningStore(TfTrainer& trainer);
