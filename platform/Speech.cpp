#include "platform/Speech.h"

#include <QCoreApplication>
#include <QPointer>

#ifdef PAUK_HAVE_TEXTTOSPEECH
#include <QTextToSpeech>
#include <QThread>
#include <deque>
#include <utility>
#endif

namespace {
QPointer<TSpeaker> installed;

#ifdef PAUK_HAVE_TEXTTOSPEECH
// Lives in the speech thread: owns the QTextToSpeech and speaks a queue of texts one after another.
class TSpeechWorker : public QObject {
    Q_OBJECT
public:
    void Connect() {
        engine = new QTextToSpeech(this);
        if (engine->engine().isEmpty() || engine->state() == QTextToSpeech::Error) {
            emit Failed();
            return;
        }
        connect(engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Error) {
                speaking = false;
                queue.clear();
                emit Finished();
            } else if (state == QTextToSpeech::Ready && speaking) {
                speaking = false;
                SpeakNext();
            } else if (state == QTextToSpeech::Speaking) {
                emit Speaking();
            }
        });
        QStringList names;
        for (const QLocale& locale : engine->availableLocales())
            if (locale != QLocale::c())
                names.append(locale.name());
        names.removeDuplicates();
        emit Connected(names);
    }
    void Say(const QString& text, const QString& locale) {
        queue.emplace_back(text, locale);
        if (!speaking)
            SpeakNext();
    }
    void Stop() {
        queue.clear();
        if (engine)
            engine->stop();
    }

signals:
    void Connected(const QStringList& languages);
    void Failed();
    void Speaking();
    void Finished();

private:
    void SpeakNext() {
        if (!engine || queue.empty()) {
            emit Finished();
            return;
        }
        auto [text, locale] = std::move(queue.front());
        queue.pop_front();
        if (engine->locale().name() != locale)
            engine->setLocale(QLocale(locale));
        speaking = true;
        engine->say(text);
    }

    QTextToSpeech* engine = nullptr;
    std::deque<std::pair<QString, QString>> queue;
    bool speaking = false;
};

class TQtSpeaker : public TSpeaker {
    Q_OBJECT
public:
    explicit TQtSpeaker(QObject* parent) : TSpeaker(parent) {
        if (QTextToSpeech::availableEngines().isEmpty())
            state = TSpeechState::Missing;
    }

    ~TQtSpeaker() override {
        if (!thread)
            return;
        QMetaObject::invokeMethod(worker, &TSpeechWorker::Stop, Qt::QueuedConnection);
        thread->quit();
        // A thread still waiting for speech-dispatcher is left to end with the process.
        if (thread->wait(2000))
            delete thread;
    }

    void Start() override {
        if (state != TSpeechState::NotStarted)
            return;
        state = TSpeechState::Starting;
        thread = new QThread;
        thread->setObjectName(QStringLiteral("speech"));
        worker = new TSpeechWorker;
        worker->moveToThread(thread);
        connect(thread, &QThread::started, worker, &TSpeechWorker::Connect);
        connect(thread, &QThread::finished, worker, &QObject::deleteLater);
        connect(worker, &TSpeechWorker::Connected, this, [this](const QStringList& names) {
            languages = names;
            state = TSpeechState::Ready;
            emit StateChanged();
        });
        connect(worker, &TSpeechWorker::Failed, this, [this] {
            state = TSpeechState::Missing;
            emit StateChanged();
        });
        connect(worker, &TSpeechWorker::Finished, this, &TSpeaker::Finished);
        thread->start();
        emit StateChanged();
    }
    TSpeechState State() const override { return state; }
    QStringList Languages() const override { return languages; }
    void Say(const QString& text, const QString& locale) override {
        Start();
        if (state == TSpeechState::Missing || text.trimmed().isEmpty())
            return;
        QMetaObject::invokeMethod(worker, [w = worker.data(), text, locale] { w->Say(text, locale); });
    }
    void Stop() override {
        if (worker)
            QMetaObject::invokeMethod(worker, &TSpeechWorker::Stop, Qt::QueuedConnection);
    }

private:
    TSpeechState state = TSpeechState::NotStarted;
    QStringList languages;
    QThread* thread = nullptr;
    QPointer<TSpeechWorker> worker;
};
#else
// Built without Qt TextToSpeech: speech is never there.
class TQtSpeaker : public TSpeaker {
public:
    explicit TQtSpeaker(QObject* parent) : TSpeaker(parent) {}
    void Start() override {}
    TSpeechState State() const override { return TSpeechState::Missing; }
    QStringList Languages() const override { return {}; }
    void Say(const QString&, const QString&) override {}
    void Stop() override {}
};
#endif

QPointer<TSpeaker> real;
} // namespace

namespace Speech {
TSpeaker& Speaker() {
    if (installed)
        return *installed;
    if (!real)
        real = new TQtSpeaker(QCoreApplication::instance());
    return *real;
}

void SetSpeaker(TSpeaker* speaker) {
    installed = speaker;
}

QString VoiceLanguageFor(const QStringList& voices, const QString& locale) {
    if (locale.isEmpty())
        return QString();
    if (voices.contains(locale))
        return locale;
    const QLocale::Language language = QLocale(locale).language();
    for (const QString& voice : voices)
        if (QLocale(voice).language() == language)
            return voice;
    return QString();
}

QString LanguageCaption(const QString& locale) {
    const QLocale l(locale);
    QString name = l.nativeLanguageName();
    if (name.isEmpty())
        name = QLocale::languageToString(l.language());
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    const QString territory = l.nativeTerritoryName();
    if (!territory.isEmpty() && locale.contains(QLatin1Char('_')))
        name += QStringLiteral(" (") + territory + QLatin1Char(')');
    return name + QStringLiteral(" – ") + locale;
}

QString InstallHint() {
    return QStringLiteral("Zum Vorlesen bitte speech-dispatcher und espeak-ng installieren.");
}

QString NoVoiceHint(const QString& locale) {
    return QStringLiteral("Für %1 ist keine Stimme installiert (bitte espeak-ng installieren).")
        .arg(QLocale(locale).nativeLanguageName().isEmpty() ? locale : LanguageCaption(locale));
}

QString ChooseLanguageHint() {
    return QStringLiteral("Bitte erst unter „Sprachen...“ die Sprache wählen.");
}
} // namespace Speech

#include "Speech.moc"
