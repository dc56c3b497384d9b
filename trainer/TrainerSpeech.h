#pragma once
// Reading aloud in the trainer: the items "Vo&rlesen", "A&utomatisch vorlesen" and "&Sprachen..." at the
// end of the Start menu. "Vorlesen" speaks what the learner is asked (the word, or the meanings one after
// another), after a judgement the right answer, in view mode the word and its meanings; with
// "Automatisch vorlesen" each new question is spoken as it appears. The languages are those chosen for
// the lesson file (TfSprachen).

#include "model/Lessons.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class TfTrainer;

class TTrainerSpeech : public QObject {
    Q_OBJECT
public:
    // Adds the items to the trainer's Start menu; the object belongs to the trainer.
    explicit TTrainerSpeech(TfTrainer& trainer);

    // Runs one press of the go button and follows what it put up.
    void AroundGo(const std::function<void()>& go);

    void Vorlesen1Click();
    void Automatischvorlesen1Click();
    void Sprachen1Click();
    // Enables the items as speech, the languages and the quiz allow, with the reason as tooltip.
    void UpdateItems();

    QAction* NVorlesen1 = nullptr;
    QAction* Vorlesen1 = nullptr;
    QAction* Automatischvorlesen1 = nullptr;
    QAction* Sprachen1 = nullptr;

private:
    enum class TPhase { None, Asked, Judged, Viewed };
    // Whether the phase seen after the last press still stands (a new lesson choice resets the quiz).
    bool PhaseStands() const;
    // What "Vorlesen" says now: the word (true) or the meanings (false), or both in view mode.
    std::vector<bool> WhatToSay() const;
    void Say(const std::vector<bool>& parts);
    // The locale the part is spoken in, "" when none was chosen.
    QString LocaleOf(bool words) const;

    TfTrainer& trainer;
    TPhase phase = TPhase::None;
    std::shared_ptr<TVocabel> entry;
    int direction = 0;
};
