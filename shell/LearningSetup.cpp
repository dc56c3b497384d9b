#include "shell/LearningSetup.h"

#include "learning/LearningStore.h"
#include "trainer/uTrainer.h"

#include <memory>

void UseLearningStore(TfTrainer& trainer) {
    trainer.Kartei().SetOpener([](const TClock& clock, TLearningStore::TDamageNotice notice) {
        return std::make_unique<TLearningStore>(DefaultLearningStorePath(), clock, std::move(notice));
    });
}
