#pragma once
// What the trainer windows do differently in the two programs that hold them. paukmat uses the
// default; PaukQuiz sets quizProgram and its file-type registration. Everything the flag changes:
//
// - TfTrainer: the signal is a 15 x 15 circle at the right of the button bar instead of 25 x 25 at its
//   left; the question panel has no separator label, "Bedeutungen:" as the meanings label, narrower
//   fields, and the remark field and both question fields follow the panel sizes; the progress panel
//   counts an empty queue as one entry left; FormCreate ends with registerFileType.
// - TfLexikon: no statistics box; the mode group takes the whole middle region.

#include <functional>

struct TTrainerVariant {
    bool quizProgram = false;
    // Called as the last step of the trainer window's creation (PaukQuiz only).
    std::function<void()> registerFileType;
};
